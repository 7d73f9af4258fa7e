// Mixed discrete gradient tasks run by Jobexec as a user runs them: the
// continuous run, then the branch and bound over sub-tasks, must reach the
// discrete optimum that enumerating the discrete values finds, and leave it
// named in the task's result (BestSubTask, DiscreteSolution), with run
// status 2 and exit status 0.
//
// The problem is MixedQuadratic (discrete_fixture.h). The large-scale
// method moves the discrete variables onto set members itself, so its
// continuous run already ends discrete and needs no sub-task.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/backends_fixture.h"
#include "discrete_fixture.h"
#include "results/CIter.h"
#include "session/OpenDatabase.h"
#include "tasks/CTask.h"

namespace {

using namespace dirextest;

// The discrete optimum by enumeration: for every member of x1's set the
// best x2 with x1 + x2 <= c (a ternary search of the convex objective over
// the feasible interval), the best of those.
struct Enumerated {
  double x1 = 0, x2 = 0, f = HUGE_VAL;
};

Enumerated Enumerate(const Problem& p) {
  Enumerated best;
  for (double x1 : p.set) {
    double lo = p.lower[1], hi = std::min(p.upper[1], p.bounds[0] - x1);
    const auto f = [&](double x2) {
      Vec r(2);
      p.analyse({x1, x2}, r);
      return r[0];
    };
    for (int i = 0; i < 200; ++i) {
      const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
      if (f(a) < f(b))
        hi = b;
      else
        lo = a;
    }
    const double x2 = 0.5 * (lo + hi);
    if (f(x2) < best.f)
      best = {x1, x2, f(x2)};
  }
  return best;
}

class DiscreteEndToEnd : public InStudyFolder {
protected:
  // Stores the task as a defined one and runs Jobexec on it; its exit status.
  int RunJobexec(int task, const Problem& p, const Settings& s) {
    StoreDefinedProblem(m_pod, task, p, s);
    CloseDatabase();
    const morvtest::ProgramRun run =
        morvtest::RunIn(m_dir.path(), MORV_JOBEXEC, {"-d", "study", "-t", std::to_string(task)});
    OpenDatabase(m_dir.file("study"));
    m_pod = GetPOD();
    EXPECT_EQ(run.err, "");
    return run.Exit();
  }
};

TEST_F(DiscreteEndToEnd, ReachesTheEnumeratedOptimum) {
  struct Case {
    const char* what;
    int method;
    std::size_t subTasks; // the continuous run's optimum is not discrete: both branches of x1
  };
  const Case cases[] = {
      {"feasible directions", kOptMMFD, 2},
      {"large-scale (discrete variables handled by the optimizer)", kOptMAXKEP, 0},
  };
  const Problem p = MixedQuadratic();
  const Enumerated expected = Enumerate(p);
  // The enumeration itself: x1 = 0.7 and x2 on the constraint.
  ASSERT_EQ(expected.x1, 0.45);
  ASSERT_NEAR(expected.x2, 1.55, 1e-9);
  ASSERT_NEAR(expected.f, 0.505, 1e-9);

  int task = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(RunJobexec(task, p, QuadraticProgram(c.method)), 0);
    const CResult r = Result(task);
    EXPECT_EQ(r.RunStatus, kRunCompleted);
    EXPECT_EQ(r.DiscreteSolution, 1);
    const std::vector<int> children = ChildTasks(m_pod, task);
    EXPECT_EQ(children.size(), c.subTasks);

    // The best discrete design is the result of the named sub-task (the
    // task itself when its own optimum was already discrete).
    const int best = r.BestSubTask;
    ASSERT_GT(best, 0);
    if (c.subTasks > 0) {
      EXPECT_NE(best, task);
    } else {
      EXPECT_EQ(best, task);
    }
    const CResult sub = Result(best);
    EXPECT_EQ(sub.RunStatus, kRunCompleted);
    EXPECT_EQ(sub.DiscreteSolution, 1);
    EXPECT_NEAR(double(sub.BestObjective), expected.f, 1e-3 * expected.f);
    const Vec x = BestDesign(best);
    ASSERT_EQ(x.size(), 2u);
    EXPECT_NEAR(x[0], expected.x1, 1e-12);
    EXPECT_NEAR(x[1], expected.x2, 1e-3);

    // Every sub-task is a child of the task or of another sub-task, with
    // the task's tables, and has run to its end.
    for (int child : children) {
      CTask t(m_pod);
      t.TaskID = child;
      ASSERT_TRUE(t.GetObject());
      EXPECT_EQ(t.ParentTask, task);
      EXPECT_EQ(t.TaskType, kDGOTask);
      EXPECT_EQ(Result(child).RunStatus, kRunCompleted);
    }
    task += 10;
  }
}

} // namespace
