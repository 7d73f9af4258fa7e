// OPTIM as the direct-gradient module drives it: user gradients, the engine's
// own positions in the work arrays, the compacted Lagrange multipliers at the
// end, and the end-of-iteration marker; ScaleDVs round trips.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "Kep.h"
#include "journal/MorvErr.h"
#include "optimizer/con_problems.h"
#include "steer/Steer.h"

namespace {

using contest::ConProblem;
using namespace steer;

struct Outcome {
  std::valarray<double> x, g, WK;
  std::valarray<int> IWK;
  std::vector<int> IPRM;
  double obj = 0;
  std::vector<int> markers; // IPRM(19) after every call
  bool finished = false;
};

// One run to its end, answering INFO 1 with the problem's functions and INFO
// 2 with its analytic gradients. sense 1 maximizes the negated objective, the
// twin of the minimization. direct: call allkep_ itself instead of OPTIM
// (the same conversation, for comparing the arrays).
Outcome Drive(const ConProblem& p, int method, int sense, bool direct = false) {
  int ndv = p.ndv, ncon = p.ncon;
  std::valarray<double> xl(p.xl.data(), p.xl.size()), xu(p.xu.data(), p.xu.size());
  int nrwk = 0, wkmin = 0, wkdes = 0, wkmax = 0, niwk = 0, nstore = 0, ngmax = 0, maxint = 0;
  int spare = 0, flag = 0;
  kepstr_(&ndv, &ncon, &method, &nrwk, &wkmin, &wkdes, &wkmax, &niwk, &nstore, &ngmax, &xl[0],
          &xu[0], &maxint, &spare, &flag);
  EXPECT_EQ(flag, 0);

  Outcome o;
  o.x = std::valarray<double>(p.x0.data(), p.x0.size());
  o.g.resize(std::size_t(std::max(ncon, 1)));
  o.WK.resize(std::size_t(std::max(wkdes, wkmax)));
  o.IWK.resize(std::size_t(niwk));
  o.IPRM.assign(kParamSlots, 0);
  o.IPRM[0] = 1; // the caller supplies gradients
  o.IPRM[5] = ngmax;
  o.IPRM[14] = nstore;
  std::vector<double> RPRM(kParamSlots, 0.0);
  std::valarray<double> dscrt;
  std::valarray<int> idscrt;
  int control[kControlSize] = {ndv, ncon, method, sense, int(o.WK.size()), int(o.IWK.size()), 0};
  const double s = sense ? -1.0 : 1.0;
  int INFO = 0;
  std::vector<double> df(static_cast<std::size_t>(ndv));
  std::vector<double> dg(static_cast<std::size_t>(ndv * std::max(ncon, 1)));
  for (int call = 0; call < 5000; ++call) {
    if (direct) {
      int minmax = sense, nr = int(o.WK.size()), ni = int(o.IWK.size()), m = method, pr = 0;
      double* dd = nullptr;
      int* di = nullptr;
      allkep_(&INFO, &m, &pr, &ndv, &ncon, &o.x[0], &xl[0], &xu[0], &o.obj, &minmax, &o.g[0],
              RPRM.data(), o.IPRM.data(), &o.WK[0], &nr, &o.IWK[0], &ni, dd, di);
    } else {
      ScaleDVs(ndv, o.x, xl, xu, o.IPRM, 1);
      OPTIM(&INFO, control, o.x, xl, xu, o.g, RPRM, o.IPRM, o.WK, o.IWK, &o.obj, dscrt, idscrt);
      ScaleDVs(ndv, o.x, xl, xu, o.IPRM, 0);
    }
    o.markers.push_back(o.IPRM[18]);
    if (INFO == 0) {
      o.finished = true;
      break;
    }
    if (INFO == 1) {
      o.obj = s * p.f(&o.x[0]);
      if (ncon > 0)
        p.g(&o.x[0], &o.g[0]);
    } else if (INFO == 2) {
      p.df(&o.x[0], df.data());
      p.dg(&o.x[0], dg.data());
      for (int i = 0; i < ndv; ++i)
        o.WK[std::size_t(i)] = s * df[std::size_t(i)];
      for (int k = 0; k < o.IPRM[kIprmListed]; ++k) {
        const int j = o.IWK[std::size_t(k)] - 1;
        for (int i = 0; i < ndv; ++i)
          o.WK[std::size_t(ndv * (k + 1) + i)] = dg[std::size_t(j * ndv + i)];
      }
    }
  }
  return o;
}

std::vector<int> Listed(const Outcome& o) {
  std::vector<int> ids;
  for (int k = 0; k < o.IPRM[kIprmListed]; ++k) ids.push_back(o.IWK[std::size_t(k)]);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Largest constraint value at the final design.
double WorstConstraint(const ConProblem& p, const Outcome& o) {
  std::vector<double> g(std::size_t(p.ncon));
  p.g(&o.x[0], g.data());
  return *std::max_element(g.begin(), g.end());
}

TEST(OptimRun, ReachesTheOptimumWithCompactedMultipliers) {
  struct Case {
    ConProblem problem;
    int method;
    int sense;
    // The Lagrange multiplier of each constraint at the optimum (0: the
    // constraint may be listed, as active, with a multiplier near 0).
    std::vector<double> multipliers;
  };
  // Rosen-Suzuki: constraints 1 and 3 active with multipliers 1 and 2. HS71:
  // the product constraint (scaled by 1/25) and the upper half of the
  // equality (scaled by 1/40) active.
  const std::vector<double> rs = {1.0, 0.0, 2.0}, hs = {25 * 0.55229366, 40 * 0.16146856, 0.0};
  const Case cases[] = {
      {contest::rosenSuzuki(), 0, 0, rs},
      {contest::rosenSuzuki(), 0, 1, rs}, // the maximized twin
      {contest::rosenSuzuki(), 2, 0, rs},
      {contest::rosenSuzuki(), 3, 0, rs},
      {contest::hs71(), 0, 0, hs},
      {contest::hs71(), 3, 1, hs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem.name + " method " + std::to_string(c.method) + " sense " +
                 std::to_string(c.sense));
    const Outcome o = Drive(c.problem, c.method, c.sense);
    ASSERT_TRUE(o.finished);
    EXPECT_EQ(o.IPRM[kIprmStatus], 0);
    const double f = c.sense ? -o.obj : o.obj;
    EXPECT_NEAR(f, c.problem.fstar, 5e-3 * std::max(1.0, std::fabs(c.problem.fstar)));
    EXPECT_LE(WorstConstraint(c.problem, o), 3e-3 + 1e-9); // CTMIN, the default
    // The listed constraints, each once, carry their own multipliers; every
    // constraint with a multiplier is listed.
    const std::vector<int> listed = Listed(o);
    EXPECT_TRUE(std::adjacent_find(listed.begin(), listed.end()) == listed.end());
    for (int k = 0; k < o.IPRM[kIprmListed]; ++k) {
      const int j = o.IWK[std::size_t(k)];
      ASSERT_TRUE(j >= 1 && j <= c.problem.ncon) << j;
      const double expected = c.multipliers[std::size_t(j - 1)];
      EXPECT_NEAR(o.WK[std::size_t(k)], expected, 3e-2 * std::max(1.0, expected)) << "constraint " << j;
    }
    for (int j = 1; j <= c.problem.ncon; ++j) {
      if (c.multipliers[std::size_t(j - 1)] > 0) {
        EXPECT_NE(std::find(listed.begin(), listed.end(), j), listed.end()) << j;
      }
    }
  }
}

// Everything but the compacted multipliers is what the engine itself leaves:
// the design, the status, the layout and saved slots in IWK, and WK beyond the
// first NCON words (where the module reads the engine's convergence values).
TEST(OptimRun, LeavesTheEnginesArraysUnchanged) {
  for (int method : {0, 3}) {
    SCOPED_TRACE(method);
    const ConProblem p = contest::rosenSuzuki();
    const Outcome via = Drive(p, method, 0);
    const Outcome direct = Drive(p, method, 0, true);
    ASSERT_TRUE(via.finished && direct.finished);
    for (std::size_t i = 0; i < via.x.size(); ++i) EXPECT_EQ(via.x[i], direct.x[i]);
    EXPECT_EQ(via.obj, direct.obj);
    EXPECT_EQ(via.markers, direct.markers);
    for (std::size_t i = 0; i < via.IWK.size(); ++i) ASSERT_EQ(via.IWK[i], direct.IWK[i]) << i;
    for (std::size_t i = std::size_t(p.ncon); i < via.WK.size(); ++i)
      ASSERT_EQ(via.WK[i], direct.WK[i]) << i;
    for (int k = 0; k < via.IPRM[kIprmListed]; ++k)
      EXPECT_EQ(via.WK[std::size_t(k)], direct.WK[std::size_t(direct.IWK[std::size_t(k)] - 1)]);
    for (int slot = 0; slot < kParamSlots; ++slot) {
      if (slot != kIprmListed) {
        EXPECT_EQ(via.IPRM[std::size_t(slot)], direct.IPRM[std::size_t(slot)]) << slot;
      }
    }
  }
}

// IPRM(19) is -1 after a call that completed no iteration and the number of
// the completed iteration otherwise; the module takes >= 0 as the end of an
// iteration and counts them.
TEST(OptimRun, EndOfIterationMarker) {
  const Outcome o = Drive(contest::rosenSuzuki(), 0, 0);
  ASSERT_TRUE(o.finished);
  std::vector<int> ends;
  for (int m : o.markers) {
    EXPECT_GE(m, -1);
    if (m >= 0) ends.push_back(m);
  }
  EXPECT_LT(ends.size(), o.markers.size()); // most calls are evaluations inside an iteration
  ASSERT_GE(ends.size(), 2u);
  EXPECT_TRUE(std::is_sorted(ends.begin(), ends.end()));
  EXPECT_GE(o.markers.back(), 1); // the last call reports the final iteration count
}

TEST(OptimRun, UnconstrainedAndLargeScaleRunsListNoMultipliers) {
  ConProblem quad;
  quad.name = "quadratic";
  quad.ndv = 2;
  quad.x0 = {3, -2};
  quad.xl = {-10, -10};
  quad.xu = {10, 10};
  quad.f = [](const double* x) { return (x[0] - 1) * (x[0] - 1) + 2 * (x[1] + 0.5) * (x[1] + 0.5); };
  quad.df = [](const double* x, double* d) {
    d[0] = 2 * (x[0] - 1);
    d[1] = 4 * (x[1] + 0.5);
  };
  quad.dg = [](const double*, double*) {};
  quad.g = [](const double*, double*) {};
  const Outcome o = Drive(quad, 0, 0);
  ASSERT_TRUE(o.finished);
  EXPECT_NEAR(o.x[0], 1.0, 1e-3);
  EXPECT_NEAR(o.x[1], -0.5, 1e-3);
  EXPECT_EQ(o.IPRM[kIprmListed], 0);

  const Outcome large = Drive(contest::rosenSuzuki(), 4, 0);
  ASSERT_TRUE(large.finished);
  EXPECT_NEAR(large.obj, -44.0, 0.5);
  EXPECT_EQ(large.IPRM[kIprmListed], 0);
}

TEST(OptimArguments, ArraysShorterThanTheControlAreRefused) {
  struct Case {
    const char* what;
    int slot;  // control slot to enlarge, or -1 to shrink a discrete array
    int value;
  };
  const Case cases[] = {{"NRWK beyond WK", kNRWK, 1000},
                        {"NRIWK beyond IWK", kNRIWK, 1000},
                        {"NDV beyond x", kNDV, 5},
                        {"NCON beyond g", kNCON, 4},
                        {"discrete arrays missing", -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::valarray<double> x(1.0, 4), xl(0.0, 4), xu(2.0, 4), g(0.0, 3), WK(0.0, 100), dscrt;
    std::valarray<int> IWK(0, 100), idscrt;
    std::vector<double> RPRM(kParamSlots, 0.0);
    std::vector<int> IPRM(kParamSlots, 0);
    int control[kControlSize] = {4, 3, 0, 0, 100, 100, 0};
    if (c.slot >= 0) {
      control[c.slot] = c.value;
    } else {
      control[kMethod] = 4;
      IPRM[kIprmDiscrete] = 1;
    }
    int INFO = 0;
    double obj = 0;
    EXPECT_THROW(OPTIM(&INFO, control, x, xl, xu, g, RPRM, IPRM, WK, IWK, &obj, dscrt, idscrt),
                 CInvalidArgument);
    EXPECT_EQ(INFO, 0);
    EXPECT_EQ(x[0], 1.0); // the engine was not called
  }
}

TEST(ScaleDVs, RoundTripsBitForBit) {
  const double values[] = {1.0 / 3.0, -7.25e-300, 6.02e23, -0.0, 5e-324,
                           std::numeric_limits<double>::max()};
  std::valarray<double> x(values, 6), xl = x * 0.5, xu = x * 2.0;
  const std::valarray<double> x0 = x, xl0 = xl, xu0 = xu;
  std::vector<int> IPRM(kParamSlots, 0);
  ScaleDVs(6, x, xl, xu, IPRM, 1);
  ScaleDVs(6, x, xl, xu, IPRM, 0);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(std::signbit(x[i]), std::signbit(x0[i]));
    EXPECT_EQ(x[i], x0[i]);
    EXPECT_EQ(xl[i], xl0[i]);
    EXPECT_EQ(xu[i], xu0[i]);
  }
  EXPECT_THROW(ScaleDVs(6, x, xl, xu, IPRM, 2), CInvalidArgument);
  EXPECT_THROW(ScaleDVs(7, x, xl, xu, IPRM, 1), CInvalidArgument);
}

} // namespace
