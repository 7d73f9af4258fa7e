// Unconstrained methods (BFGS, Fletcher-Reeves) through the full calling
// protocol on textbook problems with known optima, with analytic gradients
// and with the engine's finite differences, in the precision of the build.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "kep_driver.h"

namespace {

using kepdrv::Problem;
using kepdrv::Vec;
using kepdrv::real;

Problem Rosenbrock() {
  Problem p;
  p.ndv = 2;
  p.eval = [](const Vec& x, Vec&) {
    const real a = x[1] - x[0] * x[0], b = 1 - x[0];
    return 100 * a * a + b * b;
  };
  p.gradient = [](const Vec& x, Vec& df, const std::vector<int>&, std::vector<Vec>&) {
    const real a = x[1] - x[0] * x[0];
    df[0] = -400 * x[0] * a - 2 * (1 - x[0]);
    df[1] = 200 * a;
  };
  p.x0 = {-1.2f, 1.0f};
  p.xl = {-10, -10};
  p.xu = {10, 10};
  return p;
}

// Sum of i*(x_i - i)^2 with bounds that hold x_1 and x_n at a bound.
Problem BoundedQuadratic(int n) {
  Problem p;
  p.ndv = n;
  p.eval = [](const Vec& x, Vec&) {
    real f = 0;
    for (size_t i = 0; i < x.size(); ++i) {
      const real d = x[i] - real(i + 1);
      f += real(i + 1) * d * d;
    }
    return f;
  };
  p.gradient = [](const Vec& x, Vec& df, const std::vector<int>&, std::vector<Vec>&) {
    for (size_t i = 0; i < x.size(); ++i) df[i] = 2 * real(i + 1) * (x[i] - real(i + 1));
  };
  p.x0.assign(static_cast<size_t>(n), 0);
  p.xl.assign(static_cast<size_t>(n), -20);
  p.xu.assign(static_cast<size_t>(n), 20);
  p.xl[0] = 1.5f;                             // optimum 1 lies below: held at 1.5
  p.xu[static_cast<size_t>(n - 1)] = real(n) - 0.5f; // optimum n lies above
  p.x0[0] = 2;
  return p;
}

Problem OneVariable() {
  Problem p;
  p.ndv = 1;
  p.eval = [](const Vec& x, Vec&) { return std::cos(x[0]) + 0.1f * x[0]; };
  p.gradient = [](const Vec& x, Vec& df, const std::vector<int>&, std::vector<Vec>&) {
    df[0] = -std::sin(x[0]) + 0.1f;
  };
  p.x0 = {2};
  p.xl = {0};
  p.xu = {6};
  return p;
}

// Maximize 10 - (x1 - 2)^2 - 4 (x2 + 1)^2.
Problem Hill() {
  Problem p;
  p.ndv = 2;
  p.eval = [](const Vec& x, Vec&) {
    return 10 - (x[0] - 2) * (x[0] - 2) - 4 * (x[1] + 1) * (x[1] + 1);
  };
  p.gradient = [](const Vec& x, Vec& df, const std::vector<int>&, std::vector<Vec>&) {
    df[0] = -2 * (x[0] - 2);
    df[1] = -8 * (x[1] + 1);
  };
  p.x0 = {0, 0};
  p.xl = {-5, -5};
  p.xu = {5, 5};
  return p;
}

struct Case {
  const char* name;
  Problem (*make)();
  int method, igrad, minmax, itmax;
  Vec xopt;
  double fopt;
  double tolSingle, tolDouble; // on x
  real fdch = 0;               // relative finite-difference step; 0: default
};

Problem Quadratic6() { return BoundedQuadratic(6); }

TEST(UncProblems, KnownOptima) {
  const double pi = 3.14159265358979;
  const Case cases[] = {
      {"Rosenbrock BFGS analytic", Rosenbrock, 0, 1, 0, 200, {1, 1}, 0, 5e-2, 2e-2},
      // The default step (1.0E-3 relative) leaves forward differences too coarse
      // for the curved valley; a smaller one reaches the optimum.
      {"Rosenbrock BFGS forward", Rosenbrock, 0, 0, 0, 200, {1, 1}, 0, 1e-1, 5e-2, 1.0e-5f},
      {"Rosenbrock BFGS central", Rosenbrock, 1, -1, 0, 200, {1, 1}, 0, 1e-1, 5e-2},
      {"Rosenbrock FR analytic", Rosenbrock, 2, 1, 0, 400, {1, 1}, 0, 1e-1, 5e-2},
      {"bounded quadratic BFGS", Quadratic6, 0, 1, 0, 100, {1.5f, 2, 3, 4, 5, 5.5f}, 1.75, 1e-2, 1e-3},
      {"bounded quadratic FR forward", Quadratic6, 2, 0, 0, 100, {1.5f, 2, 3, 4, 5, 5.5f}, 1.75, 2e-2, 1e-2},
      {"one variable BFGS", OneVariable, 0, 1, 0, 100, {real(pi - std::asin(0.1))}, 0, 1e-2, 1e-3},
      {"one variable FR central", OneVariable, 2, -1, 0, 100, {real(pi - std::asin(0.1))}, 0, 1e-2, 1e-3},
      {"maximization BFGS", Hill, 0, 1, 1, 100, {2, -1}, 10, 1e-2, 1e-3},
      {"maximization FR forward", Hill, 2, 0, 1, 100, {2, -1}, 10, 2e-2, 1e-2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Problem p = c.make();
    kepdrv::Options o;
    o.method = c.method;
    o.minmax = c.minmax;
    o.iprm[0] = c.igrad;
    o.iprm[2] = c.itmax;
    // Tight objective convergence, so that the known optimum is reached (the
    // defaults stop at a 1.0E-3 relative change).
    o.rprm[2] = 1.0e-12f;
    o.rprm[3] = 1.0e-7f;
    o.rprm[8] = c.fdch;
    o.rprm[9] = c.fdch / 10;
    const auto r = kepdrv::Run(p, o);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, 0);
    for (size_t i = 0; i < r.x.size(); ++i) {
      EXPECT_NEAR(r.x[i], c.xopt[i], kepdrv::Tol(c.tolSingle, c.tolDouble)) << "x" << i + 1;
      EXPECT_GE(r.x[i], p.xl[i]);
      EXPECT_LE(r.x[i], p.xu[i]);
    }
    // The caller always sees OBJ with its own sign, at the returned X.
    Vec g;
    EXPECT_NEAR(r.obj, p.eval(r.x, g), 1e-6 * (1 + std::abs(r.obj)));
    if (c.fopt != 0) {
      EXPECT_NEAR(r.obj, c.fopt, kepdrv::Tol(5e-3, 1e-4) * std::abs(c.fopt));
    }
    // Counters: every INFO = 1 is a function call, every INFO = 2 a gradient call.
    const int p35 = r.iwk.back() + 40;
    EXPECT_EQ(r.iwk[static_cast<size_t>(p35 - 1)], r.evaluations);
    EXPECT_EQ(r.iwk[static_cast<size_t>(p35)], r.gradients);
    if (c.igrad <= 0) {
      EXPECT_EQ(r.gradients, 0);
    }
  }
}

TEST(UncProblems, IterationLimitOfOne) {
  for (int method : {0, 2}) {
    kepdrv::Options o;
    o.method = method;
    o.iprint = 1;
    o.iprm[0] = 1;
    o.iprm[2] = 1;
    o.listingUnit = 33;
    const auto r = kepdrv::Run(Rosenbrock(), o);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.lastIteration, 1);
    EXPECT_EQ(r.gradients, 1);
    EXPECT_NE(r.listing.find("\n  NUMBER OF ITERATIONS = ITMAX\n"), std::string::npos);
    Vec g;
    EXPECT_LT(r.obj, Rosenbrock().eval(Rosenbrock().x0, g)); // it did move downhill
  }
}

// Everything held at bounds from the start: the run ends with the
// Kuhn-Tucker line and no search.
TEST(UncProblems, StartAtAHoldingCorner) {
  Problem p = Hill();
  p.xl = {2.5f, -5};
  p.xu = {5, -2};
  p.x0 = {2.5f, -2};
  kepdrv::Options o;
  o.minmax = 1;
  o.iprint = 1;
  o.iprm[0] = 1;
  o.listingUnit = 34;
  const auto r = kepdrv::Run(p, o);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.x[0], real(2.5f));
  EXPECT_EQ(r.x[1], real(-2));
  EXPECT_EQ(r.evaluations, 1);
  EXPECT_NE(r.listing.find("KUHN-TUCKER CONDITIONS ARE SATISFIED"), std::string::npos);
}

// The first step from X = (0, 0) with DX2 = 0 is raised to 0.001.
TEST(UncProblems, FirstStepFloor) {
  Problem p;
  p.ndv = 2;
  p.eval = [](const Vec& x, Vec&) { return (x[0] - 1) * (x[0] - 1) + (x[1] - 1) * (x[1] - 1); };
  p.gradient = [](const Vec& x, Vec& df, const std::vector<int>&, std::vector<Vec>&) {
    df[0] = 2 * (x[0] - 1);
    df[1] = 2 * (x[1] - 1);
  };
  p.x0 = {0, 0};
  p.xl = {-5, -5};
  p.xu = {5, 5};
  kepdrv::Options o;
  o.iprint = 6;
  o.iprm[0] = 1;
  o.iprm[1] = -1; // no scaling, so the first direction is (1, 1)
  o.listingUnit = 35;
  const auto r = kepdrv::Run(p, o);
  ASSERT_TRUE(r.finished);
  EXPECT_NE(r.listing.find("\n  PROPOSED ALPHA = 1.00000E-03\n"), std::string::npos);
  EXPECT_NEAR(r.x[0], 1, kepdrv::Tol(1e-3, 1e-5));
  EXPECT_NEAR(r.x[1], 1, kepdrv::Tol(1e-3, 1e-5));
}

} // namespace
