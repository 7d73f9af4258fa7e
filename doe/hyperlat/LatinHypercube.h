// A Latin hypercube of n points (runs) in m design variables (factors).
//
// LH holds n rows of m levels; every column holds each of the levels 1 ... n
// exactly once, and column 0 holds them in row order (row i, from 0, has level
// i + 1), so the search never needs to change it. The other columns are
// random orders drawn from the process-wide generator.
#pragma once

#include "morvkit/CRand.h"

#include <cstdio>
#include <string>
#include <valarray>
#include <vector>

class LatinHypercube {
public:
  // n = m = 0 and one row of one level 0.
  LatinHypercube();
  // Binds the generator keeping the seed, then builds.
  LatinHypercube(int n, int m);
  // Binds the generator with keepSeed (false seeds an unseeded generator from
  // the clock), then builds.
  LatinHypercube(int n, int m, bool keepSeed);
  // Builds with the given generator, binding nothing again.
  LatinHypercube(int n, int m, CRand generator);

  // Fills the levels: column 0 in order, every further column (1 ... m - 1
  // in turn) a random order of 1 ... n. A design with m = 1 draws nothing.
  void build();

  std::vector<std::valarray<double>> getLH() const { return LH; }
  // {n, m}
  std::vector<int> size() const { return {n, m}; }
  int getNPoints() const { return n; }
  int getNDV() const { return m; }
  // Row i and column j, both from 0.
  std::valarray<double> getRow(int i) const { return LH[i]; }
  std::vector<double> getColumn(int j) const;
  double getElement(int i, int j) const { return LH[i][j]; }
  CRand getRandGenerator() const { return generator; }

  // Swaps the levels of rows row1 and row2 (from 0) in column col.
  void exchangeElements(int col, int row1, int row2);

  // Standard output: mode 1 lists every element "LH[i,j] = ", column after
  // column; any other mode prints the rows.
  void printMembers(int mode) const;
  void printMembers() const { printMembers(0); }
  // Mode 0: the rows as in the dump; mode 1: m, n, then every level column
  // after column; any other mode leaves the file empty.
  void fprintfReport(const std::string& file, int mode) const;

  // The dump and the report body onto an open stream (shared by the derived
  // design's output).
  void writeMembers(FILE* out, int mode) const;
  void writeReport(FILE* out, int mode) const;

protected:
  int n;
  int m;
  std::vector<std::valarray<double>> LH;
  CRand generator;
};
