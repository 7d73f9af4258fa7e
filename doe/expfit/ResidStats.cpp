/*
 * Computes the residual diagnostics of a fitted linear model from its coefficients, observed
 * responses and hat diagonal. ResidCalc and ResidClc differ only in how the model matrix is
 * stored: each checks its size and hands Residuals an element accessor. Residuals first forms
 * fits, residuals and deletion residuals, then the variance, and only then the statistics scaled
 * by it.
 */
#include "expfit/ResidStats.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>

#include "journal/MorvErr.h"

namespace {

using VD = std::valarray<double>;

void Require(bool ok, const char* what) {
  if (!ok)
    throw std::out_of_range(what);
}

// Never shrinks: a longer array keeps its length with zeros behind the n results. Any statistic
// skipped below therefore reads 0.
void Reset(VD& a, std::size_t n) {
  if (a.size() < n)
    a.resize(n);
  a = 0.0;
}

// The shared body; at(i, j) is element (i, j) of the model matrix.
template <class At>
void Residuals(int n, int p, At at, VD& b, VD& y, VD& h, double eps, double* mse, VD& yhat, VD& e, VD& stdRes,
               VD& stu, VD& rstu, VD& press, VD& cook) {
  // Checked before the conversion to size_t, which would turn a negative count into a huge one.
  Require(n >= 0 && p >= 0, "ResidCalc: negative number of points or terms");
  const std::size_t nn = std::size_t(n), np = std::size_t(p);
  Require(b.size() >= np && y.size() >= nn && h.size() >= nn, "ResidCalc: fewer values than points or terms");
  for (VD* a : {&yhat, &e, &stdRes, &stu, &rstu, &press, &cook})
    Reset(*a, nn);
  *mse = 0.0;

  for (std::size_t i = 0; i < nn; ++i) {
    double fit = 0.0;
    for (std::size_t j = 0; j < np; ++j)
      fit += at(i, j) * b[j];
    yhat[i] = fit;
    e[i] = y[i] - fit;
    // Residual of point i against a fit without it: e = 2 and h = 0.5 give 4. A leverage of 1
    // would divide by zero.
    if (std::fabs(e[i]) > eps && std::fabs(1.0 - h[i]) > eps)
      press[i] = e[i] / (1.0 - h[i]);
  }
  // No degrees of freedom are left for a variance; fits, residuals and press stay valid.
  if (n <= p)
    return;

  double sse = 0.0;
  for (std::size_t i = 0; i < nn; ++i)
    sse += e[i] * e[i];
  const double s2 = sse / (n - p);
  *mse = s2;

  for (std::size_t i = 0; i < nn; ++i) {
    if (!(std::fabs(e[i]) > eps))
      continue;
    const double q = 1.0 - h[i];
    if (s2 > eps)
      stdRes[i] = e[i] / std::sqrt(s2);
    if (s2 * q > eps)
      stu[i] = e[i] / std::sqrt(s2 * q);
    // Cook's distance: stu = 2, h = 0.5 and p = 2 give 2 / 1 = 2.
    const double lever = stu[i] * stu[i] * h[i];
    if (std::fabs(lever) > eps && std::fabs(p * q) > eps)
      cook[i] = lever / (p * q);
    // Residual variance without point i, times (1 - h_i).
    if (n > p + 1) {
      // e * press is what point i adds to the error sum. For n = 6, p = 2, s2 = 3, e = 2, h = 0.5:
      // (12 - 8) * 0.5 / 3 = 0.67, so rstu is 2.45.
      const double s2i = ((n - p) * s2 - e[i] * press[i]) * q / (n - p - 1);
      if (s2i > eps)
        rstu[i] = e[i] / std::sqrt(s2i);
    }
  }
}

} // namespace

void ResidCalc(int n, int p, CMatrix<double>& X, VD& b, VD& y, VD& h, double eps, double* mse, VD& yhat, VD& e,
               VD& stdRes, VD& stu, VD& rstu, VD& press, VD& cook) {
  morv::RelogAny(__FILE__, __LINE__, [&] {
    // Negative counts pass here so that Residuals reports them.
    Require(n < 0 || p < 0 || (X.rows() >= unsigned(n) && X.cols() >= unsigned(p)),
            "ResidCalc: model matrix smaller than points x terms");
    const std::size_t ld = X.rows();
    // An empty matrix has no first element to point to; n or p is then 0 and the accessor is never
    // called.
    const double* x = X.rows() && X.cols() ? &X.column(0).ref(0) : nullptr;
    Residuals(n, p, [&](std::size_t i, std::size_t j) { return x[j * ld + i]; }, b, y, h, eps, mse, yhat, e,
              stdRes, stu, rstu, press, cook);
  });
}

void ResidClc(int n, int p, VD& X, VD& b, VD& y, VD& h, double eps, double* mse, VD& yhat, VD& e, VD& stdRes,
              VD& stu, VD& rstu, VD& press, VD& cook) {
  morv::RelogAny(__FILE__, __LINE__, [&] {
    Require(n < 0 || p < 0 || X.size() >= std::size_t(n) * std::size_t(p),
            "ResidClc: model matrix smaller than points x terms");
    // Rows lie one after another, p entries each, unlike the column-major CMatrix above.
    const std::size_t np = std::size_t(p);
    Residuals(n, p, [&](std::size_t i, std::size_t j) { return X[i * np + j]; }, b, y, h, eps, mse, yhat, e,
              stdRes, stu, rstu, press, cook);
  });
}
