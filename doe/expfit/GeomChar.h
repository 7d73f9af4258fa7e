// Design geometry: how well a set of points supports a model. Forms the
// information matrix X'X, inverts it through its LU factors and gives the
// variance factors of the coefficients, the hat diagonal of the points and
// the D-, A- and G-efficiency of the design.
#pragma once

#include <valarray>

#include "CMatrix.h"

// n points, p terms, X: n x p model matrix (row i = point i). dInv: resized
// to p and filled with big before the factorization, then the diagonal of
// (X'X)^-1. With pointStats also h (enlarged to n when shorter): the hat
// diagonal x_i (X'X)^-1 x_i', and the efficiencies in percent; without it h
// and the efficiencies are left as they are. A factorization whose
// determinant is not positive gives D-efficiency 0.
// A singular X'X throws std::runtime_error "LU (dgetrf) Decomposition
// Failed" or "LU (dgetri) Decomposition Failed"; n or p below 1, or an X
// smaller than n x p, throws std::out_of_range. With logFailure the
// exception is logged before it is passed on.
void GeomChar(int n, int p, CMatrix<double>& X, bool pointStats, double eps, double big,
              std::valarray<double>& dInv, std::valarray<double>& h, double* dEff, double* aEff, double* gEff,
              bool logFailure);
