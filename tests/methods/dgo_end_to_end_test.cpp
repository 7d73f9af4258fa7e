// Gradient tasks run end to end as the driver loop runs them: the
// dispatcher (Module) steps the direct gradient module, the design
// evaluation (AnalysisGeneral) runs the analysis program for every design it
// asks for and the user's gradient program (Gradients) answers its gradient
// requests. The program is a real one, run in the test's own folder.
#include <string>

#include <gtest/gtest.h>

#include "backends/backends_fixture.h"
#include "problems_fixture.h"
#include "results/CIter.h"
#include "session/OpenDatabase.h"
#include "tasks/CTask.h"

namespace {

using namespace dirextest;

class EndToEnd : public ProgramRuns {};

struct Case {
  const char* what;
  Problem (*problem)();
  const char* name; // the program's name of the problem
  int method, igrad;
};

TEST_F(EndToEnd, KnownOptimaThroughTheDispatcher) {
  const Case cases[] = {
      {"quadratic, feasible directions, forward", Quadratic, "quadratic", kOptMMFD, kGradForward},
      {"quadratic, SLP, central", Quadratic, "quadratic", kOptSLP, kGradCentral},
      {"quadratic, SQP, gradient program", Quadratic, "quadratic", kOptSQP, kGradUser},
      {"quadratic, large-scale, forward", Quadratic, "quadratic", kOptMAXKEP, kGradForward},
      {"Rosen-Suzuki, feasible directions, forward", RosenSuzuki, "rosen", kOptMMFD, kGradForward},
      {"Rosen-Suzuki, SQP, gradient program", RosenSuzuki, "rosen", kOptSQP, kGradUser},
      {"three-bar truss, SLP, forward", ThreeBarTruss, "truss", kOptSLP, kGradForward},
      {"three-bar truss, feasible directions, central", ThreeBarTruss, "truss", kOptMMFD,
       kGradCentral},
  };
  int task = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Settings s = Method(c.method, c.igrad);
    ASSERT_EQ(RunTask(task, c.problem(), s, c.name), kReqFinished);
    ExpectSolved(task, c.problem(), s);
    ++task;
  }
}

// The same through Jobexec, run as a user runs it in the study's folder:
// exit status 0, and the run's records as the loop above leaves them.
TEST_F(EndToEnd, ThroughJobexec) {
  const Case cases[] = {
      {"quadratic, feasible directions, forward", Quadratic, "quadratic", kOptMMFD, kGradForward},
      {"Rosen-Suzuki, SQP, gradient program", RosenSuzuki, "rosen", kOptSQP, kGradUser},
  };
  int task = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings s = Method(c.method, c.igrad);
    Define(task, c.problem(), s, c.name);
    CloseDatabase();
    const morvtest::ProgramRun run = morvtest::RunIn(
        m_dir.path(), MORV_JOBEXEC, {"-d", "study", "-t", std::to_string(task)});
    EXPECT_EQ(run.Exit(), 0) << run.err;
    OpenDatabase(m_dir.file("study"));
    m_pod = GetPOD();
    ExpectSolved(task, c.problem(), s);
    ++task;
  }
}

// A multi-start task with three user starting designs, run by Jobexec: one
// child task per starting design, the parent's points 0 to 2 the analysed
// starting designs and 3 to 5 the children's best designs, the best of them
// the parent's best result.
TEST_F(EndToEnd, MultiStartFromThreeUserPoints) {
  const Problem p = Quadratic();
  Settings s = Method(kOptMMFD, kGradForward);
  Define(1, p, s, "quadratic");
  CTask parent(m_pod);
  parent.TaskID = 1;
  ASSERT_TRUE(parent.GetObject());
  parent.m_DGOControl.MultiPoint = 1;
  parent.NumUserPoints = 3;
  parent.PutObject();
  const Vec starts[] = {{2.0, -1.0}, {-3.0, 4.0}};
  for (int i = 1; i <= 2; ++i) {
    CDPoint point(m_pod);
    point.TaskID = 1;
    point.PointID = i;
    point.SetIndDV(starts[i - 1]);
    point.PutObject();
  }
  CResult counts = Result(1);
  counts.NumPoints = counts.TotalPoints = 3;
  counts.PutObject();
  CloseDatabase();

  const morvtest::ProgramRun run =
      morvtest::RunIn(m_dir.path(), MORV_JOBEXEC, {"-d", "study", "-t", "1"});
  EXPECT_EQ(run.Exit(), 0) << run.err;
  OpenDatabase(m_dir.file("study"));
  m_pod = GetPOD();

  const CResult r = Result(1);
  EXPECT_NEAR(double(r.BestObjective), 0.5, 5e-4);
  EXPECT_EQ(r.TotalPoints, 6);
  EXPECT_EQ(r.LastIter, 4);
  for (int k = 2; k <= 4; ++k) {
    CIter record(m_pod);
    record.TaskID = 1;
    record.Iteration = k;
    record.SubIteration = 1;
    ASSERT_TRUE(record.GetObject()) << "iteration " << k;
    EXPECT_EQ(record.ThisPoint, k + 1);
    EXPECT_NEAR(double(record.ThisObjective), 0.5, 5e-4) << "child " << k - 1;
  }
  // The children, titled after their starting designs, each converged.
  int children = 0;
  for (int id = 2; id < 20; ++id) {
    CTask child(m_pod);
    child.TaskID = id;
    if (!child.GetObject())
      continue;
    EXPECT_EQ(child.Title, "Starting Point # " + std::to_string(children) + ": quadratic");
    EXPECT_EQ(Result(id).RunStatus, kRunCompleted);
    EXPECT_NEAR(double(Result(id).BestObjective), 0.5, 5e-4);
    ++children;
  }
  EXPECT_EQ(children, 3);
}

} // namespace
