// The approximation methods of reliability analysis run by Jobexec on
// studies the tests store, analysed by a compiled program: the mean value
// method exact on linear responses, its known first-order error on a
// product beside the approximate sampling methods that remove it. (A
// design no surface can be fitted for: random_evaluation_test.cpp.)
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "execution/jobexec_fixture.h"
#include "execution/random_study_fixture.h"
#include "results/CRDOE.h"
#include "results/FetchRecord.h"

namespace {

using namespace exectest;

double Phi(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

// The standard normal quantile of 0.1.
constexpr double kZ10 = 1.2815515655446004;

// An experiment task over the means of X0 ~ N(m0, sd0) and X1 ~ N(m1, sd1),
// the means on the 3 x 3 grid of [lo0, hi0] x [lo1, hi1].
RandomStudy Grid(double lo0, double hi0, double sd0, double lo1, double hi1, double sd1,
                 const std::string& terms, std::vector<RandRespSpec> resps, int method,
                 int system = kRandSeriesPOF, int samples = 1) {
  RandomStudy s;
  s.type = kDOETask;
  s.vars = {{0, true, {lo0, sd0}, lo0, hi0}, {0, true, {lo1, sd1}, lo1, hi1}};
  s.resps = resps;
  s.terms = terms;
  s.method = method;
  s.system = system;
  s.samples = samples;
  return s;
}

class ApproxRuns : public JobexecRun {
protected:
  void Store(int task, const RandomStudy& s) {
    Open();
    StoreRandomStudy(GetPOD(), task, s);
    CloseDatabase();
  }
  morvtest::ProgramRun Run(int task) {
    return Jobexec({"-d", "study", "-t", std::to_string(task), "-m"});
  }
  // Stores the study as task and runs it, which must complete.
  ::testing::AssertionResult Completes(int task, const RandomStudy& s) {
    Store(task, s);
    const auto run = Run(task);
    if (run.Exit() != 0)
      return ::testing::AssertionFailure() << "exit " << run.Exit() << "\n" << run.err << Log();
    if (Result(task).RunStatus != kRunCompleted)
      return ::testing::AssertionFailure() << "run status " << Result(task).RunStatus << Log();
    return ::testing::AssertionSuccess();
  }
  // The design points an experiment task stored, in its order.
  std::vector<int> Points(int task) {
    const std::optional<CRDOE> s = results::Find<CRDOE>(Open(), {task, 0, 0});
    EXPECT_TRUE(s.has_value());
    std::valarray<int> v;
    if (s)
      s->GetDOEPoints(v);
    return std::vector<int>(std::begin(v), std::end(v));
  }
  struct Point {
    std::valarray<double> dv, resp;
  };
  Point Stored(int task, int id) {
    Point p;
    const CDPoint d = Design(task, id);
    d.GetIndDV(p.dv);
    d.GetIndResp(p.resp);
    return p;
  }
  // The one stored point of the experiment at means (m0, m1).
  std::optional<Point> At(int task, double m0, double m1) {
    std::optional<Point> found;
    int count = 0;
    for (int id : Points(task)) {
      const Point p = Stored(task, id);
      if (p.dv.size() == 2 && p.dv[0] == m0 && p.dv[1] == m1) {
        found = p;
        ++count;
      }
    }
    EXPECT_EQ(count, 1) << "points at (" << m0 << ", " << m1 << ")";
    return count == 1 ? found : std::nullopt;
  }
};

// Linear responses of normal variables: the first-order statistics are
// exact at every point of the grid. Entries: 0 the system probability, then
// mean, standard deviation, probability of failure per random response.
TEST_F(ApproxRuns, MeanValueIsExactOnLinearResponses) {
  using Expect = std::function<std::vector<double>(double, double)>;
  struct Case {
    const char* what;
    RandomStudy study;
    Expect expect;
  };
  const double r2 = std::sqrt(2.0);
  const auto two = [](bool parallel) {
    return [parallel](double m0, double m1) {
      const double p0 = Phi(4.0 - kZ10 - m0), p1 = Phi(2.0 - kZ10 - m1);
      const double system =
          parallel ? p0 * p1 : std::fmin(p0 + p1, std::fmax(std::fmax(p0, p1), 1 - (1 - p0) * (1 - p1)));
      return std::vector<double>{system, m0, 1.0, p0, m1, 1.0, p1};
    };
  };
  const std::vector<RandRespSpec> tenPercent = {{kLowerSide, 4.0 - kZ10}, {kLowerSide, 2.0 - kZ10}};
  const Case cases[] = {
      {"r = x0 - x1 >= 0", Grid(3, 5, 1, 1, 3, 1, "d", {{kLowerSide, 0.0}}, 2),
       [r2](double m0, double m1) {
         const double p = Phi(-(m0 - m1) / r2);
         return std::vector<double>{p, m0 - m1, r2, p};
       }},
      {"two responses in series", Grid(3, 5, 1, 1, 3, 1, "x0,x1", tenPercent, 2), two(false)},
      {"two responses in parallel",
       Grid(3, 5, 1, 1, 3, 1, "x0,x1", tenPercent, 2, kRandParallelPOF), two(true)},
      {"a response no variable moves", Grid(3, 5, 1, 1, 3, 1, "c", {{kLowerSide, 0.0}}, 2),
       [](double, double) { return std::vector<double>{0.0, 7.0, 1e-12, 0.0}; }},
  };
  int task = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Completes(++task, c.study));
    const std::vector<int> ids = Points(task);
    ASSERT_EQ(ids.size(), 9u);
    std::vector<std::pair<double, double>> grid;
    for (int id : ids) {
      const Point p = Stored(task, id);
      ASSERT_EQ(p.dv.size(), 2u);
      grid.emplace_back(p.dv[0], p.dv[1]);
      const std::vector<double> want = c.expect(p.dv[0], p.dv[1]);
      ASSERT_EQ(p.resp.size(), want.size()) << "point " << id;
      for (std::size_t e = 0; e < want.size(); ++e)
        EXPECT_NEAR(p.resp[e], want[e], 1e-9) << "point " << id << " entry " << e;
    }
    std::sort(grid.begin(), grid.end());
    for (std::size_t k = 0; k < 9; ++k)
      EXPECT_EQ(grid[k], std::make_pair(3.0 + double(k / 3), 1.0 + double(k % 3))) << k;
  }
  // At the grid's centre both responses fail with 0.1: the systems.
  for (int t : {2, 3}) {
    const std::optional<Point> p = At(t, 4.0, 2.0);
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->resp[0], t == 2 ? 0.19 : 0.01, 1e-12) << "task " << t;
  }
}

// r = x0 x1 at the grid's centre (4, 3): the mean value method gives the
// first-order standard deviation sqrt(m1^2 sd0^2 + m0^2 sd1^2), not the
// exact one, which adds sd0^2 sd1^2; sampling the fitted surface (the full
// quadratic holds x0 x1 exactly) reaches the exact value. Every method keeps
// the mean entry at the value analysed at the means.
//
// With standard deviations 0.4 and 0.3 the two values lie 11 standard
// errors of a Monte Carlo estimate apart only at 10^7 samples, which takes
// minutes here (each sample inverts the laws); the sampling methods are
// shown on standard deviations 2 and 2, where 20000 samples put them 10.7
// standard errors apart. The standard error of a sampled standard
// deviation is sd sqrt((kurtosis - 1) / (4 n)), the kurtosis of the product
// computed from the normal moments.
TEST_F(ApproxRuns, ProductFirstOrderAgainstSampledSurface) {
  struct Case {
    const char* what;
    double sd0, sd1;
    int method, samples;
    double kurtosis;
  };
  const Case cases[] = {
      {"mean value, 0.4 and 0.3", 0.4, 0.3, 2, 1, 3.0595529813618465},
      {"mean value, 2 and 2", 2, 2, 2, 1, 4.5410225921522},
      {"approximate Monte Carlo, 2 and 2", 2, 2, 3, 20000, 4.5410225921522},
      {"approximate Latin hypercube, 2 and 2", 2, 2, 4, 20000, 4.5410225921522},
  };
  int task = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double v0 = c.sd0 * c.sd0, v1 = c.sd1 * c.sd1;
    const double firstOrder = std::sqrt(9 * v0 + 16 * v1);
    const double exact = std::sqrt(9 * v0 + 16 * v1 + v0 * v1);
    ASSERT_TRUE(Completes(++task, Grid(3, 5, c.sd0, 2, 4, c.sd1, "p", {{kLowerSide, 0.0}},
                                       c.method, kRandSeriesPOF, c.samples)));
    const std::optional<Point> p = At(task, 4.0, 3.0);
    ASSERT_TRUE(p.has_value());
    ASSERT_EQ(p->resp.size(), 4u);
    EXPECT_EQ(p->resp[1], 12.0);
    const double sd = p->resp[2];
    if (c.method == 2) {
      EXPECT_NEAR(sd, firstOrder, 1e-8);
      continue;
    }
    const double se = exact * std::sqrt((c.kurtosis - 1) / (4.0 * c.samples));
    EXPECT_NEAR(sd, exact, 4 * se);
    EXPECT_GT(std::fabs(sd - firstOrder), 4 * se);
  }
}

// The parabola g = 5 - x1 - 0.5 (x0 - 0.1)^2 >= 0 with X ~ N(m, 1), at the
// centre (0, 0) of the grid over [-1, 1]^2: the mean value method gives the
// first-order mean 4.995, standard deviation sqrt(1.01) and the probability
// of failure of a normal response with them, Phi(-4.995 / sqrt(1.01)) =
// 3.3e-7 (OpenTURNS' TaylorExpansionMoments gives the same moments; the
// exact probability is 3.0163e-3, FORM's 1.8322e-3).
TEST_F(ApproxRuns, ParabolaFirstOrder) {
  ASSERT_TRUE(Completes(1, Grid(-1, 1, 1, -1, 1, 1, "g", {{kLowerSide, 0.0}}, 2)));
  const std::optional<Point> p = At(1, 0.0, 0.0);
  ASSERT_TRUE(p.has_value());
  ASSERT_EQ(p->resp.size(), 4u);
  const double mean = 4.995, sd = std::sqrt(1.01), pof = Phi(-mean / sd);
  EXPECT_NEAR(p->resp[1], mean, 1e-12);
  EXPECT_NEAR(p->resp[2], sd, 1e-9);
  EXPECT_NEAR(p->resp[3], pof, 1e-9 * pof);
  EXPECT_NEAR(p->resp[0], pof, 1e-9 * pof);
}

} // namespace

namespace {

using namespace exectest;

class ReliabilityBasedRuns : public ApproxRuns {
protected:
  // The stored design whose objective entry is the run's best objective.
  std::valarray<double> BestDesign(int task) {
    const CResult r = Result(task);
    std::valarray<double> best;
    double gap = 1e300;
    for (int id = 0; id < int(r.TotalPoints); ++id) {
      if (!PointExists(task, id))
        continue;
      const Point p = Stored(task, id);
      if (p.resp.size() > 1 && std::fabs(p.resp[1] - r.BestObjective) < gap) {
        gap = std::fabs(p.resp[1] - r.BestObjective);
        best = p.dv;
      }
    }
    return best;
  }
};

// The optimum of ReliabilityBasedStudy(1): m0 = m1 = 7.1213203, objective
// 101.42641; the same with the bound on the probability of failure replaced
// by a linked response, mean - 3 sd >= 10 (first order: the same
// constraint).
TEST_F(ReliabilityBasedRuns, OptimumOfTheMeanValuePass) {
  RandomStudy linked = ReliabilityBasedStudy(1.0);
  linked.resps[1].pofUpper = 0.0;
  linked.linked = true;
  linked.linkedLower = 10.0;
  linked.terms = "q,s,c"; // c: the linked response's placeholder
  struct Case {
    const char* what;
    RandomStudy study;
    double tol; // of each mean (their sum always within 1e-3 relative)
  };
  // Sequential linear programming analyses the design with its gradient's
  // points in one batch (no warm-up) and stops on the flat valley of the
  // objective along the bound: its means are looser, their sum is not.
  RandomStudy batched = ReliabilityBasedStudy(1.0);
  batched.consMethod = kOptSLP;
  const Case cases[] = {
      {"probability of failure at most Phi(-3)", ReliabilityBasedStudy(1.0), 1e-3},
      {"mean - 3 sd at least 10", linked, 1e-3},
      {"sequential linear programming", batched, 1e-2}};
  const double m = ReliabilityBasedOptimum(1.0);
  int task = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Completes(++task, c.study));
    const CResult r = Result(task);
    EXPECT_NEAR(r.BestObjective, 2 * m * m, 1e-3 * 2 * m * m) << Log();
    const std::valarray<double> x = BestDesign(task);
    ASSERT_EQ(x.size(), 2u);
    EXPECT_NEAR(x[0], m, c.tol * m);
    EXPECT_NEAR(x[1], m, c.tol * m);
    EXPECT_NEAR(x[0] + x[1], 2 * m, 1e-3 * 2 * m);
  }
}

} // namespace
