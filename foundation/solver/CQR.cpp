#include "solver/CQR.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <vector>

#include "solver/LapackWrappers.h"

double dEpsQR = 1e-20;

namespace {

// The first n rows of M, row i scaled by s[i], column-major with leading
// dimension n (n = s.size()); null when M has no columns, which LAPACK then
// does not touch.
std::unique_ptr<double[]> WeightedCopy(const CMatrix<double>& M, const std::valarray<double>& s, std::size_t cols) {
  const std::size_t n = s.size();
  if (cols == 0)
    return nullptr;
  auto out = std::make_unique_for_overwrite<double[]>(n * cols);
  // CMatrix gives element access only on a non-const matrix; M is only read.
  const double* in = &const_cast<CMatrix<double>&>(M).column(0).ref(0);
  const std::size_t ld = M.rows();
  for (std::size_t j = 0; j < cols; ++j)
    for (std::size_t i = 0; i < n; ++i)
      out[j * n + i] = s[i] * in[j * ld + i];
  return out;
}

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

  // Weighted copies, row i scaled by sqrt(W[i]); LAPACK overwrites them. Each
  // is written whole, column by column, so it needs no initial fill.
  std::valarray<double> s = std::sqrt(std::valarray<double>(W[std::slice(0, n, 1)]));
  auto A = WeightedCopy(X, s, p);
  auto B = WeightedCopy(Y, s, k);

  int m = static_cast<int>(n);
  int nc = static_cast<int>(p);
  int nrhs = static_cast<int>(k);
  int lda = m;
  int ldb = m;
  int info = 0;
  int lwork = -1;
  std::vector<double> work(1, 0.0);
  dgelsn_(&m, &nc, &nrhs, A.get(), &lda, B.get(), &ldb, work.data(), &lwork, &info);
  lwork = static_cast<int>(work[0]);
  work.assign(static_cast<std::size_t>(lwork > 1 ? lwork : 1), 0.0);
  dgelsn_(&m, &nc, &nrhs, A.get(), &lda, B.get(), &ldb, work.data(), &lwork, &info);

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
