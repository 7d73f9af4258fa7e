/*
 * Writes a regular simplex of n + 1 vertices in coded units, repeated as whole sets, then the
 * axial and center rows.
 */
#include "expgen/StdDesigns.h"

#include <cmath>

#include "expgen/CodedDesign.h"

void SimplexScDOE(int n, int r, int s, double alpha, int c, int* count,
                  std::valarray<double>& out) {
  using namespace expgen::detail;
  r = NonNegative(r);
  s = NonNegative(s);
  c = NonNegative(c);
  *count = c + (n + 1) * (r + 1) + 2 * n * s;
  const std::size_t size = std::size_t(*count) * std::size_t(n);
  if (out.size() < size)
    out.resize(size);
  Coded d(&out[0], *count, n);
  for (int copy = 0; copy <= r; ++copy)
    for (int k = 0; k <= n; ++k) {
      const int row = d.NewRow();
      for (int j = 0; j < n; ++j) {
        // Every vertex at distance sqrt(n) from the origin.
        const double cj = std::sqrt(double(n + 1) / double((j + 1) * (j + 2)));
        // For n = 2 the rows are (-1.225, -0.707), (1.225, -0.707) and (0, 1.414), each of squared
        // length 2.
        d.at(row, j + 1) = k <= j ? -cj : k == j + 1 ? (j + 1) * cj : 0.0;
      }
    }
  // An alpha from -2 to 0 means distance 1, a lower one sqrt(n).
  d.Stars(s, alpha > 0.0 ? alpha : alpha >= -2.0 ? 1.0 : std::sqrt(double(n)));
  d.Centers(c);
}
