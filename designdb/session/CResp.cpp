/*
 * Sets a response's defaults, passes bulk jobs on stored responses to the shared study templates,
 * and prints the response report. Dump loads all responses once; its first pass prints the main
 * table and also notes which roles occur. The later sections walk the same vector again, and each
 * is printed only when at least one response has its role.
 */
#include "session/CResp.h"

void CResp::SetDefaultAttributes() {
  SetCommonDefaults();
  // A new response is a constraint candidate with neither side binding, because both bound flags
  // start at 0. Dump therefore lists it in the constraint section with stars in all four columns.
  ConsFlag = 1;
  LowerBoundFlag = 0;
  LowerBound = -1e30;
  LowerBoundScaleFlag = 0;
  LowerBoundScale = 1.0;
  UpperBoundFlag = 0;
  UpperBound = 1e30;
  UpperBoundScaleFlag = 0;
  UpperBoundScale = 1.0;
}

void CResp::SyncResp(POD* pod, const std::vector<int>& keep) {
  study::KeepOnly<CResp>(pod, keep);
}
void CResp::GetAllRespIDs(POD* pod, std::vector<int>& ids) { study::AllIDs<CResp>(pod, ids); }
bool CResp::RemoveResps(POD* pod) { return study::RemoveAll<CResp>(pod); }

namespace {

const char* TypeWord(long kind) {
  switch (kind) {
  case CResp::kIndependent: return " ind";
  case CResp::kLinked: return "link";
  case CResp::kSynthetic: return " syn";
  default: return "????"; // pass/fail responses included
  }
}

const char* AuxWord(long kind) {
  switch (kind) {
  case CResp::kLinked: return "link";
  case CResp::kSynthetic: return " syn";
  default: return "????";
  }
}

// One side of a constraint: the bound and its scale, "*" for what is not set.
void PrintSide(FILE* out, long flag, double bound, long scaleFlag, double scale) {
  // Without a bound the scale is not looked at, so a scale flag set alone leaves no trace in the
  // report. The text fills both columns: 30 characters, the same as two numbers of 13 with two
  // blanks each.
  if (flag == 0) {
    fputs("      *              *        ", out);
    return;
  }
  fprintf(out, "%#13.5g  ", bound);
  if (scaleFlag != 0)
    fprintf(out, "%#13.5g  ", scale);
  else
    fputs("      *        ", out);
}

} // namespace

void CResp::Dump(POD* pod, FILE* out) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbReportScope scope(pod);
    vbDataFile(pod);
    const std::vector<CResp> all = study::LoadAll<CResp>(pod);

    fputs("                                Response Objects\n", out);
    fputs(kRuleEquals, out);
    fputs("                    Trans                       \n", out);
    fputs("DB ID     Name      Index    Size   Type  Random\n", out);
    fputs("-----  ----------  -------  ------  ----  ------\n", out);
    bool random = false, aux = false, objective = false, constraint = false;
    for (const CResp& r : all) {
      fprintf(out, "%5d  %10.10s  %7d  %6d  %4.4s  %6.6s\n", int(long(r.DB_ID)), r.Name.c_str(),
              int(static_cast<unsigned long>(r.Index)), int(static_cast<unsigned long>(r.Length)),
              TypeWord(r.Type), long(r.IsRandomFlag) != 0 ? "  Yes " : "  No  ");
      random = random || long(r.IsRandomFlag) != 0;
      // This must stay the exact opposite of the skip test in the auxiliary section, or that
      // section could appear with headings and no rows.
      aux = aux || long(r.AuxDB_ID) >= 1;
      objective = objective || long(r.ObjFlag) != 0;
      constraint = constraint || long(r.ConsFlag) != 0;
    }

    if (random) {
      fputs(kRuleDashes, out);
      fputs("                          Random Response Definitions\n", out);
      fputs(kRuleDashes, out);
      fputs("DB ID     Name        Random Parameter   \n", out);
      fputs("-----  ----------  ----------------------\n", out);
      for (const CResp& r : all)
        if (long(r.IsRandomFlag) != 0)
          fprintf(out, "%5d  %10.10s  %22.22s  \n", int(long(r.DB_ID)), r.Name.c_str(),
                  study::RandomParamWord(r.RandParam));
    }

    if (aux) {
      fputs(kRuleDashes, out);
      fputs("                         Auxiliary Response Definitions\n", out);
      fputs(kRuleDashes, out);
      fputs("                    Auxil\n", out);
      fputs("DB ID     Name      DB ID   Type               Argument/Index\n", out);
      fputs("-----  ----------  -------  ----  ----------------------------------------------\n",
            out);
      for (const CResp& r : all) {
        if (long(r.AuxDB_ID) <= 0)
          continue;
        study::PrintAuxRowStart(out, r, AuxWord(r.Type));
        // 46 is the width of the last column and 34 that of the columns before it with their gaps
        // (5+2+10+2+7+2+4+2), 80 in all.
        study::PrintWrapped(out, study::ArgumentText(static_cast<int>(long(r.Type)), r), 46, 34);
      }
    }

    if (objective) {
      // Every response is handed over, not just those with ObjFlag set. The pointers refer to
      // elements of all, which is const and outlives the call.
      std::vector<const CStudyEntry*> entries;
      for (const CResp& r : all)
        entries.push_back(&r);
      study::PrintObjectives(out, "                          Objective Response Definitions\n",
                             entries);
    }

    if (constraint) {
      fputs(kRuleDashes, out);
      fputs("                         Constraint Response Definitions\n", out);
      fputs(kRuleDashes, out);
      fputs("DB ID     Name      Lower Bound    Scale Factor   Upper Bound    Scale Factor\n", out);
      fputs("-----  ----------  -------------  -------------  -------------  -------------\n", out);
      for (const CResp& r : all) {
        if (long(r.ConsFlag) == 0)
          continue;
        fprintf(out, "%5d  %10.10s  ", int(long(r.DB_ID)), r.Name.c_str());
        PrintSide(out, r.LowerBoundFlag, r.LowerBound, r.LowerBoundScaleFlag, r.LowerBoundScale);
        PrintSide(out, r.UpperBoundFlag, r.UpperBound, r.UpperBoundScaleFlag, r.UpperBoundScale);
        fputs("\n", out);
      }
    }

    // With nothing stored the four role flags stay false, so this line follows the main table's
    // headings directly.
    if (all.empty())
      fputs("No Response objects defined.\n", out);
    fputs(kRuleEquals, out);
    fputs("\n", out);
  });
}
