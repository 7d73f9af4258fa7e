/*
 * Computes one slope and offset per variable, then applies them to point sets or substitutes them
 * into a fitted quadratic. MakeMap builds the map for all three public functions; the two point
 * scalers use it forward from a, b to c, d, while the model conversion passes the pairs the other
 * way round, since it needs the map from x into the fitted variable. Nothing is kept between
 * calls.
 */
#include "expgen/Scaling.h"

#include <cmath>
#include <vector>

namespace {

struct LinearMap {
  std::vector<double> slope, offset;
};

// The map that sends from1[j] to to1[j] and from2[j] to to2[j].
LinearMap MakeMap(int n, const std::valarray<double>& from1, const std::valarray<double>& from2,
                  const std::valarray<double>& to1, const std::valarray<double>& to2,
                  double eps) {
  LinearMap m{std::vector<double>(std::size_t(n)), std::vector<double>(std::size_t(n))};
  for (std::size_t j = 0; j < std::size_t(n); ++j) {
    // From 10 and 20 to -1 and 1: the span is -10, the slope -2 / -10 = 0.2 and the offset (1 * 10
    // + 1 * 20) / -10 = -3, so 10 goes to -1.
    const double span = from1[j] - from2[j];
    if (std::fabs(span) < eps) {
      m.slope[j] = 0.0;
      m.offset[j] = 0.5 * (to1[j] + to2[j]);
    } else {
      m.slope[j] = (to1[j] - to2[j]) / span;
      m.offset[j] = (to2[j] * from1[j] - to1[j] * from2[j]) / span;
    }
  }
  return m;
}

} // namespace

void ScaleDGen(int n, int N, std::valarray<double>& X, std::valarray<double>& a,
               std::valarray<double>& b, std::valarray<double>& c, std::valarray<double>& d,
               double eps, std::valarray<double>& Y) {
  const LinearMap m = MakeMap(n, a, b, c, d, eps);
  // Resizing a valarray discards its contents, so the old values go through a copy and entries
  // beyond n * N survive. With Y and X the same array the sizes match and this is skipped.
  if (Y.size() < X.size()) {
    std::valarray<double> grown(0.0, X.size());
    for (std::size_t k = 0; k < Y.size(); ++k)
      grown[k] = Y[k];
    Y.resize(X.size());
    Y = grown;
  }
  for (std::size_t i = 0; i < std::size_t(N); ++i)
    for (std::size_t j = 0; j < std::size_t(n); ++j)
      Y[i * n + j] = m.slope[j] * X[i * n + j] + m.offset[j];
}

void ScaleDMatr(int n, int N, CMatrix<double>& X, std::valarray<double>& a,
                std::valarray<double>& b, std::valarray<double>& c, std::valarray<double>& d,
                double eps, CMatrix<double>& Y) {
  const LinearMap m = MakeMap(n, a, b, c, d, eps);
  if (&Y != &X && (Y.rows() != X.rows() || Y.cols() != X.cols()))
    Y = X;
  for (uint32_t i = 0; i < uint32_t(N); ++i)
    for (uint32_t j = 0; j < uint32_t(n); ++j)
      Y[i][j] = m.slope[j] * X[i][j] + m.offset[j];
}

int UnscaleCoeffsQuad(int n, int nTerms, std::valarray<int>& exps, std::valarray<double> coef,
                      std::valarray<double>& a, std::valarray<double>& b,
                      std::valarray<double>& c, std::valarray<double>& d, double eps,
                      std::valarray<int>& outExps, std::valarray<double>& outCoef) {
  if (n < 1 || nTerms < 0 || exps.size() < std::size_t(nTerms) * n ||
      coef.size() < std::size_t(nTerms))
    return -1;
  const LinearMap m = MakeMap(n, c, d, a, b, eps);
  const std::size_t un = std::size_t(n);
  // Slot layout: 0 constant, 1..n linear, then the products, then the squares.
  const std::size_t nProducts = un * (un - 1) / 2;
  const std::size_t nSlots = 1 + un + nProducts + un;
  // For n = 3 the pairs (0,1), (0,2), (1,2) get slots 4, 5 and 6, between the linear slots 1 to 3
  // and the squares 7 to 9.
  auto productSlot = [&](std::size_t i, std::size_t j) { // i < j, 0-based
    return 1 + un + i * (2 * un - i - 1) / 2 + (j - i - 1);
  };
  auto squareSlot = [&](std::size_t i) { return 1 + un + nProducts + i; };
  std::vector<double> slot(nSlots, 0.0);
  const std::vector<double>& s = m.slope;
  const std::vector<double>& o = m.offset;

  for (std::size_t t = 0; t < std::size_t(nTerms); ++t) {
    const double k = coef[t];
    if (std::fabs(k) <= eps)
      continue;
    std::vector<std::size_t> vars;
    int lastExp = 0;
    for (std::size_t j = 0; j < un; ++j)
      if (exps[t * un + j] != 0) {
        vars.push_back(j);
        // Ends as the exponent of the highest-numbered variable present, which for a pair is the
        // second one's.
        lastExp = exps[t * un + j];
      }
    if (vars.empty()) {
      slot[0] += k;
    } else if (vars.size() == 1 && lastExp == 1) {
      const std::size_t i = vars[0];
      slot[0] += k * o[i];
      slot[1 + i] += k * s[i];
    } else if (vars.size() == 1 && lastExp == 2) {
      const std::size_t i = vars[0];
      // k * (s*x + o)^2 spreads over three slots: with k = 1, s = 0.2, o = -3 they gain 9, -1.2
      // and 0.04.
      slot[0] += k * o[i] * o[i];
      slot[1 + i] += 2.0 * k * s[i] * o[i];
      slot[squareSlot(i)] += k * s[i] * s[i];
    } else if (vars.size() == 2 && exps[t * un + vars[0]] == 1 && lastExp == 1) {
      const std::size_t i = vars[0], j = vars[1];
      slot[0] += k * o[i] * o[j];
      slot[1 + i] += k * s[i] * o[j];
      slot[1 + j] += k * s[j] * o[i];
      slot[productSlot(i, j)] += k * s[i] * s[j];
    }
    // Anything of higher degree is no term of a quadratic model: nothing.
  }

  std::vector<std::size_t> kept;
  // The threshold applies to the sums, since contributions of several terms can cancel in a slot.
  for (std::size_t q = 0; q < nSlots; ++q)
    if (std::fabs(slot[q]) > eps)
      kept.push_back(q);
  if (kept.empty())
    kept.push_back(0);

  // exps has been read in full by now, so outExps may be the same array.
  outCoef.resize(kept.size());
  outExps.resize(kept.size() * un);
  outExps = 0;
  for (std::size_t r = 0; r < kept.size(); ++r) {
    const std::size_t q = kept[r];
    outCoef[r] = slot[q];
    if (q == 0)
      continue;
    if (q <= un) {
      outExps[r * un + (q - 1)] = 1;
    } else if (q < 1 + un + nProducts) {
      for (std::size_t i = 0; i < un; ++i)
        for (std::size_t j = i + 1; j < un; ++j)
          if (productSlot(i, j) == q) {
            outExps[r * un + i] = 1;
            outExps[r * un + j] = 1;
          }
    } else {
      outExps[r * un + (q - 1 - un - nProducts)] = 2;
    }
  }
  return int(kept.size());
}
