/*
 * Gathers pairs of random-variable means and mean responses and fits polynomials to them by least
 * squares. AppendHistoryBatch adds one row per design to a history, FitRandApprox turns the whole
 * history into exponents and coefficients, and EvalApproxRBO evaluates those at a point. The
 * histories live in one static state for the process, so rows from earlier calls take part in
 * later fits until the history is cleared or reset.
 */
#include "relia/ApproxFit.h"

#include <cmath>

#include "MorvCodes.h"
#include "evalkit/ApproxMatrix.h"
#include "journal/Journal.h"
#include "morvkit/CDebugUtil.h"
#include "relia/RandRespModules.h"
#include "relia/RandVarModules.h"
#include "relia/ReliaTables.h"
#include "runstore/CDB.h"
#include "solver/CQR.h"

// Clear leaves task alone, so the new owner is recorded here. A repeated claim for the same task
// keeps the rows.
void CRandHistory::Claim(const CDB& db) {
  if (task != int(db.m_Task.TaskID)) {
    Clear();
    task = int(db.m_Task.TaskID);
  }
}

void CRandHistory::Clear() {
  means = CMatrix<double>();
  resps = CMatrix<double>();
}

CRandApproxState& RandApproxState() {
  static CRandApproxState state;
  return state;
}

// Assigns over the static object, so references handed out by RandApproxState stay valid and then
// see empty histories, task -1 and a call count of 0.
void ResetRandApproxHistories() { RandApproxState() = CRandApproxState(); }

// Responses without a column in coeffs stay 0. With the terms 1 and x[0], coefficients 2 and 3 and
// x[0] = 4, y is 2 * 1 + 3 * 4 = 14.
void EvalApproxRBO(const std::valarray<double>& x, CMatrix<double>& coeffs, CMatrix<int>& model,
                   std::valarray<double>& y) {
  y = 0.0;
  for (uint32_t c = 0; c < y.size() && c < coeffs.cols(); ++c)
    for (uint32_t t = 0; t < coeffs.rows(); ++t)
      y[c] += coeffs[t][c] * ApproxTermValue(x, model, t);
}

namespace {

void AppendHistoryRow(CDB* db, std::valarray<double>& x, std::valarray<double>& ra,
                      std::valarray<int>& randVarIdx, std::valarray<int>& randVarCodes,
                      std::valarray<int>& respRandIdx, std::valarray<int>& respRandCodes,
                      std::valarray<CRandVar>& vars, CRandHistory& h,
                      std::valarray<double>& full) {
  SetRandomParamsForPoint(x, randVarIdx, randVarCodes, vars);
  std::valarray<double> means(vars.size());
  for (std::size_t m = 0; m < vars.size(); ++m)
    means[m] = vars[m].GetActualMean();
  RespsArrayAnalysisIntoMORV(db, x, ra, respRandIdx, full);
  std::vector<double> row;
  // The order of these entries fixes the column order of resps and so of the fitted coefficients.
  // ApproxSamplingResps collects its entries with the same test, and the two must stay in step.
  for (std::size_t i = 0; i < respRandIdx.size(); ++i)
    if (respRandIdx[i] > 0 && respRandCodes[i] == kRandMean)
      row.push_back(full[i]);
  std::valarray<double> resps(row.data(), row.size());
  h.means.AppendRow(means);
  h.resps.AppendRow(resps);
}

} // namespace

int AppendHistoryBatch(CDB* db, CMatrix<double>& X, CMatrix<double>& Ra,
                       std::valarray<int>& randVarIdx, std::valarray<int>& randVarCodes,
                       std::valarray<int>& respRandIdx, std::valarray<int>& respRandCodes,
                       std::valarray<CRandVar>& vars, CRandHistory& h,
                       std::vector<std::valarray<double>>& fulls) {
  return morv::RelogAny(__FILE__, __LINE__, [&] {
    if (!db)
      throw CNullPtr(__FILE__, __LINE__);
    // Tested before h is touched; surplus columns of Ra are ignored.
    if (Ra.cols() < X.cols()) {
      LError("The analysis responses of %u designs are missing: %u columns.\n", X.cols(),
             Ra.cols());
      throw CInvalidArgument(__FILE__, __LINE__);
    }
    // Design j of this batch ends up in history row first + j.
    const int first = h.Rows();
    fulls.assign(X.cols(), std::valarray<double>());
    std::valarray<double> x, ra;
    for (uint32_t j = 0; j < X.cols(); ++j) {
      X.column(j, x);
      Ra.column(j, ra);
      AppendHistoryRow(db, x, ra, randVarIdx, randVarCodes, respRandIdx, respRandCodes, vars, h,
                       fulls[j]);
    }
    return first;
  });
}

namespace {

[[noreturn]] void NoSurface(bool rank, int line) {
  LError("Could not construct approximations for random responses.\n");
  if (rank)
    LPrint("       Rank of the resultant matrix is not full.\n");
  throw CRandApprox(__FILE__, line);
}

} // namespace

void FitRandApprox(const std::vector<int>& models, CRandHistory& h, CMatrix<int>& terms,
                   CMatrix<double>& coeffs) {
  morv::RelogAny(__FILE__, __LINE__, [&] {
    const int nRows = h.Rows(), nVars = int(h.means.cols());
    std::valarray<double> w(1.0, std::size_t(nRows > 0 ? nRows : 0));
    CMatrix<double> M;
    int nTerms = 0;
    for (int model : models) {
      nTerms = nRows > 0 ? CreateCheckApproxModelMatrix(model, nVars, nRows, 0, true, h.means, w,
                                                         terms, M)
                         : 0;
      if (nTerms > 0)
        break;
    }
    if (nTerms < 1)
      NoSurface(false, __LINE__);
    // Each term column scaled by its largest magnitude over the history, so
    // that the rank test judges the shape of the points and not their units.
    std::valarray<double> scale(1.0, std::size_t(nTerms));
    for (uint32_t t = 0; t < uint32_t(nTerms); ++t) {
      double big = 0.0;
      for (uint32_t i = 0; i < uint32_t(nRows); ++i)
        big = std::fmax(big, std::fabs(M[i][t]));
      // An all-zero column keeps the scale 1, which avoids 0 / 0 and leaves the column to the rank
      // test.
      if (big > 0.0)
        scale[t] = big;
      for (uint32_t i = 0; i < uint32_t(nRows); ++i)
        M[i][t] /= scale[t];
    }
    CMatrix<double> scaled(uint32_t(nTerms), h.resps.cols(), 0.0);
    CQR qr(M, w, h.resps, scaled);
    if (!qr.IsFullRank())
      NoSurface(true, __LINE__);
    coeffs = scaled;
    // Dividing a column by scale[t] makes its solved coefficient scale[t] times too large. With a
    // largest magnitude of 2000, a solved 6 becomes 0.003 per unit of the term.
    for (uint32_t t = 0; t < uint32_t(nTerms); ++t)
      for (uint32_t c = 0; c < coeffs.cols(); ++c)
        coeffs[t][c] /= scale[t];
    if (journal.GetDebugLevel() >= 2 && fMLog) {
      CDebugUtil::DumpDoubleMatrix("X For random:", fMLog, M, 0, 0);
      CDebugUtil::DumpDoubleMatrix("Y For random:", fMLog, h.resps, 0, 0);
      CDebugUtil::DumpDoubleMatrix("Coeffs for random:", fMLog, coeffs, 0, 0);
    }
  });
}
