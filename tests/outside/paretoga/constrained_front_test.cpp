// A constrained front known exactly: f1 = x^2, f2 = (x - 2)^2 with x in
// [-5, 5] and the constraint x >= 1 (as 1 - x <= 0), whose front is x in
// [1, 2]. Run by Jobexec with a continuous x, an integer x (front {1, 2}),
// the second objective maximized as -(x - 2)^2 (the same front), and an
// analysis that fails for 1.3 < x < 1.7 (never on a front).
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "nsga_fixture.h"

namespace {

using namespace nsgatest;

constexpr double kNear = 0.01;

struct ConstrainedCase {
  const char* what;
  const char* word;
  bool integer;
  int secondGoal;
  bool batched;                 // the failing analysis runs a design at a time
  double gapLow, gapHigh;       // no front member in (gapLow, gapHigh)
  std::set<double> exactFront;  // for an integer x: the front's values
};

NSGATask TaskOf(const ConstrainedCase& c) {
  NSGATask s;
  s.word = c.word;
  s.n = 1;
  s.lower = -5.0;
  s.upper = 5.0;
  s.integer = c.integer;
  s.goals = {kGoalMinimize, c.secondGoal};
  s.constrained = true;
  s.P = 20;
  s.maxIter = c.batched ? 40 : 20;
  s.batched = c.batched;
  return s;
}

class ConstrainedFront : public NSGARuns {};

TEST_F(ConstrainedFront, KnownFrontsAndFailingRegion) {
  const ConstrainedCase cases[] = {
      {"continuous x", "parabolas", false, kGoalMinimize, true, 0, 0, {}},
      {"integer x", "parabolas", true, kGoalMinimize, true, 0, 0, {1.0, 2.0}},
      {"second objective maximized", "mirror", false, kGoalMaximize, true, 0, 0, {}},
      {"analysis failing for 1.3 < x < 1.7", "gap", false, kGoalMinimize, false, 1.3, 1.7, {}},
  };
  int task = 1;
  for (const ConstrainedCase& c : cases) {
    SCOPED_TRACE(c.what);
    const NSGATask s = TaskOf(c);
    const morvtest::ProgramRun run = Run(task, s);
    ASSERT_EQ(run.Exit(), 0) << run.err;
    ExpectInvariants(task, s);
    for (int g = 0; g < s.maxIter; ++g)
      for (const Member& m : FrontOf(task, g, s))
        EXPECT_FALSE(m.x[0] > c.gapLow && m.x[0] < c.gapHigh)
            << "generation " << g << ": point " << m.point << " at x " << m.x[0];
    const Front last = FrontOf(task, s.maxIter - 1, s);
    std::set<double> values;
    double lowest = 1e30, highest = -1e30;
    for (const Member& m : last) {
      const double x = m.x[0];
      EXPECT_LE(m.g, s.tol) << "point " << m.point << " infeasible";
      EXPECT_GE(x, 1.0 - kNear) << "point " << m.point;
      EXPECT_LE(x, 2.0 + kNear) << "point " << m.point;
      EXPECT_NEAR(m.g, 1.0 - x, 1e-12) << "point " << m.point;
      // The objectives as the run ranked them agree with the design.
      EXPECT_DOUBLE_EQ(m.f[0], x * x) << "point " << m.point;
      EXPECT_DOUBLE_EQ(m.f[1], (x - 2.0) * (x - 2.0)) << "point " << m.point;
      values.insert(x);
      lowest = std::min(lowest, x);
      highest = std::max(highest, x);
    }
    if (!c.exactFront.empty()) {
      EXPECT_EQ(values, c.exactFront);
    } else {
      // The front spreads over the whole segment.
      EXPECT_LE(lowest, 1.0 + 0.05);
      EXPECT_GE(highest, 2.0 - 0.05);
      EXPECT_GE(last.size(), 10u);
    }
    ++task;
  }
}

} // namespace
