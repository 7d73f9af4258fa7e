// Jobexec run as a user runs it along the roads beside the plain serial
// run: analyses in parallel child processes (-p, -np through Parallex, with
// the work folders kept by -b and files kept out of them by -ef), all the
// designs of a request in one run of the analysis program (-m), and a run
// that waits for the lock of a database another process holds (-w).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "execution/jobexec_fixture.h"
#include "foundation/journal_fixture.h"
#include "results/CDPoint.h"
#include "session/CLock.h"
#include "support/test_support.h"

namespace {

using exectest::JobexecRun;
using exectest::TaskSpec;
using exectest::kAnalysis;
using exectest::SingleAnalysis;
namespace fs = std::filesystem;

class RunRoads : public JobexecRun {};

// The gradient optimization of the fixture (minimize F = X0 + X1 with
// 2 X0 - X1 >= 1 and X1 >= 0.5: F = 1.25 at X0 = 0.75, X1 = 0.5) run once
// serially and once with -p: the parallel run takes the same steps, so it
// stores the same designs bit for bit, and leaves none of its exchange
// files, work folders or logs behind.
TEST_F(RunRoads, ParallelOptimizationIsTheSerialOne) {
  const char* path = std::getenv("PATH");
  morvtest::EnvVar onPath("PATH", (fs::path(MORV_PARALLEX).parent_path().string() + ":" +
                                   (path ? path : ""))
                                      .c_str());
  StoreTask(1, TaskSpec(), kAnalysis);
  StoreTask(10, TaskSpec(), kAnalysis);
  const auto serial = Jobexec({"-d", "study", "-t", "1"});
  ASSERT_EQ(serial.Exit(), 0) << serial.err << Log();
  EXPECT_TRUE(LeftOver().empty()) << Log();
  const auto parallel = Jobexec({"-d", "study", "-t", "10", "-p"});
  ASSERT_EQ(parallel.Exit(), 0) << parallel.err << Log();
  EXPECT_EQ(parallel.out, "");
  EXPECT_EQ(parallel.err, "");
  EXPECT_TRUE(LeftOver().empty()) << Log();

  const CResult s = Result(1), p = Result(10);
  EXPECT_EQ(p.RunStatus, kRunCompleted);
  EXPECT_EQ(p.AnalysisCalls, s.AnalysisCalls);
  EXPECT_EQ(p.LastIter, s.LastIter);
  EXPECT_EQ(p.BestObjective, s.BestObjective);
  EXPECT_NEAR(p.BestObjective, 2.0 * 1.25, 1e-3); // the objective's weight is 2
  EXPECT_GT(Points(1).size(), 5u);
  ExpectSamePoints(1, 10);
}

// -w: while this process holds the database's lock, Jobexec waits for it
// (it has opened its log and stored nothing) and runs the task once the
// lock is released, on what the holder stored last. Without -w a held lock
// is refused before anything is opened (the switch tests show its text).
TEST_F(RunRoads, WaitsForTheLockOfAnotherProcess) {
  StoreTask(1, SingleAnalysis(), kAnalysis);
  auto lock = std::make_unique<CLock>(Open(), 0);
  ASSERT_TRUE(fs::exists(m_dir.file("study.lck")));

  std::atomic<bool> done{false};
  morvtest::ProgramRun run;
  std::thread waiting([&] {
    run = morvtest::RunIn(m_dir.path(), exectest::kJobexec, {"-d", "study", "-t", "1", "-w"});
    done = true;
  });
  // The log is opened before the database: once it is there, the run has
  // reached the lock.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(m_dir.file("morv_000.log")) && !done && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  EXPECT_FALSE(done);
  EXPECT_EQ(Result(1).RunStatus, kRunNotRun);
  EXPECT_EQ(Points(1).at(0).resp.size(), 0u);
  // The holder's last change before it lets go is what the run starts from.
  CDPoint start = Design(1, 0);
  start.SetIndDV(std::valarray<double>{4.0, 2.0});
  start.PutObject();
  lock.reset();
  CloseDatabase();
  waiting.join();

  EXPECT_EQ(run.Exit(), 0) << run.err << Log();
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(LeftOver().empty()) << Log();
  const CResult r = Result(1);
  EXPECT_EQ(r.RunStatus, kRunCompleted);
  EXPECT_EQ(r.AnalysisCalls, 1);
  const std::valarray<double> ind = Points(1).at(0).resp;
  ASSERT_EQ(ind.size(), 2u);
  EXPECT_DOUBLE_EQ(ind[0], 6.0); // F = X0 + X1 = 4 + 2
  EXPECT_DOUBLE_EQ(ind[1], 8.0); // G = X0 * X1
}

// -m: every request's designs go to one run of the analysis program (the
// design-variable file holds them one after the other, the response file
// their responses in the same order). The gradient optimization stores the
// serial run's designs bit for bit with fewer program runs than analyses.
TEST_F(RunRoads, MultipointRunsTheProgramOncePerRequest) {
  // Any number of designs of X0, C, L, X1; G = X0 * X1, LR, F = X0 + X1 for
  // each; every run of the program leaves a line in runs.txt.
  const char* const multipoint =
      "#!/bin/sh\n"
      "echo run >> runs.txt\n"
      "awk 'NR%4==1{x0=$1} NR%4==0{printf \"%24.16e\\n%24.16e\\n%24.16e\\n\", x0*$1, 0, x0+$1}' "
      "dv.txt > resp.txt\n";
  const auto runs = [&] {
    const std::string text = morvtest::ReadFile(m_dir.file("runs.txt"));
    fs::remove(m_dir.file("runs.txt"));
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  };
  StoreTask(1, TaskSpec(), multipoint);
  StoreTask(2, TaskSpec(), multipoint);
  const auto serial = Jobexec({"-d", "study", "-t", "1"});
  ASSERT_EQ(serial.Exit(), 0) << serial.err << Log();
  const int serialRuns = runs();
  const auto allAtOnce = Jobexec({"-d", "study", "-t", "2", "-m"});
  ASSERT_EQ(allAtOnce.Exit(), 0) << allAtOnce.err << Log();
  EXPECT_EQ(allAtOnce.err, "");
  const int multipointRuns = runs();

  const CResult s = Result(1), m = Result(2);
  EXPECT_EQ(m.RunStatus, kRunCompleted);
  EXPECT_EQ(serialRuns, s.AnalysisCalls);
  EXPECT_EQ(m.AnalysisCalls, s.AnalysisCalls);
  EXPECT_LT(multipointRuns, m.AnalysisCalls);
  EXPECT_GT(multipointRuns, 0);
  EXPECT_EQ(m.BestObjective, s.BestObjective);
  ExpectSamePoints(1, 2);
  EXPECT_TRUE(LeftOver().empty()) << Log();
}

// -b keeps the work folders of a parallel analysis (below _Task_<id>_, one
// per design) with what the analysis left in them; -ef keeps the files it
// names (separated by ";") out of them, and only those. An optimization:
// its requests of perturbed designs go to Parallex (a request of one design
// is analysed serially, in the working folder).
TEST_F(RunRoads, KeptWorkFoldersWithoutTheExcludedFiles) {
  const char* path = std::getenv("PATH");
  morvtest::EnvVar onPath("PATH", (fs::path(MORV_PARALLEX).parent_path().string() + ":" +
                                   (path ? path : ""))
                                      .c_str());
  StoreTask(1, exectest::TaskSpec(), kAnalysis);
  for (const char* name : {"big.dat", "other.dat", "notes.txt"})
    morvtest::WriteFile(m_dir.file(name), "x");
  struct Case {
    std::vector<std::string> switches;
    bool kept;
  };
  const Case cases[] = {{{"-np", "2", "-ef", "big.dat;other.dat"}, false},
                        {{"-np", "2", "-ef", "big.dat;other.dat", "-b"}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept ? "-b" : "without -b");
    std::vector<std::string> args = {"-d", "study", "-t", "1"};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    const auto run = Jobexec(args);
    ASSERT_EQ(run.Exit(), 0) << run.err << Log();
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Result(1).RunStatus, kRunCompleted);
    const std::valarray<double> resp = Points(1).at(0).resp;
    ASSERT_EQ(resp.size(), 2u);
    EXPECT_DOUBLE_EQ(resp[0], 3.0); // F = X0 + X1
    const fs::path task = m_dir.path() / "_Task_1_";
    ASSERT_EQ(fs::exists(task), c.kept);
    if (!c.kept)
      continue;
    std::vector<std::string> folders;
    for (const auto& e : fs::directory_iterator(task))
      folders.push_back(e.path().filename().string());
    EXPECT_GE(folders.size(), 2u); // a gradient's perturbed designs at least
    for (const std::string& folder : folders) {
      EXPECT_EQ(folder.rfind("_DesignPt_", 0), 0u) << folder;
      const std::vector<std::string> entries = morvtest::Entries(task / folder);
      EXPECT_EQ(entries, (std::vector<std::string>{"analyze.sh", "dv.txt", "notes.txt", "resp.txt"}));
    }
  }
}

} // namespace
