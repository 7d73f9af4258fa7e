// Measures of space filling, shared by the tests and the benchmark: the
// levels of the entry's coordinates, the smallest rectilinear distance, phi_p
// from its definition, and the exhaustive maximin optimum of small designs
// (the largest smallest distance that any Latin hypercube of n points in m
// variables reaches, found by a depth-first search over the rows that prunes
// every partial design already no better than the best found).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <valarray>
#include <vector>

namespace morvtest {

// Levels 1 ... nPts of the entry's coordinates (nDV per point, point after
// point).
inline std::vector<std::vector<int>> LevelsOf(const std::valarray<double>& out, int nDV, int nPts) {
  std::vector<std::vector<int>> rows(nPts, std::vector<int>(nDV));
  for (int i = 0; i < nPts; ++i)
    for (int j = 0; j < nDV; ++j)
      rows[i][j] = static_cast<int>(std::lround(out[i * nDV + j] * (nPts - 1))) + 1;
  return rows;
}

// phi_p with rectilinear distances, from the definition.
inline double ReferencePhiP(const std::vector<std::vector<int>>& rows, double p = 50) {
  double s = 0;
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t j = i + 1; j < rows.size(); ++j) {
      double d = 0;
      for (size_t k = 0; k < rows[i].size(); ++k)
        d += std::abs(rows[i][k] - rows[j][k]);
      s += std::pow(d, -p);
    }
  return std::pow(s, 1 / p);
}

// Smallest rectilinear distance between two rows of the design (levels).
inline int MinRectilinearDistance(const std::vector<std::vector<int>>& rows) {
  int best = -1;
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t j = i + 1; j < rows.size(); ++j) {
      int d = 0;
      for (size_t k = 0; k < rows[i].size(); ++k)
        d += std::abs(rows[i][k] - rows[j][k]);
      if (best < 0 || d < best)
        best = d;
    }
  return best;
}

class MaximinSearch {
public:
  MaximinSearch(int n, int m) : m_n(n), m_m(m), m_used(m, std::vector<bool>(n + 1, false)) {
    m_rows.assign(n, std::vector<int>(m, 0));
  }

  // The optimum; column 0 is taken in order, which loses no design (rows can
  // be listed in the order of any column).
  int Optimum() {
    m_best = 0;
    Place(0, 1 << 30);
    return m_best;
  }

private:
  void Place(int row, int minSoFar) {
    if (row == m_n) {
      m_best = std::max(m_best, minSoFar);
      return;
    }
    m_rows[row][0] = row + 1;
    Choose(row, 1, minSoFar);
  }

  void Choose(int row, int col, int minSoFar) {
    if (col == m_m) {
      int d = minSoFar;
      for (int k = 0; k < row && d > m_best; ++k) {
        int s = 0;
        for (int c = 0; c < m_m; ++c)
          s += std::abs(m_rows[row][c] - m_rows[k][c]);
        d = std::min(d, s);
      }
      if (d > m_best)
        Place(row + 1, d);
      return;
    }
    for (int v = 1; v <= m_n; ++v) {
      if (m_used[col][v])
        continue;
      m_used[col][v] = true;
      m_rows[row][col] = v;
      Choose(row, col + 1, minSoFar);
      m_used[col][v] = false;
    }
  }

  int m_n, m_m, m_best = 0;
  std::vector<std::vector<int>> m_rows;
  std::vector<std::vector<bool>> m_used;
};

} // namespace morvtest
