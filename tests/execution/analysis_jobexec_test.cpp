// The design evaluation end to end, Jobexec run as a user runs it: a
// multi-start analysis in parallel child processes stores what the serial
// run stores, a synthetic function of the study is evaluated by the
// embedded Python during the run, and an analysis written as a MATLAB
// function is evaluated by Octave.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "execution/jobexec_fixture.h"
#include "foundation/journal_fixture.h"
#include "platform/platform_fixture.h"
#include "results/CDPoint.h"
#include "tables/CDEqn.h"
#include "tables/CDVar.h"
#include "support/test_support.h"

namespace {

using exectest::JobexecRun;
using exectest::TaskSpec;
using exectest::kAnalysis;
using exectest::SingleAnalysis;
namespace fs = std::filesystem;

struct PointValues {
  std::valarray<double> ind, link, syn;
};

class EvaluationRun : public JobexecRun {
protected:
  PointValues Point(int task, int id) {
    const CDPoint p = Design(task, id);
    PointValues v;
    p.GetIndResp(v.ind);
    p.GetLinkResp(v.link);
    p.GetSynDV(v.syn);
    return v;
  }

  // A multi-start analysis from two starting designs (point 1 with X0 2,
  // X1 3, C 4 beside the fixture's point 0).
  void StoreMultiStart(int task) {
    StoreTask(task, SingleAnalysis(), kAnalysis);
    POD* pod = Open();
    CDVar vars(pod);
    vars.TaskID = task;
    ASSERT_TRUE(vars.GetObject());
    vars.SetConstRef(std::valarray<int>{1});
    vars.PutObject();
    CDPoint second(pod);
    second.TaskID = task;
    second.PointID = 1;
    second.SetIndDV(std::valarray<double>{2.0, 3.0});
    second.SetLinkDV(std::valarray<double>{0.0});
    second.SetConstDV(std::valarray<double>{4.0});
    second.PutObject();
    CResult counts = Result(task);
    counts.NumPoints = 2;
    counts.TotalPoints = 2;
    counts.PutObject();
    CloseDatabase();
  }
};

TEST_F(EvaluationRun, ParallelRunStoresTheSerialPoints) {
  const char* path = std::getenv("PATH");
  morvtest::EnvVar onPath("PATH", (fs::path(MORV_PARALLEX).parent_path().string() + ":" +
                                   (path ? path : ""))
                                      .c_str());
  StoreMultiStart(1);
  StoreMultiStart(10);
  const auto serial = Jobexec({"-d", "study", "-t", "1"});
  ASSERT_EQ(serial.Exit(), 0) << serial.err << Log();
  const auto parallel = Jobexec({"-d", "study", "-t", "10", "-np", "4"});
  ASSERT_EQ(parallel.Exit(), 0) << parallel.err << Log();
  EXPECT_EQ(parallel.err, "");
  EXPECT_EQ(Result(10).AnalysisCalls, Result(1).AnalysisCalls);
  for (int id : {0, 1}) {
    SCOPED_TRACE(id);
    const PointValues a = Point(1, id), b = Point(10, id);
    ASSERT_EQ(a.ind.size(), 2u);
    ASSERT_EQ(b.ind.size(), 2u);
    EXPECT_EQ(a.ind[0], b.ind[0]);
    EXPECT_EQ(a.ind[1], b.ind[1]);
    ASSERT_EQ(b.link.size(), 1u);
    EXPECT_EQ(a.link[0], b.link[0]);
  }
  EXPECT_DOUBLE_EQ(Point(10, 1).ind[0], 5.0); // F = 2 + 3
  // The run removes the parallel exchange files; Parallex its work folders.
  EXPECT_FALSE(fs::exists(m_dir.file("dvar_par.mef")));
  EXPECT_FALSE(fs::exists(m_dir.file("_plx_dvar_")));
}

// The study's synthetic variable S = f(X0, C) is evaluated in the embedded
// Python when the starting design is analysed: as one expression, and as
// statements whose last one gives the value.
TEST_F(EvaluationRun, SyntheticFunctionThroughTheDispatcher) {
  struct Case {
    int task;
    const char* args;
    const char* body;
    double value; // at X0 1, C 3
  };
  const Case cases[] = {
      {1, "x,c", "x*c+1", 1.0 * 3.0 + 1.0},
      {2, "w, h", "a = w*h\na/2", 1.0 * 3.0 / 2},
      {3, "w, h", "a = w*h\nb = a if a > 2 else -a\nb + (w < h)", 1.0 * 3.0 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    StoreTask(c.task, SingleAnalysis(true), kAnalysis);
    {
      POD* pod = Open();
      CDEqn equation(pod);
      equation.TaskID = c.task;
      ASSERT_TRUE(equation.GetObject());
      equation.Args = {c.args};
      equation.Expr = {c.body};
      equation.PutObject();
      // The stored starting design's value must not pass for the computed one.
      CDPoint start(pod);
      start.TaskID = c.task;
      start.PointID = 0;
      ASSERT_TRUE(start.GetObject());
      start.SetSynDV(std::valarray<double>{-1.0});
      start.PutObject();
      CloseDatabase();
    }
    const auto run = Jobexec({"-d", "study", "-t", std::to_string(c.task)});
    ASSERT_EQ(run.Exit(), 0) << run.err << Log();
    EXPECT_EQ(Result(c.task).RunStatus, kRunCompleted);
    const PointValues p = Point(c.task, 0);
    ASSERT_EQ(p.syn.size(), 1u);
    EXPECT_DOUBLE_EQ(p.syn[0], c.value);
    EXPECT_DOUBLE_EQ(p.ind[0], 3.0);
  }
}

// The analysis program is a MATLAB function: the run opens the engine,
// puts the program's folder on its path and evaluates the starting design.
TEST_F(EvaluationRun, MatlabAnalysis) {
  MORV_REQUIRE_OCTAVE();
  StoreTask(1, SingleAnalysis());
  morvtest::WriteFile(m_dir.file("model.m"),
                      "function r = model(x)\n  r = [x(1) * x(4), 0, x(1) + x(4)];\nend\n");
  {
    CTask t(Open());
    t.TaskID = 1;
    ASSERT_TRUE(t.GetObject());
    t.AnalysisProgram = m_dir.file("model.m");
    t.PutObject();
    CloseDatabase();
  }
  const auto run = Jobexec({"-d", "study", "-t", "1"});
  ASSERT_EQ(run.Exit(), 0) << run.err << Log();
  const PointValues p = Point(1, 0);
  ASSERT_EQ(p.ind.size(), 2u);
  EXPECT_DOUBLE_EQ(p.ind[0], 3.0); // F = X0 + X1
  EXPECT_DOUBLE_EQ(p.ind[1], 2.0); // G = X0 * X1
  EXPECT_EQ(Result(1).RunStatus, kRunCompleted);
}

} // namespace
