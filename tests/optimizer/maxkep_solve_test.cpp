// The large-scale penalty optimizer on problems with known optima: the
// continuous constrained problems directly and through allkep_ METHOD 4,
// maximization, no constraints, and integer, progression and list variables.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "kep_driver.h"
#include "maxkep_problems.h"

namespace {

using mkdrv::Options;
using mkdrv::Problem;
using mkdrv::Result;
using mkdrv::Tol;
using mkdrv::Vec;
using kep::real;

real MaxG(const Result& r, int ncon) {
  real m = -1e30f;
  for (int j = 0; j < ncon; ++j) m = std::max(m, r.g[j]);
  return m;
}

struct Case {
  const char* name;
  Problem (*make)();
  Vec xstar;
  double fstar, ftol, xtol;
};

const Case kContinuous[] = {
    {"RosenSuzuki", mkprob::RosenSuzuki, {0, 1, 2, -1}, -44.0, 0.1, 0.1},
    {"HS21", mkprob::HS21, {2, 0}, -99.96, 1e-3, 1e-3},
    {"HS35", mkprob::HS35, {4.0 / 3, 7.0 / 9, 4.0 / 9}, 1.0 / 9, 2e-3, 0.05},
    {"HS76", mkprob::HS76, {0.2727273, 2.0909091, 0, 0.5454545}, -4.6818182, 0.01, 0.06},
    {"ThreeBarTruss", mkprob::ThreeBarTruss, {0.7887, 0.4082}, 2.6390, 2e-3, 5e-3},
};

// The exterior penalty ends close to the optimum, at most slightly outside:
// the largest constraint within a few CTMIN.
TEST(MaxkepSolve, ConstrainedSuiteDirectAndThroughAllkep) {
  for (const Case& c : kContinuous) {
    SCOPED_TRACE(c.name);
    const Problem p = c.make();
    const Result r = mkdrv::Run(p, Options());
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, 0);
    EXPECT_NEAR(r.obj, c.fstar, c.ftol);
    for (int i = 0; i < p.ndv; ++i) EXPECT_NEAR(r.x[i], c.xstar[i], c.xtol) << "x" << i + 1;
    EXPECT_LT(MaxG(r, p.ncon), 0.01);
    for (int i = 0; i < p.ndv; ++i) {
      EXPECT_GE(r.x[i], p.xl[i]);
      EXPECT_LE(r.x[i], p.xu[i]);
    }

    // The same run (one problem type serves both drivers) through allkep_
    // with METHOD 4: same design, same counts.
    kepdrv::Options o;
    o.allkep = true;
    o.method = 4;
    o.iprm[5] = p.ncon; // NGMAX: every gradient in one request, as above
    const int m = std::max(p.ndv, p.ncon);
    o.nrwk = 12 * p.ndv + 3 * p.ncon + p.ndv * p.ncon + 40;
    o.nriwk = p.ndv + p.ncon + 2 * m + 81;
    const kepdrv::Result a = kepdrv::Run(p, o);
    ASSERT_TRUE(a.finished);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.evaluations, r.evaluations);
    EXPECT_EQ(a.gradients, r.gradients);
    for (int i = 0; i < p.ndv; ++i) EXPECT_EQ(a.x[i], r.x[i]);
    // Defaults written by maxkep_ reach the caller's slots of allkep_.
    EXPECT_FLOAT_EQ(a.rprm[1], 0.003f);  // CTMIN
    EXPECT_FLOAT_EQ(a.rprm[15], 0.01f);  // PENLTD (allkep_ slot 16)
    EXPECT_EQ(a.iprm[7], 50);            // JTMAX (allkep_ slot 8)
    EXPECT_EQ(a.iprm[13], 2000000000);   // MAXINT (allkep_ slot 14)
    EXPECT_GT(a.rprm[13], 1.0f);         // PENALT grown over the continuous cycle
  }
}

TEST(MaxkepSolve, MaximizationSeesTheCallersSign) {
  // max -(RosenSuzuki objective): same design, objective +44.
  const Problem p = mkprob::Negated(mkprob::RosenSuzuki());
  Options o;
  o.minmax = 1;
  o.iprint = 1;
  o.listingUnit = 31;
  const Result r = mkdrv::Run(p, o);
  const Result m = mkdrv::Run(mkprob::RosenSuzuki(), Options());
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.obj, -m.obj);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.x[i], m.x[i]);
  EXPECT_NE(r.listing.find("THE OBJECTIVE FUNCTION WILL BE MAXIMIZED"), std::string::npos);
  EXPECT_NE(r.listing.find("OBJECTIVE, F(X) =    4.39"), std::string::npos) << r.listing;
}

TEST(MaxkepSolve, WithoutConstraintsOneMinimizationAndBoundsHeld) {
  // Optimum (1, 2, 3) with the third component cut by its bound at 2.5.
  const Problem p = mkprob::Quadratic({1, 2, 3}, {0, 0, 0}, {-5, -5, -5}, {5, 5, 2.5f});
  Options o;
  o.iprint = 2;
  o.listingUnit = 32;
  const Result r = mkdrv::Run(p, o);
  ASSERT_TRUE(r.finished);
  EXPECT_NEAR(r.x[0], 1, Tol(1e-3, 1e-5));
  EXPECT_NEAR(r.x[1], 2, Tol(1e-3, 1e-5));
  EXPECT_EQ(r.x[2], 2.5f);
  // One unconstrained minimization; the final report has no constraint lines.
  EXPECT_NE(r.listing.find("NUMBER OF UNCONSTRAINED MINIMIZATIONS =    1"), std::string::npos);
  EXPECT_EQ(r.listing.find("CONSTRAINT TOLERANCE"), std::string::npos);
  EXPECT_NE(r.listing.find("THERE ARE    1 ACTIVE SIDE CONSTRAINTS"), std::string::npos);
  EXPECT_EQ(r.iprm[0], 0); // NGMAX is 0 without constraints
}

// Discrete problems: min sum (x_i - c_i)^2 (optionally under one linear
// constraint) over integer, progression and list variables.
struct DiscreteCase {
  const char* name;
  Vec c, x0, xl, xu;
  std::vector<int> idscrt;
  Vec dscrt;
  bool constrained; // x1 + x2 <= 5.5
  Vec expect;
};

const DiscreteCase kDiscrete[] = {
    {"integers", {2.4f, 3.6f}, {0, 0}, {-10, -10}, {10, 10}, {-1, -1, 0, 0}, {}, false, {2, 4}},
    {"negative integers", {-2.4f, -3.6f}, {0, 0}, {-10, -10}, {10, 10}, {-1, -1, 0, 0}, {}, false,
     {-2, -4}},
    {"integers under a constraint", {2.4f, 3.6f}, {0, 0}, {-10, -10}, {10, 10}, {-1, -1, 0, 0}, {},
     true, {2, 3}},
    {"progression", {6.1f, 0.3f}, {1, 1}, {0, 0}, {10, 10}, {1, 0, 0, 0}, {0, 10, 2.5f}, false,
     {5, 0.3f}},
    {"list", {5.5f, 3.1f}, {1, 1}, {0, 0}, {10, 10}, {1, 1, 4, 4}, {1, 2, 4, 8}, false, {4, 4}},
    {"list of one member", {5.5f, 0}, {1, 1}, {0, 0}, {10, 10}, {1, 0, 1, 0}, {7}, false, {7, 0}},
};

TEST(MaxkepSolve, DiscreteVariablesReachTheDiscreteOptimum) {
  for (const DiscreteCase& c : kDiscrete) {
    SCOPED_TRACE(c.name);
    Problem p = mkprob::Quadratic(c.c, c.x0, c.xl, c.xu);
    if (c.constrained) p = mkprob::WithSumLimit(p);
    Options o;
    o.iprm[9] = 3; // NDISCR
    o.idscrt = c.idscrt;
    o.dscrt = c.dscrt;
    const Result r = mkdrv::Run(p, o);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, 0);
    for (size_t i = 0; i < c.expect.size(); ++i) {
      EXPECT_NEAR(r.x[i], c.expect[i], 1e-3) << "x" << i + 1;
    }
    if (c.constrained) {
      EXPECT_LE(r.g[0], 0.003f);
    }
    // The first discrete cycle is announced with -2, the last return gives
    // the iteration count of the last cycle.
    EXPECT_NE(std::find(r.iprmTrace.begin(), r.iprmTrace.end(), -2), r.iprmTrace.end());
    EXPECT_GE(r.iprmTrace.back(), 1);
  }
}

TEST(MaxkepSolve, DiscreteCyclesThroughAllkep) {
  // NDISCR comes from the caller's IPRM(16); IDSCRT and DSCRT pass through.
  const Problem p = mkprob::Quadratic({2.4f, 5.5f}, {0, 1}, {-10, 0}, {10, 10});
  kepdrv::Options o;
  o.allkep = true;
  o.method = 4;
  o.iprm[15] = 2; // NDISCR
  o.idscrt = {-1, 1, 0, 4};
  o.dscrt = {1, 2, 4, 8};
  const kepdrv::Result a = kepdrv::Run(p, o);
  ASSERT_TRUE(a.finished);
  EXPECT_EQ(a.status, 0);
  EXPECT_NEAR(a.x[0], 2, 1e-3);
  EXPECT_NEAR(a.x[1], 4, 1e-3);
  EXPECT_EQ(a.iprm[15], 2);
  EXPECT_NE(std::find(a.iprmTrace.begin(), a.iprmTrace.end(), -2), a.iprmTrace.end());
}

TEST(MaxkepSolve, ProgressSignalCountsOuterIterations) {
  const Result r = mkdrv::Run(mkprob::HS21(), Options());
  ASSERT_TRUE(r.finished);
  // Every value >= 0 before the last is the number of an iteration just
  // ended, each exactly once and in order, starting from 0.
  std::vector<int> signals;
  for (size_t k = 0; k + 1 < r.iprmTrace.size(); ++k)
    if (r.iprmTrace[k] >= 0) signals.push_back(r.iprmTrace[k]);
  ASSERT_FALSE(signals.empty());
  for (size_t k = 0; k < signals.size(); ++k) EXPECT_EQ(signals[k], static_cast<int>(k));
  EXPECT_EQ(r.iprmTrace.back(), static_cast<int>(signals.size()));
  EXPECT_EQ(r.iprmTrace.front(), -1);
}

} // namespace
