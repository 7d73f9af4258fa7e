// Inside libExpGen: the shape every classical generator shares. A design in
// coded units is written variable by variable into an array of N rows: row i
// (0-based) of variable j (1-based) at x[(j-1)*N + i]. Rows are written in
// order through a cursor; after the design's own rows come the star sets and
// the center points, always in that order.
#pragma once

#include <cmath>

namespace expgen::detail {

// 2^k for the small k of a design (k below 0 counts as 0).
inline int Pow2(int k) { return k <= 0 ? 1 : 1 << k; }

// The axial distance of the four extras' code: above 0.0 as given, -2.0 ..
// 0.0 means 1.0, below -2.0 means sqrt(n) in single precision.
inline double AxialDistance(double code, int n) {
  if (code > 0.0)
    return code;
  if (code >= -2.0)
    return 1.0;
  return double(std::sqrt(float(n)));
}

inline int NonNegative(int v) { return v < 0 ? 0 : v; }

class Coded {
public:
  Coded(double* x, int N, int n) : m_x(x), m_N(N), m_n(n) {}

  int n() const { return m_n; }
  int row() const { return m_row; }
  // Value of variable j (1-based) in row i (0-based).
  double& at(int i, int j) { return m_x[(j - 1) * m_N + i]; }

  // Starts a new row at 0 in every variable and returns its index.
  int NewRow() {
    for (int j = 1; j <= m_n; ++j)
      at(m_row, j) = 0.0;
    return m_row++;
  }

  // Copies rows [first, first + count) to the cursor, times more times.
  void Repeat(int first, int count, int times) {
    for (int t = 0; t < times; ++t)
      for (int i = first; i < first + count; ++i) {
        const int r = NewRow();
        for (int j = 1; j <= m_n; ++j)
          at(r, j) = at(i, j);
      }
  }

  // The 2^k factorial in standard order on variables vars[0..k-1] (1-based):
  // variable vars[i-1] is +1 on the first 2^(k-i) rows, -1 on the next, and
  // so on; the other variables 0. from > 0 leaves out the first rows.
  void Factorial(const int* vars, int k, int from = 0) {
    const int rows = Pow2(k);
    for (int q = from; q < rows; ++q) {
      const int r = NewRow();
      for (int i = 1; i <= k; ++i)
        at(r, vars[i - 1]) = ((q >> (k - i)) & 1) ? -1.0 : 1.0;
    }
  }

  // s sets of 2n axial points at distance alpha (already decoded).
  void Stars(int s, double alpha) {
    for (int set = 0; set < s; ++set)
      for (int j = 1; j <= m_n; ++j) {
        at(NewRow(), j) = alpha;
        at(NewRow(), j) = -alpha;
      }
  }

  void Centers(int c) {
    for (int k = 0; k < c; ++k)
      NewRow();
  }

private:
  double* m_x;
  int m_N;
  int m_n;
  int m_row = 0;
};

// Rows that each generator writes for its arguments, the leading dimension
// of its array. They equal NPtDOE's counts wherever a generator serves its
// arguments; where they differ the design generator reports the difference.
int FactorialRows(int n, int p, int r, int s, int c);
int CompositeRows(int n, int p, int r, int s, int c);
int NotzRows(int n, int option, int r, int s, int c);
int BoxBehnkenRows(int n, int option, int r, int s, int c);
int PlackettBurmanRows(int n, int runs, int r, int s, int c);
int KoshalRows(int n, int option, int r, int s, int c);
int RechtschaffnerRows(int n, int option, int r, int s, int c);
int HybridRows(int n, int option, int r, int s, int c);
int TaguchiRows(int n, int option, int r, int s, int c);

} // namespace expgen::detail
