// Constrained methods (feasible directions, sequential linear and quadratic
// programming) through the full calling protocol on textbook problems with
// known optima: the optimum, feasibility within CTMIN, and the Lagrange
// multipliers against the stationarity of the Lagrangian.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "con_driver.h"

namespace {

using contest::ConProblem;

// STATIONARITY: the largest relative residual of the Lagrangian's gradient
// accepted at the end. Sequential linear programming stops on the change of
// the objective inside shrinking move limits, so its last design is the
// least close to a Kuhn-Tucker point.
struct MethodCase {
  int method;
  const char* name;
  double stationarity;
};
const MethodCase kMethods[] = {{0, "MFD", 0.06}, {2, "SLP", 0.25}, {3, "SQP", 0.02}};

struct RunOutcome {
  kepdrv::Result r;
  std::vector<double> x, lambda;
};

RunOutcome Solve(const ConProblem& p, int method, bool maximize, int igrad = 1,
                 kepdrv::Options o = {}) {
  o.method = method;
  o.minmax = maximize ? 1 : 0;
  o.iprm[0] = igrad;
  RunOutcome out{kepdrv::Run(contest::toDriver(p, maximize), o), {}, {}};
  out.x.assign(out.r.x.begin(), out.r.x.end());
  out.lambda.assign(out.r.wk.begin(), out.r.wk.begin() + p.ncon);
  return out;
}

// Each problem with each method, minimized and (as -f) maximized: the design
// reaches the known optimum within a fraction of a percent, is feasible
// within CTMIN, and the multipliers it returns make the Lagrangian stationary
// in the free variables.
TEST(ConProblems, TextbookOptimaWithEveryMethod) {
  for (const ConProblem& p : contest::textbookSet())
    for (const MethodCase& m : kMethods)
      for (bool maximize : {false, true}) {
        SCOPED_TRACE(p.name + " " + m.name + (maximize ? " max" : " min"));
        const RunOutcome o = Solve(p, m.method, maximize);
        ASSERT_TRUE(o.r.finished);
        EXPECT_EQ(o.r.status, 0);
        const double f = p.f(o.x.data());
        EXPECT_NEAR(f, p.fstar, 5e-3 * std::fmax(1.0, std::fabs(p.fstar)));
        // OBJ comes back with the caller's sign and is the final design's.
        EXPECT_NEAR(o.r.obj, maximize ? -f : f, 1e-4 * std::fmax(1.0, std::fabs(f)));
        const double ctmin = o.r.rprm[1];
        EXPECT_LE(contest::maxConstraint(p, o.x.data()), ctmin + kepdrv::Tol(1e-5, 1e-9));
        for (int j = 0; j < p.ncon; ++j) EXPECT_GE(o.lambda[j], -1e-6) << "constraint " << j + 1;
        double weight = 0;
        EXPECT_LT(contest::stationarityResidual(p, o.x, o.lambda, weight), m.stationarity);
        EXPECT_GT(weight, 0.05);
      }
}

// The cantilever beam with more segments: 20 and 40 variables, 21 and 41
// constraints (optima from a converged reference solution).
TEST(ConProblems, CantileverWithMoreSegments) {
  const ConProblem set[] = {contest::cantilever(10, 64244.29), contest::cantilever(20, 63841.64)};
  for (const ConProblem& p : set)
    for (const MethodCase& m : kMethods) {
      SCOPED_TRACE(p.name + " " + m.name);
      const RunOutcome o = Solve(p, m.method, false);
      ASSERT_TRUE(o.r.finished);
      EXPECT_EQ(o.r.status, 0);
      EXPECT_NEAR(p.f(o.x.data()), p.fstar, 5e-3 * p.fstar);
      EXPECT_LE(contest::maxConstraint(p, o.x.data()), o.r.rprm[1] + kepdrv::Tol(1e-5, 1e-9));
    }
}

// The engine's own finite differences (forward and central) instead of the
// caller's gradients reach the same optima.
TEST(ConProblems, FiniteDifferenceGradients) {
  const ConProblem set[] = {contest::rosenSuzuki(), contest::hs35(), contest::threeBarTruss()};
  for (const ConProblem& p : set)
    for (const MethodCase& m : kMethods)
      for (int igrad : {0, -1}) {
        SCOPED_TRACE(p.name + " " + m.name + " IGRAD " + std::to_string(igrad));
        const RunOutcome o = Solve(p, m.method, false, igrad);
        ASSERT_TRUE(o.r.finished);
        EXPECT_EQ(o.r.status, 0);
        EXPECT_EQ(o.r.gradients, 0); // no INFO = 2 reaches the caller
        EXPECT_NEAR(p.f(o.x.data()), p.fstar, 1e-2 * std::fmax(1.0, std::fabs(p.fstar)));
        EXPECT_LE(contest::maxConstraint(p, o.x.data()), o.r.rprm[1] + 1e-5);
      }
}

// Starts that violate constraints: every method first restores feasibility.
TEST(ConProblems, InfeasibleStart) {
  struct Case {
    ConProblem p;
    std::vector<double> x0;
  };
  Case cases[] = {{contest::rosenSuzuki(), {3, 3, 3, 3}},   // all three constraints violated
                  {contest::hs35(), {2, 2, 2}},             // the linear constraint violated
                  {contest::threeBarTruss(), {0.2, 0.2}}};  // every stress too high
  for (Case& c : cases) {
    c.p.x0 = c.x0;
    ASSERT_GT(contest::maxConstraint(c.p, c.x0.data()), 0.1);
    for (const MethodCase& m : kMethods) {
      SCOPED_TRACE(c.p.name + " " + m.name);
      const RunOutcome o = Solve(c.p, m.method, false);
      ASSERT_TRUE(o.r.finished);
      EXPECT_EQ(o.r.status, 0);
      EXPECT_NEAR(c.p.f(o.x.data()), c.p.fstar, 1e-2 * std::fmax(1.0, std::fabs(c.p.fstar)));
      EXPECT_LE(contest::maxConstraint(c.p, o.x.data()), o.r.rprm[1] + 1e-5);
    }
  }
}

// Far more constraints than variables: the point of a 200-sided polygon
// nearest to (2, 2), on the face whose normal points at it. Some fifteen
// faces stay within the constraint tolerance, so the caller gives room for
// 30 retained constraints (NGMAX) and their gradients (NSTORE); the
// multipliers are returned into WK(1 ... 200), past the place where the
// engine keeps them during the run.
TEST(ConProblems, ManyMoreConstraintsThanVariables) {
  ConProblem p;
  p.name = "polygon";
  p.ndv = 2;
  p.ncon = 200;
  p.x0 = {0, 0};
  p.xl = {-10, -10};
  p.xu = {10, 10};
  const double step = 2 * std::acos(-1.0) / 200;
  p.f = [](const double* x) { return (x[0] - 2) * (x[0] - 2) + (x[1] - 2) * (x[1] - 2); };
  p.g = [step](const double* x, double* g) {
    for (int k = 0; k < 200; ++k) g[k] = std::cos(step * (k + 1)) * x[0] + std::sin(step * (k + 1)) * x[1] - 1;
  };
  p.df = [](const double* x, double* d) {
    d[0] = 2 * (x[0] - 2);
    d[1] = 2 * (x[1] - 2);
  };
  p.dg = [step](const double*, double* d) {
    for (int k = 0; k < 200; ++k) {
      d[2 * k] = std::cos(step * (k + 1));
      d[2 * k + 1] = std::sin(step * (k + 1));
    }
  };
  const double h = std::sqrt(0.5);
  p.fstar = 2 * (2 - h) * (2 - h);
  for (const MethodCase& m : kMethods) {
    SCOPED_TRACE(m.name);
    kepdrv::Options room;
    room.iprm[5] = 30;    // NGMAX
    room.iprm[14] = 2000; // NSTORE
    room.nrwk = 8000;
    room.nriwk = 1000;
    const RunOutcome o = Solve(p, m.method, false, 1, room);
    ASSERT_TRUE(o.r.finished);
    EXPECT_EQ(o.r.status, 0);
    EXPECT_NEAR(p.f(o.x.data()), p.fstar, 5e-3 * p.fstar);
    EXPECT_LE(contest::maxConstraint(p, o.x.data()), o.r.rprm[1] + 1e-5);
    // The face k = 25 carries the multiplier 2 * (2 - h) * sqrt(2) (its
    // gradient has unit length); neighbours may share it.
    double sum = 0;
    for (double l : o.lambda) sum += l;
    EXPECT_NEAR(sum, 2 * (2 - h) * std::sqrt(2.0), 0.05 * 3.66);
    double weight = 0;
    EXPECT_LT(contest::stationarityResidual(p, o.x, o.lambda, weight), m.stationarity);
    EXPECT_GT(weight, 0.05);
  }
}

// The combined entry allkep_ with METHOD below 4 is kep_: the same run to the
// last bit.
TEST(ConProblems, ThroughTheCombinedEntry) {
  const ConProblem p = contest::rosenSuzuki();
  for (const MethodCase& m : kMethods) {
    SCOPED_TRACE(m.name);
    kepdrv::Options o;
    o.allkep = true;
    const RunOutcome a = Solve(p, m.method, false), b = Solve(p, m.method, false, 1, o);
    ASSERT_TRUE(b.r.finished);
    EXPECT_EQ(a.r.x, b.r.x);
    EXPECT_EQ(a.lambda, b.lambda);
    EXPECT_EQ(a.r.evaluations, b.r.evaluations);
  }
}

// Parameters that change the methods' paths still lead to the optimum:
// nearly active constraints retained (IGMAX), push-off of active constraints
// (THETA0), no scaling (ISCAL < 0), a tighter tolerance band (CT, CTMIN),
// one-sided sequential convergence (ITRMST), shorter move limits (RMVLMZ).
TEST(ConProblems, ParametersThatChangeThePath) {
  struct Case {
    const char* what;
    int rslot, islot; // 1-based slots, 0: none
    double rvalue;
    int ivalue;
  };
  const Case cases[] = {{"IGMAX 1", 0, 7, 0, 1},        {"THETA0 1", 14, 0, 1.0, 0},
                        {"ISCAL -1", 0, 2, 0, -1},      {"CT -0.1", 1, 0, -0.1, 0},
                        {"CTMIN 0.0005", 2, 0, 5e-4, 0}, {"ITRMST 4", 0, 9, 0, 4},
                        {"RMVLMZ 0.1", 11, 0, 0.1, 0}};
  const ConProblem p = contest::rosenSuzuki();
  for (const Case& c : cases)
    for (const MethodCase& m : kMethods) {
      SCOPED_TRACE(std::string(c.what) + " " + m.name);
      kepdrv::Options o;
      if (c.rslot) o.rprm[c.rslot - 1] = static_cast<kepdrv::real>(c.rvalue);
      if (c.islot) o.iprm[c.islot - 1] = c.ivalue;
      const RunOutcome r = Solve(p, m.method, false, 1, o);
      ASSERT_TRUE(r.r.finished);
      EXPECT_EQ(r.r.status, 0);
      EXPECT_NEAR(p.f(r.x.data()), p.fstar, 5e-3 * std::fabs(p.fstar));
      EXPECT_LE(contest::maxConstraint(p, r.x.data()), r.r.rprm[1] + 1e-5);
    }
}

// SQP with CTMIN below its sub-problem's tolerance of 0.0005: a violation
// just above CTMIN must not pass as satisfied in the sub-problem (a null
// step, "convergence" at a design that violates CTMIN); every run ends
// feasible within that CTMIN, at the optimum. With CTMIN 1e-4 the beam of
// five segments ended 2.6e-4 outside its deflection bound, HS71 3.4e-4
// outside its equality.
TEST(ConProblems, SqpFeasibleWithinCtminBelowItsSubproblemTolerance) {
  const ConProblem set[] = {contest::rosenSuzuki(), contest::hs35(),      contest::hs71(),
                            contest::hs76(),       contest::threeBarTruss(),
                            contest::cantilever(5, 65419.66)};
  for (const ConProblem& p : set)
    for (double ctmin : {1e-4, 5e-5}) {
      SCOPED_TRACE(p.name + " CTMIN " + std::to_string(ctmin));
      kepdrv::Options o;
      o.rprm[1] = static_cast<kepdrv::real>(ctmin);
      o.rprm[0] = static_cast<kepdrv::real>(-0.01);
      const RunOutcome r = Solve(p, 3, false, 1, o);
      ASSERT_TRUE(r.r.finished);
      EXPECT_EQ(r.r.status, 0);
      EXPECT_NEAR(p.f(r.x.data()), p.fstar, 1e-3 * std::fmax(1.0, std::fabs(p.fstar)));
      EXPECT_LE(contest::maxConstraint(p, r.x.data()), ctmin + 1e-9);
    }
}

// The iteration number the dispatch publishes: -1 on calls that complete no
// iteration, the final count on the last call, and never decreasing.
TEST(ConProblems, IterationNumberProgress) {
  for (const MethodCase& m : kMethods) {
    SCOPED_TRACE(m.name);
    const RunOutcome o = Solve(contest::rosenSuzuki(), m.method, false);
    ASSERT_TRUE(o.r.finished);
    int last = -1;
    for (size_t k = 0; k + 1 < o.r.iprmTrace.size(); ++k) {
      const int v = o.r.iprmTrace[k];
      EXPECT_GE(v, -1);
      if (v >= 0) {
        EXPECT_EQ(v, last + 1) << "call " << k;
        last = v;
      }
    }
    EXPECT_EQ(o.r.iprmTrace.back(), last + 1);
  }
}

} // namespace
