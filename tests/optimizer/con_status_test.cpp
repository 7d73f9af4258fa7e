// How constrained runs end: the statuses IPRM(18) (5: a violated constraint
// with a zero gradient, 3: more active constraints than the storage holds),
// the design a failed or stalled run ends at (always an evaluated one), and
// the ends without a status (null QP step, no change of the linear program,
// an infeasible problem).
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "con_driver.h"

namespace {

using contest::ConProblem;

const int kMethods[] = {0, 2, 3};

std::string Name(int method) { return method == 0 ? "MFD" : method == 2 ? "SLP" : "SQP"; }

// (x1 - 2)^2 + (x2 - 1)^2 with x1 + x2 <= 2 and a second constraint of
// constant value C2 (zero gradient).
ConProblem ConstantSecond(double c2) {
  ConProblem p;
  p.name = "constant-second";
  p.ndv = 2;
  p.ncon = 2;
  p.x0 = {0, 0};
  p.xl = {-10, -10};
  p.xu = {10, 10};
  p.f = [](const double* x) { return (x[0] - 2) * (x[0] - 2) + (x[1] - 1) * (x[1] - 1); };
  p.g = [c2](const double* x, double* g) {
    g[0] = x[0] + x[1] - 2;
    g[1] = c2;
  };
  p.df = [](const double* x, double* d) {
    d[0] = 2 * (x[0] - 2);
    d[1] = 2 * (x[1] - 1);
  };
  p.dg = [](const double*, double* d) {
    d[0] = d[1] = 1;
    d[2] = d[3] = 0;
  };
  p.fstar = 0.5;
  return p;
}

kepdrv::Result Solve(const ConProblem& p, int method, int iprint = 0, int nstore = 0,
                     int nrwk = 0, int nriwk = 0) {
  kepdrv::Options o;
  o.nrwk = nrwk;
  o.nriwk = nriwk;
  o.method = method;
  o.iprint = iprint;
  o.iprm[0] = 1;
  o.iprm[14] = nstore;
  o.listingUnit = iprint > 0 ? 31 : 0;
  return kepdrv::Run(contest::toDriver(p), o);
}

// X, OBJ and G returned together belong to one evaluated design.
void ExpectEvaluatedDesign(const ConProblem& p, const kepdrv::Result& r) {
  std::vector<double> x(r.x.begin(), r.x.end()), g(static_cast<size_t>(p.ncon));
  p.g(x.data(), g.data());
  const double tol = kepdrv::Tol(1e-5, 1e-12);
  EXPECT_NEAR(r.obj, p.f(x.data()), tol * std::fmax(1.0, std::fabs(r.obj)));
  for (int j = 0; j < p.ncon; ++j) EXPECT_NEAR(r.g[j], g[j], tol * std::fmax(1.0, std::fabs(g[j])));
}

TEST(ConStatus, ViolatedConstraintWithZeroGradient) {
  const ConProblem p = ConstantSecond(0.5);
  for (int m : kMethods) {
    SCOPED_TRACE(Name(m));
    const kepdrv::Result r = Solve(p, m, 1);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, 5);
    // Nothing better was found than the start: the run ends there.
    EXPECT_EQ(r.x[0], 0);
    EXPECT_EQ(r.x[1], 0);
    ExpectEvaluatedDesign(p, r);
    EXPECT_NE(r.listing.find("CAUTION: AN ERROR MESSAGE WAS GENERATED"), std::string::npos);
    if (m == 0) {
      EXPECT_NE(r.listing.find("  THE GRADIENT OF CONSTRAINT NUMBER         2 IS ZERO\n"
                               "  CONSTRAINT IS REMOVED FROM THE ACTIVE SET\n"
                               "  ** THIS IS A VIOLATED CONSTRAINT\n"),
                std::string::npos);
      EXPECT_NE(r.listing.find("**** ONE OR MORE VIOLATED CONSTRAINTS HAS A ZERO GRADIENT ****\n"
                               "                     NO PROGRESS IS POSSIBLE\n"
                               "                     OPTIMIZATION TERMINATED\n"),
                std::string::npos);
    }
  }
}

// An active (satisfied) constraint with a zero gradient leaves the active set
// silently and the run goes on to the optimum of the rest (which sequential
// linear programming only approaches: it zigzags along x1 + x2 = 2).
TEST(ConStatus, ActiveConstraintWithZeroGradientIsDropped) {
  const ConProblem p = ConstantSecond(0.0);
  for (int m : kMethods) {
    SCOPED_TRACE(Name(m));
    const kepdrv::Result r = Solve(p, m);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, 0);
    std::vector<double> x(r.x.begin(), r.x.end());
    EXPECT_NEAR(p.f(x.data()), 0.5, m == 2 ? 2e-2 : 5e-3);
  }
}

// The constraint-gradient block cut by the caller (NSTORE = IPRM(15)): with
// room for no column the run stops at the first active constraint; with one
// column it goes on with a cut list. Either way the status is 3 and the
// design is an evaluated one.
TEST(ConStatus, TooLittleStorageForTheActiveSet) {
  const ConProblem p = contest::rosenSuzuki();
  struct Case {
    int method, nstore;
    const char* line; // expected in the listing ("" for none)
  };
  const Case cases[] = {{0, 10, "  ***** OPTIMIZATION CANNOT CONTINUE\n"},
                        {0, 20, "  ***** OPTIMIZATION WILL CONTINUE BUT MAY NOT BE RELIABLE\n"},
                        {2, 20, ""},
                        {3, 20, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.method) + " NSTORE " + std::to_string(c.nstore));
    const kepdrv::Result r = Solve(p, c.method, 1, c.nstore);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, 3);
    ExpectEvaluatedDesign(p, r);
    if (*c.line) {
      EXPECT_NE(r.listing.find("  ***** THE NUMBER OF ACTIVE/VIOLATED\n"
                               "        CONSTRAINTS EXCEEDS AVAILABLE STORAGE\n"),
                std::string::npos);
      EXPECT_NE(r.listing.find(c.line), std::string::npos);
    }
  }
}

// The smallest storage the query reports: the constraint-gradient block
// holds only a few of the retained gradients. The run may end early
// (status 3), but every design it returns is evaluated as returned: no
// gradient the caller writes may land on the engine's saved values.
TEST(ConStatus, MinimumStorage) {
  const ConProblem p = contest::cantilever(10, 64244.29);
  for (int m : kMethods) {
    SCOPED_TRACE(Name(m));
    int ndv = p.ndv, ncon = p.ncon, method = m, zero = 0, wkmin = 0, wkdes = 0, wkmax = 0,
        niwk = 0, nstore = 0, ngmax = 0, maxint = 0, spare = 0, flag = 0;
    std::vector<kepdrv::real> xl(p.xl.begin(), p.xl.end()), xu(p.xu.begin(), p.xu.end());
    kepstr_(&ndv, &ncon, &method, &zero, &wkmin, &wkdes, &wkmax, &niwk, &nstore, &ngmax, xl.data(),
            xu.data(), &maxint, &spare, &flag);
    ASSERT_LT(wkmin, wkdes);
    const kepdrv::Result r = Solve(p, m, 0, 0, wkmin, niwk);
    ASSERT_TRUE(r.finished);
    EXPECT_TRUE(r.status == 0 || r.status == 3) << r.status;
    ExpectEvaluatedDesign(p, r);
  }
}

// Sequential linear programming on min -x with x far below its bound: each
// step ends at the upper move limit, 0.4*max(1, x) at first, twice that
// after two consecutive hits, three times from then on.
TEST(ConStatus, SlpMoveLimitsWidenAfterRepeatedHits) {
  ConProblem p;
  p.name = "ramp";
  p.ndv = 1;
  p.ncon = 1;
  p.x0 = {1};
  p.xl = {0};
  p.xu = {1e4};
  p.f = [](const double* x) { return -x[0]; };
  p.g = [](const double* x, double* g) { g[0] = x[0] / 1e4 - 1; };
  p.df = [](const double*, double* d) { d[0] = -1; };
  p.dg = [](const double*, double* d) { d[0] = 1e-4; };
  kepdrv::Problem d = contest::toDriver(p);
  std::vector<double> seen;
  const auto eval = d.eval;
  d.eval = [&seen, eval](const kepdrv::Vec& x, kepdrv::Vec& g) {
    seen.push_back(x[0]);
    return eval(x, g);
  };
  kepdrv::Options o;
  o.method = 2;
  o.iprm[0] = 1;
  o.iprm[7] = 5; // JTMAX
  const kepdrv::Result r = kepdrv::Run(d, o);
  ASSERT_TRUE(r.finished);
  const double expected[] = {1, 1.4, 1.4 + 0.56 * 2, 2.52 + 1.008 * 3, 5.544 + 2.2176 * 3,
                             12.1968 + 4.87872 * 3};
  ASSERT_EQ(seen.size(), std::size(expected));
  for (size_t k = 0; k < seen.size(); ++k)
    EXPECT_NEAR(seen[k], expected[k], kepdrv::Tol(1e-5, 1e-10) * expected[k]) << "evaluation " << k;
}

// After five iterations a step that raises the constraint violation is taken
// back half way to the iteration's base design, and the move limit halves.
TEST(ConStatus, SlpBacksUpHalfWay) {
  ConProblem p;
  p.name = "circle";
  p.ndv = 2;
  p.ncon = 1;
  p.x0 = {0.1, 0.1};
  p.xl = {-10, -10};
  p.xu = {10, 10};
  p.f = [](const double* x) { return -x[0] - 2 * x[1]; };
  p.g = [](const double* x, double* g) { g[0] = x[0] * x[0] + x[1] * x[1] - 1; };
  p.df = [](const double*, double* d) {
    d[0] = -1;
    d[1] = -2;
  };
  p.dg = [](const double* x, double* d) {
    d[0] = 2 * x[0];
    d[1] = 2 * x[1];
  };
  kepdrv::Problem d = contest::toDriver(p);
  std::vector<std::array<double, 2>> seen;
  const auto eval = d.eval;
  d.eval = [&seen, eval](const kepdrv::Vec& x, kepdrv::Vec& g) {
    seen.push_back({x[0], x[1]});
    return eval(x, g);
  };
  kepdrv::Options o;
  o.method = 2;
  o.iprint = 3;
  o.iprm[0] = 1;
  o.listingUnit = 43;
  const kepdrv::Result r = kepdrv::Run(d, o);
  ASSERT_TRUE(r.finished);
  const size_t msg = r.listing.find("  CONSTRAINT VIOLATION IS INCREASED.  MOVE HALF WAY\n");
  ASSERT_NE(msg, std::string::npos);
  EXPECT_NE(r.listing.find("RELATIVE MOVE LIMIT = 0.20000", msg), std::string::npos);
  bool halfway = false;
  for (size_t k = 2; k < seen.size() && !halfway; ++k)
    halfway = std::fabs(seen[k][0] - (seen[k - 1][0] + seen[k - 2][0]) / 2) < 1e-6 &&
              std::fabs(seen[k][1] - (seen[k - 1][1] + seen[k - 2][1]) / 2) < 1e-6;
  EXPECT_TRUE(halfway);
  std::vector<double> x(r.x.begin(), r.x.end());
  EXPECT_NEAR(p.f(x.data()), -std::sqrt(5.0), 1e-2);
}

// The working constraint tolerance of feasible directions only moves from
// CT toward zero by quarters and stops at -CTMIN: -0.03, -0.0075, -0.003.
TEST(ConStatus, ConstraintToleranceReduction) {
  for (const ConProblem& p : contest::textbookSet()) {
    SCOPED_TRACE(p.name);
    const kepdrv::Result r = Solve(p, 0, 1);
    const size_t at = r.listing.find("CONSTRAINT TOLERANCE, CT =");
    ASSERT_NE(at, std::string::npos);
    double ct = 0;
    ASSERT_EQ(std::sscanf(r.listing.c_str() + at, "CONSTRAINT TOLERANCE, CT =%lf", &ct), 1);
    EXPECT_TRUE(std::fabs(ct + 0.03) < 1e-7 || std::fabs(ct + 0.0075) < 1e-7 ||
                std::fabs(ct + 0.003) < 1e-7)
        << ct;
  }
}

// A caller whose constraint values are not numbers: every method still ends
// (within the driver's call limit) and touches nothing outside its arrays.
TEST(ConStatus, ConstraintValuesThatAreNotNumbers) {
  ConProblem p = ConstantSecond(std::nan(""));
  p.dg = [](const double*, double* d) {
    d[0] = d[1] = 1;
    d[2] = 1;
    d[3] = -1;
  };
  for (int m : kMethods) {
    SCOPED_TRACE(Name(m));
    const kepdrv::Result r = Solve(p, m);
    EXPECT_TRUE(r.finished);
  }
}

// A start at the optimum: the quadratic sub-problem's step is null and the
// run ends at the evaluated start, not at start + step.
TEST(ConStatus, SqpNullStepEndsAtTheBaseDesign) {
  ConProblem p = contest::hs35();
  p.x0 = p.xstar;
  const kepdrv::Result r = Solve(p, 3, 2);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.status, 0);
  for (int i = 0; i < p.ndv; ++i) EXPECT_EQ(r.x[i], static_cast<kepdrv::real>(p.x0[i]));
  EXPECT_EQ(r.evaluations, 1);
  ExpectEvaluatedDesign(p, r);
  EXPECT_NE(r.listing.find("  Q.P. SUB-PROBLEM GAVE NULL SEARCH DIRECTION.  CONVERGENCE ASSUMED.\n"),
            std::string::npos);
  EXPECT_NE(r.listing.find("  MAXIMUM S-VECTOR COMPONENT ="), std::string::npos);
}

// A linear program that leaves every variable where it is ends the run at
// the evaluated design, with no evaluation of the (same) solution.
TEST(ConStatus, SlpWithoutChangeEndsAtTheEvaluatedDesign) {
  ConProblem p;
  p.name = "corner";
  p.ndv = 2;
  p.ncon = 1;
  p.x0 = {1, 1};
  p.xl = {1, 1};
  p.xu = {5, 5};
  p.f = [](const double* x) { return x[0] + x[1]; };
  p.g = [](const double* x, double* g) { g[0] = x[0] - 4; };
  p.df = [](const double*, double* d) { d[0] = d[1] = 1; };
  p.dg = [](const double*, double* d) {
    d[0] = 1;
    d[1] = 0;
  };
  const kepdrv::Result r = Solve(p, 2, 1);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.x[0], 1);
  EXPECT_EQ(r.x[1], 1);
  EXPECT_EQ(r.evaluations, 1);
  ExpectEvaluatedDesign(p, r);
  EXPECT_NE(r.listing.find("  SUB-PROBLEM PRODUCED NO CHANGE\n"), std::string::npos);
}

// x1 <= -1 and x1 >= 1 cannot both hold: no status, the reports say so.
TEST(ConStatus, InfeasibleProblem) {
  ConProblem p;
  p.name = "infeasible";
  p.ndv = 2;
  p.ncon = 2;
  p.x0 = {0, 0};
  p.xl = {-10, -10};
  p.xu = {10, 10};
  p.f = [](const double* x) { return x[0] * x[0] + x[1] * x[1]; };
  p.g = [](const double* x, double* g) {
    g[0] = x[0] + 1;
    g[1] = 1 - x[0];
  };
  p.df = [](const double* x, double* d) {
    d[0] = 2 * x[0];
    d[1] = 2 * x[1];
  };
  p.dg = [](const double*, double* d) {
    d[0] = 1;
    d[1] = 0;
    d[2] = -1;
    d[3] = 0;
  };
  struct Case {
    int method;
    const char* line;
  };
  const Case cases[] = {{0, "ITERATIONS FAILED TO PRODUCE A FEASIBLE DESIGN\n  OPTIMIZATION TERMINATED\n"},
                        {3, "   * * * THE FINAL DESIGN VIOLATES CONSTRAINTS\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.method));
    const kepdrv::Result r = Solve(p, c.method, 1);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.listing.find(c.line), std::string::npos);
    ExpectEvaluatedDesign(p, r);
    if (c.method == 0) {
      EXPECT_LE(r.lastIteration, 21);
    }
  }
}

// METHOD values other than 2 and 3 run feasible directions when IPRINT = 0
// leaves them uncorrected.
TEST(ConStatus, UncorrectedMethodRunsFeasibleDirections) {
  ConProblem p = contest::rosenSuzuki();
  // The storage query knows only METHOD 0 to 4, and the layout of METHOD 7
  // is that of the sequential methods: size the arrays as for METHOD 3.
  int ndv = p.ndv, ncon = p.ncon, method = 0, zero = 0, wkmin = 0, wkdes = 0, wkmax = 0, niwk = 0,
      nstore = 0, ngmax = 0, maxint = 0, spare = 0, flag = 0;
  method = 3;
  std::vector<kepdrv::real> xl(p.xl.begin(), p.xl.end()), xu(p.xu.begin(), p.xu.end());
  kepstr_(&ndv, &ncon, &method, &zero, &wkmin, &wkdes, &wkmax, &niwk, &nstore, &ngmax, xl.data(),
          xu.data(), &maxint, &spare, &flag);
  const kepdrv::Result a = Solve(p, 0), b = Solve(p, 7, 0, 0, wkdes, niwk);
  ASSERT_TRUE(a.finished && b.finished);
  EXPECT_EQ(b.method, 7);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.evaluations, b.evaluations);
}

// More violated constraints than variables: the exterior-penalty search
// compares penalized values, but every design keeps its own objective. The
// listing at IPRINT 2 shows each iteration's objective and design.
TEST(ConStatus, PenaltyDirectionKeepsTheTrueObjective) {
  ConProblem p = contest::threeBarTruss();
  p.x0 = {0.2, 0.2};
  std::vector<double> g(3);
  p.g(p.x0.data(), g.data());
  ASSERT_GT(std::fmin(g[0], std::fmin(g[1], g[2])), 0.003); // three violated, two variables
  const kepdrv::Result r = Solve(p, 0, 2);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.status, 0);
  ExpectEvaluatedDesign(p, r);
  int iterations = 0;
  for (size_t at = r.listing.find("-- ITERATION"); at != std::string::npos;
       at = r.listing.find("-- ITERATION", at + 1)) {
    const size_t o = r.listing.find("OBJ =", at), v = r.listing.find("1)", o);
    ASSERT_NE(v, std::string::npos);
    double obj = 0, x[2] = {0, 0};
    ASSERT_EQ(std::sscanf(r.listing.c_str() + o, "OBJ =%lf", &obj), 1);
    ASSERT_EQ(std::sscanf(r.listing.c_str() + v, "1) %lf %lf", &x[0], &x[1]), 2);
    EXPECT_NEAR(obj, p.f(x), 1e-4 * p.f(x)) << "iteration " << iterations + 1;
    ++iterations;
  }
  EXPECT_GT(iterations, 2);
}

} // namespace
