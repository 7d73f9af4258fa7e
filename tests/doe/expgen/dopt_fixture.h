// Dense linear algebra written plainly for the tests of the triangular
// factorization and the D-optimal exchange: information matrices, their
// log-determinants and inverses by Gaussian elimination with partial
// pivoting, independent of the routines under test.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace dopt_test {

using Matrix = std::vector<std::vector<double>>; // [row][column]

// X'X of the given rows.
inline Matrix Information(const Matrix& rows, std::size_t p) {
  Matrix a(p, std::vector<double>(p, 0.0));
  for (const auto& r : rows)
    for (std::size_t i = 0; i < p; ++i)
      for (std::size_t j = 0; j < p; ++j)
        a[i][j] += r[i] * r[j];
  return a;
}

// log det(a) of a symmetric positive semi-definite matrix; -infinity when a
// pivot falls below 1e-10 of the largest diagonal element (singular).
inline double LogDet(Matrix a) {
  const std::size_t p = a.size();
  double scale = 0.0;
  for (std::size_t i = 0; i < p; ++i)
    scale = std::max(scale, std::fabs(a[i][i]));
  double s = 0.0;
  for (std::size_t c = 0; c < p; ++c) {
    std::size_t piv = c;
    for (std::size_t r = c + 1; r < p; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[piv][c]))
        piv = r;
    if (std::fabs(a[piv][c]) <= 1e-10 * scale)
      return -std::numeric_limits<double>::infinity();
    std::swap(a[piv], a[c]);
    s += std::log(std::fabs(a[c][c]));
    for (std::size_t r = c + 1; r < p; ++r) {
      const double f = a[r][c] / a[c][c];
      for (std::size_t k = c; k < p; ++k)
        a[r][k] -= f * a[c][k];
    }
  }
  return s;
}

// a^-1 by Gauss-Jordan elimination; a must be regular.
inline Matrix Inverse(Matrix a) {
  const std::size_t p = a.size();
  Matrix inv(p, std::vector<double>(p, 0.0));
  for (std::size_t i = 0; i < p; ++i)
    inv[i][i] = 1.0;
  for (std::size_t c = 0; c < p; ++c) {
    std::size_t piv = c;
    for (std::size_t r = c + 1; r < p; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[piv][c]))
        piv = r;
    std::swap(a[piv], a[c]);
    std::swap(inv[piv], inv[c]);
    const double d = a[c][c];
    for (std::size_t k = 0; k < p; ++k) {
      a[c][k] /= d;
      inv[c][k] /= d;
    }
    for (std::size_t r = 0; r < p; ++r) {
      if (r == c)
        continue;
      const double f = a[r][c];
      for (std::size_t k = 0; k < p; ++k) {
        a[r][k] -= f * a[c][k];
        inv[r][k] -= f * inv[c][k];
      }
    }
  }
  return inv;
}

} // namespace dopt_test
