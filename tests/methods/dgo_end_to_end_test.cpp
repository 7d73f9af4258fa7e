// Gradient tasks run end to end as the driver loop runs them: the
// dispatcher (Module) steps the direct gradient module, the design
// evaluation (AnalysisGeneral) runs the analysis program for every design it
// asks for and the user's gradient program (Gradients) answers its gradient
// requests. The program is a real one, run in the test's own folder.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "backends/backends_fixture.h"
#include "evalkit/Analysis.h"
#include "methodhub/AnalysisGeneral.h"
#include "methodhub/Module.h"
#include "problems_fixture.h"
#include "session/CMessage.h"
#include "session/OpenDatabase.h"
#include "tables/CDEqn.h"
#include "tables/CDSet.h"

namespace {

using namespace dirextest;

std::string Program() { return MORV_PROBLEM_ANALYSIS; }

class EndToEnd : public SolvedRuns {
protected:
  void SetUp() override {
    SolvedRuns::SetUp();
    m_old = std::filesystem::current_path();
    std::filesystem::current_path(m_dir.path());
    ASSERT_TRUE(journal.Open(m_dir.file("run.log").c_str()));
  }
  void TearDown() override {
    journal.Close();
    std::filesystem::current_path(m_old);
    SolvedRuns::TearDown();
  }

  // Stores the task with the records a defined task has (its messages, its
  // equation and set tables) and the problem's programs.
  void Define(int task, const Problem& p, Settings& s, const std::string& name) {
    s.program = Program();
    s.args = name + " analyse dvar.mef resp.mef";
    s.gradProgram = Program();
    s.gradArgs = name + " gradient gdvar.mef gresp.mef";
    StoreProblem(m_pod, task, p, s);
    CMessage messages(m_pod);
    messages.m_nTaskID = task;
    messages.PutObject();
    CDEqn equations(m_pod);
    equations.TaskID = task;
    equations.PutObject();
    if (p.set.empty()) {
      CDSet sets(m_pod);
      sets.TaskID = task;
      sets.PutObject();
    }
  }

  // Defines the task and runs it to its end; the dispatcher's last answer.
  int RunTask(int task, const Problem& p, Settings s, const std::string& name) {
    Define(task, p, s, name);

    CMatrix<double> designs, responses;
    std::valarray<int> ids, flags, requested;
    std::valarray<double> objectives, constraints, table;
    int fresh = 1;
    std::string excluded;
    const auto call = [&](int code) {
      return Module(code, task, designs, ids, objectives, constraints, table, flags, responses,
                    requested, &fresh);
    };
    int code = call(kReqStart);
    for (int calls = 0; calls < 5000; ++calls) {
      if (code == kReqGradients)
        Gradients(designs, responses, requested, "gdvar.mef", "gresp.mef", s.gradProgram,
                  s.gradArgs);
      else if (code == kReqEvalMatrix || code == kReqEvalDesign)
        AnalysisGeneral(designs, false, false, 1, 0, "dvar_par.mef", "resp_par.mef", flags, ids,
                        objectives, constraints, table, responses, fresh, false, excluded);
      else
        break;
      code = call(code);
    }
    return code;
  }

  std::filesystem::path m_old;
};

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

} // namespace
