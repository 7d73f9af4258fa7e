#include "expfit/GeomChar.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "journal/MorvErr.h"
#include "solver/LapackWrappers.h"

namespace {

// dgetri's work array: ten entries a term, within the int range LAPACK takes.
constexpr std::size_t kWorkPerTerm = 10;
constexpr std::size_t kMaxWork = 2147483600;

void Geometry(int n, int p, CMatrix<double>& X, bool pointStats, double eps, double big, std::valarray<double>& dInv,
              std::valarray<double>& h, double* dEff, double* aEff, double* gEff) {
  if (n < 1 || p < 1)
    throw std::out_of_range("GeomChar: no points or no terms");
  if (X.rows() < unsigned(n) || X.cols() < unsigned(p))
    throw std::out_of_range("GeomChar: model matrix smaller than points x terms");
  const std::size_t nn = std::size_t(n), np = std::size_t(p), ld = X.rows();
  const double* x = &X.column(0).ref(0);

  // A = X'X, column-major: the lower triangle summed row by row (each entry
  // still adds its products in point order, as a dot product of the two
  // columns would, but the inner loop runs over independent entries), then
  // mirrored.
  std::vector<double> A(np * np, 0.0);
  std::vector<double> r(np);
  for (std::size_t i = 0; i < nn; ++i) {
    for (std::size_t j = 0; j < np; ++j)
      r[j] = x[j * ld + i];
    for (std::size_t j = 0; j < np; ++j) {
      const double rj = r[j];
      double* aj = A.data() + j * np;
      for (std::size_t l = j; l < np; ++l)
        aj[l] += r[l] * rj;
    }
  }
  for (std::size_t j = 0; j < np; ++j)
    for (std::size_t l = j + 1; l < np; ++l)
      A[l * np + j] = A[j * np + l];

  if (dInv.size() != np)
    dInv.resize(np);
  dInv = big;

  int m = p, lda = p, info = 0;
  std::vector<int> ipiv(np);
  dgetrfloc_(&m, &m, A.data(), &lda, ipiv.data(), &info);
  if (info != 0)
    throw std::runtime_error("LU (dgetrf) Decomposition Failed");
  double det = 1.0;
  for (std::size_t j = 0; j < np; ++j) {
    det *= A[j * np + j];
    if (ipiv[j] != int(j) + 1)
      det = -det;
  }

  int lwork = int(std::min(std::max<std::size_t>(1, np) * kWorkPerTerm, kMaxWork));
  std::vector<double> work(static_cast<std::size_t>(lwork));
  dgetriloc_(&m, A.data(), &lda, ipiv.data(), work.data(), &lwork, &info);
  if (info != 0)
    throw std::runtime_error("LU (dgetri) Decomposition Failed");
  for (std::size_t j = 0; j < np; ++j)
    dInv[j] = A[j * np + j];
  if (!pointStats)
    return;

  if (h.size() < nn)
    h.resize(nn);
  h = big;
  std::vector<double> row(np);
  double hMax = 0.0;
  for (std::size_t i = 0; i < nn; ++i) {
    for (std::size_t j = 0; j < np; ++j)
      row[j] = x[j * ld + i];
    double hi = 0.0;
    for (std::size_t l = 0; l < np; ++l) {
      const double* cl = A.data() + l * np;
      double s = 0.0;
      for (std::size_t j = 0; j < np; ++j)
        s += row[j] * cl[j];
      hi += s * row[l];
    }
    h[i] = hi;
    hMax = i == 0 ? hi : std::max(hMax, hi);
  }

  // Only a numerically singular X'X that kept non-zero pivots has a
  // determinant at or below zero; its root would be NaN.
  *dEff = det > 0.0 ? 100.0 * std::pow(det, 1.0 / p) / n : 0.0;
  double trace = 0.0;
  for (std::size_t j = 0; j < np; ++j)
    trace += dInv[j];
  *aEff = 100.0;
  if (std::fabs(trace * n) > eps)
    *aEff = 100.0 * p / (trace * n);
  *gEff = 100.0;
  if (hMax > eps)
    *gEff = 100.0 * std::sqrt(double(p) / n / hMax);
}

} // namespace

void GeomChar(int n, int p, CMatrix<double>& X, bool pointStats, double eps, double big, std::valarray<double>& dInv,
              std::valarray<double>& h, double* dEff, double* aEff, double* gEff, bool logFailure) {
  if (!logFailure) {
    Geometry(n, p, X, pointStats, eps, big, dInv, h, dEff, aEff, gEff);
    return;
  }
  morv::RelogAny(__FILE__, __LINE__, [&] { Geometry(n, p, X, pointStats, eps, big, dInv, h, dEff, aEff, gEff); });
}
