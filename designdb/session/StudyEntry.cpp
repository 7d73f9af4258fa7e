/*
 * Shared ground of the study's stored entries: their defaults, the checks of their references and
 * arguments, and the text and table rows that show them. An entry's arguments lie in three
 * parallel lists, Args, Idx and Len, where position i of each describes argument i. The setters
 * fill each list on its own, so the lengths can disagree; the reference check refuses such an
 * entry, while the text builder falls back to defaults. The checks log the fault and return a
 * verdict for the caller to combine, and the print functions write to a stream that the caller
 * passes in.
 */
#include "session/StudyEntry.h"

#include "session/CAuxiliary.h"
#include "morvkit/COSUtil.h"
#include "journal/Journal.h"

namespace {

// Serves both directions, plain ints to stored integers and back, by passing each value through
// int. The target is resized first, so its old contents do not survive.
template <class Dst, class Src> void CopyInts(Dst& dst, const Src& src) {
  dst.resize(src.size());
  for (std::size_t i = 0; i < src.size(); ++i)
    dst[i] = static_cast<typename Dst::value_type>(static_cast<int>(src[i]));
}

// Entry i of a list, or def when a damaged record's list is shorter.
int At(const std::vector<vbINT32>& list, std::size_t i, int def) {
  return i < list.size() ? static_cast<int>(long(list[i])) : def;
}

} // namespace

void CStudyEntry::SetArgs(const std::vector<int>& v) { CopyInts(Args, v); }
void CStudyEntry::SetIdx(const std::vector<int>& v) { CopyInts(Idx, v); }
void CStudyEntry::SetLen(const std::vector<int>& v) { CopyInts(Len, v); }
void CStudyEntry::GetArgs(std::vector<int>& v) const { CopyInts(v, Args); }
void CStudyEntry::GetIdx(std::vector<int>& v) const { CopyInts(v, Idx); }
void CStudyEntry::GetLen(std::vector<int>& v) const { CopyInts(v, Len); }

// Name and the three argument lists are left as they are. Length 1 makes element 0 the one valid
// element, and Weight 1.0 is the other default that is not zero.
void CStudyEntry::SetCommonDefaults() {
  DB_ID = 0;
  ObjFlag = 0;
  Index = 0ul;
  Length = 1ul;
  Type = 0;
  AuxDB_ID = 0;
  Goal = 0;
  WorstFlag = 0;
  Worst = 0.0;
  Target = 0.0;
  Weight = 1.0;
  IsRandomFlag = 0;
  RandParam = 0;
}

namespace study {

void CheckDatabase(const POD* pod) {
  vbCheckDatabase(pod);
  vbDataFile(pod);
}

// Tests run from the reference to the record to the counts and stop at the first failure, since
// each needs what the one before it established. Callers index the argument lists unchecked after
// a true result, so a test dropped here would let them read past the end of a list.
bool CheckAuxiliaryReference(POD* pod, const CStudyEntry& e, bool linked, const char* checks,
                             const char* what, const char* name, int index) {
  const char* word = linked ? "link" : "synthetic";
  // IDs of stored auxiliary objects are positive here; zero or less means that no specification
  // was set.
  if (long(e.AuxDB_ID) <= 0) {
    LError("(Check %s): %s (%s - index=%d) is a %s type but it does not reference a %s "
           "specification\n",
           checks, what, name, index, word, word);
    return false;
  }
  CAuxiliary aux(pod);
  if (!Fetch(aux, e.AuxDB_ID)) {
    LError("(Check %s) : Referenced auxiliary object for %s (%s - index=%d) does not exist\n",
           checks, what, name, index);
    return false;
  }
  const int nArgs = static_cast<int>(e.Args.size());
  if (nArgs != aux.GetNumArgs()) {
    LError("(Check %s) : Argument number mismatch for %s (%s - index=%d) %d != %d\n", checks,
           what, name, index, nArgs, aux.GetNumArgs());
    return false;
  }
  // A record whose argument lists disagree cannot become a task: which
  // element an argument takes would be guesswork.
  if (e.Idx.size() != e.Args.size() || (!linked && e.Len.size() != e.Args.size())) {
    LError("(Check %s) : Argument lists for %s (%s - index=%d) differ in length\n", checks, what,
           name, index);
    return false;
  }
  return true;
}

ElementFault CheckElements(long idx, long count, unsigned long length, bool checkRange) {
  // Elements are 0-based: the first one must lie inside the argument's values,
  // and so must the last one that a synthetic argument passes on.
  if (idx < 0 || static_cast<unsigned long>(idx) >= length)
    return ElementFault::Index;
  // With length 5, idx 2 and count 3 end exactly at 5 and pass, while count 4 reaches 6 and is a
  // range fault. The casts are sound because a negative idx has already returned and count is
  // tested first; a count of zero or less is not a range fault.
  if (checkRange && count > 0 && static_cast<unsigned long>(idx) + static_cast<unsigned long>(count) > length)
    return ElementFault::Range;
  return ElementFault::None;
}

// Writes the arguments separated by commas and adds the element part only where it differs from
// the plain case of element 0 and length 1. A linked entry with Args 5, -7 and Idx 0, 2 gives "5,
// -7(Idx=2,Len=1)".
std::string ArgumentText(int kind, const CStudyEntry& e) {
  std::string text;
  char buffer[64];
  const std::size_t n = e.Args.size();
  for (std::size_t i = 0; i < n; ++i) {
    snprintf(buffer, sizeof buffer, "%d", int(long(e.Args[i])));
    text += buffer;
    const int idx = At(e.Idx, i, 0);
    if (kind == CStudyEntry::kSynthetic) {
      const int len = At(e.Len, i, 1);
      if (idx > 0 || len > 1) {
        snprintf(buffer, sizeof buffer, "(Idx=%d,Len=%d)", idx, len);
        text += buffer;
      }
    } else if (kind == CStudyEntry::kLinked && idx > 0) {
      snprintf(buffer, sizeof buffer, "(Idx=%d,Len=%d)", idx, 1);
      text += buffer;
    }
    if (i + 1 < n)
      text += ", ";
  }
  return text;
}

// The text is taken by value because SplitLine consumes it piece by piece; the loop ends only when
// nothing is left. An empty text still prints one empty line. The indent of the later lines comes
// on top of width, so they can reach width + indent columns.
void PrintWrapped(FILE* out, std::string text, int width, int indent) {
  bool first = true;
  do {
    std::string piece;
    COSUtil::SplitLine(text, width, piece);
    if (first)
      fprintf(out, "%s\n", piece.c_str());
    else
      fprintf(out, "%*s%s\n", indent, "", piece.c_str());
    first = false;
  } while (!text.empty());
}

// Every word is padded to 22 characters, the unknown mark included, so table columns stay aligned.
// Codes from 0 up are zero-based: code 2 is the 3rd parameter.
const char* RandomParamWord(int code) {
  switch (code) {
  case -3: return "Probability of Failure";
  case -2: return "  Standard Deviation  ";
  case -1: return "      Mean Value      ";
  case 0: return "     1st Parameter    ";
  case 1: return "     2nd Parameter    ";
  case 2: return "     3rd Parameter    ";
  case 3: return "     4th Parameter    ";
  default: return "         ????         ";
  }
}

// Padded to the same 22 characters as the parameter words; a new word must keep that width.
const char* DistributionWord(int code) {
  switch (code) {
  case 0: return "  Normal Distribution ";
  case 1: return " Uniform Distribution ";
  case 2: return "LogNormal Distribution";
  case 3: return " Weibull Distribution ";
  default: return "         ????         ";
  }
}

void PrintObjectives(FILE* out, const char* title, const std::vector<const CStudyEntry*>& entries) {
  fputs(kRuleDashes, out);
  fputs(title, out);
  fputs(kRuleDashes, out);
  fputs("DB ID     Name       Goal      Worst Value      Target Value    Weight Factor\n", out);
  fputs("-----  ----------  --------  ---------------  ---------------  ---------------\n", out);
  for (const CStudyEntry* e : entries) {
    if (long(e->ObjFlag) == 0)
      continue;
    const long goal = e->Goal;
    // Names are cut to ten characters to hold the column. Any goal other than 0 or 1 is shown as
    // target, but the target value below appears only for goal 2.
    fprintf(out, "%5d  %10.10s  %8.8s  ", int(long(e->DB_ID)), e->Name.c_str(),
            goal == 0 ? "minimize" : goal == 1 ? "maximize" : " target ");
    // The asterisk texts are as wide as the numbers they replace, 17 characters here and 15 for
    // the target, so the later columns do not shift.
    if (long(e->WorstFlag) != 0)
      fprintf(out, "%#15.7g  ", double(e->Worst));
    else
      fputs("       *         ", out);
    // The target column runs straight into the weight column.
    if (goal == 2)
      fprintf(out, "%#15.7g", double(e->Target));
    else
      fputs("       *       ", out);
    fprintf(out, "%#15.7g\n", double(e->Weight));
  }
}

// Prints no line end: the caller completes the row. The word is cut to four characters, so
// "synthetic" would show as "synt".
void PrintAuxRowStart(FILE* out, const CStudyEntry& e, const char* word) {
  fprintf(out, "%5d  %10.10s  %7d  %4.4s  ", int(long(e.DB_ID)), e.Name.c_str(),
          int(long(e.AuxDB_ID)), word);
}

} // namespace study
