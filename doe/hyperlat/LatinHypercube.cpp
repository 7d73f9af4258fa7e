/*
 * Holds the table of levels, fills it at random and writes it as text. The constructors given
 * sizes all end in the one that checks them and then calls build(). Afterwards levels change only
 * by swaps within a column, which keeps each column a permutation of 1 ... n. The printing methods
 * pick the stream and leave the layout to writeMembers and writeReport.
 */
#include "hyperlat/LatinHypercube.h"

#include "hyperlat/CombinatorialAnalysis.h"
#include "hyperlat/TextOut.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"

#include <utility>

LatinHypercube::LatinHypercube() : n(0), m(0), LH(1, std::valarray<double>(0.0, 1)), generator(true) {}

LatinHypercube::LatinHypercube(int n, int m) : LatinHypercube(n, m, CRand(true)) {}

LatinHypercube::LatinHypercube(int n, int m, bool keepSeed) : LatinHypercube(n, m, CRand(keepSeed)) {}

LatinHypercube::LatinHypercube(int n, int m, CRand generator) : n(n), m(m), generator(generator) {
  // Checked before build(), where a negative size would convert to a huge unsigned one. Zero
  // passes: n = 0 gives no rows, m = 0 gives n empty rows.
  if (n < 0 || m < 0) {
    LError("LatinHypercube: %d points in %d variables", n, m);
    throw CInvalidArgument(__FILE__, __LINE__);
  }
  build();
}

void LatinHypercube::build() {
  LH.assign(n, std::valarray<double>(0.0, m));
  // Without columns there is no LH[i][0] to set.
  if (m == 0)
    return;
  for (int i = 0; i < n; ++i)
    LH[i][0] = i + 1;
  CombinatorialAnalysis<double> draw(generator);
  // Whole columns are drawn in turn, n random numbers each, so n = 5 and m = 3 use 10. Changing
  // this order would change the design a seed yields.
  for (int j = 1; j < m; ++j) {
    const std::vector<double> order = draw.getRandomPermutation(n);
    for (int i = 0; i < n; ++i)
      LH[i][j] = order[i];
  }
}

std::vector<double> LatinHypercube::getColumn(int j) const {
  std::vector<double> column;
  column.reserve(LH.size());
  // Goes by the rows actually held, so the default object, with n = 0, still returns its single 0
  // for column 0.
  for (const auto& row : LH)
    column.push_back(row[j]);
  return column;
}

void LatinHypercube::exchangeElements(int col, int row1, int row2) { std::swap(LH[row1][col], LH[row2][col]); }

void LatinHypercube::writeMembers(FILE* out, int mode) const {
  std::fprintf(out, "Number of points (runs) = %d\n", n);
  std::fprintf(out, "Number of design variables (factors) = %d\n\n", m);
  if (mode == 1) {
    for (int j = 0; j < m; ++j) {
      for (int i = 0; i < n; ++i)
        std::fprintf(out, "LH[%d,%d] = %14.6g\n", i, j, LH[i][j]);
      std::fprintf(out, "\n");
    }
    return;
  }
  std::fprintf(out, "* * * * * LH * * * * *\n");
  // writeReport is not virtual: a derived design that comes through here gets the plain rows,
  // without its own additions.
  writeReport(out, 0);
}

void LatinHypercube::writeReport(FILE* out, int mode) const {
  if (mode == 0) {
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < m; ++j)
        std::fprintf(out, "%14.6g\t", LH[i][j]);
      std::fprintf(out, "\n");
    }
  } else if (mode == 1) {
    std::fprintf(out, "%d\n", m);
    std::fprintf(out, "%d\n", n);
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < n; ++i)
        std::fprintf(out, "%14.6g\n", LH[i][j]);
  }
}

void LatinHypercube::printMembers(int mode) const {
  writeMembers(stdout, mode);
  std::fflush(stdout);
}

void LatinHypercube::fprintfReport(const std::string& file, int mode) const {
  hyperlat::detail::File out =
      hyperlat::detail::OpenReport(file, "void LatinHypercube::fprintfReport(std::string, int)");
  writeReport(out.get(), mode);
}
