#include "CQR.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>

#include "LapackWrappers.h"

double dEpsQR = 1e-20;

namespace {
// With no coefficients or no right-hand sides LAPACK touches no element.
double* Data(std::valarray<double>& v) { return v.size() ? &v[0] : nullptr; }
} // namespace

CQR::CQR(const CMatrix<double>& X, const std::valarray<double>& W, const CMatrix<double>& Y, CMatrix<double>& C) {
  const std::size_t n = X.rows();
  const std::size_t p = X.cols();
  const std::size_t k = Y.cols();
  m_vdRDiag.resize(p, 0.0);

  if (W.size() < n)
    throw std::length_error("Weight rows < X rows");
  if (Y.rows() < n)
    throw std::length_error("Y rows < X rows");
  if (C.rows() != p)
    throw std::length_error("Coeffs rows != X cols");
  if (C.cols() != k)
    throw std::length_error("Coeffs cols != Y cols");
  // LAPACK would stop the whole process on a leading dimension of 0, and with
  // fewer rows than columns the factor and the solution are not where they are
  // read from below.
  if (n == 0)
    throw std::length_error("X has no rows");
  if (n < p)
    throw std::length_error("X rows < X cols");

  // Weighted copies: row i of X and Y scaled by sqrt(W[i]).
  std::valarray<double> s = std::sqrt(std::valarray<double>(W[std::slice(0, n, 1)]));
  std::valarray<double> A(n * p);
  std::valarray<double> B(n * k);
  std::valarray<double> col;
  for (std::size_t j = 0; j < p; ++j) {
    X.column(static_cast<uint32_t>(j), col);
    A[std::slice(j * n, n, 1)] = s * col;
  }
  for (std::size_t j = 0; j < k; ++j) {
    Y.column(static_cast<uint32_t>(j), col);
    B[std::slice(j * n, n, 1)] = s * std::valarray<double>(col[std::slice(0, n, 1)]);
  }

  int m = static_cast<int>(n);
  int nc = static_cast<int>(p);
  int nrhs = static_cast<int>(k);
  int lda = m;
  int ldb = m;
  int info = 0;
  int lwork = -1;
  std::valarray<double> work(0.0, 1);
  dgelsn_(&m, &nc, &nrhs, Data(A), &lda, Data(B), &ldb, &work[0], &lwork, &info);
  lwork = static_cast<int>(work[0]);
  work.resize(static_cast<std::size_t>(lwork > 1 ? lwork : 1), 0.0);
  dgelsn_(&m, &nc, &nrhs, Data(A), &lda, Data(B), &ldb, &work[0], &lwork, &info);

  for (std::size_t j = 0; j < p; ++j)
    m_vdRDiag[j] = A[j * n + j];
  for (std::size_t j = 0; j < k; ++j) {
    slice_iter<double> c = C.column(static_cast<uint32_t>(j));
    for (std::size_t i = 0; i < p; ++i)
      c.ref(i) = B[j * n + i];
  }
}

bool CQR::IsFullRank() const {
  for (double d : m_vdRDiag)
    if (!(std::fabs(d) > dEpsQR))
      return false;
  return true;
}

void CQR::Copy(const CQR& other) {
  m_vdRDiag.resize(other.m_vdRDiag.size());
  m_vdRDiag = other.m_vdRDiag;
}
