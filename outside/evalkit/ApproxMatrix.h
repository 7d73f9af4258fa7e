// The polynomial approximations the reliability methods and the front end's
// what-if optimization fit to evaluated points: the model matrix of a set of
// rows and the gradients of the fitted polynomials.
//
// Terms are those of DefineApproxModel, held as a matrix of exponents:
// terms(m, t) is the power of variable m in term t (variables x terms).
// Coefficients are a terms x responses matrix (the layout the least-squares
// solve returns): coeffs(t, c) multiplies term t of response c. Everything
// is in the variables' own units.
#pragma once

#include <valarray>

#include "CMatrix.h"

// matrix := the model matrix (nRows x terms) of the first nRows rows of X
// (one row per point, one column per variable), terms := the exponents of
// model over nVars variables. Returns the number of terms, or 0 (terms and
// matrix emptied) when the model is unknown, nVars is below 1, X has fewer
// rows or columns than asked, or nRows is below the number of terms (the
// fit would be underdetermined). nFinal, approx and the weights are part of
// the callers' list; the matrix does not depend on them.
int CreateCheckApproxModelMatrix(int model, int nVars, int nRows, int nFinal, bool approx,
                                 CMatrix<double>& X, std::valarray<double>& weights,
                                 CMatrix<int>& terms, CMatrix<double>& matrix);

// The value of term t at x.
double ApproxTermValue(const std::valarray<double>& x, CMatrix<int>& terms, uint32_t t);

// grad := the derivatives of response c of the fitted polynomial with
// respect to every variable at x (one value per variable of terms).
void ApproxResponseGrad(const std::valarray<double>& x, CMatrix<double>& coeffs,
                        CMatrix<int>& terms, uint32_t c, std::valarray<double>& grad);

// At history row `row` of X: G(q, m) := the derivative of response q with
// respect to variable m (responses x variables, every response of coeffs).
// CInvalidArgument when the row is outside X or the shapes disagree.
void EvalApproxGrad(CMatrix<double>& X, int row, CMatrix<double>& coeffs, CMatrix<int>& terms,
                    CMatrix<double>& G);

// At the design x (the independent design-variable values): column k of
// grads := the gradient of response list[k] (variables x listed responses).
// CInvalidArgument when a listed response has no coefficients or the shapes
// disagree.
void EvalApproxGrad(std::valarray<double>& x, std::valarray<int>& list, CMatrix<double>& coeffs,
                    CMatrix<int>& terms, CMatrix<double>& grads);
