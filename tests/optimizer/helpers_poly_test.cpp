// Polynomial fits, roots, minima and the vector helpers, as tables of cases.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "kep_driver.h"
#include "KepPoly.h"

namespace {

using namespace kep;

const double kMiss = -1.0e20;

TEST(HelpersPoly, ParabolaAndCubicFits) {
  real a0, a1, a2, a3;
  // Parabola through (0,1) with slope -2 and through (1,0): (x-1)^2.
  kep103_(1, 0, 1, -2, 1, 0, 0, 0, a0, a1, a2);
  EXPECT_FLOAT_EQ(a2, 1);
  EXPECT_FLOAT_EQ(a1, -2);
  EXPECT_FLOAT_EQ(a0, 1);
  real xmin, xmax;
  kep106_(2, a1, a2, 0, xmin, xmax);
  EXPECT_NEAR(xmin, 1.0, 1e-6);
  EXPECT_EQ(xmax, real(kMiss));

  // Three points of 2x^2 - 3x + 5.
  kep103_(2, -1, 10, 0, 0.5, 4, 2, 7, a0, a1, a2);
  EXPECT_NEAR(a2, 2, 1e-5);
  EXPECT_NEAR(a1, -3, 1e-5);
  EXPECT_NEAR(a0, 5, 1e-5);

  // Four points on x^3.
  kep104_(2, 0, 0, 0, 1, 1, 2, 8, 3, 27, a0, a1, a2, a3);
  EXPECT_NEAR(a3, 1, 1e-5);
  EXPECT_NEAR(a2, 0, 1e-5);
  EXPECT_NEAR(a1, 0, 1e-5);
  EXPECT_NEAR(a0, 0, 1e-5);

  // Four collinear points: num = 0, the fit is the line.
  kep104_(2, 0, 1, 0, 1, 3, 2, 5, 4, 9, a0, a1, a2, a3);
  EXPECT_EQ(a3, 0);
  EXPECT_NEAR(a2, 0, 1e-6);
  EXPECT_NEAR(a1, 2, 1e-5);
  EXPECT_NEAR(a0, 1, 1e-5);

  // Cubic with a slope: x^3 - x through (0,0) slope -1, (1,0), (2,6).
  kep104_(1, 0, 0, -1, 1, 0, 2, 6, 0, 0, a0, a1, a2, a3);
  EXPECT_NEAR(a3, 1, 1e-5);
  EXPECT_NEAR(a2, 0, 1e-5);
  EXPECT_NEAR(a1, -1, 1e-5);
  EXPECT_NEAR(a0, 0, 1e-5);
}

TEST(HelpersPoly, Roots) {
  struct Case {
    const char* name;
    int nord;
    double a0, a1, a2, a3;
    double r1, r2, r3;
  };
  const Case cases[] = {
      {"x^2 - 1", 2, -1, 0, 1, 0, -1, 1, kMiss},
      {"(x-1)(x-2)(x-3)", 3, -6, 11, -6, 1, 1, 2, 3},
      {"x^2 + 1: none", 2, 1, 0, 1, 0, kMiss, kMiss, kMiss},
      {"2x - 4", 1, -4, 2, 0, 0, 2, kMiss, kMiss},
      {"cubic with one real root x^3 + x + 10", 3, 10, 1, 0, 1, kMiss, kMiss, -2},
      {"double root (x-2)^2", 2, 4, -4, 1, 0, 2, 2, kMiss},
      {"order 3 with negligible a3 is a parabola", 3, -1, 0, 1, 1e-9, -1, 1, kMiss},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    real r1, r2, r3;
    kep105_(c.nord, c.a0, c.a1, c.a2, c.a3, r1, r2, r3);
    // Missing roots sort first: compare as a set in ascending order.
    double want[3] = {c.r1, c.r2, c.r3};
    std::sort(want, want + 3);
    double got[3] = {r1, r2, r3};
    std::sort(got, got + 3);
    for (int k = 0; k < 3; ++k) {
      if (want[k] == kMiss)
        EXPECT_EQ(got[k], real(kMiss));
      else
        EXPECT_NEAR(got[k], want[k], 1e-4 * std::max(1.0, std::abs(want[k])));
    }
  }
}

TEST(HelpersPoly, StationaryPoints) {
  struct Case {
    int nord;
    double a1, a2, a3, xmin, xmax;
  };
  const Case cases[] = {
      {2, -2, 1, 0, 1, kMiss},            // (x-1)^2
      {2, 2, -1, 0, kMiss, 1},            // -(x-1)^2
      {3, -3, 0, 1, 1, -1},               // x^3 - 3x
      {3, 3, 0, 1, kMiss, kMiss},         // x^3 + 3x: monotone
      {1, 2, 0, 0, kMiss, kMiss},         // a line has none
  };
  for (const Case& c : cases) {
    real xmin, xmax;
    kep106_(c.nord, c.a1, c.a2, c.a3, xmin, xmax);
    if (c.xmin == kMiss) EXPECT_EQ(xmin, real(kMiss)); else EXPECT_NEAR(xmin, c.xmin, 1e-5);
    if (c.xmax == kMiss) EXPECT_EQ(xmax, real(kMiss)); else EXPECT_NEAR(xmax, c.xmax, 1e-5);
  }
}

TEST(HelpersPoly, EvaluationDerivativeAndOverflowGuard) {
  real a[4] = {1, -2, 3, 0.5};
  real f, d;
  kep107_(3, RVec(a), 2, f);
  EXPECT_FLOAT_EQ(f, 1 - 4 + 12 + 4);
  kep110_(3, RVec(a), 2, d);
  EXPECT_FLOAT_EQ(d, -2 + 12 + 6);
  kep110_(0, RVec(a), 2, d);
  EXPECT_EQ(d, 0);
  kep107_(3, RVec(a), 0, f); // log10(0): the power sum stops at once
  EXPECT_EQ(f, 1);
  kep107_(3, RVec(a), 1.0e12f, f); // x^3 would pass 1E30: only A0 + A1*x + A2*x^2
  EXPECT_NEAR(f / 3.0e24, 1.0, 1e-5);
}

TEST(HelpersPoly, FitMinimumAndFitRoots) {
  real xmin, fmin;
  // Parabola with slope at 0 (NP 1): f = (x-1)^2 + 1 from f(0)=2, f'(0)=-2, f(3)=5.
  kep108_(1, 0, 2, -2, 3, 5, 0, 0, 0, 0, xmin, fmin);
  EXPECT_NEAR(xmin, 1, 1e-5);
  EXPECT_NEAR(fmin, 1, 1e-5);
  // Cubic through four points of a parabola: minimum of the parabola.
  auto f = [](real a) { return (a - 1) * (a - 1) + 1; };
  kep108_(4, 0.2f, f(0.2f), 0, 0.5236f, f(0.5236f), 1.3708f, f(1.3708f), 3.5889f, f(3.5889f), xmin,
          fmin);
  EXPECT_NEAR(xmin, 1, kepdrv::Tol(2e-3, 1e-6));
  EXPECT_NEAR(fmin, 1, kepdrv::Tol(2e-3, 1e-6));
  // A maximum-only fit has no minimum.
  kep108_(2, 0, 0, 0, 1, 1, 2, 0, 0, 0, xmin, fmin);
  EXPECT_EQ(xmin, real(kMiss));
  EXPECT_EQ(fmin, real(kMiss));

  // Line through (0,-1), (1,1): root 0.5, value 0, slope 2.
  real r[3], fr[3], dr[3];
  kep109_(2, 0, -1, 0, 1, 1, 0, 0, 0, 0, r[0], fr[0], dr[0], r[1], fr[1], dr[1], r[2], fr[2], dr[2]);
  EXPECT_NEAR(r[0], 0.5, 1e-6);
  EXPECT_NEAR(fr[0], 0, 1e-6);
  EXPECT_NEAR(dr[0], 2, 1e-6);
  EXPECT_EQ(r[1], real(kMiss));
  // A root beyond the largest abscissa has no value and slope.
  kep109_(2, 0, -1, 0, 1, -0.5f, 0, 0, 0, 0, r[0], fr[0], dr[0], r[1], fr[1], dr[1], r[2], fr[2],
          dr[2]);
  EXPECT_NEAR(r[0], 2, 1e-6);
  EXPECT_EQ(fr[0], real(kMiss));
  EXPECT_EQ(dr[0], real(kMiss));
}

TEST(HelpersPoly, VectorHelpers) {
  real g[3] = {-0.5f, 0.2f, 0.2f};
  real gmax;
  int jmax;
  kep402_(3, RVec(g), 0.003f, gmax, jmax);
  EXPECT_NEAR(gmax, 0.197, 1e-6);
  EXPECT_EQ(jmax, 2);
  kep402_(1, RVec(g), 0.5f, gmax, jmax);
  EXPECT_FLOAT_EQ(gmax, -1.0f);
  EXPECT_EQ(jmax, 1);

  real zero[2] = {0, 0}, v[2] = {2, -4}, vmax;
  kep403_(2, RVec(zero), vmax);
  EXPECT_EQ(vmax, 0);
  EXPECT_EQ(zero[0], 0);
  kep403_(2, RVec(v), vmax);
  EXPECT_EQ(vmax, 4);
  EXPECT_EQ(v[0], 0.5);
  EXPECT_EQ(v[1], -1);

  real h[3] = {2, 1, 3}, x[2] = {1, 1}, y[2];
  kep405_(2, RVec(h), RVec(x), RVec(y));
  EXPECT_EQ(y[0], 3);
  EXPECT_EQ(y[1], 4);
  real h3[6] = {9, 9, 9, 9, 9, 9};
  kep406_(3, RVec(h3));
  const real id[6] = {1, 0, 1, 0, 0, 1};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(h3[k], id[k]) << k;

  real s;
  kep404_(3, RVec(g), RVec(g), s);
  EXPECT_NEAR(s, 0.33, 1e-6);
  real copy[3] = {};
  kep401_(3, RVec(g), RVec(copy));
  EXPECT_EQ(copy[2], g[2]);
}

} // namespace
