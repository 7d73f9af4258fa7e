// Layouts, model matrices, row moves and bounds of point sets.
//
// Two flat layouts of N points in n variables:
// - point-major: point i's values at i*n .. i*n + n - 1 (the candidate
//   arrays of the point generation and the D-optimal selection);
// - variable-major: variable j's values at j*N .. j*N + N - 1 (the layout the
//   classical generators write).
// A CMatrix point set has one row per point and one column per variable.
// An exponent matrix holds nTerms rows of n integers: term t's exponent of
// variable j at t*n + j.
#pragma once

#include <valarray>

#include "CMatrix.h"

// F(i, t) = product over j of X(i, j)^exps(t, j) (pow, 0^0 = 1); F becomes
// N x nTerms when its shape differs.
void ModelMatr(int n, int N, int nTerms, std::valarray<int>& exps, CMatrix<double>& X,
               CMatrix<double>& F);

// The same on point-major arrays: F[i*nTerms + t]; F is resized to N*nTerms
// (and zeroed) when its size differs.
void ModelMatrix(int n, int N, int nTerms, std::valarray<int>& exps, std::valarray<double>& X,
                 std::valarray<double>& F);

// Variable-major to point-major, out[i*n + j] = in[j*N + i]. out keeps its
// size when larger (the first N*n values are written), else becomes N*n; out
// may be in.
void MatrFortC(int n, int N, std::valarray<double>& in, std::valarray<double>& out);

// Point-major to variable-major, the inverse of MatrFortC, same size rule.
void MatrCFort(int n, int N, std::valarray<double>& in, std::valarray<double>& out);

// Moves point from (0-based) to position to of a point-major array; the
// points between shift by one towards the vacated place.
void MoveRowMatr(int n, int from, int to, std::valarray<double>& X);

// out (N*n, zeroed first) takes row order[i] of in as its row i.
void ReorgRowMatrInt(int n, int N, std::valarray<int>& order, std::valarray<int>& in,
                     std::valarray<int>& out);

// Per-variable minimum and maximum over the N points of a point-major array;
// lo and hi grow to n when shorter.
void ValMatrixBounds(int n, int N, std::valarray<double>& X, std::valarray<double>& lo,
                     std::valarray<double>& hi);

// Per-column minimum and maximum over the rows of X; lo and hi become cols.
void MatrixBounds(CMatrix<double>& X, std::valarray<double>& lo, std::valarray<double>& hi);
