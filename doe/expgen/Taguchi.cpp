// Taguchi's three-level orthogonal arrays, levels -1, 0, +1: three runs from
// a 3 x 3 Latin square, and L9, L27, L81 by one block rule from the array of
// a third as many runs.
#include <vector>

#include "expgen/CodedDesign.h"
#include "expgen/Generators.h"

namespace {

// Latin squares A and B column by column.
constexpr int kSquareA[3][3] = {{-1, 0, 1}, {0, 1, -1}, {1, -1, 0}};
constexpr int kSquareB[3][3] = {{-1, 0, 1}, {1, -1, 0}, {0, 1, -1}};

// Images of a level under A's and B's second and third columns.
int ImageOf(const int (&square)[3][3], int column, int level) {
  return square[column][level + 1];
}

// The array of R runs (3, 9, 27, 81, ...) with ncol columns, column by column.
std::vector<int> Array(int R, int ncol) {
  std::vector<int> a(std::size_t(R) * std::size_t(ncol > 0 ? ncol : 0), 0);
  auto at = [&](int i, int j) -> int& { return a[std::size_t(j) * R + i]; }; // 0-based
  if (R == 3) {
    for (int j = 0; j < ncol && j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        at(i, j) = kSquareA[j][i];
    return a;
  }
  const int third = R / 3;
  const int sCols = (ncol - 1 + 2) / 3;
  const std::vector<int> S = Array(third, sCols > 0 ? sCols : 0);
  for (int i = 0; i < R; ++i)
    if (ncol > 0)
      at(i, 0) = i / third - 1;
  for (int l = 0; l < sCols; ++l)
    for (int i = 0; i < R; ++i) {
      const int part = i / third;
      const int s = S[std::size_t(l) * third + std::size_t(i % third)];
      const int group[3] = {s, part == 0 ? s : part == 1 ? ImageOf(kSquareA, 1, s) : ImageOf(kSquareB, 1, s),
                            part == 0 ? s : part == 1 ? ImageOf(kSquareA, 2, s) : ImageOf(kSquareB, 2, s)};
      for (int g = 0; g < 3; ++g) {
        const int j = 1 + 3 * l + g;
        if (j < ncol)
          at(i, j) = group[g];
      }
    }
  return a;
}

void CopyArray(int R, int* ncol, int* out) {
  const std::vector<int> a = Array(R, *ncol);
  for (std::size_t k = 0; k < a.size(); ++k)
    out[k] = a[k];
}

} // namespace

namespace expgen::detail {

int TaguchiRows(int n, int option, int r, int s, int c) {
  return (option >= 9 ? option : 3) * (r + 1) + 2 * n * s + c;
}

} // namespace expgen::detail

extern "C" {

void tag9_(int* ncol, int* a) { CopyArray(9, ncol, a); }
void tag27_(int* ncol, int* a) { CopyArray(27, ncol, a); }
void tag81_(int* ncol, int* a) { CopyArray(81, ncol, a); }

void latsq2_(int* option, int* a) {
  const int (&sq)[3][3] = *option == 2 ? kSquareB : kSquareA;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      a[j * 3 + i] = sq[j][i];
}

void taguchi3_(int* n, int* option, int* r, int* s, double* alpha, int* c, int* count, double* x,
               int* /*iwork*/) {
  using namespace expgen::detail;
  *count = TaguchiRows(*n, *option, *r, *s, *c);
  const int T = *option >= 9 ? *option : 3;
  Coded d(x, *count, *n);
  std::vector<int> levels; // T x n column by column, empty: all 0
  if (*option == 1 || *option == 2) {
    int sq[9];
    latsq2_(option, sq);
    levels.assign(std::size_t(T) * *n, 0);
    for (int j = 0; j < *n && j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        levels[std::size_t(j) * 3 + i] = sq[j * 3 + i];
  } else if (*option == 9 || *option == 27 || *option == 81) {
    levels.assign(std::size_t(T) * *n, 0);
    (*option == 9 ? tag9_ : *option == 27 ? tag27_ : tag81_)(n, levels.data());
  }
  for (int i = 0; i < T; ++i) {
    const int row = d.NewRow();
    if (!levels.empty())
      for (int j = 1; j <= *n; ++j)
        d.at(row, j) = levels[std::size_t(j - 1) * T + i];
  }
  d.Repeat(0, T, *r);
  d.Stars(*s, AxialDistance(*alpha, *n));
  d.Centers(*c);
}

} // extern "C"
