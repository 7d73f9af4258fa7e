// Jobexec runs whose analysis program is a MATLAB function (a ".m" file),
// evaluated in the run's one engine session (Octave): the session is opened
// once at the start of a run that has analysis responses, has the
// function's folder on its search path, serves every analysis and is
// closed at the end; a run without analysis responses never opens it; a
// session that cannot be opened ends the run as a MATLAB engine failure.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "execution/jobexec_fixture.h"
#include "foundation/journal_fixture.h"
#include "platform/platform_fixture.h"
#include "results/CDPoint.h"
#include "tables/CDObj.h"
#include "tables/CDResp.h"
#include "support/test_support.h"

namespace {

using exectest::JobexecRun;
using exectest::kFailedStatus;
using exectest::SingleAnalysis;
using exectest::TaskSpec;
namespace fs = std::filesystem;

class MatlabRun : public JobexecRun {
protected:
  // Writes the function model.m into a folder of its own outside the run's
  // working folder, so only the session's search path can find it (a single
  // quote in the folder's name must survive the path command), and makes it
  // the task's analysis program. The function computes G = X0 * X1, a
  // placeholder for LR and F = X0 + X1 (design vector X0, C, L, X1), or the
  // responses given, and appends the engine's process id to calls.txt
  // beside it.
  void UseMatlabModel(int task, const std::string& responses = "[x(1) * x(4), 0, x(1) + x(4)]") {
    const fs::path folder = m_home.path() / "it's models";
    fs::create_directories(folder);
    morvtest::WriteFile((folder / "model.m").string(),
                        "function r = model(x)\n"
                        "  fid = fopen('" + Quoted(Calls()) + "', 'a');\n"
                        "  fprintf(fid, '%d\\n', getpid());\n"
                        "  fclose(fid);\n"
                        "  r = " + responses + ";\n"
                        "end\n");
    CTask t(Open());
    t.TaskID = task;
    ASSERT_TRUE(t.GetObject());
    t.AnalysisProgram = (folder / "model.m").string();
    t.PutObject();
    CloseDatabase();
  }

  std::string Calls() const { return (m_home.path() / "it's models" / "calls.txt").string(); }

  // The engine process ids the function wrote, one per analysis.
  std::vector<long> EngineCalls() const {
    std::istringstream in(morvtest::ReadFile(Calls()));
    std::vector<long> ids;
    for (long id; in >> id;)
      ids.push_back(id);
    return ids;
  }

private:
  // Text inside a MATLAB single-quoted string.
  static std::string Quoted(std::string text) {
    for (std::size_t at = 0; (at = text.find('\'', at)) != std::string::npos; at += 2)
      text.insert(at, 1, '\'');
    return text;
  }
};

// The fixture's gradient optimization (minimize F = X0 + X1 with
// 2 X0 - X1 >= 1 and X1 >= 0.5: F = 1.25 at X0 = 0.75, X1 = 0.5) with its
// analyses in Octave: one engine process serves all of them and is gone
// when Jobexec has ended; the run leaves nothing in its folder. With -p the
// function still runs in the run's own session, one design after the other,
// and the run stores the serial designs.
TEST_F(MatlabRun, OptimizationInOneEngineSession) {
  MORV_REQUIRE_OCTAVE();
  struct Case {
    int task;
    std::vector<std::string> switches;
  };
  const Case cases[] = {{1, {}}, {2, {"-p"}}};
  std::set<long> engines;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.task);
    StoreTask(c.task, TaskSpec());
    UseMatlabModel(c.task);
    fs::remove(Calls());
    std::vector<std::string> args = {"-d", "study", "-t", std::to_string(c.task)};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    const auto run = Jobexec(args);
    ASSERT_EQ(run.Exit(), 0) << run.err << Log();
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(LeftOver().empty()) << Log();

    const CResult r = Result(c.task);
    EXPECT_EQ(r.RunStatus, kRunCompleted);
    EXPECT_NEAR(r.BestObjective, 2.0 * 1.25, 1e-3); // the objective's weight is 2
    const std::vector<long> calls = EngineCalls();
    ASSERT_GT(calls.size(), 5u);
    EXPECT_EQ(calls.size(), std::size_t(r.AnalysisCalls));
    EXPECT_EQ(std::set<long>(calls.begin(), calls.end()).size(), 1u) << "more than one engine session";
    engines.insert(calls.front());
    // Closed, not left to die with Jobexec: the engine was reaped before
    // Jobexec ended.
    EXPECT_EQ(kill(static_cast<pid_t>(calls.front()), 0), -1);
    EXPECT_EQ(errno, ESRCH);
  }
  EXPECT_EQ(engines.size(), 2u); // each run its own session
  ExpectSamePoints(1, 2);
}

// Opening the engine fails when octave-cli is not on PATH. That matters
// only to a run with analysis responses: it ends as a MATLAB engine failure
// before anything is analysed; a run without them never opens the engine
// and completes.
TEST_F(MatlabRun, EngineOpenedOnlyForAnalysisResponses) {
  morvtest::TempDir emptyBin(false);
  morvtest::EnvVar noOctave("PATH", emptyBin.path().c_str());
  StoreTask(1, SingleAnalysis());
  UseMatlabModel(1);
  TaskSpec unconstrained = SingleAnalysis();
  unconstrained.constraints = false; // the constraint on G goes with G
  StoreTask(2, unconstrained);
  UseMatlabModel(2);
  DropAnalysisResponses(2);

  const auto failed = Jobexec({"-d", "study", "-t", "1", "-N", "failed.log"});
  EXPECT_EQ(failed.Exit(), kFailedStatus);
  EXPECT_EQ(failed.out, "");
  EXPECT_EQ(failed.err, "\nERROR: Running functional module\n     - Could not open MATLAB engine.\n"
                        "     - check the log file (failed.log) for details\n");
  // The bridge's own error and exception lines, then the run's.
  const std::string log = Log("failed.log");
  const std::size_t bridge = log.find("Could not open the MATLAB computational engine!\n");
  const std::size_t where = log.find("general in matbridge/CMatBridge.cpp");
  const std::size_t engine = log.find("Could not open MATLAB engine.\n");
  ASSERT_NE(engine, std::string::npos) << log;
  EXPECT_LT(bridge, where) << log;
  EXPECT_LT(where, engine) << log;
  const CResult r = Result(1);
  EXPECT_EQ(r.RunStatus, kRunTerminated);
  EXPECT_EQ(r.StopCode, kStopMATLAB);
  EXPECT_EQ(r.AnalysisCalls, 0);
  std::valarray<double> responses;
  Design(1, 0).GetIndResp(responses);
  EXPECT_EQ(responses.size(), 0u);
  bool stored = false;
  for (const std::string& m : Messages(1))
    stored = stored || m.find("Could not open MATLAB engine.") != std::string::npos;
  EXPECT_TRUE(stored);

  const auto clean = Jobexec({"-d", "study", "-t", "2", "-N", "clean.log"});
  EXPECT_EQ(clean.Exit(), 0) << clean.err << Log("clean.log");
  EXPECT_EQ(clean.err, "");
  EXPECT_FALSE(fs::exists(m_dir.file("clean.log")));
  EXPECT_EQ(Result(2).RunStatus, kRunCompleted);
  std::valarray<double> linked;
  Design(2, 0).GetLinkResp(linked);
  ASSERT_EQ(linked.size(), 1u);
  EXPECT_DOUBLE_EQ(linked[0], 0.5 * 1.0 + 3.0); // LR = 0.5 X0 + C
  EXPECT_TRUE(EngineCalls().empty());
}

// A run that fails after it has opened the engine still closes it: here the
// gradient optimization's constraint G <= 10 is violated with a zero
// gradient (G stays 20), so the direct-gradient module answers fatal after
// several analyses in the engine. The run ends as a failure, and the engine
// was reaped before Jobexec ended.
TEST_F(MatlabRun, EngineClosedAfterAFailedRun) {
  MORV_REQUIRE_OCTAVE();
  StoreTask(1, TaskSpec());
  UseMatlabModel(1, "[20, 0, x(1) + x(4)]");
  fs::remove(Calls());
  const auto run = Jobexec({"-d", "study", "-t", "1", "-N", "failed.log"});
  EXPECT_EQ(run.Exit(), kFailedStatus);
  EXPECT_EQ(run.err,
            "\nERROR: Running functional module\n"
            "     - Constraint associated with independent response 1 is violated but has a zero "
            "gradient.\n"
            "     - check the log file (failed.log) for details\n");
  EXPECT_NE(Log("failed.log").find("A violated constraint has a gradient of zero!"), std::string::npos)
      << Log("failed.log");
  EXPECT_EQ(Result(1).RunStatus, kRunTerminated);
  const std::vector<long> calls = EngineCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(std::set<long>(calls.begin(), calls.end()).size(), 1u);
  EXPECT_EQ(kill(static_cast<pid_t>(calls.front()), 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

} // namespace
