/*
 * Converts an approximation model's exponent and coefficient matrices between CMatrix form and the
 * flat lists of a stored record, and prints the model as text. The setters take size and entries
 * from the same matrix, and the getters rebuild a matrix only while the two still agree. Dump does
 * not use the getters: it indexes the flat lists itself under its own bounds, so a record that the
 * getters reject can still be printed.
 */
#include "results/CRApproxMod.h"

#include <algorithm>
#include <valarray>

#include "results/FetchRecord.h"
#include "results/ReportSupport.h"
#include "tables/CDResp.h"
#include "tables/CDVar.h"
#include "tables/TableSupport.h"
#include "tasks/CTask.h"

// On a record whose lists are filled, the zero sizes no longer match the entries, so GetModel and
// GetCoeff throw until the setters run again.
void CRApproxMod::SetDefaultAttributes() {
  TaskID = 0;
  m_nRowMod = 0;
  m_nColMod = 0;
  m_nRowCoeff = 0;
  m_nColCoeff = 0;
}

namespace {

// The entries of a matrix in storage (column-major) order.
template <class T, class Stored>
void StoreMatrix(const CMatrix<T>& m, vbINT32& rows, vbINT32& cols, std::vector<Stored>& entries) {
  rows = static_cast<long>(m.rows());
  cols = static_cast<long>(m.cols());
  entries.clear();
  std::valarray<T> column;
  for (uint32_t j = 0; j < m.cols(); ++j) {
    m.column(j, column);
    // Entry (i, j) lands at index j * rows + i: in a 2 by 3 matrix, (1, 2) goes to 2 * 2 + 1 = 5.
    // Dump computes its indexes from this layout.
    for (const T& x : column) entries.push_back(Stored(x));
  }
}

template <class T, class Stored>
void LoadMatrix(long rows, long cols, const std::vector<Stored>& entries, CMatrix<T>& m) {
  // Negative sizes are refused before the product is formed, because the unsigned product can wrap
  // to a plausible count: -1 by -1 would give 1 and match a single entry.
  if (rows < 0 || cols < 0 ||
      static_cast<unsigned long>(rows) * static_cast<unsigned long>(cols) != entries.size())
    throw CFileRead(__FILE__, __LINE__);
  std::valarray<T> a(entries.size());
  for (std::size_t k = 0; k < entries.size(); ++k)
    a[k] = static_cast<T>(entries[k]);
  // The caller's matrix is assigned only after the size check, so a mismatch leaves it unchanged.
  m = CMatrix<T>(static_cast<uint32_t>(rows), static_cast<uint32_t>(cols), a, true);
}

// A negative stored size becomes 0 here; cast directly, it would turn into a huge loop bound.
std::size_t Count(long n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

} // namespace

void CRApproxMod::SetModel(const CMatrix<int>& model) {
  StoreMatrix(model, m_nRowMod, m_nColMod, m_vnModel);
}
void CRApproxMod::SetCoeff(const CMatrix<double>& coeff) {
  StoreMatrix(coeff, m_nRowCoeff, m_nColCoeff, m_vdCoeff);
}
void CRApproxMod::GetModel(CMatrix<int>& model) const {
  morv::Relog(__FILE__, __LINE__, [&] { LoadMatrix(m_nRowMod, m_nColMod, m_vnModel, model); });
}
void CRApproxMod::GetCoeff(CMatrix<double>& coeff) const {
  morv::Relog(__FILE__, __LINE__,
              [&] { LoadMatrix(m_nRowCoeff, m_nColCoeff, m_vdCoeff, coeff); });
}

bool CRApproxMod::RemoveRApproxMod(POD* pod, int task) {
  return RemoveTaskRecords(pod, task, 0, /*useGet*/ false, /*noRecords*/ false);
}

void CRApproxMod::Dump(POD* pod, FILE* out, int task) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbReportScope scope(pod);
    // The record is looked up first, so a task without one prints nothing even when its tables are
    // missing too.
    const std::optional<CRApproxMod> found = results::Find<CRApproxMod>(pod, {task, 0, 0});
    if (!found)
      return;
    const CRApproxMod& m = *found;
    const CDVar vars = tables::Fetch<CDVar>(pod, task);
    const CDResp resps = tables::Fetch<CDResp>(pod, task);
    // The result is dropped: the call is here so that a missing task throws before the first line
    // is written.
    tables::Fetch<CTask>(pod, task);
    std::vector<std::string> names;
    vars.GetIndName(names);

    // A damaged record prints what its lists hold: the terms both matrices
    // have, the responses that have coefficients (or, without terms, that
    // the table names), no row for a missing coefficient, and no name for a
    // term whose exponents are missing.
    const std::size_t nDV = Count(m.m_nRowMod);
    const std::size_t rowCoeff = Count(m.m_nRowCoeff);
    const std::size_t terms = std::min({Count(m.m_nColMod), rowCoeff, m.m_vdCoeff.size()});
    std::size_t responses = Count(m.m_nColCoeff);
    // The division rounds up so that a partly filled last column still gets its block: 10
    // coefficients in columns of 4 give (10 + 3) / 4 = 3 responses, the third with two rows.
    // Testing rowCoeff first also avoids dividing by zero.
    responses = rowCoeff > 0
                    ? std::min(responses, (m.m_vdCoeff.size() + rowCoeff - 1) / rowCoeff)
                    : std::min(responses, resps.IndName.size());
    for (std::size_t r = 0; r < responses; ++r) {
      fputs("                          FINAL APPROXIMATION MODEL                              \n",
            out);
      fputs(kRuleEquals, out);
      fprintf(out, "        Independent response: %-50.50s\n",
              tables::NameAt(resps.IndName, static_cast<long>(r)).c_str());
      // This is the stored row count, which can exceed the rows printed below when the record is
      // damaged.
      fprintf(out, "             Number of terms: %d\n", int(long(m.m_nRowCoeff)));
      fputs(kRuleDashes, out);
      fputs("          Term             Coefficient\n", out);
      fputs("------------------------  ------------\n", out);
      for (std::size_t t = 0; t < terms; ++t) {
        const std::size_t k = r * rowCoeff + t;
        if (k >= m.m_vdCoeff.size())
          continue;
        std::string name;
        // Term t needs its whole exponent column: with 3 variables, term 1 reads entries 3 to 5
        // and so needs at least 6.
        if ((t + 1) * nDV <= m.m_vnModel.size()) {
          std::vector<int> exponents;
          for (std::size_t i = 0; i < nDV; ++i)
            exponents.push_back(static_cast<int>(long(m.m_vnModel[t * nDV + i])));
          name = results::TermName(exponents, names, 10);
        }
        fprintf(out, "%23.23s  %#12.5g\n", name.c_str(), double(m.m_vdCoeff[k]));
      }
    }
    fputs(kRuleEquals, out);
    fputs("\n", out);
  });
}
