// The mean value method: each design analysed once, with every random
// variable at its mean; the statistics of the random responses to first
// order from the gradients of a polynomial fitted to the run's (means,
// responses) pairs.
//
// Arguments of both functions: db the problem copy; X the designs of the
// batch (one column each, full design-variable vectors); Ra the analysis
// responses of their points at the means; the design-variable entries'
// random indices and codes, the response entries' random indices and codes;
// the tables of random variables and random responses; Rout receives one
// column per design: the full response vector with every random entry
// replaced by its statistic (mean, standard deviation, probability of
// failure, series and parallel probabilities).
//
// A random response's standard deviation is sqrt(sum over the random
// variables of (d r / d mean)^2 sd^2), at least 1e-12; its probabilities of
// failure are those of a normal response with that mean and standard
// deviation. The system entries combine the bounded random responses:
// parallel the product of their probabilities, series min(sum, max(largest,
// 1 - prod(1 - P))).
//
// When no surface can be fitted the error is logged and CRandApprox thrown
// (ApproxFit.h): the design's evaluation fails.
#pragma once

#include <valarray>

#include "CMatrix.h"
#include "relia/CRandResp.h"
#include "relia/CRandVar.h"

class CDB;

// Any task but a gradient optimization: the surface is refitted to the whole
// history of the run (the full quadratic, else the pure quadratic, the
// linear with interactions, the linear model, the first the rows determine)
// for every batch.
void MeanValueApproxResps(CDB* db, CMatrix<double>& X, CMatrix<double>& Ra,
                          std::valarray<int>& randVarIdx, std::valarray<int>& randVarCodes,
                          std::valarray<int>& respRandIdx, std::valarray<int>& respRandCodes,
                          std::valarray<CRandVar>& vars, std::valarray<CRandResp>& resps,
                          CMatrix<double>& Rout);

// A gradient optimization: a linear surface is fitted to the design and its
// finite-difference points (the calls that evaluate them: CDB::m_nGradsCalc
// 0 or -1) and serves the plain evaluations that follow. Unless the
// optimizer batches the design with its finite-difference points (method 2),
// the first two calls of a run give all-zero columns and the second asks the
// dispatcher to restart the run (CDB::m_bIsRestartForDGOMeanValue); the
// restarted run takes the analysis responses kept from those two calls.
void MeanValueApproxRespsDGO(CDB* db, CMatrix<double>& X, CMatrix<double>& Ra,
                             std::valarray<int>& randVarIdx, std::valarray<int>& randVarCodes,
                             std::valarray<int>& respRandIdx, std::valarray<int>& respRandCodes,
                             std::valarray<CRandVar>& vars, std::valarray<CRandResp>& resps,
                             CMatrix<double>& Rout);

// Column `column` of Rout := full with the random entries replaced by the
// statistics of the records and the system probabilities (shared by the
// approximation methods).
void RandStatsIntoColumn(std::valarray<double>& full, std::valarray<int>& respRandIdx,
                         std::valarray<int>& respRandCodes, std::valarray<CRandResp>& resps,
                         double series, double parallel, uint32_t column, CMatrix<double>& Rout);
