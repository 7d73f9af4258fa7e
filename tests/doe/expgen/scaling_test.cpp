// Scaling between coded units and bounds, and the back-conversion of a
// quadratic model fitted in scaled variables.
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "expgen/Scaling.h"

namespace {

using VD = std::valarray<double>;
using VI = std::valarray<int>;

// Checks the scaling routines against hand-worked values and by prediction. Points go from a range
// [a, b] onto [c, d], with one pair of bounds per column, first as flat arrays and then as a
// matrix. The later tests go the other way: a quadratic in coded units is rewritten for the
// original units, and both forms must agree at matching points. Models are passed as two flat
// arrays, with one coefficient and n exponents per term.
TEST(ScaleDGen, MapsEndsOntoTargetsAndANarrowSourceToTheMiddle) {
  struct Case {
    double a, b, c, d;
    // Source limits may run backwards: with a = 1 and b = -1, the point -1 sits at b and so lands
    // on d = 0. When a equals b there is no slope to use, and the points go to (10 + 0) / 2 = 5.
    std::vector<double> in, out;
  } cases[] = {
      {1, -1, 10, 0, {-1, 0, 1}, {0, 5, 10}},
      {2, 2, 10, 0, {-1, 0, 1}, {5, 5, 5}},
      {0, 1, -1, 1, {0, 0.25, 1}, {-1, -0.5, 1}},
  };
  for (const Case& k : cases) {
    // Braces make a one-element valarray; parentheses would take the number as a length.
    VD a{k.a}, b{k.b}, c{k.c}, d{k.d};
    VD x(k.in.data(), k.in.size()), y;
    ScaleDGen(1, int(k.in.size()), x, a, b, c, d, 1e-12, y);
    ASSERT_EQ(y.size(), x.size());
    for (std::size_t i = 0; i < k.out.size(); ++i)
      EXPECT_DOUBLE_EQ(y[i], k.out[i]) << "case a=" << k.a << " point " << i;
    // In place gives the same.
    ScaleDGen(1, int(k.in.size()), x, a, b, c, d, 1e-12, x);
    for (std::size_t i = 0; i < k.out.size(); ++i)
      EXPECT_DOUBLE_EQ(x[i], k.out[i]);
  }
}

TEST(ScaleDMatr, ScalesEachColumnAndShapesTheTarget) {
  CMatrix<double> X(2, 2), Y;
  X[0][0] = -1; X[0][1] = 1;
  X[1][0] = 1;  X[1][1] = -1;
  VD a{-1, -1}, b{1, 1}, c{0, 10}, d{2, 20};
  // Y starts empty, so its shape must come from the call. Each column has its own target: a 1 in
  // column 1 becomes 20, while a 1 in column 0 becomes 2.
  ScaleDMatr(2, 2, X, a, b, c, d, 1e-12, Y);
  ASSERT_EQ(Y.rows(), 2u);
  ASSERT_EQ(Y.cols(), 2u);
  EXPECT_DOUBLE_EQ(Y[0][0], 0);
  EXPECT_DOUBLE_EQ(Y[0][1], 20);
  EXPECT_DOUBLE_EQ(Y[1][0], 2);
  EXPECT_DOUBLE_EQ(Y[1][1], 10);
}

// Model 3 + 2z and z^2 in z = 2x - 1 ([0, 1] onto [-1, 1]).
TEST(UnscaleCoeffsQuad, OneVariableCasesAndNegligibleTerms) {
  struct Case {
    std::vector<int> exps;
    std::vector<double> coef;
    std::vector<int> outExps;
    std::vector<double> outCoef;
  } cases[] = {
      {{0, 1}, {3, 2}, {0, 1}, {1, 4}},
      {{2}, {1}, {0, 1, 2}, {1, -4, 4}},
      // A linear coefficient within eps contributes nothing; 3 - 0 = 3.
      {{0, 1}, {3, 1e-14}, {0}, {3}},
      // Nothing above eps: the constant slot alone.
      {{0}, {1e-15}, {0}, {0}},
  };
  for (const Case& k : cases) {
    VI exps(k.exps.data(), k.exps.size()), outExps;
    VD coef(k.coef.data(), k.coef.size()), outCoef;
    VD a{-1}, b{1}, c{0}, d{1};
    // The coded range goes in before the design bounds, so z = 2x - 1 is substituted: 3 + 2z
    // becomes 1 + 4x, and z^2 becomes 1 - 4x + 4x^2.
    const int nOut = UnscaleCoeffsQuad(1, int(k.coef.size()), exps, coef, a, b, c, d, 1e-12,
                                       outExps, outCoef);
    ASSERT_EQ(nOut, int(k.outCoef.size()));
    for (int t = 0; t < nOut; ++t) {
      EXPECT_EQ(outExps[t], k.outExps[t]);
      EXPECT_NEAR(outCoef[t], k.outCoef[t], 1e-12);
    }
  }
}

TEST(UnscaleCoeffsQuad, RefusesTooFewTerms) {
  VI exps{0, 1}, oe;
  // Two terms are announced below, but only one coefficient is supplied.
  VD coef{1.0}, oc, a{-1}, b{1}, c{0}, d{1};
  EXPECT_EQ(UnscaleCoeffsQuad(1, 2, exps, coef, a, b, c, d, 1e-12, oe, oc), -1);
}

// A full quadratic in three scaled variables predicts at every point what
// the converted model predicts at the same point in its own units.
TEST(UnscaleCoeffsQuad, FullQuadraticInThreeVariablesPredictsTheSame) {
  const int n = 3;
  std::vector<std::vector<int>> terms = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0},
                                         {1, 0, 1}, {0, 1, 1}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
  VI exps(terms.size() * n);
  for (std::size_t t = 0; t < terms.size(); ++t)
    for (int j = 0; j < n; ++j)
      exps[t * n + j] = terms[t][j];
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-3.0, 3.0);
  VD coef(terms.size());
  for (double& k : coef)
    k = u(rng);
  // Bounds of the design variables (c, d) onto the coded range (a, b).
  VD lo{-2.0, 10.0, 0.001}, hi{5.0, 250.0, 0.004}, a{-1, -1, -1}, b{1, 1, 1};
  VI outExps;
  VD outCoef;
  // The tiny eps keeps small but real coefficients: x[1] spans 240 units, so its squared term
  // shrinks by (2 / 240)^2, about 7e-5.
  const int nOut = UnscaleCoeffsQuad(n, int(terms.size()), exps, coef, a, b, lo, hi, 1e-300,
                                     outExps, outCoef);
  ASSERT_GT(nOut, 0);
  for (int trial = 0; trial < 50; ++trial) {
    double x[n], z[n];
    for (int j = 0; j < n; ++j) {
      // u gives values from -3 to 3, so w falls between 0 and 1 and x stays within its bounds. z
      // is the same point in coded units: x[0] = 1.5 gives -1 + 2 * 3.5 / 7 = 0.
      const double w = (u(rng) + 3.0) / 6.0;
      x[j] = lo[j] + w * (hi[j] - lo[j]);
      z[j] = -1.0 + 2.0 * (x[j] - lo[j]) / (hi[j] - lo[j]);
    }
    auto eval = [&](const VI& e, const VD& k, int nt, const double* v) {
      double s = 0.0;
      for (int t = 0; t < nt; ++t) {
        double term = k[t];
        for (int j = 0; j < n; ++j)
          term *= std::pow(v[j], e[t * n + j]);
        s += term;
      }
      return s;
    };
    const double scaled = eval(exps, coef, int(terms.size()), z);
    const double unscaled = eval(outExps, outCoef, nOut, x);
    EXPECT_NEAR(unscaled, scaled, 1e-12 * std::max(1.0, std::fabs(scaled)))
        << "trial " << trial;
  }
}

} // namespace
