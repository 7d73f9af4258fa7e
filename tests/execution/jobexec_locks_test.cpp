// Jobexec runs that meet each other, outlive their owner's lock or lose their
// study: one run per task and per set of transfer files, a dead owner's lock
// and run taken over at once, a live owner's lock waited for, a study
// replaced under a run noticed, the lock given back on signals; each seen
// through the programs' exit codes, standard error, the stored run status
// and the study's files afterwards.
#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <filesystem>
#include <random>
#include <string>
#include <sys/prctl.h>
#include <vector>

#include <gtest/gtest.h>

#include "execution/lock_runs_fixture.h"
#include "session/CLock.h"
#include "store/vbFileIO.h"
#include "support/forked_process.h"

namespace {

namespace fs = std::filesystem;
using exectest::kFailedStatus;
using exectest::LockRuns;
using morvtest::Started;

std::string Pid(const std::unique_ptr<Started>& run) { return std::to_string(run->Pid()); }

// A second run while the first holds its claims (its first analysis waits
// for a gate): the same task, or another task whose transfer files are the
// first one's. The second is refused at once naming the task or the file
// and the first run's process, and changes nothing; the first runs on to
// the optimum with every point its own.
TEST_F(LockRuns, OneRunPerTaskAndPerTransferFiles) {
  StoreBowl(1, "touch waiting; " + WaitFor("gate"));
  StoreBowl(2);
  const std::string folder = fs::canonical(m_dir.path()).string();
  struct Case {
    const char* what;
    int second;
    std::string err; // PID: the first run's process
  };
  const Case cases[] = {
      {"the same task", 1, "\nERROR: Task (ID=1) of the database (study) is already being run (process PID).\n"},
      {"another task with the same transfer files", 2,
       "\nERROR: The transfer file (" + folder + "/dvar.mef) of task (ID=2) is in use by another run (process PID).\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto first = Start(1);
    ASSERT_TRUE(Appears("waiting"));
    auto second = Start(c.second);
    EXPECT_EQ(second->Exit(), 1);
    std::string err = c.err;
    err.replace(err.find("PID"), 3, Pid(first));
    EXPECT_EQ(second->Err(), err);
    EXPECT_EQ(second->Out(), "");
    if (c.second != 1) {
      EXPECT_EQ(Result(c.second).RunStatus, kRunNotRun);
    }
    EXPECT_EQ(Result(1).RunStatus, kRunRunning);
    Touch("gate");
    EXPECT_EQ(first->Exit(), 0) << first->Err();
    ExpectOptimum(1);
    ExpectOwnResponses(1);
    ExpectIntact();
    fs::remove(m_dir.path() / "gate");
    fs::remove(m_dir.path() / "waiting");
  }
}

// Two and four runs of one task, and runs of two tasks in one folder, all
// started at once: exactly one run per task (per set of transfer files) runs
// to the optimum, every other is refused with a claim's text and exits 1,
// and no stored design holds another design's responses.
TEST_F(LockRuns, RunsStartedTogether) {
  struct Case {
    const char* what;
    std::vector<int> tasks;   // one run each
    std::vector<int> winners; // the tasks that run
  };
  const Case cases[] = {
      {"two runs of one task", {1, 1}, {1}},
      {"four runs of one task", {1, 1, 1, 1}, {1}},
      {"two tasks with the same transfer files", {1, 2}, {}},
      {"two runs each of two tasks with their own transfer files", {1, 3, 1, 3}, {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each run's first analysis waits for the gate, so that the runs meet.
    StoreBowl(1, "touch waiting1; " + WaitFor("gate"));
    StoreBowl(2, "touch waiting2; " + WaitFor("gate"));
    StoreBowl(3, "touch waiting3; " + WaitFor("gate"), "dv3.mef", "resp3.mef");
    std::vector<std::unique_ptr<Started>> runs;
    for (const int task : c.tasks)
      runs.push_back(Start(task));
    const std::size_t running = c.winners.empty() ? 1 : c.winners.size();
    // The refused runs end by themselves; the others wait at the gate.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto finished = [&] {
      return static_cast<std::size_t>(
          std::count_if(runs.begin(), runs.end(), [](auto& r) { return r->Done(); }));
    };
    while (finished() < runs.size() - running && std::chrono::steady_clock::now() < end)
      usleep(5000);
    EXPECT_EQ(finished(), runs.size() - running);
    Touch("gate");
    std::vector<int> ran;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const int exit = runs[i]->Exit();
      if (exit == 0) {
        ran.push_back(c.tasks[i]);
        continue;
      }
      EXPECT_EQ(exit, 1) << runs[i]->Err();
      const std::string err = runs[i]->Err();
      EXPECT_TRUE(err.find("is already being run (process ") != std::string::npos ||
                  err.find("is in use by another run (process ") != std::string::npos)
          << err;
    }
    std::sort(ran.begin(), ran.end());
    if (c.winners.empty()) {
      ASSERT_EQ(ran.size(), 1u);
    } else {
      EXPECT_EQ(ran, c.winners);
    }
    for (const int task : ran) {
      ExpectOptimum(task);
      ExpectOwnResponses(task);
    }
    for (const int task : {1, 2, 3})
      if (std::find(ran.begin(), ran.end(), task) == ran.end()) {
        EXPECT_EQ(Result(task).RunStatus, kRunNotRun) << "task " << task;
      }
    ExpectIntact();
    for (const char* f : {"gate", "waiting1", "waiting2", "waiting3"})
      fs::remove(m_dir.path() / f);
  }
}

// What a run finds when the lock or the task was left by a process that is
// gone (where a wait for the lock would last minutes), or is held for a
// moment by a live one. The log of the run (-N, kept by the debug notice of
// -D 1) tells what it took over.
TEST_F(LockRuns, DeadOwnersAreTakenOverAndLiveOnesWaitedFor) {
  StoreBowl(1, "touch waiting; " + WaitFor("gate"));
  StoreBowl(2);
  // The killed run's analysis program comes back to this process, which
  // reaps it before the next run starts.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  Touch("gate"); // closed only for the run that is killed
  // A process that takes the lock and changes task 2's result: ended in the
  // middle of its commit, or letting go after half a second.
  const auto holder = [&](bool crash) {
    CloseDatabase();
    return std::make_unique<morvtest::Forked>([&, crash](int ready) {
      OpenDatabase(m_dir.file("study"));
      CLock lock(GetPOD(), 0);
      CResult r = Result(2);
      r.BestObjective = 12345.0;
      r.PutObject();
      morvtest::Forked::Ready(ready);
      if (crash)
        vbio::CrashAtChange(2);
      else
        usleep(500000);
      lock.UnLock();
    });
  };
  struct Case {
    const char* what;
    std::function<std::unique_ptr<morvtest::Forked>()> before; // the process it started, if any
    const char* logLine; // in the run's log; PID: that process
    bool ended;          // that process ended (in the middle of its commit)
    long lockTimeOut;    // of the run (a live owner is waited for in units of half of it)
  };
  const Case cases[] = {
      {"the lock's holder died in the middle of a commit", [&] { return holder(true); },
       "INFO : The lock directory (study.lck) of process PID on host ", true, 600000},
      {"a live process holds the lock for a moment", [&] { return holder(false); }, nullptr, false,
       400},
      {"the task's last run was killed while running",
       [&] {
         fs::remove(m_dir.path() / "gate");
         fs::remove(m_dir.path() / "waiting");
         auto killed = Start(1);
         EXPECT_TRUE(Appears("waiting"));
         killed->Signal(SIGKILL);
         killed->Wait();
         EXPECT_EQ(Result(1).RunStatus, kRunRunning);
         Touch("gate");
         while (waitpid(-1, nullptr, 0) > 0) {
         }
         return std::unique_ptr<morvtest::Forked>();
       },
       "INFO : The run of task (ID=1) ended without finishing: its process is gone. The task is "
       "marked terminated.\n",
       false, 600000},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LockTimeOut(c.lockTimeOut);
    const std::unique_ptr<morvtest::Forked> other = c.before();
    if (other && c.ended) {
      EXPECT_EQ(WEXITSTATUS(other->Wait()), vbio::kCrashStatus);
      EXPECT_TRUE(fs::exists(m_dir.path() / "study.lck"));
      EXPECT_TRUE(fs::exists(m_dir.path() / "study.mrj"));
    }
    const std::string log = "run" + std::to_string(++n) + ".log";
    auto run = Start(1, {"-N", log, "-D", "1"});
    EXPECT_EQ(run->Exit(), 0) << run->Err() << Log(log);
    EXPECT_LT(run->Seconds(), 60.0);
    if (c.logLine) {
      std::string line = c.logLine;
      if (other)
        line.replace(line.find("PID"), 3, std::to_string(other->Pid()));
      EXPECT_NE(Log(log).find(line), std::string::npos) << Log(log);
    }
    ExpectOptimum(1);
    // A commit that did not end is rolled back; one that did is kept.
    if (other) {
      other->Wait();
      EXPECT_EQ(double(Result(2).BestObjective) == 12345.0, !c.ended);
    }
    ExpectIntact();
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// Jobexec killed at random moments of an optimization, seeded: the next run
// of the task starts at once (a wait for the lock would last minutes here),
// takes over whatever the killed run held and reaches the optimum; the task
// is never left running, and the study checks clean after every kill.
TEST_F(LockRuns, KilledAtRandomMoments) {
  LockTimeOut(600000);
  StoreBowl(1);
  // The killed runs' analysis programs come back to this process, which
  // reaps them before the next run starts.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  auto whole = Start(1);
  ASSERT_EQ(whole->Exit(), 0) << whole->Err();
  ExpectOptimum(1);
  const double span = whole->Seconds();
  std::mt19937 random(20240611u);
  std::uniform_real_distribution<double> moment(0.0, span);
  double slowest = 0.0;
  int takenOver = 0;
  for (int kill = 0; kill < 20; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    auto killed = Start(1);
    usleep(static_cast<useconds_t>(moment(random) * 1e6));
    killed->Signal(SIGKILL);
    killed->Wait();
    while (waitpid(-1, nullptr, 0) > 0) {
    }
    // Every other time this process looks first (and takes over what the
    // killed run held); otherwise the next run does.
    if (kill % 2 == 1) {
      ExpectIntact();
      EXPECT_NE(ReportedStatus(1), kRunRunning);
    }
    auto next = Start(1, {"-N", "next.log", "-D", "1"});
    ASSERT_EQ(next->Exit(), 0) << next->Err() << Log("next.log");
    slowest = std::max(slowest, next->Seconds());
    if (Log("next.log").find("was taken over") != std::string::npos)
      ++takenOver;
    fs::remove(m_dir.path() / "next.log");
    ExpectOptimum(1);
    ExpectOwnResponses(1);
    ExpectIntact();
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  EXPECT_LT(slowest, 60.0);
  RecordProperty("whole_run_seconds", std::to_string(span));
  RecordProperty("slowest_next_run_seconds", std::to_string(slowest));
  RecordProperty("lock_taken_over_by_the_next_run", takenOver);
}

// An analysis program that removes or replaces the study's files: the run
// notices it at its next lock scope and fails, naming the file; nothing is
// written into the files that now carry the study's name.
TEST_F(LockRuns, StudyReplacedUnderTheRun) {
  struct Case {
    const char* what;
    std::string action; // the analysis program's, once
    const char* file;   // the file named
    bool replaced;      // a copy now carries the name (else nothing)
  };
  const Case cases[] = {
      {"both files removed", "rm -f study.mrb study.mrx", "study.mrb", false},
      {"a copy moved over the data file", "cp study.mrb ref.mrb; cp study.mrb new.mrb; mv new.mrb study.mrb",
       "study.mrb", true},
      {"a copy moved over the index", "cp study.mrx ref.mrx; cp study.mrx new.mrx; mv new.mrx study.mrx",
       "study.mrx", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* f : {"once", "ref.mrb", "ref.mrx"})
      fs::remove(m_dir.path() / f);
    StoreBowl(1, "if [ ! -e once ]; then touch once; " + c.action + "; fi");
    const std::string log = "replaced" + std::to_string(++n) + ".log";
    auto run = Start(1, {"-N", log});
    EXPECT_EQ(run->Exit(), kFailedStatus);
    EXPECT_EQ(run->Err(), "\nERROR: Running functional module\n     - The database file (" +
                              std::string(c.file) +
                              ") was removed or replaced while it was open.\n     - check the log file (" +
                              log + ") for details\n");
    EXPECT_NE(Log(log).find("The database file (" + std::string(c.file) +
                            ") is no longer the file the database has open"),
              std::string::npos)
        << Log(log);
    if (!c.replaced) {
      EXPECT_FALSE(fs::exists(m_dir.path() / "study.mrb"));
      fs::remove(m_dir.path() / "study.mrx");
      continue;
    }
    const std::string ref = std::string("ref") + (c.file + 5);
    EXPECT_EQ(morvtest::ReadFile(m_dir.file(c.file)), morvtest::ReadFile(m_dir.file(ref)));
    // The copy was made between two lock scopes of the run, which wrote
    // nothing after it: the study checks clean, its task still running, and
    // reported terminated (no process holds it).
    ExpectIntact();
    EXPECT_EQ(Result(1).RunStatus, kRunRunning);
    EXPECT_EQ(ReportedStatus(1), kRunTerminated);
    CloseDatabase();
    for (const char* f : {"study.mrb", "study.mrx"})
      fs::remove(m_dir.path() / f);
  }
}

// Jobexec ended by a signal while its first analysis waits: the process
// ends by that signal, leaves no lock directory nor its prepared one, and
// its task is reported terminated.
TEST_F(LockRuns, SignalsEndTheRunWithoutLeavingTheLock) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    const std::string gate = "gate" + std::to_string(sig);
    fs::remove(m_dir.path() / "waiting");
    StoreBowl(1, "touch waiting; " + WaitFor(gate));
    auto run = Start(1);
    ASSERT_TRUE(Appears("waiting"));
    run->Signal(sig);
    EXPECT_EQ(run->Killer(), sig);
    for (const std::string& name : morvtest::Entries(m_dir.path()))
      EXPECT_EQ(name.find("study.lck"), std::string::npos) << name;
    // The analysis the run left waits no more.
    Touch(gate);
    while (waitpid(-1, nullptr, 0) > 0) {
    }
    EXPECT_EQ(ReportedStatus(1), kRunTerminated);
    ExpectIntact();
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

} // namespace
