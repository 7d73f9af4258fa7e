// Runs that fail, run by Jobexec as a user runs them with analysis programs
// that misbehave on purpose: a failed run is never stored as completed. Each
// ends with run status 4, exit 666 and a line on standard error that says
// why, and leaves the study's files whole.
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "execution/jobexec_fixture.h"
#include "foundation/journal_fixture.h"
#include "support/test_support.h"
#include "tables/CDVar.h"

namespace {

using namespace exectest;
namespace fs = std::filesystem;

// An analysis that answers G (transfer order G, LR, F) with the word given
// and F = 3.
std::string Answers(const std::string& g) {
  return "#!/bin/sh\nprintf '%s\\n0\\n3\\n' '" + g + "' > resp.txt\n";
}

class FailedRuns : public JobexecRun {
protected:
  // Runs the task and checks what every failed run leaves: exit 666, the
  // reason on standard error, the result terminated with the reason as its
  // last message, and the study whole.
  void ExpectFailed(int task, const std::vector<std::string>& more, const std::string& reason) {
    std::vector<std::string> args = {"-d", "study", "-t", std::to_string(task)};
    args.insert(args.end(), more.begin(), more.end());
    const auto run = Jobexec(args);
    EXPECT_EQ(run.Exit(), kFailedStatus) << run.err;
    EXPECT_EQ(run.err, FailedText(reason)) << Log();
    const CResult r = Result(task);
    EXPECT_EQ(r.RunStatus, kRunTerminated);
    EXPECT_EQ(r.LastMessage, reason);
    ExpectStudyIntact();
    fs::remove(m_dir.file("morv_000.log"));
  }
};

// Item: a response that is not finite fails its analysis like an unreadable
// file; a single analysis whose analysis failed is a failed run. Under -np
// its one design is analysed as the serial run analyses it, with the same
// reason.
TEST_F(FailedRuns, ResponsesThatAreNotFinite) {
  const char* path = std::getenv("PATH");
  morvtest::EnvVar onPath("PATH", (fs::path(MORV_PARALLEX).parent_path().string() + ":" +
                                   (path ? path : ""))
                                      .c_str());
  const std::string failed = "The analysis of the task's design failed: ";
  struct Case {
    const char* word;
    std::vector<std::string> switches;
    std::string reason;
  };
  const Case cases[] = {
      {"-nan", {}, failed + "line 1 of the response file \"resp.txt\" is not a finite number: \"-nan\""},
      {"-inf", {}, failed + "line 1 of the response file \"resp.txt\" is not a finite number: \"-inf\""},
      {"+inf", {"-m"}, failed + "line 1 of the response file \"resp.txt\" is not a finite number: \"+inf\""},
      {"1e999", {}, failed + "line 1 of the response file \"resp.txt\" is not a finite number: \"1e999\""},
      {"-1e999", {}, failed + "line 1 of the response file \"resp.txt\" is not a finite number: \"-1e999\""},
      {"nan", {}, failed + "line 1 of the response file \"resp.txt\" is not a number: \"nan\""},
      {"-nan", {"-np", "2"}, failed + "line 1 of the response file \"resp.txt\" is not a finite number: \"-nan\""},
      {"1e999", {"-np", "2"}, failed + "line 1 of the response file \"resp.txt\" is not a finite number: \"1e999\""},
  };
  int task = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + (c.switches.empty() ? "" : " " + c.switches[0]));
    StoreTask(++task, SingleAnalysis(), Answers(c.word));
    ExpectFailed(task, c.switches, c.reason);
    // Nothing of the analysis passes for a result.
    const CResult r = Result(task);
    EXPECT_EQ(r.BestObjective, DBL_MAX);
    EXPECT_EQ(r.WorstConstraint, -DBL_MAX);
    for (const exectest::StoredPoint& p : Points(task))
      for (double v : p.resp)
        EXPECT_TRUE(std::isfinite(v));
  }
}

// An optimization whose analysis answers "-nan" away from its start: those
// designs are failed analyses, never the best design.
TEST_F(FailedRuns, OptimizationNeverTakesANotFiniteDesign) {
  // G = X0 * X1 and F = X0 + X1 as the fixture's analysis, but F is "-nan"
  // once X1 drops below 1.5 (the optimum lies at X1 = 0.5).
  StoreTask(1, TaskSpec(),
            "#!/bin/sh\n"
            "awk 'NR==1{x0=$1} NR==4{x1=$1} END{f=x0+x1; if (x1 < 1.5) f=\"-nan\"; "
            "printf \"%24.16e\\n%24.16e\\n%s\\n\", x0*x1, 0, f}' dv.txt > resp.txt\n");
  const auto run = Jobexec({"-d", "study", "-t", "1"});
  EXPECT_EQ(run.Exit(), 0) << run.err << Log();
  const CResult r = Result(1);
  EXPECT_EQ(r.RunStatus, kRunCompleted);
  EXPECT_TRUE(std::isfinite(r.BestObjective)) << run.err << Log();
  // The failed designs hem the search in like a constraint X1 >= 1.5; with
  // L >= 2 the best is X0 = 1.25, X1 = 1.5 (objective weight 2).
  EXPECT_NEAR(r.BestObjective, 2.0 * (1.25 + 1.5), 0.1);
  for (const exectest::StoredPoint& p : Points(1))
    for (double v : p.resp)
      EXPECT_TRUE(std::isfinite(v));
  ExpectStudyIntact();
}

// Item: a run that stopped on an error is never completed: a single analysis
// whose analysis failed, and the gradient optimizer's error stops.
TEST_F(FailedRuns, RunsThatStoppedOnAnError) {
  const std::string failed = "The analysis of the task's design failed: ";
  struct Case {
    const char* name;
    std::string program;
    std::string reason;
  };
  const Case cases[] = {
      {"writes nothing", "#!/bin/sh\nexit 0\n", failed + "the response file \"resp.txt\" was not written"},
      {"one value of three", "#!/bin/sh\necho 1 > resp.txt\n",
       failed + "the response file \"resp.txt\" holds 1 of 3 values"},
      {"exits 3", "#!/bin/sh\nprintf '1\\n2\\n3\\n' > resp.txt\nexit 3\n", failed + "the program exited with status 3"},
      {"killed", "#!/bin/sh\nprintf '1\\n2\\n3\\n' > resp.txt\nkill -KILL $$\n",
       failed + "the program was ended by signal 9 (Killed)"},
  };
  int task = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreTask(++task, SingleAnalysis(), c.program);
    ExpectFailed(task, {}, c.reason);
    // Neither the objective 0 nor a feasible worst constraint of -1 is made up.
    EXPECT_EQ(Result(task).BestObjective, DBL_MAX);
    EXPECT_EQ(Result(task).WorstConstraint, -DBL_MAX);
  }

  // The optimizer refuses bounds that contradict each other (its status 2,
  // stop code 11): X0 from 5 to 1.
  StoreTask(++task, TaskSpec(), kAnalysis);
  {
    CDVar vars(Open());
    vars.TaskID = task;
    ASSERT_TRUE(vars.GetObject());
    vars.SetLower(std::vector<double>{5.0, 0.5});
    vars.SetLowerUser(std::vector<double>{5.0, 0.0});
    vars.SetUpper(std::vector<double>{1.0, 8.0});
    vars.SetUpperUser(std::vector<double>{1.0, 10.0});
    vars.PutObject();
    CloseDatabase();
  }
  ExpectFailed(task, {}, "The gradient optimizer stopped on an error (its status 2, stop code 11)");
  EXPECT_EQ(Result(task).StopCode, kStopOptimizerFirst + 1);

  // A violated constraint without a gradient (G is 20 wherever the design
  // is): stop code 13, with its own last message.
  StoreTask(++task, TaskSpec(), "#!/bin/sh\nprintf '20\\n0\\n3\\n' > resp.txt\n");
  const auto run = Jobexec({"-d", "study", "-t", std::to_string(task)});
  EXPECT_EQ(run.Exit(), kFailedStatus);
  const CResult r = Result(task);
  EXPECT_EQ(r.RunStatus, kRunTerminated);
  EXPECT_EQ(r.StopCode, kStopOptimizerLast);
  EXPECT_NE(r.LastMessage.find("is violated but has a zero gradient"), std::string::npos) << r.LastMessage;
  EXPECT_EQ(run.err, FailedText(r.LastMessage)) << Log();
  ExpectStudyIntact();
}

// A Parallex that could not run at all (here one that refuses its command
// line: status 1 and no response file) ends the run as a failed evaluation,
// where a point that failed would only have failed its design. The
// optimization's first request of more than one design (its perturbed
// designs) is the first to reach Parallex.
TEST_F(FailedRuns, ParallexThatCouldNotRun) {
  fs::create_directory(m_dir.file("bin"));
  morvtest::WriteScript(m_dir.file("bin/Parallex"), "#!/bin/sh\nexit 1\n");
  const char* path = std::getenv("PATH");
  morvtest::EnvVar onPath("PATH", (m_dir.file("bin") + ":" + (path ? path : "")).c_str());
  StoreTask(1, TaskSpec(), kAnalysis);
  ExpectFailed(1, {"-np", "2"},
               "The parallel evaluation program Parallex ended with status 1 without writing the response file "
               "\"resp_par.mef\" (see its plx log)");
}

// Item: an analysis program that is missing or cannot be run is named in the
// error, before any design, for a single analysis and an optimization alike.
TEST_F(FailedRuns, AnalysisProgramThatCannotRun) {
  morvtest::WriteFile(m_dir.file("plain.sh"), kAnalysis); // not executable
  const std::string missing = m_dir.file("no-such-analysis.sh");
  struct Case {
    std::string program;
    std::string reason;
  };
  const Case cases[] = {
      {missing, "The analysis program (" + missing + ") does not exist"},
      {"./no-such-analysis.sh", "The analysis program (./no-such-analysis.sh) does not exist"},
      {"morv-no-such-analysis-program",
       "The analysis program (morv-no-such-analysis-program) was not found on the search path"},
      {m_dir.file("plain.sh"), "The analysis program (" + m_dir.file("plain.sh") + ") is not executable"},
  };
  int task = 0;
  for (const Case& c : cases) {
    for (const TaskSpec& spec : {SingleAnalysis(), TaskSpec()}) {
      SCOPED_TRACE(c.program + (spec.type == kANLTask ? " single analysis" : " optimization"));
      StoreTask(++task, spec, kAnalysis);
      {
        CTask t(Open());
        t.TaskID = task;
        ASSERT_TRUE(t.GetObject());
        t.AnalysisProgram = c.program;
        t.PutObject();
        CloseDatabase();
      }
      ExpectFailed(task, {}, c.reason);
      EXPECT_EQ(Result(task).AnalysisCalls, 0);
    }
  }
}

// Item: a relative path to the analysis program names the same program
// under -np as in the serial run, although each point runs in a work folder
// of its own (here the program's folder is even kept out of their copies).
TEST_F(FailedRuns, RelativeProgramPathUnderParallex) {
  const char* path = std::getenv("PATH");
  morvtest::EnvVar onPath("PATH", (fs::path(MORV_PARALLEX).parent_path().string() + ":" +
                                   (path ? path : ""))
                                      .c_str());
  fs::create_directory(m_dir.file("tools"));
  morvtest::WriteScript(m_dir.file("tools/analyze.sh"), kAnalysis);
  for (int task : {1, 2}) {
    StoreTask(task, SingleAnalysis(), kAnalysis);
    CTask t(Open());
    t.TaskID = task;
    ASSERT_TRUE(t.GetObject());
    t.AnalysisProgram = "tools/analyze.sh";
    t.PutObject();
    CloseDatabase();
  }
  const auto serial = Jobexec({"-d", "study", "-t", "1"});
  ASSERT_EQ(serial.Exit(), 0) << serial.err << Log();
  const auto parallel = Jobexec({"-d", "study", "-t", "2", "-np", "2", "-ef", "tools"});
  ASSERT_EQ(parallel.Exit(), 0) << parallel.err << Log();
  EXPECT_EQ(parallel.err, "");
  EXPECT_EQ(Result(2).RunStatus, kRunCompleted);
  ExpectSamePoints(1, 2);
  EXPECT_DOUBLE_EQ(Points(2).at(0).resp[0], 3.0); // F = X0 + X1
  ExpectStudyIntact();
}

} // namespace
