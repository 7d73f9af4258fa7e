/*
 * Holds the regression diagnostics of one fitted response, copies the per-point lists in and out,
 * and prints the residual summary. Dump joins three sources: the residual record for the numbers,
 * the response table for the name and the approximation model for the term count. Degrees of
 * freedom are not stored but derived from the point and term counts, whereas the sums, mean
 * squares and fit statistics are printed as stored. The setters handle each list on its own, so
 * equal lengths are up to the caller, and the printing code allows for lists that differ.
 */
#include "results/CResidual.h"

#include <algorithm>

#include "results/CApproxModels.h"
#include "results/FetchRecord.h"
#include "results/ReportSupport.h"
#include "tables/CDResp.h"
#include "tables/TableSupport.h"

void CResidual::SetDefaultAttributes() {
  TaskID = 0;
  RespIndex = 0;
  // The statistics are reset through this list of addresses, so one added to the class must be
  // added here as well, and to Fields if it is to be stored.
  for (vbFLOAT64* f : {&ErrorMeanSquare, &ModelSumSquares, &ModelMeanSquare, &ErrorSumSquares,
                       &TotalSumSquares, &ModelF0, &ModelP, &SumResiduals, &PRESS,
                       &RootMeanSquareError, &MeanResponse, &CoeffOfVariation, &RSquared,
                       &AdjustedRSquared, &PRESSRSquared})
    *f = 0.0;
}

using tables::CopyList;

// In each pair below the destination is the first argument of CopyList. No pair compares its
// list's length with the others, although item i of every list belongs to the same fitted point.
void CResidual::GetHDiag(std::valarray<double>& v) const { CopyList(v, m_vdHDiag); }
void CResidual::SetHDiag(const std::valarray<double>& v) { CopyList(m_vdHDiag, v); }
void CResidual::GetResponse(std::valarray<double>& v) const { CopyList(v, m_vdResponse); }
void CResidual::SetResponse(const std::valarray<double>& v) { CopyList(m_vdResponse, v); }
void CResidual::GetResidual(std::valarray<double>& v) const { CopyList(v, m_vdResidual); }
void CResidual::SetResidual(const std::valarray<double>& v) { CopyList(m_vdResidual, v); }
void CResidual::GetStdResidual(std::valarray<double>& v) const { CopyList(v, m_vdStdResidual); }
void CResidual::SetStdResidual(const std::valarray<double>& v) { CopyList(m_vdStdResidual, v); }
void CResidual::GetStuResidual(std::valarray<double>& v) const { CopyList(v, m_vdStuResidual); }
void CResidual::SetStuResidual(const std::valarray<double>& v) { CopyList(m_vdStuResidual, v); }
void CResidual::GetRStuResidual(std::valarray<double>& v) const { CopyList(v, m_vdRStuResidual); }
void CResidual::SetRStuResidual(const std::valarray<double>& v) { CopyList(m_vdRStuResidual, v); }
void CResidual::GetPRESSResidual(std::valarray<double>& v) const {
  CopyList(v, m_vdPRESSResidual);
}
void CResidual::SetPRESSResidual(const std::valarray<double>& v) {
  CopyList(m_vdPRESSResidual, v);
}
void CResidual::GetCookDStat(std::valarray<double>& v) const { CopyList(v, m_vdCookDStat); }
void CResidual::SetCookDStat(const std::valarray<double>& v) { CopyList(m_vdCookDStat, v); }

// Removal counts up from response 0 and ends at the first gap, so the indexes must be consecutive:
// with 0, 1 and 3 stored, it ends at 2 and leaves 3 in place. Passing true for noRecords makes a
// task without residuals count as success.
bool CResidual::RemoveResiduals(POD* pod, int task) {
  return RemoveTaskRecords(pod, task, 0, /*useGet*/ false, /*noRecords*/ true);
}

namespace {

using Column = const std::vector<vbFLOAT64>*;

// Rows of four columns, "%6d" and "%#16.9g" each; as many rows as the
// shortest column holds (a damaged record's arrays may disagree).
void PrintPointRows(FILE* out, std::size_t rows, const std::array<Column, 4>& columns) {
  // The rows argument is only an upper limit: a limit of 10 with columns of 10, 10, 8 and 10 items
  // prints 8 rows, and one empty column suppresses them all. This keeps the indexing below within
  // every column.
  for (Column c : columns)
    rows = std::min(rows, c->size());
  // Points are numbered from 0, by their position in the lists.
  for (std::size_t i = 0; i < rows; ++i)
    fprintf(out, "%6d  %#16.9g  %#16.9g  %#16.9g  %#16.9g\n", static_cast<int>(i),
            double((*columns[0])[i]), double((*columns[1])[i]), double((*columns[2])[i]),
            double((*columns[3])[i]));
}

} // namespace

void CResidual::Dump(POD* pod, FILE* out, int task, int respIndex, bool summaryOnly) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbReportScope scope(pod);
    const std::optional<CResidual> found = results::Find<CResidual>(pod, {task, respIndex, 0});
    if (!found)
      return;
    const CResidual& r = *found;
    // The length of the response list serves as the number of fitted points, both for the degrees
    // of freedom and for deciding whether the point tables appear.
    const int n = static_cast<int>(r.m_vdResponse.size());
    const CDResp resps = tables::Fetch<CDResp>(pod, task);
    // A response index outside the table's names prints an empty name.
    const std::string name = tables::NameAt(resps.IndName, respIndex);
    // The model's key holds the response index in its third place, while the residual's key holds
    // it in the second; swapping them would look up a different record. A missing model throws
    // here, before any output.
    const int p = results::Require<CApproxModels>(pod, {task, 0, respIndex}).GetNumTerms();

    fputs("                                RESIDUAL SUMMARY\n", out);
    fputs(kRuleEquals, out);
    // A long name is cut into pieces of 70 characters. The first follows the 10-character caption
    // and the rest are indented by 10, so the pieces line up within 80 columns.
    const auto pieces = tables::Pieces(name, 70);
    fprintf(out, "Response: %-70.70s\n", tables::First(pieces));
    results::PrintMorePieces(out, pieces, "          %-70.70s\n");
    fputs(kRuleDashes, out);
    fputs("                                   ANOVA Table\n", out);
    fputs("         Degrees\n", out);
    fputs("Source  of Freedom  Sum of Squares    Mean Square        F0             P\n", out);
    fputs("------  ----------  --------------  --------------  ------------  ------------\n", out);
    // Model and error degrees of freedom add up to the total: 20 points and 6 terms give 5, 14 and
    // 19.
    fprintf(out, " Model  %10d  %#14.7g  %#14.7g  %#12.5g  %#12.5g\n", p - 1,
            double(r.ModelSumSquares), double(r.ModelMeanSquare), double(r.ModelF0),
            double(r.ModelP));
    fprintf(out, " Error  %10d  %#14.7g  %#14.7g\n", n - p, double(r.ErrorSumSquares),
            double(r.ErrorMeanSquare));
    fprintf(out, " Total  %10d  %#14.7g\n", n - 1, double(r.TotalSumSquares));
    fputs(kRuleDashes, out);
    // The captions are padded on the left to 39 characters so that the colons line up; a new
    // caption needs the same width.
    const std::pair<const char*, double> statistics[] = {
        {"                       Sum of Residuals", r.SumResiduals},
        {"Prediction Error Sum of Squares (PRESS)", r.PRESS},
        {"                 Root Mean Square Error", r.RootMeanSquareError},
        {"                          Mean Response", r.MeanResponse},
        {"               Coefficient of Variation", r.CoeffOfVariation},
        {"                                   R**2", r.RSquared},
        {"                          Adjusted R**2", r.AdjustedRSquared},
        {"                        R**2 from PRESS", r.PRESSRSquared},
    };
    for (const auto& [caption, value] : statistics)
      fprintf(out, "%s : %#14.7g\n", caption, value);

    // An empty response list suppresses both tables, even if the lists of the second one hold
    // items.
    if (n > 0 && !summaryOnly) {
      const char* rule =
          "------  ----------------  ----------------  ----------------  ----------------\n";
      fputs(kRuleDashes, out);
      fputs("Design     Predicted                          Standardized      Studentized\n", out);
      fputs(" Point      Response          Residual          Residual          Residual\n", out);
      fputs(rule, out);
      // Eight values per point would not fit on one line, so they are split into two tables of 6 +
      // 4 * 18 = 78 columns. The order of the pointers must follow the headings printed above.
      PrintPointRows(out, static_cast<std::size_t>(n),
                     {&r.m_vdResponse, &r.m_vdResidual, &r.m_vdStdResidual, &r.m_vdStuResidual});
      fputs(kRuleDashes, out);
      fputs("Design   R-Studentized         PRESS                               Cook's\n", out);
      fputs(" Point      Residual          Residual         H^Diagonal        D-Statistic\n", out);
      fputs(rule, out);
      // This table takes its limit from its own first column, so in a damaged record it can have
      // more or fewer rows than the one above.
      PrintPointRows(out, r.m_vdRStuResidual.size(),
                     {&r.m_vdRStuResidual, &r.m_vdPRESSResidual, &r.m_vdHDiag, &r.m_vdCookDStat});
    }
    // The closing rule and blank line also end the short form of the report, when the point tables
    // are skipped.
    fputs(kRuleEquals, out);
    fputs("\n", out);
  });
}
