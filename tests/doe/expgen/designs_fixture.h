// Helpers of the design tests: a classical design in coded units, row by row,
// and the checks that look at a design without the generator's code.
#pragma once

#include <cmath>
#include <map>
#include <set>
#include <valarray>
#include <vector>

#include "expgen/StdDesigns.h"

namespace expgentest {

using Rows = std::vector<std::vector<double>>;

struct CodedDesign {
  int count = 0;
  int resolution = 0;
  std::valarray<int> generators;
  Rows rows;
};

// GetDesStdFort into an array of NPtDOE's size, turned into rows.
inline CodedDesign Coded(int n, int code, int option, int r = 0, int s = 0, int c = 0,
                         double alpha = 0.0) {
  CodedDesign d;
  const int N = NPtDOE(n, code, option, r, s, c);
  std::valarray<double> out(0.0, std::size_t(N > 0 ? N : 0) * std::size_t(n));
  GetDesStdFort(n, code, option, r, s, alpha, c, out, &d.count, &d.resolution, d.generators);
  if (d.count != N)
    return d;
  for (int i = 0; i < N; ++i) {
    std::vector<double> row;
    for (int j = 0; j < n; ++j)
      row.push_back(out[std::size_t(j) * N + i]);
    d.rows.push_back(row);
  }
  return d;
}

// The resolution of a two-level design: the length of the shortest word
// (set of columns) whose product is the same in every row.
inline int ResolutionOf(const Rows& rows) {
  const int n = int(rows[0].size());
  int shortest = 0;
  for (unsigned mask = 1; mask < (1u << n); ++mask) {
    std::set<double> products;
    for (const auto& row : rows) {
      double prod = 1.0;
      for (int j = 0; j < n; ++j)
        if (mask & (1u << j))
          prod *= row[std::size_t(j)];
      products.insert(prod);
    }
    const int len = std::popcount(mask);
    if (products.size() == 1 && (shortest == 0 || len < shortest))
      shortest = len;
  }
  return shortest;
}

// X'X of the design with a constant column in front.
inline std::vector<std::vector<double>> Information(const Rows& rows) {
  const std::size_t k = rows[0].size() + 1;
  std::vector<std::vector<double>> g(k, std::vector<double>(k, 0.0));
  for (const auto& row : rows) {
    std::vector<double> x{1.0};
    x.insert(x.end(), row.begin(), row.end());
    for (std::size_t a = 0; a < k; ++a)
      for (std::size_t b = 0; b < k; ++b)
        g[a][b] += x[a] * x[b];
  }
  return g;
}

inline int NonZeros(const std::vector<double>& row) {
  int k = 0;
  for (double v : row)
    k += v != 0.0;
  return k;
}

} // namespace expgentest
