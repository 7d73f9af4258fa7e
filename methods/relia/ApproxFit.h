// The response surfaces of the approximation methods (mean value,
// approximate Monte Carlo, approximate Latin hypercube): polynomials fitted
// by least squares to the (means, responses) pairs a run has evaluated.
//
// A history holds one row per evaluated design point: the actual means of
// the random variables (in the order of their random indices) and the
// values of the response entries that carry a random response's mean. It
// belongs to one run: the dispatcher empties every history when a run
// starts (ResetRandApproxHistories), and a history used for another task
// than the one it was gathered for is emptied first.
#pragma once

#include <valarray>
#include <vector>

#include "CMatrix.h"
#include "MorvCodes.h"
#include "journal/MorvErr.h"
#include "relia/CRandResp.h"
#include "relia/CRandVar.h"

class CDB;

// No surface could be fitted: too few history rows for every model tried,
// or a model matrix short of full rank. The design cannot be given
// statistics, so its evaluation fails.
MORV_DECLARE_ERROR(CRandApprox, CMorvErr, "Could not construct approximations for random responses")

struct CRandHistory {
  CMatrix<double> means; // rows x random variables
  CMatrix<double> resps; // rows x mean entries
  int task = -1;         // the task whose run gathered the rows

  // Empties the history when it belongs to another task than db's.
  void Claim(const CDB& db);
  void Clear(); // the rows only
  int Rows() const { return int(means.rows()); }
};

// What the gradient optimization's mean-value pass keeps between its calls.
struct CMeanValueDGOState {
  int calls = 0;          // calls in the run
  CMatrix<double> stored; // analysis-response columns kept for the replay
  CMatrix<double> coeffs; // the last fit, for the calls that fit nothing
  CMatrix<int> terms;
};

// The state of the approximation methods in the process: one run's.
struct CRandApproxState {
  CRandHistory meanValue, meanValueDGO, sampling;
  CMeanValueDGOState dgo;
};
CRandApproxState& RandApproxState();

// Every history of the approximation methods is emptied, and the warm-up of
// the gradient optimization's mean-value pass starts again: called when a
// run starts.
void ResetRandApproxHistories();

// y := the fitted polynomials at x: y[c] = sum over the terms t of
// coeffs(t, c) * prod over m of x[m]^model(m, t); y keeps its size (one
// element per approximated response).
void EvalApproxRBO(const std::valarray<double>& x, CMatrix<double>& coeffs, CMatrix<int>& model,
                   std::valarray<double>& y);

// Appends the designs of X (full design-variable vectors, one column each)
// with their analysis responses Ra to h, one row each: the random variables
// are set from the design, their actual means become the means row and the
// mean entries of the design's full response vector the responses row.
// fulls receives the full response vectors (one value per response entry).
// Returns the history row of the first design.
int AppendHistoryBatch(CDB* db, CMatrix<double>& X, CMatrix<double>& Ra,
                       std::valarray<int>& randVarIdx, std::valarray<int>& randVarCodes,
                       std::valarray<int>& respRandIdx, std::valarray<int>& respRandCodes,
                       std::valarray<CRandVar>& vars, CRandHistory& h,
                       std::vector<std::valarray<double>>& fulls);

// The models the methods that refit to the whole history try, in order.
inline const std::vector<int>& FallBackModels() {
  static const std::vector<int> models = {kModelFullQuadratic, kModelPureQuadratic,
                                          kModelInteractions, kModelLinear};
  return models;
}

// The first of models (tried in order) that the history's rows determine is
// fitted by least squares with unit weights (each term column scaled to
// [-1, 1] over the history for the solve); terms and coeffs receive its
// exponents and its coefficients in the variables' own units. At debug
// level 2 or more the model matrix, the responses and the coefficients go to
// the log. When no model can be fitted the error is logged and CRandApprox
// thrown.
void FitRandApprox(const std::vector<int>& models, CRandHistory& h, CMatrix<int>& terms,
                   CMatrix<double>& coeffs);
