/*
 * Holds one auxiliary object, a link, an equation or a discrete set as Type tells, and counts,
 * lists and prints the stored ones. The setters and getters copy whole lists, so callers never
 * share storage with the object. Write puts the set members in order before the record is stored.
 * The database-wide methods scan all the stored objects and pick by Type; Dump loads them once and
 * prints up to three sections.
 */
#include "session/CAuxiliary.h"

#include <algorithm>

#include "session/StudyEntry.h"

namespace {

template <class Dst, class Src> void CopyReals(Dst& dst, const Src& src) {
  // The resize makes the target exactly as long as the source, so nothing of an earlier, longer
  // list remains and an empty source empties it.
  dst.resize(src.size());
  for (std::size_t i = 0; i < src.size(); ++i)
    dst[i] = static_cast<double>(src[i]);
}

} // namespace

// Resets the three numbers only; the name, the texts and the lists keep what they held.
void CAuxiliary::SetDefaultAttributes() {
  DB_ID = 0;
  Type = kLink;
  Index = 0;
}

void CAuxiliary::SetLink(const std::vector<double>& coef) { CopyReals(m_vdCoefficients, coef); }
void CAuxiliary::GetLink(std::vector<double>& coef) const { CopyReals(coef, m_vdCoefficients); }
void CAuxiliary::SetDiscreteSet(const std::vector<double>& members) {
  CopyReals(m_vdSetElements, members);
}
void CAuxiliary::GetDiscreteSet(std::vector<double>& members) const {
  CopyReals(members, m_vdSetElements);
}
void CAuxiliary::SetDesc(const std::vector<std::string>& desc) { m_vsDesc = desc; }
void CAuxiliary::GetDesc(std::vector<std::string>& desc) const { desc = m_vsDesc; }

// A link's coefficients start with the constant, which takes no argument: {5, 2, 3} has 2
// arguments. The size is cast to int before the subtraction, so a link without coefficients gives
// -1, the same as a type without arguments.
int CAuxiliary::GetNumArgs() const {
  switch (long(Type)) {
  case kLink:
    return static_cast<int>(m_vdCoefficients.size()) - 1;
  case kEquation:
    if (ArgsString.empty())
      return 0;
    // Counts separators: "a,b,c" has two commas and so three arguments. The empty string is
    // handled above because it would count as one.
    return static_cast<int>(std::count(ArgsString.begin(), ArgsString.end(), ',')) + 1;
  default:
    return -1;
  }
}

// Stores the record with its set members ascending and without repeats. The members are put back
// into this object, so the caller's copy changes as well.
void CAuxiliary::Write() {
  morv::Relog(__FILE__, __LINE__, [&] {
    std::vector<double> members;
    GetDiscreteSet(members);
    // unique drops only neighbours that are equal, so the sort must come first: {3, 1, 3} becomes
    // {1, 3, 3}, then {1, 3}.
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    SetDiscreteSet(members);
    vbRecord::Write();
  });
}

int CAuxiliary::NumType(int type, POD* pod) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    study::CheckDatabase(pod);
    CLock lock(pod, 0);
    int n = 0;
    study::ForEachStored<CAuxiliary>(pod, [&](CAuxiliary& a) {
      if (long(a.Type) == type)
        ++n;
      // True on a mismatch too, since the count needs the scan to reach every stored object.
      return true;
    });
    return n;
  });
}

void CAuxiliary::GetAllIDs(int type, std::vector<int>& ids) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!m_pDatabase)
      throw CNoDatabaseOpen(__FILE__, __LINE__);
    study::CheckDatabase(m_pDatabase);
    CLock lock(m_pDatabase, 0);
    // NumType takes its own lock while this one is held, so the lock must allow nesting. Counting
    // and filling under the outer lock keeps the two scans in step.
    ids.assign(static_cast<std::size_t>(NumType(type, m_pDatabase)), 0);
    std::size_t n = 0;
    study::ForEachStored<CAuxiliary>(m_pDatabase, [&](CAuxiliary& a) {
      // The bound on n keeps the second scan from writing past the size that the first one
      // counted.
      if (long(a.Type) == type && n < ids.size())
        ids[n++] = static_cast<int>(long(a.DB_ID));
      return true;
    });
  });
}

bool CAuxiliary::RemoveAuxiliaries(POD* pod) { return study::RemoveAll<CAuxiliary>(pod); }

namespace {

// "desc*" before every coefficient but the constant, " + " between them. A
// damaged record with fewer descriptions than coefficients shows the bare
// coefficient where its description is missing.
std::string LinkText(const std::vector<double>& coef, const std::vector<std::string>& desc) {
  std::string text;
  char buffer[64];
  for (std::size_t k = 0; k < coef.size(); ++k) {
    // Descriptions share the index of their coefficient, and the one at 0 is skipped with the
    // constant: {5, 2} with "Arg__1", "Arg__2" gives "5 + Arg__2*2".
    if (k > 0 && k < desc.size())
      text += desc[k] + "*";
    // %g shows six significant digits, so the report may round a stored value: 1234567 appears as
    // 1.23457e+06.
    snprintf(buffer, sizeof buffer, "%g", coef[k]);
    text += buffer;
    if (k + 1 < coef.size())
      text += " + ";
  }
  return text;
}

std::string MembersText(const std::vector<double>& members) {
  std::string text;
  char buffer[64];
  for (std::size_t k = 0; k < members.size(); ++k) {
    snprintf(buffer, sizeof buffer, "%g", members[k]);
    if (k > 0)
      text += ", ";
    text += buffer;
  }
  return text;
}

} // namespace

void CAuxiliary::Dump(POD* pod, FILE* out) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbReportScope scope(pod);
    vbDataFile(pod);
    // All sections print from this one list, so they agree with the tests that decide which
    // headings appear.
    const std::vector<CAuxiliary> all = study::LoadAll<CAuxiliary>(pod);
    auto any = [&](int type) {
      return std::any_of(all.begin(), all.end(),
                         [&](const CAuxiliary& a) { return long(a.Type) == type; });
    };
    const bool links = any(kLink), equations = any(kEquation), sets = any(kDiscreteSet);
    if (!links && !equations && !sets)
      return;

    fputs("                                Auxiliary Objects\n", out);
    fputs(kRuleEquals, out);
    if (links) {
      fputs("          Link\n", out);
      fputs("DB ID     Name        Link Definition\n", out);
      fputs("-----  ----------  -------------------------------------------------------------\n",
            out);
      for (const CAuxiliary& a : all) {
        if (long(a.Type) != kLink)
          continue;
        fprintf(out, "%5d  %10.10s  ", int(long(a.DB_ID)), a.Name.c_str());
        std::vector<double> coef;
        a.GetLink(coef);
        // The columns before the definition take 5 + 2 + 10 + 2 = 19 characters, and 61 more fill
        // a line of 80.
        study::PrintWrapped(out, LinkText(coef, a.m_vsDesc), 61, 19);
      }
    }
    if (links && equations)
      fputs(kRuleDashes, out);
    if (equations) {
      fputs("DB ID     Equation\n", out);
      fputs("-----  -------------------------------------------------------------------------\n",
            out);
      for (const CAuxiliary& a : all) {
        if (long(a.Type) != kEquation)
          continue;
        fprintf(out, "%5d  ", int(long(a.DB_ID)));
        // No name column here, so only 5 + 2 = 7 characters precede the text and 73 remain.
        study::PrintWrapped(out, a.Name + "(" + a.ArgsString + ") = " + a.Body, 73, 7);
      }
    }
    // The rule separates sections, so it needs one printed before the sets; a report of sets alone
    // has none.
    if (sets && (links || equations))
      fputs(kRuleDashes, out);
    if (sets) {
      fputs("          Set\n", out);
      fputs("DB ID     Name        Members\n", out);
      fputs("-----  ----------  -------------------------------------------------------------\n",
            out);
      for (const CAuxiliary& a : all) {
        if (long(a.Type) != kDiscreteSet)
          continue;
        fprintf(out, "%5d  %10.10s  ", int(long(a.DB_ID)), a.Name.c_str());
        std::vector<double> members;
        a.GetDiscreteSet(members);
        study::PrintWrapped(out, MembersText(members), 61, 19);
      }
    }
    fputs(kRuleEquals, out);
    fputs("\n", out);
  });
}
