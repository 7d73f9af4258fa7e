// The space-filling criterion of Morris and Mitchell of a Latin hypercube:
//   d(i, j) = (sum over k of |x(i,k) - x(j,k)|^t)^(1/t)   (t = 1: rectilinear)
//   phi_p   = (sum over pairs i < j of d(i, j)^-p)^(1/p)   (p = 50)
// Smaller is better: the design with the largest smallest distance, and the
// fewest pairs at it, has the smallest phi_p. D keeps the n x n distances
// (symmetric, zero diagonal) so that an exchange of two rows' levels in one
// column changes only 2(n - 2) of them.
#pragma once

#include "hyperlat/LatinHypercube.h"

#include <cstdio>
#include <valarray>
#include <vector>

class PHIpCriterion {
public:
  // phi_p 0, p 50, t 1, n 0, D 1 x 1 of zero.
  PHIpCriterion();
  // Sizes D to n x n and computes D and phi_p of the design.
  explicit PHIpCriterion(const LatinHypercube& design);

  // Full computation.
  void update(const LatinHypercube& design);
  // Exchange of rows row1 and row2 (from 0) in column col, given the design
  // before the exchange: D is updated; mode 1 adds the changed powers to
  // phi_p^p and takes away the old ones, mode 2 sums phi_p again over all
  // pairs of the updated D, any other mode leaves phi_p.
  void update(const LatinHypercube& design, int col, int row1, int row2, int mode);
  void updateDmatrix(const LatinHypercube& design, int col, int row1, int row2);
  // phi_p that update(design, col, row1, row2, mode) would give, changing
  // nothing: how the search judges a candidate without copying the design.
  double exchangedPHIp(const LatinHypercube& design, int col, int row1, int row2, int mode) const;

  double normt(const std::valarray<double>& v, double t) const;
  double getPHIp() const { return PHIp; }

  void printMembers(int mode) const;
  void printMembers() const { printMembers(0); }
  void writeMembers(FILE* out, int mode) const;

private:
  using Matrix = std::vector<std::valarray<double>>;

  // The distances of rows row1 and row2 to every row after the exchange.
  void exchangedRows(const LatinHypercube& design, int col, int row1, int row2, std::valarray<double>& d1,
                     std::valarray<double>& d2) const;
  // phi_p after the exchange, from the new rows (and D as it was before),
  // and the scale that goes with it.
  struct Value {
    double phi, scale;
  };
  Value exchangedValue(int row1, int row2, const std::valarray<double>& d1, const std::valarray<double>& d2,
                        int mode) const;
  // Stores the two rows (and their mirror columns) into D.
  void setRows(int row1, int row2, const std::valarray<double>& d1, const std::valarray<double>& d2);
  // Sum over pairs i < j of D(i, j)^-p, in row order; with d1 and d2, of D
  // as it is after those rows are stored by setRows.
  double sumPowers(int row1, int row2, const std::valarray<double>* d1, const std::valarray<double>* d2) const;

  double PHIp;
  double p;
  double t;
  int n;
  Matrix D;
  // The largest phi_p^p met since the last summation over all pairs: the
  // incremental updates are exact to its rounding only.
  double scale;
};
