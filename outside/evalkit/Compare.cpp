/*
 * Decides whether designs are equal within a tolerance, for two arrays or for one design against
 * the rows of a flat point list; both use the same elementwise rule.
 */
#include "evalkit/Compare.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "journal/MorvErr.h"

namespace {

// With eps 0.001, 0 and 0.0005 agree, and so do 1000 and 1000.9 (limit 1.0009). A NaN agrees with
// nothing.
bool Agree(double a, double b, double eps) {
  return std::fabs(a - b) <= eps * std::max({1.0, std::fabs(a), std::fabs(b)});
}

} // namespace

bool CompareArraysEps(const std::valarray<double>& a, const std::valarray<double>& b, double eps) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!Agree(a[i], b[i], eps))
      return false;
  return true;
}

int CheckDuplRow(int n, const std::valarray<double>& x, const std::valarray<double>& points,
                 int first, int count, double tol) {
  if (n < 0 || first < 0)
    throw CInvalidArgument(__FILE__, __LINE__);
  // Tested before the lengths, so an empty range gives -1 even with short arrays.
  if (count <= first)
    return -1;
  const std::size_t width = std::size_t(n);
  if (x.size() < width || points.size() < std::size_t(count) * width)
    throw CInvalidArgument(__FILE__, __LINE__);
  for (int r = first; r < count; ++r) {
    const std::size_t row = std::size_t(r) * width;
    std::size_t i = 0;
    while (i < width && Agree(x[i], points[row + i], tol))
      ++i;
    // With n 0 this holds at once and first is returned.
    if (i == width)
      return r;
  }
  return -1;
}
