// The dispatcher's branch and bound, driven as the driver loop drives it,
// on direct-gradient tasks with a discrete variable whose designs a real
// analysis program evaluates: the module's 1 turned into 0 while sub-tasks
// remain, each sub-task on its own problem copy, the continuous task marked
// running and then completed, the search that needs no sub-task, and a
// sub-task generation that fails.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "evalkit/Analysis.h"
#include "methodhub/AnalysisGeneral.h"
#include "methodhub/Module.h"
#include "backends/backends_fixture.h"
#include "methods/discrete_fixture.h"

namespace {

using namespace dirextest;

// x1 integer in [-2, 0]: the continuous optimum (0, 2) has x1 on its upper
// bound, already integral.
Problem IntegerOnBound() {
  Problem p = MixedQuadratic();
  p.start = {-1.0, 0.0};
  p.lower = {-2.0, -10.0};
  p.upper = {0.0, 10.0};
  p.discrete = {-1, 0};
  p.set.clear();
  return p;
}

class DispatcherDiscrete : public InStudyFolder {
protected:
  void SetUp() override {
    InStudyFolder::SetUp();
    ASSERT_TRUE(journal.Open(m_dir.file("run.log").c_str()));
  }
  void TearDown() override {
    journal.Close();
    // The gradient runs leave the finite-difference state of the last run
    // behind; the other tests of this program expect the process as loaded.
    CDB::m_nGradsCalc = -2;
    CDB::m_valdPerturbExport.resize(0);
    InStudyFolder::TearDown();
  }

  void Define(int task, const Problem& p) {
    StoreDefinedProblem(m_pod, task, p, QuadraticProgram(kOptMMFD));
  }

  int Call(int code, int task) {
    return Module(code, task, m_x, m_ids, m_obj, m_con, m_table, m_flags, m_r, m_grad, &m_fresh);
  }

  // Runs the task as the driver loop does; onZero sees every 0 the
  // dispatcher answers (a sub-task is ready) before the call that starts
  // it, onStart the problem copy of every start after the first. Returns the
  // last answer.
  int RunTask(int task, const std::function<void()>& onZero = {},
              const std::function<void()>& onStart = {}) {
    std::string excluded;
    m_fresh = 1;
    int code = Call(kReqStart, task);
    for (int calls = 0; calls < 5000; ++calls) {
      if (code == kReqStart) {
        ++m_zeros;
        if (onZero)
          onZero();
        m_fresh = 1;
        code = Call(kReqStart, task);
        if (onStart)
          onStart();
        continue;
      }
      if (code != kReqEvalMatrix && code != kReqEvalDesign)
        break;
      AnalysisGeneral(m_x, false, false, 1, 0, "dvar_par.mef", "resp_par.mef", m_flags, m_ids,
                      m_obj, m_con, m_table, m_r, m_fresh, false, excluded);
      m_fresh = 0;
      code = Call(code, task);
    }
    return code;
  }

  // Whether a line of the task's stored messages holds text.
  bool Logged(int task, const std::string& text) {
    CMessage messages(m_pod);
    messages.m_nTaskID = task;
    EXPECT_TRUE(messages.GetObject());
    for (const std::string& line : messages.Lines)
      if (line.find(text) != std::string::npos)
        return true;
    return false;
  }

  CMatrix<double> m_x, m_r;
  std::valarray<int> m_ids, m_flags, m_grad;
  std::valarray<double> m_obj, m_con, m_table;
  int m_fresh = 1;
  int m_zeros = 0;
};

TEST_F(DispatcherDiscrete, SubTasksRunOneAfterAnother) {
  Define(1, MixedQuadratic());
  std::string started;
  std::vector<int> runTasks;
  const int code = RunTask(
      1,
      [&] {
        // Between two sub-tasks: no problem copy, the continuous task
        // running with its first start time.
        EXPECT_EQ(pDB, nullptr);
        const CResult r = Result(1);
        EXPECT_EQ(r.RunStatus, kRunRunning);
        if (started.empty())
          started = r.RunStarted;
        EXPECT_EQ(r.RunStarted, started);
        EXPECT_EQ(started.size(), 24u);
      },
      [&] {
        // Each sub-task runs on its own copy, with its own narrowed bounds.
        ASSERT_NE(pDB, nullptr);
        runTasks.push_back(pDB->m_Task.TaskID);
        EXPECT_EQ(pDB->m_Task.ParentTask, 1);
        EXPECT_EQ(Result(pDB->m_Task.TaskID).RunStatus, kRunRunning);
        EXPECT_TRUE(pDB->m_valdLower[0] > 0.2 || pDB->m_valdUpper[0] < 1.3);
      });
  ASSERT_EQ(code, kReqFinished);
  EXPECT_EQ(m_zeros, 2);
  EXPECT_EQ(runTasks, ChildTasks(m_pod, 1));
  EXPECT_EQ(pDB, nullptr);

  const CResult r = Result(1);
  EXPECT_EQ(r.RunStatus, kRunCompleted);
  EXPECT_EQ(r.RunStarted, started);
  EXPECT_EQ(r.DiscreteSolution, 1);
  ASSERT_EQ(runTasks.size(), 2u);
  EXPECT_EQ(r.BestSubTask, runTasks[1]); // the down branch, x1 <= 0.45
  EXPECT_NEAR(double(Result(runTasks[1]).BestObjective), 0.505, 1e-3);
  for (int sub : runTasks)
    EXPECT_EQ(Result(sub).RunStatus, kRunCompleted);
  EXPECT_GT(r.AnalysisCalls, 0);
  EXPECT_GT(r.Timing[CResult::kTotalTime], 0.0);

  // The run is over: a further call gets the finished warning.
  EXPECT_EQ(Call(kReqEvalMatrix, 1), kReqFinished);
  const std::string log = morvtest::ReadFile(m_dir.file("run.log"));
  EXPECT_NE(log.find("The task has completed. No further calls to functional module are required!\n"),
            std::string::npos);
}

// When the continuous optimum is already discrete the first sub-task
// generation writes nothing and the run ends with 1 at once.
TEST_F(DispatcherDiscrete, DiscreteContinuousOptimumEndsAtOnce) {
  Define(1, IntegerOnBound());
  ASSERT_EQ(RunTask(1), kReqFinished);
  EXPECT_EQ(m_zeros, 0);
  const CResult r = Result(1);
  EXPECT_EQ(r.RunStatus, kRunCompleted);
  EXPECT_EQ(r.BestSubTask, 1);
  EXPECT_EQ(r.DiscreteSolution, 1);
  EXPECT_TRUE(ChildTasks(m_pod, 1).empty());
  EXPECT_EQ(BestDesign(1)[0], 0.0);
}

// A sub-task that cannot be written (a table of the task it copies has
// gone) ends the run with 6, the task marked terminated; the next start
// runs the task itself again, not the abandoned search.
TEST_F(DispatcherDiscrete, FailingSubTaskGenerationEndsWithFatal) {
  Define(1, MixedQuadratic());
  const auto removeEquations = [&] {
    CDEqn equations(m_pod);
    equations.TaskID = 1;
    equations.RemoveObject();
  };
  std::string excluded;
  int code = Call(kReqStart, 1);
  removeEquations();
  for (int calls = 0; calls < 5000 && (code == kReqEvalMatrix || code == kReqEvalDesign); ++calls) {
    AnalysisGeneral(m_x, false, false, 1, 0, "dvar_par.mef", "resp_par.mef", m_flags, m_ids, m_obj,
                    m_con, m_table, m_r, m_fresh, false, excluded);
    m_fresh = 0;
    code = Call(code, 1);
  }
  EXPECT_EQ(code, kReqFatal);
  EXPECT_EQ(pDB, nullptr);
  EXPECT_EQ(Result(1).RunStatus, kRunTerminated);
  EXPECT_TRUE(Logged(1, "Could not get object"));
  EXPECT_EQ(Call(kReqEvalMatrix, 1), kReqFatal);

  CDEqn equations(m_pod);
  equations.TaskID = 1;
  equations.PutObject();
  m_fresh = 1;
  ASSERT_EQ(Call(kReqStart, 1), kReqEvalMatrix);
  ASSERT_NE(pDB, nullptr);
  EXPECT_EQ(pDB->m_Task.TaskID, 1);
  EXPECT_EQ(Result(1).RunStatus, kRunRunning);
}

// A sub-task that cannot start (its start design has gone) passes the
// failure on; the run is over, with the continuous task terminated and no
// search left for the next run.
TEST_F(DispatcherDiscrete, SubTaskThatCannotStartEndsTheRun) {
  Define(1, MixedQuadratic());
  const auto removeStart = [&] {
    const std::vector<int> children = ChildTasks(m_pod, 1);
    ASSERT_FALSE(children.empty());
    CDPoint start(m_pod);
    start.TaskID = children.back();
    start.PointID = 0;
    ASSERT_TRUE(start.RemoveObject());
  };
  EXPECT_THROW(RunTask(1, removeStart), CGetObject);
  EXPECT_EQ(m_zeros, 1);
  EXPECT_EQ(pDB, nullptr);
  EXPECT_EQ(Result(1).RunStatus, kRunTerminated);
  EXPECT_EQ(Call(kReqEvalMatrix, 1), kReqFatal);
  m_fresh = 1;
  ASSERT_EQ(Call(kReqStart, 1), kReqEvalMatrix);
  EXPECT_EQ(pDB->m_Task.TaskID, 1);
}

// A sub-task whose module answers fatal ends the whole branch and bound:
// here the first sub-task's analysis leaves the constraint violated with a
// zero gradient, so its direct-gradient module answers 6. The run ends with
// 6, the sub-task and the continuous task terminated, no problem copy left
// and the module's error among the continuous task's messages; later calls
// get the fatal answer, and the next start runs the task itself.
TEST_F(DispatcherDiscrete, SubTaskWhoseModuleAnswersFatalEndsTheRun) {
  Define(1, MixedQuadratic());
  morvtest::WriteScript(m_dir.file("stuck.sh"),
                        "#!/bin/sh\nawk 'NR==1{a=$1} NR==2{b=$1} END{printf \"%.17g\\n5\\n\", "
                        "(a-1)^2+(b-2)^2}' dvar.mef > resp.mef\n");
  int sub = 0;
  const int code = RunTask(1, [&] {
    if (sub != 0)
      return;
    sub = ChildTasks(m_pod, 1).back();
    CTask t(m_pod);
    t.TaskID = sub;
    ASSERT_TRUE(t.GetObject());
    t.AnalysisProgram = m_dir.file("stuck.sh");
    t.ProgramArguments = "";
    t.PutObject();
  });
  ASSERT_NE(sub, 0);
  EXPECT_EQ(code, kReqFatal);
  EXPECT_EQ(m_zeros, 1);
  EXPECT_EQ(pDB, nullptr);
  EXPECT_EQ(Result(sub).RunStatus, kRunTerminated);
  EXPECT_EQ(Result(1).RunStatus, kRunTerminated);
  EXPECT_TRUE(Logged(1, "A violated constraint has a gradient of zero!"));

  EXPECT_EQ(Call(kReqEvalMatrix, 1), kReqFatal);
  m_fresh = 1;
  ASSERT_EQ(Call(kReqStart, 1), kReqEvalMatrix);
  ASSERT_NE(pDB, nullptr);
  EXPECT_EQ(pDB->m_Task.TaskID, 1);
}

} // namespace
