// Linear scaling of design points between coded units and design-variable
// bounds, and the conversion of a quadratic model fitted in scaled variables
// back to the variables' own units.
//
// A map per variable j is given by four arrays a, b, c, d and a tolerance
// eps: it sends a[j] to c[j] and b[j] to d[j], y = s*x + o with
//   s = (c - d) / (a - b),  o = (d*a - c*b) / (a - b);
// when |a[j] - b[j]| < eps the slope is 0 and o = (c + d) / 2, so every point
// goes to the middle of the target range (a variable that does not vary).
//
// Point sets are point-major: point i's n values at i*n .. i*n + n - 1.
#pragma once

#include <valarray>

#include "CMatrix.h"

// Y(i, j) = s_j * X(i, j) + o_j for the N points of X; Y grows to X's size
// when shorter and may be X itself.
void ScaleDGen(int n, int N, std::valarray<double>& X, std::valarray<double>& a,
               std::valarray<double>& b, std::valarray<double>& c, std::valarray<double>& d,
               double eps, std::valarray<double>& Y);

// The same on matrices of N rows (points) and n columns; Y becomes a copy of
// X first when its shape differs.
void ScaleDMatr(int n, int N, CMatrix<double>& X, std::valarray<double>& a,
                std::valarray<double>& b, std::valarray<double>& c, std::valarray<double>& d,
                double eps, CMatrix<double>& Y);

// Rewrites a model of at most quadratic terms, fitted in z = s*x + o (the map
// that sends c to a and d to b), as a full quadratic in x. exps holds nTerms
// rows of n exponents; terms with |coef| <= eps are skipped. The output slots
// are, in order: the constant, the n linear terms, the products x_i*x_j for
// i < j ((1,2), (1,3), .. (n-1,n)), the n squares; only slots with a value
// above eps are kept (the constant alone when none is). Returns the number
// of output terms, -1 when exps or coef hold fewer than nTerms terms.
int UnscaleCoeffsQuad(int n, int nTerms, std::valarray<int>& exps, std::valarray<double> coef,
                      std::valarray<double>& a, std::valarray<double>& b,
                      std::valarray<double>& c, std::valarray<double>& d, double eps,
                      std::valarray<int>& outExps, std::valarray<double>& outCoef);
