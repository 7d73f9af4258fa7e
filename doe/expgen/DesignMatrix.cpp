/*
 * Converts point sets between layouts, evaluates polynomial terms at each point, reorders rows and
 * finds ranges. The functions share no state: each works on the arrays it is given, and the sizes
 * passed along must match what those arrays hold. Where the output may be the input, the input is
 * copied first, since writing or resizing would destroy values still to be read.
 */
#include "expgen/DesignMatrix.h"

#include <algorithm>
#include <cmath>

namespace {

// Grows a to at least size entries, keeping what it holds.
template <class T> void GrowTo(std::valarray<T>& a, std::size_t size) {
  if (a.size() >= size)
    return;
  // valarray's resize throws the contents away, so the values are carried over in a second array;
  // new entries are T().
  std::valarray<T> grown(T(), size);
  for (std::size_t k = 0; k < a.size(); ++k)
    grown[k] = a[k];
  a.resize(size);
  a = grown;
}

// One term at one point; valueOf hides where variable j is stored. Exponents {2, 0, 1} at (3, 5,
// -2) give 9 * -2 = -18, and the zero exponent leaves its variable unread.
double TermValue(std::size_t n, const std::valarray<int>& exps, std::size_t t,
                 const auto& valueOf) {
  double v = 1.0;
  for (std::size_t j = 0; j < n; ++j) {
    const int e = exps[t * n + j];
    if (e != 0)
      v *= std::pow(valueOf(j), double(e));
  }
  return v;
}

// out[to(i, j)] = in[from(i, j)] for N points of n values, through a copy so
// that out may be in.
template <class To, class From>
void Relayout(int n, int N, std::valarray<double>& in, std::valarray<double>& out, To to,
              From from) {
  const std::size_t count = std::size_t(n) * std::size_t(N);
  const std::valarray<double> src = in;
  if (out.size() < count)
    out.resize(count);
  // For MatrFortC with n = 2 and N = 3, i = 1 and j = 0 copy src[1] to out[2], so x0 x1 x2 y0 y1
  // y2 becomes x0 y0 x1 y1 x2 y2.
  for (std::size_t i = 0; i < std::size_t(N); ++i)
    for (std::size_t j = 0; j < std::size_t(n); ++j)
      out[to(i, j)] = src[from(i, j)];
}

} // namespace

void ModelMatr(int n, int N, int nTerms, std::valarray<int>& exps, CMatrix<double>& X,
               CMatrix<double>& F) {
  if (F.rows() != uint32_t(N) || F.cols() != uint32_t(nTerms))
    F = CMatrix<double>(uint32_t(N), uint32_t(nTerms));
  if (N <= 0 || nTerms <= 0)
    return;
  // Column by column on the stored (column-major) values: each term's
  // factors in variable order, as TermValue takes them.
  const std::size_t un = std::size_t(n), rows = std::size_t(N), ldx = X.rows();
  const double* x = un ? &X.column(0).ref(0) : nullptr;
  double* f = &F.column(0).ref(0);
  for (std::size_t t = 0; t < std::size_t(nTerms); ++t) {
    // F's columns are exactly N apart after the reshaping above, while X's are ldx apart, as X may
    // have more than N rows.
    double* ft = f + t * rows;
    std::fill(ft, ft + rows, 1.0);
    for (std::size_t j = 0; j < un; ++j) {
      const int e = exps[t * un + j];
      if (e == 0)
        continue;
      const double* xj = x + j * ldx;
      // pow(v, 1) is v itself.
      if (e == 1)
        for (std::size_t i = 0; i < rows; ++i)
          ft[i] *= xj[i];
      else
        for (std::size_t i = 0; i < rows; ++i)
          ft[i] *= std::pow(xj[i], double(e));
    }
  }
}

void ModelMatrix(int n, int N, int nTerms, std::valarray<int>& exps, std::valarray<double>& X,
                 std::valarray<double>& F) {
  const std::size_t size = std::size_t(N) * std::size_t(nTerms);
  if (F.size() != size) {
    F.resize(size);
    F = 0.0;
  }
  const std::size_t un = std::size_t(n);
  for (std::size_t i = 0; i < std::size_t(N); ++i)
    for (std::size_t t = 0; t < std::size_t(nTerms); ++t)
      F[i * nTerms + t] = TermValue(un, exps, t, [&](std::size_t j) { return X[i * un + j]; });
}

void MatrFortC(int n, int N, std::valarray<double>& in, std::valarray<double>& out) {
  Relayout(
      n, N, in, out, [&](std::size_t i, std::size_t j) { return i * n + j; },
      [&](std::size_t i, std::size_t j) { return j * N + i; });
}

void MatrCFort(int n, int N, std::valarray<double>& in, std::valarray<double>& out) {
  Relayout(
      n, N, in, out, [&](std::size_t i, std::size_t j) { return j * N + i; },
      [&](std::size_t i, std::size_t j) { return i * n + j; });
}

void MoveRowMatr(int n, int from, int to, std::valarray<double>& X) {
  if (from == to)
    return;
  const std::size_t un = std::size_t(n);
  double* base = &X[0];
  double* a = base + std::size_t(std::min(from, to)) * un;
  // z is one past the later of the two rows, so [a, z) covers just the rows that change. Moving 3
  // to 1 turns rows 1 2 3 into 3 1 2; moving 1 to 3 gives 2 3 1.
  double* z = base + (std::size_t(std::max(from, to)) + 1) * un;
  if (from > to)
    std::rotate(a, z - un, z); // the moved point first, the others one later
  else
    std::rotate(a, a + un, z); // the moved point last, the others one earlier
}

void ReorgRowMatrInt(int n, int N, std::valarray<int>& order, std::valarray<int>& in,
                     std::valarray<int>& out) {
  const std::size_t un = std::size_t(n);
  // The copy lets out be the same array as in; order may repeat rows or leave some out.
  const std::valarray<int> src = in;
  out.resize(un * std::size_t(N));
  out = 0;
  for (std::size_t i = 0; i < std::size_t(N); ++i)
    for (std::size_t j = 0; j < un; ++j)
      out[i * un + j] = src[std::size_t(order[i]) * un + j];
}

void ValMatrixBounds(int n, int N, std::valarray<double>& X, std::valarray<double>& lo,
                     std::valarray<double>& hi) {
  const std::size_t un = std::size_t(n);
  GrowTo(lo, un);
  GrowTo(hi, un);
  // Without points the bounds keep what they held, and entries added by GrowTo are 0.
  if (N < 1)
    return;
  for (std::size_t j = 0; j < un; ++j) {
    lo[j] = hi[j] = X[j];
    for (std::size_t i = 1; i < std::size_t(N); ++i) {
      lo[j] = std::min(lo[j], X[i * un + j]);
      hi[j] = std::max(hi[j], X[i * un + j]);
    }
  }
}

void MatrixBounds(CMatrix<double>& X, std::valarray<double>& lo, std::valarray<double>& hi) {
  lo.resize(X.cols());
  hi.resize(X.cols());
  for (uint32_t j = 0; j < X.cols(); ++j) {
    // resize has just zeroed both arrays, so a matrix without rows gives bounds of 0.
    if (X.rows() == 0)
      continue;
    lo[j] = hi[j] = X[0][j];
    for (uint32_t i = 1; i < X.rows(); ++i) {
      lo[j] = std::min(lo[j], X[i][j]);
      hi[j] = std::max(hi[j], X[i][j]);
    }
  }
}
