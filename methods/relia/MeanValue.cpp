/*
 * Estimates the mean, standard deviation and failure probabilities of random responses from a
 * first-order expansion at each design. A batch's points and responses join a history kept between
 * calls, a polynomial is fitted to that history, and its gradients, combined with the standard
 * deviations of the random variables, give the statistics written over the random entries of Rout.
 * One entry point refits for each batch. The other keeps a linear surface between calls, so it
 * depends on the order of calls, on static flags of CDB and on a restart after its first two
 * unbatched calls.
 */
#include "relia/MeanValue.h"

#include <cmath>
#include <vector>

#include "MorvCodes.h"
#include "evalkit/ApproxMatrix.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "relia/ApproxFit.h"
#include "relia/RandVarModules.h"
#include "runstore/CDB.h"

namespace {

// The smallest standard deviation a random response is given.
constexpr double kMinStdDev = 1.0e-12;

double NormalBelow(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

// Takes the upper tail from erfc directly, since 1 - NormalBelow(z) would round to 0 far out: at z
// = 10 the tail is about 7.6e-24.
double NormalAbove(double z) { return 0.5 * std::erfc(z / std::sqrt(2.0)); }

// The statistics of every random response at one design from the gradients
// G (mean entries x random variables) and the full response vector; the
// system probabilities over the bounded responses.
void FirstOrderStats(CMatrix<double>& G, std::valarray<CRandVar>& vars,
                     std::valarray<double>& full, std::valarray<int>& respRandIdx,
                     std::valarray<int>& respRandCodes, std::valarray<CRandResp>& resps,
                     double* series, double* parallel) {
  for (CRandResp& rec : resps)
    rec.ClearCounts();
  std::vector<double> P;
  // q counts the mean entries alone, to match the rows of G: with the codes mean, deviation,
  // probability, mean, entries 0 and 3 read rows 0 and 1.
  uint32_t q = 0;
  for (std::size_t i = 0; i < respRandIdx.size(); ++i) {
    if (respRandIdx[i] <= 0 || respRandCodes[i] != kRandMean)
      continue;
    if (std::size_t(respRandIdx[i] - 1) >= resps.size() || q >= G.rows()) {
      LError("The random response %d of a response entry has no statistics.\n", respRandIdx[i]);
      throw CInvalidArgument(__FILE__, __LINE__);
    }
    CRandResp& rec = resps[std::size_t(respRandIdx[i] - 1)];
    double variance = 0.0;
    for (uint32_t m = 0; m < G.cols() && m < vars.size(); ++m) {
      const double sd = vars[m].GetActualStdDev();
      // Gradients 3 and 4 with deviations of 1 give a variance of 25 and sd = 5; an upper bound 10
      // above the mean then lies at z = 2, a failure probability of about 0.023.
      variance += G[q][m] * G[q][m] * sd * sd;
    }
    ++q;
    const double mean = full[i];
    // The floor keeps the divisions below defined when the gradients are all 0; the probability
    // then drops to 0 or jumps to 1 depending on the side of the bound the mean is on.
    const double sd = std::fmax(variance > 0.0 ? std::sqrt(variance) : 0.0, kMinStdDev);
    // From here the two sum fields hold the mean and the standard deviation, which is how
    // RandStatsIntoColumn reads them.
    rec.m_dSum = mean;
    rec.m_dSumSq = sd;
    rec.m_dLowFail = rec.m_bLower ? NormalBelow((rec.m_dLower - mean) / sd) : 0.0;
    rec.m_dUpFail = rec.m_bUpper ? NormalAbove((rec.m_dUpper - mean) / sd) : 0.0;
    rec.m_dPOF = rec.m_dLowFail + rec.m_dUpFail;
    // An unbounded response stays out of P, because its probability of 0 would force the parallel
    // product to 0.
    if (rec.m_bLower || rec.m_bUpper)
      P.push_back(rec.m_dPOF);
  }
  *series = *parallel = 0.0;
  // With no bounded response the empty product would leave parallel at 1, so both stay 0.
  if (P.empty())
    return;
  // For P = 0.1 and 0.2 the sum is 0.3, the largest 0.2, all = 0.02 and none = 0.72, so parallel
  // is 0.02 and series min(0.3, max(0.2, 0.28)) = 0.28.
  double sum = 0.0, largest = 0.0, all = 1.0, none = 1.0;
  for (double p : P) {
    sum += p;
    largest = std::fmax(largest, p);
    all *= p;
    none *= 1.0 - p;
  }
  *parallel = std::fmin(std::fmax(all, 0.0), 1.0);
  *series = std::fmin(sum, std::fmax(largest, 1.0 - none));
}

void SizeRout(std::size_t entries, uint32_t points, CMatrix<double>& Rout) {
  if (Rout.rows() != entries || Rout.cols() != points)
    Rout = CMatrix<double>(uint32_t(entries), points, 0.0);
}

// Rout's columns for the designs of the batch, whose history rows start at
// `first`, from the surface (terms, coeffs).
void StatsFromSurface(CMatrix<double>& X, std::vector<std::valarray<double>>& fulls, int first,
                      CRandHistory& h, CMatrix<double>& coeffs, CMatrix<int>& terms,
                      std::valarray<int>& randVarIdx, std::valarray<int>& randVarCodes,
                      std::valarray<int>& respRandIdx, std::valarray<int>& respRandCodes,
                      std::valarray<CRandVar>& vars, std::valarray<CRandResp>& resps,
                      CMatrix<double>& Rout) {
  SizeRout(respRandIdx.size(), X.cols(), Rout);
  std::valarray<double> x;
  CMatrix<double> G;
  for (uint32_t j = 0; j < X.cols(); ++j) {
    EvalApproxGrad(h.means, first + int(j), coeffs, terms, G);
    X.column(j, x);
    // FirstOrderStats reads the deviations from vars, so they must be set for this design before
    // it runs.
    SetRandomParamsForPoint(x, randVarIdx, randVarCodes, vars);
    double series = 0.0, parallel = 0.0;
    FirstOrderStats(G, vars, fulls[j], respRandIdx, respRandCodes, resps, &series, &parallel);
    RandStatsIntoColumn(fulls[j], respRandIdx, respRandCodes, resps, series, parallel, j, Rout);
  }
}

} // namespace

void RandStatsIntoColumn(std::valarray<double>& full, std::valarray<int>& respRandIdx,
                         std::valarray<int>& respRandCodes, std::valarray<CRandResp>& resps,
                         double series, double parallel, uint32_t column, CMatrix<double>& Rout) {
  for (std::size_t i = 0; i < respRandIdx.size(); ++i) {
    double value = full[i];
    const int k = respRandIdx[i] - 1;
    // Random indices start at 1, so index 0 has no record; an entry without one keeps its value
    // from full.
    const bool hasRecord = respRandIdx[i] > 0 && std::size_t(k) < resps.size();
    switch (respRandIdx[i] < 0 ? 0 : respRandCodes[i]) {
    case kRandSeriesPOF:
      value = series;
      break;
    case kRandParallelPOF:
      value = parallel;
      break;
    case kRandMean:
      value = hasRecord ? resps[std::size_t(k)].m_dSum : value;
      break;
    case kRandStdDev:
      value = hasRecord ? resps[std::size_t(k)].m_dSumSq : value;
      break;
    case kRandPOF:
      value = hasRecord ? resps[std::size_t(k)].m_dPOF : value;
      break;
    default:
      break;
    }
    Rout.column(column)[i] = value;
  }
}

void MeanValueApproxResps(CDB* db, CMatrix<double>& X, CMatrix<double>& Ra,
                          std::valarray<int>& randVarIdx, std::valarray<int>& randVarCodes,
                          std::valarray<int>& respRandIdx, std::valarray<int>& respRandCodes,
                          std::valarray<CRandVar>& vars, std::valarray<CRandResp>& resps,
                          CMatrix<double>& Rout) {
  morv::RelogAny(__FILE__, __LINE__, [&] {
    CRandHistory& h = RandApproxState().meanValue;
    if (db)
      h.Claim(*db);
    std::vector<std::valarray<double>> fulls;
    // Appending comes before the fit so that this batch takes part in it; `first` is the history
    // row of its first design.
    const int first = AppendHistoryBatch(db, X, Ra, randVarIdx, randVarCodes, respRandIdx,
                                         respRandCodes, vars, h, fulls);
    CMatrix<int> terms;
    CMatrix<double> coeffs;
    FitRandApprox(FallBackModels(), h, terms, coeffs);
    StatsFromSurface(X, fulls, first, h, coeffs, terms, randVarIdx, randVarCodes, respRandIdx,
                     respRandCodes, vars, resps, Rout);
  });
}

void MeanValueApproxRespsDGO(CDB* db, CMatrix<double>& X, CMatrix<double>& Ra,
                             std::valarray<int>& randVarIdx, std::valarray<int>& randVarCodes,
                             std::valarray<int>& respRandIdx, std::valarray<int>& respRandCodes,
                             std::valarray<CRandVar>& vars, std::valarray<CRandResp>& resps,
                             CMatrix<double>& Rout) {
  morv::RelogAny(__FILE__, __LINE__, [&] {
    if (!db)
      throw CNullPtr(__FILE__, __LINE__);
    CRandApproxState& st = RandApproxState();
    CRandHistory& h = st.meanValueDGO;
    // The call count restarts only with a new task id, so a rerun under the same id counts on from
    // 2 and is past the warm-up.
    if (h.task != int(db->m_Task.TaskID)) { // another task's run: start over
      st.dgo = CMeanValueDGOState();
      h.Claim(*db);
    }
    CMeanValueDGOState& s = st.dgo;
    ++s.calls;
    // The finite-difference points of a gradient (and, batched with them,
    // the design) fit the surface; plain evaluations use the last one.
    const bool fitCall = CDB::m_nGradsCalc == 0 || CDB::m_nGradsCalc == -1;
    const bool batched = db->GetKEPMethod() == 2;
    const bool warmUp = s.calls <= 2 && !batched;
    if (!fitCall || batched) {
      // A plain evaluation opens a new set of rows, to which the following finite-difference call
      // adds its points. The stored responses are kept while a restart is pending, because the
      // rerun still has to read them.
      h.Clear();
      if (!CDB::m_bIsRestartForDGOMeanValue && !batched)
        s.stored = CMatrix<double>();
    }
    // The restarted run takes the responses the warm-up analysed.
    std::valarray<double> col;
    if (CDB::m_bIsRestartForDGOMeanValue && s.stored.rows() == Ra.rows()) {
      if (fitCall) {
        // Column 0 of stored is the plain design, so finite-difference point c is found in column
        // c + 1. Once these are handed out the restart is complete and the flag is lowered.
        for (uint32_t c = 0; c < Ra.cols() && c + 1 < s.stored.cols(); ++c) {
          s.stored.column(c + 1, col);
          Ra.ReplaceCol(c, col);
        }
        CDB::m_bIsRestartForDGOMeanValue = false;
      } else if (Ra.cols() > 0 && s.stored.cols() > 0) {
        s.stored.column(0, col);
        Ra.ReplaceCol(0, col);
      }
    }
    if (!fitCall || warmUp)
      for (uint32_t c = 0; c < Ra.cols(); ++c) {
        Ra.column(c, col);
        s.stored.AppendCol(col);
      }
    std::vector<std::valarray<double>> fulls;
    const int first = AppendHistoryBatch(db, X, Ra, randVarIdx, randVarCodes, respRandIdx,
                                         respRandCodes, vars, h, fulls);
    // The fit runs before the warm-up return below, so the surface of the second call is there for
    // the first plain evaluation of the rerun.
    if (fitCall)
      FitRandApprox({kModelLinear}, h, s.terms, s.coeffs);
    if (warmUp) {
      Rout = CMatrix<double>(uint32_t(respRandIdx.size()), X.cols(), 0.0);
      if (s.calls == 2)
        CDB::m_bIsRestartForDGOMeanValue = true;
      return;
    }
    if (s.coeffs.rows() == 0) { // no finite-difference points fitted yet
      LError("Could not construct approximations for random responses.\n");
      throw CRandApprox(__FILE__, __LINE__);
    }
    StatsFromSurface(X, fulls, first, h, s.coeffs, s.terms, randVarIdx, randVarCodes,
                     respRandIdx, respRandCodes, vars, resps, Rout);
  });
}
