/*
 * Moves the lists of an approximation model record in and out of its members, and prints one model
 * as a text report. The setters and getters go through CopyList, which takes the destination
 * first. Dump looks the record up by task and response, fetches the task's variable and response
 * tables to put names to the numbers, and prints a heading followed by one row per term. The
 * exponents lie flat in m_vnModel, one entry per variable for each term in turn.
 */
#include "results/CApproxModels.h"

#include <algorithm>

#include "MorvCodes.h"
#include "results/FetchRecord.h"
#include "results/ReportSupport.h"
#include "tables/CDResp.h"
#include "tables/CDVar.h"
#include "tables/TableSupport.h"
#include "tasks/CTask.h"

void CApproxModels::SetDefaultAttributes() {
  TaskID = 0;
  Iteration = 0;
  RespIndex = 0;
}

using tables::CopyList;

void CApproxModels::SetWeights(const std::valarray<double>& v) { CopyList(m_vdWeights, v); }
void CApproxModels::SetModel(const std::valarray<int>& v) { CopyList(m_vnModel, v); }
void CApproxModels::GetModel(std::valarray<int>& v) const { CopyList(v, m_vnModel); }
void CApproxModels::SetCoeff(const std::valarray<double>& v) { CopyList(m_vdCoeff, v); }
void CApproxModels::GetCoeff(std::valarray<double>& v) const { CopyList(v, m_vdCoeff); }
void CApproxModels::SetStdErr(const std::valarray<double>& v) { CopyList(m_vdStdErr, v); }
void CApproxModels::GetStdErr(std::valarray<double>& v) const { CopyList(v, m_vdStdErr); }
void CApproxModels::SetTStat(const std::valarray<double>& v) { CopyList(m_vdTStat, v); }
void CApproxModels::GetTStat(std::valarray<double>& v) const { CopyList(v, m_vdTStat); }
void CApproxModels::SetPValue(const std::valarray<double>& v) { CopyList(m_vdPValue, v); }
void CApproxModels::GetPValue(std::valarray<double>& v) const { CopyList(v, m_vdPValue); }

bool CApproxModels::RemoveApproxModels(POD* pod, int task) {
  return RemoveTaskRecords(pod, task, 0, /*useGet*/ false, /*noRecords*/ false);
}

void CApproxModels::Dump(POD* pod, FILE* out, int task, int respIndex) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbReportScope scope(pod);
    const std::optional<CApproxModels> found =
        results::Find<CApproxModels>(pod, {task, 0, respIndex});
    // A model that is not there ends the report before anything is printed and before the tables
    // are fetched.
    if (!found)
      return;
    const CApproxModels& m = *found;
    const CDVar vars = tables::Fetch<CDVar>(pod, task);
    const CDResp resps = tables::Fetch<CDResp>(pod, task);
    const CTask t = tables::Fetch<CTask>(pod, task);
    std::vector<int> ids;
    std::vector<std::string> names;
    vars.GetIndIDs(ids);
    vars.GetIndName(names);
    const std::size_t nDV = ids.size();
    // This count only goes into the heading. The loop below runs over the lists' own sizes, so on
    // a damaged record the two can differ.
    const int terms = m.GetNumTerms();

    fputs("                               APPROXIMATION MODEL                              \n",
          out);
    fputs(kRuleEquals, out);
    if (long(t.TaskType) == kRSATask)
      fprintf(out, "            Iteration number: %d\n", int(long(m.Iteration)));
    // A name longer than 50 characters is cut into pieces: the first goes on the heading line, the
    // others on lines of their own below it.
    const auto respName = tables::Pieces(tables::NameAt(resps.IndName, respIndex), 50);
    fprintf(out, "        Independent response: %-50.50s\n", tables::First(respName));
    results::PrintMorePieces(out, respName, "                              %-50.50s\n");
    fprintf(out, "             Number of terms: %d\n", terms);
    fputs(kRuleDashes, out);
    fputs("          Term             Coefficient   Std. Error    t-Statistic     P-value\n", out);
    fputs("------------------------  ------------  ------------  ------------  ------------\n",
          out);
    // A damaged record prints the terms all four lists hold; a term whose
    // exponents the model lacks prints without a name.
    const std::size_t rows = std::min({m.m_vdCoeff.size(), m.m_vdStdErr.size(),
                                       m.m_vdTStat.size(), m.m_vdPValue.size()});
    for (std::size_t t = 0; t < rows; ++t) {
      std::string name;
      // Term t takes the entries from t * nDV to (t + 1) * nDV - 1. With 3 variables, term 2 reads
      // entries 6 to 8, so the list must hold at least 9.
      if ((t + 1) * nDV <= m.m_vnModel.size()) {
        std::vector<int> exponents;
        for (std::size_t j = 0; j < nDV; ++j)
          exponents.push_back(static_cast<int>(long(m.m_vnModel[t * nDV + j])));
        name = results::TermName(exponents, names);
      }
      const auto pieces = tables::Pieces(name, 23);
      // The # flag keeps trailing zeros: a coefficient of 2 prints as 2.0000, five significant
      // digits in a column 12 wide.
      fprintf(out, "%23.23s  %#12.5g  %#12.5g  %#12.5g  %#12.5g\n", tables::First(pieces),
              double(m.m_vdCoeff[t]), double(m.m_vdStdErr[t]), double(m.m_vdTStat[t]),
              double(m.m_vdPValue[t]));
      results::PrintMorePieces(out, pieces, "%-23.23s\n");
    }
    fputs(kRuleEquals, out);
    fputs("\n", out);
  });
}
