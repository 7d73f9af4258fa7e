// Mixed forward stepwise regression: from the constant alone, the candidate
// term with the most significant coefficient enters and terms that have
// become insignificant leave, until nothing changes. Every fit runs on the
// orthogonal reduction of AS 274 (expfit/As274.h); candidates are tried by
// moving columns within it, never by refitting from the data.
#pragma once

#include <valarray>

#include "CMatrix.h"

// n observations, p candidate terms (column 0 the constant). X: n x p, row i
// = observation i; w the weights, y the responses; alphaIn and alphaOut the
// significance levels to enter and to stay. Out: nSel selected terms, their
// columns of X in order[0 .. nSel - 1] (order holds the whole reduction
// order), their coefficients, standard errors and two-sided p-values (0.0
// where a standard error is not above its term's tolerance) in model order.
// The four arrays are enlarged to p when shorter. ierr: 51-55 why the
// selection stopped, 61-69 which routine failed (then the outputs hold what
// the last completed fit left). Returns the last reduction routine's fault
// indicator: 0, or -1 for a linearly dependent final model (ierr 66).
int MixedForwRegr(int n, int p, CMatrix<double>& X, std::valarray<double>& w, std::valarray<double>& y,
                  double alphaIn, double alphaOut, int* nSel, std::valarray<int>& order, std::valarray<double>& coef,
                  std::valarray<double>& se, std::valarray<double>& pval, int* ierr);

// The same with X as n x p values row by row (row i at i*p ... i*p + p - 1).
int MFRegr(int n, int p, std::valarray<double>& X, std::valarray<double>& w, std::valarray<double>& y,
           double alphaIn, double alphaOut, int* nSel, std::valarray<int>& order, std::valarray<double>& coef,
           std::valarray<double>& se, std::valarray<double>& pval, int* ierr);
