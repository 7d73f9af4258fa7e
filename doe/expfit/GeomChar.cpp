#include "expfit/GeomChar.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "journal/MorvErr.h"
#include "solver/LapackWrappers.h"

extern "C" {
// The BLAS products, in the reference calling style (the flags' hidden
// lengths last).
void dsyrk_(const char* uplo, const char* trans, int* n, int* k, const double* alpha, const double* a, int* lda,
            const double* beta, double* c, int* ldc, std::size_t, std::size_t);
void dgemm_(const char* transa, const char* transb, int* m, int* n, int* k, const double* alpha, const double* a,
            int* lda, const double* b, int* ldb, const double* beta, double* c, int* ldc, std::size_t, std::size_t);
}

namespace {

// dgetri's work array: ten entries a term, within the int range LAPACK takes.
constexpr std::size_t kWorkPerTerm = 10;
constexpr std::size_t kMaxWork = 2147483600;
// Rows of X (X'X)^-1 formed at a time for the hat diagonal.
constexpr std::size_t kHatBlockRows = 128;

void Geometry(int n, int p, CMatrix<double>& X, bool pointStats, double eps, double big, std::valarray<double>& dInv,
              std::valarray<double>& h, double* dEff, double* aEff, double* gEff) {
  if (n < 1 || p < 1)
    throw std::out_of_range("GeomChar: no points or no terms");
  if (X.rows() < unsigned(n) || X.cols() < unsigned(p))
    throw std::out_of_range("GeomChar: model matrix smaller than points x terms");
  const std::size_t nn = std::size_t(n), np = std::size_t(p), ld = X.rows();
  const double* x = &X.column(0).ref(0);

  // A = X'X, column-major: the lower triangle by dsyrk, then mirrored.
  std::vector<double> A(np * np, 0.0);
  {
    int k = n, order = p, ldx = int(ld);
    double one = 1.0, zero = 0.0;
    dsyrk_("L", "T", &order, &k, &one, x, &ldx, &zero, A.data(), &order, 1, 1);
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
  // h_i = x_i' (X'X)^-1 x_i: the rows of X (X'X)^-1, a block of rows per
  // product (a small buffer used again, not an n x p one touched once), each
  // row against its own row of X.
  const std::size_t block = std::min(nn, kHatBlockRows);
  std::vector<double> XA(block * np);
  std::vector<double> hv(nn, 0.0);
  for (std::size_t i0 = 0; i0 < nn; i0 += block) {
    const std::size_t rows = std::min(block, nn - i0);
    int m = int(rows), order = p, ldx = int(ld), ldxa = int(rows);
    double one = 1.0, zero = 0.0;
    dgemm_("N", "N", &m, &order, &order, &one, x + i0, &ldx, A.data(), &order, &zero, XA.data(), &ldxa, 1, 1);
    for (std::size_t l = 0; l < np; ++l) {
      const double* xl = x + l * ld + i0;
      const double* ml = XA.data() + l * rows;
      for (std::size_t i = 0; i < rows; ++i)
        hv[i0 + i] += ml[i] * xl[i];
    }
  }
  double hMax = 0.0;
  for (std::size_t i = 0; i < nn; ++i) {
    h[i] = hv[i];
    hMax = i == 0 ? hv[i] : std::max(hMax, hv[i]);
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
