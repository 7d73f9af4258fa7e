#include "hyperlat/PHIpCriterion.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The incremental update of phi_p^p subtracts the powers of the pairs that an
// exchange changes. With p = 50 one closest pair can hold nearly the whole
// sum; once the sum has fallen far below the largest value it held since it
// was last summed in full, the rounding of that value is all that is left and
// the difference says nothing (or is negative). Then the sum is taken again
// over all pairs.
constexpr double kCancellation = 1e-6;

// x^e. Rectilinear distances of levels are whole numbers, and the search
// raises the same few of them to the same power millions of times, so those
// powers are computed once and kept (the values are those of std::pow). One
// thread uses the library.
double Power(double x, double e) {
  static double tableExponent = 0;
  static std::vector<double> table;
  constexpr double kLargest = 1 << 16;
  if (e == 1.0)
    return x;
  if (!(x >= 0 && x < kLargest && x == std::floor(x)))
    return std::pow(x, e);
  if (e != tableExponent) {
    table.clear();
    tableExponent = e;
  }
  const size_t at = static_cast<size_t>(x);
  while (table.size() <= at)
    table.push_back(std::pow(static_cast<double>(table.size()), e));
  return table[at];
}

} // namespace

PHIpCriterion::PHIpCriterion() : PHIp(0), p(50.0), t(1.0), n(0), D(1, std::valarray<double>(0.0, 1)), scale(0) {}

PHIpCriterion::PHIpCriterion(const LatinHypercube& design) : PHIpCriterion() { update(design); }

double PHIpCriterion::normt(const std::valarray<double>& v, double t) const {
  double s = 0;
  for (double x : v)
    s += Power(std::fabs(x), t);
  return Power(s, 1.0 / t);
}

double PHIpCriterion::sumPowers(int row1, int row2, const std::valarray<double>* d1,
                                const std::valarray<double>* d2) const {
  double s = 0;
  for (int i = 0; i < n; ++i) {
    const std::valarray<double>& rowI = d1 && i == row1 ? *d1 : d2 && i == row2 ? *d2 : D[i];
    for (int j = i + 1; j < n; ++j) {
      const double d = d1 && j == row1 ? (*d1)[i] : d2 && j == row2 ? (*d2)[i] : rowI[j];
      s += Power(d, -p);
    }
  }
  return s;
}

void PHIpCriterion::update(const LatinHypercube& design) {
  n = design.getNPoints();
  D.assign(n, std::valarray<double>(0.0, n));
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      D[i][j] = D[j][i] = normt(design.getRow(i) - design.getRow(j), t);
  scale = sumPowers(-1, -1, nullptr, nullptr);
  PHIp = std::pow(scale, 1.0 / p);
}

void PHIpCriterion::exchangedRows(const LatinHypercube& design, int col, int row1, int row2,
                                  std::valarray<double>& d1, std::valarray<double>& d2) const {
  d1 = D[row1];
  d2 = D[row2];
  const double x1 = design.getElement(row1, col);
  const double x2 = design.getElement(row2, col);
  for (int k = 0; k < n; ++k) {
    if (k == row1 || k == row2)
      continue;
    const double xk = design.getElement(k, col);
    const double a = Power(std::fabs(x2 - xk), t);
    const double b = Power(std::fabs(x1 - xk), t);
    d1[k] = Power(Power(D[row1][k], t) + a - b, 1.0 / t);
    d2[k] = Power(Power(D[row2][k], t) - a + b, 1.0 / t);
  }
}

void PHIpCriterion::setRows(int row1, int row2, const std::valarray<double>& d1,
                            const std::valarray<double>& d2) {
  for (int k = 0; k < n; ++k) {
    D[row1][k] = D[k][row1] = d1[k];
    D[row2][k] = D[k][row2] = d2[k];
  }
}

PHIpCriterion::Value PHIpCriterion::exchangedValue(int row1, int row2, const std::valarray<double>& d1,
                                                   const std::valarray<double>& d2, int mode) const {
  if (mode != 1 && mode != 2)
    return {PHIp, scale};
  if (mode == 1) {
    double added = 0, removed = 0;
    for (int k = 0; k < n; ++k) {
      if (k == row1 || k == row2)
        continue;
      added += Power(d1[k], -p) + Power(d2[k], -p);
      removed += Power(D[row1][k], -p) + Power(D[row2][k], -p);
    }
    const double sum = std::pow(PHIp, p) + added - removed;
    const double largest = std::max(scale, sum + removed);
    if (sum > kCancellation * largest)
      return {std::pow(sum, 1.0 / p), largest};
  }
  const double sum = sumPowers(row1, row2, &d1, &d2);
  return {std::pow(sum, 1.0 / p), sum};
}

double PHIpCriterion::exchangedPHIp(const LatinHypercube& design, int col, int row1, int row2, int mode) const {
  std::valarray<double> d1, d2;
  exchangedRows(design, col, row1, row2, d1, d2);
  return exchangedValue(row1, row2, d1, d2, mode).phi;
}

void PHIpCriterion::updateDmatrix(const LatinHypercube& design, int col, int row1, int row2) {
  std::valarray<double> d1, d2;
  exchangedRows(design, col, row1, row2, d1, d2);
  setRows(row1, row2, d1, d2);
}

void PHIpCriterion::update(const LatinHypercube& design, int col, int row1, int row2, int mode) {
  std::valarray<double> d1, d2;
  exchangedRows(design, col, row1, row2, d1, d2);
  const Value v = exchangedValue(row1, row2, d1, d2, mode);
  PHIp = v.phi;
  scale = v.scale;
  setRows(row1, row2, d1, d2);
}

void PHIpCriterion::writeMembers(FILE* out, int mode) const {
  std::fprintf(out, "PHIp criterion = %14.6g\n", PHIp);
  std::fprintf(out, "p = %14.6g\n", p);
  std::fprintf(out, "t = %14.6g\n\n", t);
  std::fprintf(out, "* * * * * D matrix * * * * *\n");
  for (size_t i = 0; i < D.size(); ++i) {
    for (size_t j = 0; j < D[i].size(); ++j) {
      if (mode == 1)
        std::fprintf(out, "D[%zu,%zu] = %14.6g\n", i, j, D[i][j]);
      else
        std::fprintf(out, "%14.6g\t", D[i][j]);
    }
    if (mode != 1)
      std::fprintf(out, "\n");
  }
}

void PHIpCriterion::printMembers(int mode) const {
  writeMembers(stdout, mode);
  std::fflush(stdout);
}
