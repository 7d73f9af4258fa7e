/*
 * Estimates the scatter and failure probabilities of the random responses by sampling a fitted
 * polynomial. The designs are first appended to the shared sampling history, one fit is made from
 * the whole of it, and then each design is sampled on that surface and written to its column of
 * Rout. vars and resps are working storage that each design overwrites in turn.
 */
#include "relia/ApproxSampling.h"

#include <cmath>
#include <vector>

#include "MorvCodes.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "relia/ApproxFit.h"
#include "relia/MeanValue.h"
#include "relia/RandRespModules.h"
#include "relia/RandVarModules.h"
#include "runstore/CDB.h"

void ApproxSamplingResps(CDB* db, int method, int nSamples, CMatrix<double>& X,
                         CMatrix<double>& Ra, std::valarray<int>& randVarIdx,
                         std::valarray<int>& randVarCodes, std::valarray<int>& respRandIdx,
                         std::valarray<int>& respRandCodes, std::valarray<CRandVar>& vars,
                         std::valarray<CRandResp>& resps, CMatrix<double>& Rout) {
  morv::RelogAny(__FILE__, __LINE__, [&] {
    if (!db)
      throw CNullPtr(__FILE__, __LINE__);
    if (method != kRBOApproxMonteCarlo && method != kRBOApproxLatinHypercube) {
      LError("Invalid sampling method specified for random variables.\n");
      throw CInvalidType(__FILE__, __LINE__);
    }
    if (nSamples < 1 || Ra.cols() < X.cols()) {
      LError("The approximate sampling of %u designs has %d samples and %u analysis responses.\n",
             X.cols(), nSamples, Ra.cols());
      throw CInvalidArgument(__FILE__, __LINE__);
    }
    CRandHistory& h = RandApproxState().sampling;
    h.Claim(*db);
    std::vector<std::valarray<double>> fulls;
    AppendHistoryBatch(db, X, Ra, randVarIdx, randVarCodes, respRandIdx, respRandCodes, vars, h,
                       fulls);
    std::valarray<double> x;
    CMatrix<int> terms;
    CMatrix<double> coeffs;
    FitRandApprox(FallBackModels(), h, terms, coeffs);
    // The mean entries in order, each with its record.
    std::vector<std::size_t> entries;
    for (std::size_t i = 0; i < respRandIdx.size(); ++i)
      if (respRandIdx[i] > 0 && respRandCodes[i] == kRandMean) {
        // respRandIdx counts from 1, and 0 or less marks an entry that is skipped. Testing the
        // index here lets the sampling loop use resps without further checks.
        if (std::size_t(respRandIdx[i] - 1) >= resps.size()) {
          LError("The random response %d of a response entry has no statistics.\n",
                 respRandIdx[i]);
          throw CInvalidArgument(__FILE__, __LINE__);
        }
        entries.push_back(i);
      }
    if (Rout.rows() != respRandIdx.size() || Rout.cols() != X.cols())
      Rout = CMatrix<double>(uint32_t(respRandIdx.size()), X.cols(), 0.0);
    const std::size_t nVars = vars.size();
    std::valarray<int> order(int(0), nVars);
    // Random variable m stays at position m, as in the history's means rows, so a sample lines up
    // with the polynomial's variables.
    for (std::size_t m = 0; m < nVars; ++m)
      order[m] = int(m);
    const double ctmin = TaskCTMIN(*db);
    const double n = double(nSamples);
    std::valarray<double> base(nVars), y(entries.size()), s;
    CMatrix<double> S;
    for (uint32_t j = 0; j < X.cols(); ++j) {
      X.column(j, x);
      // AppendHistoryBatch left vars at the last design of X, so they are set again for design j.
      SetRandomParamsForPoint(x, randVarIdx, randVarCodes, vars);
      for (std::size_t m = 0; m < nVars; ++m)
        base[m] = vars[m].GetActualMean();
      // The previous design left statistics in these fields, not sums and counts.
      for (CRandResp& rec : resps)
        rec.ClearCounts();
      if (method == kRBOApproxMonteCarlo)
        MatrixOfMonteCarloPoints(nSamples, int(nVars), base, order, vars, S);
      else
        MatrixOfLatinHyperCubePoints(nSamples, int(nVars), base, order, vars, S);
      double series = 0.0, parallel = 0.0;
      for (uint32_t c = 0; c < S.cols(); ++c) {
        S.column(c, s);
        EvalApproxRBO(s, coeffs, terms, y);
        int bounded = 0, failed = 0;
        for (std::size_t q = 0; q < entries.size(); ++q) {
          CountRandRespValue(resps[std::size_t(respRandIdx[entries[q]] - 1)], y[q], ctmin,
                             &bounded, &failed);
        }
        // A sample is a parallel failure when all bounded responses fail and a series failure when
        // at least one does. With 3 bounded and 1 failed only series grows; with none bounded,
        // parallel does not.
        if (bounded > 0 && failed == bounded)
          parallel += 1.0;
        if (failed > 0)
          series += 1.0;
      }
      for (std::size_t q = 0; q < entries.size(); ++q) {
        CRandResp& rec = resps[std::size_t(respRandIdx[entries[q]] - 1)];
        FinishRandRespCounts(rec, n);
        // Must come after FinishRandRespCounts, because until then the field holds the sum of the
        // samples.
        rec.m_dSum = fulls[j][entries[q]]; // the value analysed at the means
      }
      RandStatsIntoColumn(fulls[j], respRandIdx, respRandCodes, resps, series / n, parallel / n, j,
                          Rout);
    }
  });
}
