// CQR: weighted linear least squares by QR factorization (LAPACK dgels).
//
// For every column y of Y it finds the coefficients c that minimise
// sum_i W[i] * (y[i] - X(i, :) c)^2 and stores them as the matching column of
// C, then keeps the diagonal of the triangular factor R of the weighted design
// matrix so that callers can judge the rank of the fit.
#pragma once

#include <valarray>

#include "CMatrix.h"

// Rank tolerance: a kept diagonal element of R at or below it in magnitude
// marks a rank-deficient design matrix.
extern double dEpsQR;

class CQR {
public:
  // X: n x p design matrix, one row per observation. W: a weight per
  // observation (entries beyond n are ignored). Y: right-hand sides, at least n
  // rows (rows beyond n are ignored). C: p x (columns of Y), receives the
  // coefficients. X, W and Y are not changed.
  // Throws std::length_error when the sizes do not fit, or when there are no
  // observations or fewer than coefficients; LAPACK's own status is not
  // examined (see IsFullRank).
  CQR(const CMatrix<double>& X, const std::valarray<double>& W, const CMatrix<double>& Y, CMatrix<double>& C);
  virtual ~CQR() = default;

  // True when every kept diagonal element exceeds dEpsQR in magnitude (also
  // when there is none).
  bool IsFullRank() const;

  // Takes over the other fit's kept diagonal.
  void Copy(const CQR& other);

private:
  std::valarray<double> m_vdRDiag; // diagonal of R, one entry per coefficient
};
