/*
 * Sets the defaults of an input record, hands the bulk operations on stored inputs to the shared
 * study templates, and prints the report. Dump loads the inputs once and walks that same list for
 * each section. The first pass prints the main table and notes which optional sections are needed;
 * the later passes print only those. A section's test and its row filter have to agree, or a
 * heading could appear with no rows under it.
 */
#include "session/CInput.h"

void CInput::SetDefaultAttributes() {
  SetCommonDefaults();
  LowerBound = -1e30;
  UpperBound = 1e30;
  InitialValue = 0.0;
  // While this is 0 the factor below is not used, so its 0.0 does not mean scaling by zero.
  ScaleFlag = 0;
  ScaleFactor = 0.0;
  RandDist = 0;
}

// An empty keep list removes every stored input.
void CInput::SyncInput(POD* pod, const std::vector<int>& keep) {
  study::KeepOnly<CInput>(pod, keep);
}
void CInput::GetAllInputIDs(POD* pod, std::vector<int>& ids) { study::AllIDs<CInput>(pod, ids); }
bool CInput::RemoveInputs(POD* pod) { return study::RemoveAll<CInput>(pod); }

namespace {

// Words are padded to four characters to fill the %4.4s column of the main table.
const char* TypeWord(long kind) {
  switch (kind) {
  case CInput::kIndependent: return " ind";
  case CInput::kLinked: return "link";
  case CInput::kSynthetic: return " syn";
  case CInput::kConstant: return "cnst";
  case CInput::kDiscrete: return "disc";
  case CInput::kInteger: return " int";
  default: return "????"; // combinatorial inputs included
  }
}

// Constant and combinatorial inputs have no word here and show as question marks if they carry an
// auxiliary ID.
const char* AuxWord(long kind) {
  switch (kind) {
  case CInput::kLinked: return "link";
  case CInput::kSynthetic: return " syn";
  case CInput::kDiscrete: return "disc";
  case CInput::kInteger: return " int";
  default: return "????";
  }
}

// Decides only whether the scaling section opens, not which rows it lists.
bool Varied(long kind) {
  return kind == CInput::kIndependent || kind == CInput::kDiscrete || kind == CInput::kInteger;
}

} // namespace

void CInput::Dump(POD* pod, FILE* out) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbReportScope scope(pod);
    vbDataFile(pod);
    const std::vector<CInput> all = study::LoadAll<CInput>(pod);

    fputs("                                Input Objects\n", out);
    fputs(kRuleEquals, out);
    fputs("                   Trans                          Initial     Lower      Upper\n", out);
    fputs("DB ID     Name     Index   Size   Type  Random     Value      Bound      Bound\n", out);
    fputs("-----  ----------  -----  ------  ----  ------  ---------- ---------- ----------\n", out);
    bool scaled = false, random = false, aux = false, objective = false;
    for (const CInput& r : all) {
      // Names are padded or cut to ten characters so the columns stay aligned. The # flag keeps
      // trailing zeros, and the default lower bound prints as -1.000e+30, which fills its ten
      // places exactly. The casts give fprintf the plain types its format expects.
      fprintf(out, "%5d  %10.10s  %5d  %6d  %4.4s  %6.6s  %#10.4g %#10.4g %#10.4g\n",
              int(long(r.DB_ID)), r.Name.c_str(), int(static_cast<unsigned long>(r.Index)),
              int(static_cast<unsigned long>(r.Length)), TypeWord(r.Type),
              long(r.IsRandomFlag) != 0 ? "  Yes " : "  No  ", double(r.InitialValue),
              double(r.LowerBound), double(r.UpperBound));
      // A scale flag on a constant, linked, synthetic or combinatorial input does not open the
      // section by itself.
      scaled = scaled || (Varied(r.Type) && long(r.ScaleFlag) != 0);
      random = random || long(r.IsRandomFlag) != 0;
      // The same limit as the row filter further down, which skips IDs of 0 or less.
      aux = aux || long(r.AuxDB_ID) >= 1;
      objective = objective || long(r.ObjFlag) != 0;
    }

    if (scaled) {
      // Once the section is open it lists every input with user scaling,
      // constants included.
      fputs(kRuleDashes, out);
      fputs("                             User Supplied Scaling                              \n", out);
      fputs(kRuleDashes, out);
      fputs("                     Scale   \n", out);
      fputs("DB ID     Name       Factor  \n", out);
      fputs("-----  ----------  ----------\n", out);
      for (const CInput& r : all)
        if (long(r.ScaleFlag) != 0)
          fprintf(out, "%5d  %10.10s  %#10.4g\n", int(long(r.DB_ID)), r.Name.c_str(),
                  double(r.ScaleFactor));
    }

    if (random) {
      fputs(kRuleDashes, out);
      fputs("                            Random Input Definitions\n", out);
      fputs(kRuleDashes, out);
      fputs("DB ID     Name        Random Parameter       Random Distribution\n", out);
      fputs("-----  ----------  ----------------------  ----------------------\n", out);
      for (const CInput& r : all)
        if (long(r.IsRandomFlag) != 0)
          fprintf(out, "%5d  %10.10s  %22.22s  %22.22s\n", int(long(r.DB_ID)), r.Name.c_str(),
                  study::RandomParamWord(r.RandParam), study::DistributionWord(r.RandDist));
    }

    if (aux) {
      fputs(kRuleDashes, out);
      fputs("                           Auxiliary Input Definitions\n", out);
      fputs(kRuleDashes, out);
      fputs("                    Auxil\n", out);
      fputs("DB ID     Name      DB ID   Type               Argument DB_ID/Index\n", out);
      fputs("-----  ----------  -------  ----  ----------------------------------------------\n",
            out);
      for (const CInput& r : all) {
        if (long(r.AuxDB_ID) <= 0)
          continue;
        study::PrintAuxRowStart(out, r, AuxWord(r.Type));
        const long kind = r.Type;
        // Only links and equations take arguments. Other kinds end their row here, since
        // PrintAuxRowStart leaves the line open for the argument text.
        if (kind != kLinked && kind != kSynthetic) {
          fputs("\n", out);
          continue;
        }
        // The numbers follow the heading above: the columns before the arguments take
        // 5+2+10+2+7+2+4+2 = 34 characters, and the argument column is 46 wide, 80 in total.
        // Change them together with the heading.
        study::PrintWrapped(out, study::ArgumentText(static_cast<int>(kind), r), 46, 34);
      }
    }

    if (objective) {
      std::vector<const CStudyEntry*> entries;
      // The pointers refer to elements of all, which is const and outlives this block, so they
      // stay valid while the objectives are printed.
      for (const CInput& r : all)
        entries.push_back(&r);
      study::PrintObjectives(out, "                            Objective Input Definitions\n",
                             entries);
    }

    // With no inputs the four flags stay false, so this line directly follows the main table's
    // headings.
    if (all.empty())
      fputs("No Input objects defined.\n", out);
    fputs(kRuleEquals, out);
    fputs("\n", out);
  });
}
