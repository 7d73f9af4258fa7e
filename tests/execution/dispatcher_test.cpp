// The module dispatcher driven as the driver loop drives it, on the
// single-analysis module: the start, the module's requests, the end of the
// run with its stored messages and timings, refusals and failures.
#include <stdexcept>
#include <string>
#include <valarray>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "evalkit/RunCounts.h"
#include "execution/run_fixture.h"
#include "foundation/journal_fixture.h"
#include "journal/MorvErr.h"
#include "methodhub/Module.h"
#include "morvkit/CLogTime.h"
#include "results/CDPoint.h"
#include "results/CResult.h"
#include "session/CMessage.h"
#include "session/OpenDatabase.h"
#include "tables/CDEqn.h"
#include "tasks/CTask.h"

namespace {

using exectest::RunTest;
using exectest::TaskSpec;
using morvtest::LogCapture;

class Dispatcher : public RunTest {
protected:
  // A stored task as a run finds it, with the message record a defined
  // task has; no problem copy yet (the dispatcher builds it).
  void Define(int task, int type) {
    TaskSpec spec;
    spec.type = type;
    exectest::StoreRunnableTask(m_pod, task, spec);
  }
  // What an earlier run left: a point beyond the task's one user point.
  void LeaveEarlierPoint(int task) {
    CDPoint extra(m_pod);
    extra.TaskID = task;
    extra.PointID = 1;
    extra.PutObject();
  }
  int Call(int code, int task) {
    return Module(code, task, m_x, m_ids, m_obj, m_con, m_table, m_flags, m_r, m_grad, &m_fresh);
  }
  std::vector<std::string> Messages(int task) {
    CMessage m(m_pod);
    m.m_nTaskID = task;
    EXPECT_TRUE(m.GetObject());
    return m.Lines;
  }
  static bool Holds(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
      if (l.find(text) != std::string::npos)
        return true;
    return false;
  }

  CMatrix<double> m_x, m_r;
  std::valarray<int> m_ids, m_flags{7, 7, 7}, m_grad;
  std::valarray<double> m_obj, m_con, m_table;
  int m_fresh = 1;
};

// The run's own log object as the log stream, so that the end of the run
// scans it as Jobexec's run does.
class RunLog {
public:
  RunLog() : m_dir(false), m_name(m_dir.file("run.log")) {
    if (!journal.Open(m_name.c_str()))
      throw std::runtime_error("cannot open the run log");
  }
  ~RunLog() { journal.Close(); }
  std::string text() const { return morvtest::ReadFile(m_name); }

private:
  morvtest::TempDir m_dir;
  std::string m_name;
};

TEST_F(Dispatcher, SingleAnalysisRun) {
  Define(4, kANLTask);
  LeaveEarlierPoint(4);
  RunLog log;

  ResetTiming();
  ASSERT_EQ(Call(kReqStart, 4), kReqEvalMatrix);
  ASSERT_NE(pDB, nullptr);
  EXPECT_FALSE(PointExists(4, 1));
  CResult r = Result(4);
  EXPECT_EQ(r.RunStatus, kRunRunning);
  EXPECT_EQ(r.RunStarted.size(), 24u);
  EXPECT_EQ(m_x.cols(), 1u);
  // Every module but the direct-gradient one gets its flags zeroed, one per design.
  ASSERT_EQ(m_flags.size(), 1u);
  EXPECT_EQ(m_flags[0], 0);

  LWarn("left in the log during the run\n");
  std::valarray<double> answer{7.5, 5.0, 4.0};
  m_r.ReplaceCol(0, answer);
  nNumAnalyses = 3;
  dbReadTime.m_dTotal = 0.25;
  ASSERT_EQ(Call(kReqEvalMatrix, 4), kReqFinished);
  EXPECT_EQ(pDB, nullptr);
  r = Result(4);
  EXPECT_EQ(r.RunStatus, kRunCompleted);
  EXPECT_EQ(r.AnalysisCalls, 3);
  EXPECT_GE(r.Timing[CResult::kDbReadTime], 0.25);
  double others = 0.0;
  for (int slot = CResult::kKepTime; slot < CResult::kOtherTime; ++slot)
    others += r.Timing[slot];
  EXPECT_GT(r.Timing[CResult::kTotalTime], 0.0);
  EXPECT_NEAR(r.Timing[CResult::kOtherTime], r.Timing[CResult::kTotalTime] - others, 1e-9);
  EXPECT_TRUE(Holds(Messages(4), "left in the log during the run"));

  // A finished run answers with the warning and changes nothing.
  EXPECT_EQ(Call(kReqEvalMatrix, 4), kReqFinished);
  EXPECT_NE(log.text().find("The task has completed. No further calls to functional module are required!\n"),
            std::string::npos);
  EXPECT_EQ(Result(4).RunStatus, kRunCompleted);
}

// A module's fatal answer is never stored as a completed run.
TEST_F(Dispatcher, FatalAnswerMarksTheRunTerminated) {
  Define(2, kANLTask);
  ASSERT_EQ(Call(kReqStart, 2), kReqEvalMatrix);
  m_r = CMatrix<double>(3, 2, 0.0); // a response column too many
  EXPECT_EQ(Call(kReqEvalMatrix, 2), kReqFatal);
  EXPECT_EQ(pDB, nullptr);
  EXPECT_EQ(Result(2).RunStatus, kRunTerminated);
  LogCapture log;
  EXPECT_EQ(Call(kReqEvalMatrix, 2), kReqFatal);
  EXPECT_NE(log.text().find("A fatal error was detected - no further progress is possible!\n"),
            std::string::npos);
  // A new start runs the task again.
  EXPECT_EQ(Call(kReqStart, 2), kReqEvalMatrix);
  EXPECT_EQ(Result(2).RunStatus, kRunRunning);
}

TEST_F(Dispatcher, MethodNotBuiltIsRefusedAtTheStart) {
  Define(3, kRSATask);
  LeaveEarlierPoint(3);
  RunLog log;
  EXPECT_EQ(Call(kReqStart, 3), kReqFatal);
  EXPECT_EQ(pDB, nullptr);
  const std::string line =
      "The response surface optimization module is not built into this installation: task (ID=3) "
      "cannot be run.";
  EXPECT_NE(log.text().find(line), std::string::npos) << log.text();
  EXPECT_EQ(Result(3).RunStatus, kRunTerminated);
  EXPECT_TRUE(Holds(Messages(3), line));
  // Refused before the clean-up: the earlier run's records stay.
  EXPECT_TRUE(PointExists(3, 1));
}

// The task's synthetic functions are made callable when the run starts; a
// body the engine refuses ends the run with the synthetic-function stop code.
TEST_F(Dispatcher, SyntheticFunctionsAtTheStart) {
  struct Case {
    const char* body;
    int code;
    int status;
    int stopCode;
  };
  const Case cases[] = {
      {"x*c+1", kReqEvalMatrix, kRunRunning, kStopNormal},
      {"open('x')", kReqFatal, kRunTerminated, kStopSynthetic},
  };
  int task = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    TaskSpec spec;
    spec.type = kANLTask;
    spec.rich = true; // the synthetic variable S = f(X0, C) and one random variable
    exectest::StoreRunnableTask(m_pod, ++task, spec);
    CDEqn e(m_pod);
    e.TaskID = task;
    ASSERT_TRUE(e.GetObject());
    e.Expr = {c.body};
    e.PutObject();

    EXPECT_EQ(Call(kReqStart, task), c.code);
    const CResult r = Result(task);
    EXPECT_EQ(r.RunStatus, c.status);
    EXPECT_EQ(r.StopCode, c.stopCode);
    if (c.code == kReqEvalMatrix) {
      // The start evaluated S at the starting design: 1 * 3 + 1, last in
      // transfer order.
      std::valarray<double> x;
      m_x.column(0, x);
      ASSERT_EQ(x.size(), 5u);
      EXPECT_DOUBLE_EQ(x[4], 4.0);
    } else {
      EXPECT_EQ(pDB, nullptr);
    }
  }
}

// A failure while the run is set up reaches the caller; no copy is left
// for the next run to pick up, and the run counts as failed.
TEST_F(Dispatcher, StartFailureIsPassedOn) {
  Define(5, kANLTask);
  CDPoint start(m_pod);
  start.TaskID = 5;
  start.PointID = 0;
  ASSERT_TRUE(start.RemoveObject()); // the problem copy cannot be built
  EXPECT_THROW(Call(kReqStart, 5), CGetObject);
  EXPECT_EQ(pDB, nullptr);
  EXPECT_EQ(Call(kReqEvalMatrix, 5), kReqFatal);

  CloseDatabase();
  EXPECT_THROW(Call(kReqStart, 5), CNullPtr);
}

} // namespace
