// Jobexec as a program: its command line, the runs it refuses and the
// failures it reports, each seen through its exit status, its standard
// output and error, the records it stores and the files it leaves.
#include <filesystem>
#include <string>
#include <tuple>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "execution/jobexec_fixture.h"
#include "foundation/journal_fixture.h"
#include "morvkit/COSUtil.h"
#include "results/CDPoint.h"
#include "results/CIter.h"
#include "tables/CDVar.h"
#include "support/test_support.h"

namespace {

using exectest::JobexecRun;
using exectest::kFailedStatus;
using exectest::TaskSpec;
using exectest::kAnalysis;
using exectest::SingleAnalysis;

std::string Usage() {
  return morvtest::ReadFile(std::string(MORV_GOLDEN_SOURCE_DIR) + "/execution/jobexec_usage.txt");
}

TEST_F(JobexecRun, UsageTextIsTheGoldenOne) {
  const auto run = Jobexec({"-h", "-v"});
  EXPECT_EQ(run.Exit(), 0);
  EXPECT_TRUE(morvtest::MatchesGolden("execution/jobexec_usage.txt", run.out));
  EXPECT_EQ(run.err, "");
}

// Every command-line fault, in the order the checks run: nothing is opened
// or written before them.
TEST_F(JobexecRun, SwitchFaults) {
  struct Case {
    std::vector<std::string> args;
    int exit;
    bool usage;
    const char* err;
  };
  const char* const np = "\nERROR: -np switch requires a positive integer number!\n";
  const Case cases[] = {
      {{}, 1, true, ""},
      {{"-h"}, 1, true, ""}, // a single switch is too few, even -h
      {{"-d", "study", "-?"}, 0, true, ""},
      {{"-t", "1", "-v"}, 0, true, ""},
      {{"-d", "study", "-N"}, 1, true, "\nERROR: -N switch requires a name!\n"},
      {{"-d", "study", "-t", "1", "-D"}, 1, true, "\nERROR: -D switch requires a number from 0 to 2!\n"},
      {{"-d", "study", "-t", "1", "-ef"}, 1, true, "\nERROR: --ef switch requires an nonempty string!\n"},
      {{"-d", "study", "-np", "0"}, 1, true, np},
      {{"-d", "study", "-np", "abc"}, 1, true, np},
      {{"-d", "study", "-np", "-3"}, 1, true, np},
      {{"-d", "study", "-np"}, 1, true, np},
      {{"-p", "-m"}, 1, false,
       "\nERROR: Parallel (-p) and multipoint analysis (-m) options\n"
       "       can not be activated at the same time.\n"},
      {{"-np", "4", "-p"}, 1, false,
       "\nERROR: Parallel analysis (-p) and multiprocessor analysis on\n"
       "       a single computer (-np) can not be activated at the same time.\n"},
      {{"-m", "-np", "4"}, 1, false,
       "\nERROR: Multipoint analysis (-m) and multiprocessor analysis on\n"
       "       a single computer (-np) can not be activated at the same time.\n"},
      {{"-t", "1", "-b"}, 1, true, "\nERROR: Missing -d switch!\n"},
      {{"-d", "-t", "1"}, 1, true, "\nERROR: Missing database name with the -d switch!\n"},
      {{"-d", "study", "-w"}, 1, true, "\nERROR: Missing -t switch!\n"},
      {{"-d", "study", "-t"}, 1, true, "\nERROR: Missing task number with the -t switch!\n"},
      {{"stray", "-d", "study", "--ef", "x", "-w"}, 1, true, "\nERROR: Missing -t switch!\n"},
  };
  for (const Case& c : cases) {
    std::string words;
    for (const std::string& a : c.args)
      words += a + " ";
    SCOPED_TRACE(words);
    const auto run = Jobexec(c.args);
    EXPECT_EQ(run.Exit(), c.exit);
    EXPECT_EQ(run.out, c.usage ? Usage() : "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_TRUE(LeftOver().empty());
  }
}

TEST_F(JobexecRun, HeldLockIsRefusedUntouched) {
  StoreTask(1, TaskSpec());
  std::filesystem::create_directory(m_dir.file("study.lck"));
  // -D abc is accepted (level 0): the run gets as far as the lock check.
  const auto run = Jobexec({"-d", "study", "-t", "1", "-D", "abc"});
  EXPECT_EQ(run.Exit(), 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "\nERROR: There exist a lock directory (<db_name>.lck) for the specified database:\n"
                     "       study\n"
                     "       Make sure that nobody is using this database,\n"
                     "       delete the lock directory and try running the task again.\n");
  std::filesystem::remove(m_dir.file("study.lck"));
  EXPECT_EQ(Result(1).RunStatus, kRunNotRun);
  // The log holds no warning or error line: it goes with the program.
  EXPECT_TRUE(LeftOver().empty());
}

TEST_F(JobexecRun, UnknownTask) {
  StoreTask(1, TaskSpec());
  const auto run = Jobexec({"-d", "study", "-t", "7"});
  EXPECT_EQ(run.Exit(), kFailedStatus);
  EXPECT_EQ(run.err, "\nERROR: Running functional module\n"
                     "     - Specific task ID (7) does not exist in database (study).\n"
                     "     - check the log file (morv_000.log) for details\n");
  EXPECT_NE(Log().find("Specific task ID (7) does not exist in database (study).\n"), std::string::npos) << Log();
  // No result is made up for a task that does not exist.
  EXPECT_FALSE(HasResult(7));
  EXPECT_EQ(Result(1).RunStatus, kRunNotRun);
}

// The non-gradient method and the response-surface model order of a stored
// task.
void SetMethods(int task, int ngoMethod, int modelOrder) {
  CTask t(GetPOD());
  t.TaskID = task;
  ASSERT_TRUE(t.GetObject());
  t.m_NGOControl.Method = ngoMethod;
  t.m_RSAControl.ModelOrder = modelOrder;
  t.PutObject();
}

// A task of a method whose module is not built: the error names the
// method, the result is marked terminated and the run fails.
TEST_F(JobexecRun, MethodNotBuilt) {
  struct Case {
    int type;
    int modelOrder; // for a response-surface task
    const char* method;
  };
  const Case cases[] = {
      {kRSATask, kModelMixedForward - 1, "response surface optimization"},
      {kRSATask, kModelMixedForward, "response surface optimization (mixed forward regression)"},
  };
  int task = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    TaskSpec spec;
    spec.type = c.type;
    StoreTask(++task, spec);
    Open();
    SetMethods(task, kNGOMethodPSO, c.modelOrder);
    CloseDatabase();
    const std::string log = "run" + std::to_string(task) + ".log";
    const auto run = Jobexec({"-d", "study", "-t", std::to_string(task), "-N", log});
    EXPECT_EQ(run.Exit(), kFailedStatus);
    const std::string line = "The " + std::string(c.method) +
                             " module is not built into this installation: task (ID=" +
                             std::to_string(task) + ") cannot be run.";
    EXPECT_EQ(run.err, "\nERROR: Running functional module\n     - " + line + "\n     - check the log file (" +
                           log + ") for details\n");
    EXPECT_NE(Log(log).find(line), std::string::npos) << Log(log);
    EXPECT_EQ(Result(task).RunStatus, kRunTerminated);
    // The refusal is on the task's record too.
    bool stored = false;
    for (const std::string& m : Messages(task))
      stored = stored || m.find(line) != std::string::npos;
    EXPECT_TRUE(stored);
  }
}

// A copy of the program named after a module runs that module's tasks only:
// the first three letters of its base name count, in any case and without
// the quotes around the name.
TEST_F(JobexecRun, ProgramNamedForAModule) {
  StoreTask(1, SingleAnalysis(), kAnalysis);
  struct Case {
    const char* name;
    const char* module; // null: the name selects none and the task runs
  };
  const Case cases[] = {
      {"NGOrun", "NGO"}, {"dgo", "DGO"}, {"Doe2", "DOE"}, {"rsa_x", "RSA"},
      {"\"Ngo\"", "NGO"}, {"do", nullptr}, {"Jobexec", nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string named = m_home.file(c.name);
    std::filesystem::create_symlink(exectest::kJobexec, named);
    const std::string log = "named" + std::to_string(++n) + ".log";
    const auto run = Jobexec({"-d", "study", "-t", "1", "-N", log}, named);
    if (!c.module) {
      EXPECT_EQ(run.Exit(), 0) << run.err;
      EXPECT_EQ(Result(1).RunStatus, kRunCompleted);
      continue;
    }
    EXPECT_EQ(run.Exit(), kFailedStatus);
    // An analysis task is none of the four modules' kinds: its kind has no name.
    EXPECT_NE(Log(log).find("Specified task (ID=1) in the database (study) is a  task.\n"
                            "       You are trying to run it using " + std::string(c.module) + " module.\n"),
              std::string::npos)
        << Log(log);
    EXPECT_EQ(Result(1).RunStatus, kRunTerminated);
  }
}

// A clean run stores the analysed starting design and the completed result
// and leaves nothing behind: no log, no transfer files, nothing on standard
// output or error.
TEST_F(JobexecRun, SingleAnalysisStoresItsPointAndResult) {
  StoreTask(1, SingleAnalysis(), kAnalysis);
  // A repeated switch keeps its first value: task 1 runs.
  const auto run = Jobexec({"-d", "study", "-t", "1", "-t", "4"});
  EXPECT_EQ(run.Exit(), 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(LeftOver().empty()) << Log();

  CDPoint start(Open());
  start.TaskID = 1;
  start.PointID = 0;
  ASSERT_TRUE(start.GetObject());
  std::valarray<double> ind, link;
  start.GetIndResp(ind);
  start.GetLinkResp(link);
  ASSERT_EQ(ind.size(), 2u);
  EXPECT_DOUBLE_EQ(ind[0], 3.0); // F = 1 + 2
  EXPECT_DOUBLE_EQ(ind[1], 2.0); // G = 1 * 2
  ASSERT_EQ(link.size(), 1u);
  EXPECT_DOUBLE_EQ(link[0], 0.5 * 3.0 + 3.0); // LR = 0.5 F + C
  const CResult r = Result(1);
  EXPECT_EQ(r.RunStatus, kRunCompleted);
  EXPECT_EQ(r.AnalysisCalls, 1);
  EXPECT_GT(r.Timing[CResult::kTotalTime], 0.0);
  EXPECT_TRUE(Messages(1).empty());
}

// With -D 1 or more the log is kept (its debug notice is a warning) and so
// are the transfer files; the summary box counts the whole log, so a second
// run appending to the same -N log counts the first run's warning too.
TEST_F(JobexecRun, DebugRunsKeepTheirLog) {
  StoreTask(1, SingleAnalysis(), kAnalysis);
  struct Case {
    std::vector<std::string> args;
    const char* log;
    int warnings;
  };
  const Case cases[] = {
      {{"-d", "study", "-t", "1", "-D", "1"}, "morv_000.log", 1},
      {{"-d", "study", "-t", "1", "-D", "7", "-N", "shared.log"}, "shared.log", 1},
      {{"-d", "study", "-t", "1", "-D", "2", "-N", "shared.log"}, "shared.log", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warnings);
    const auto run = Jobexec(c.args);
    EXPECT_EQ(run.Exit(), 0);
    const std::string box = "============================================================\n";
    EXPECT_EQ(run.err, box + "There are " + std::to_string(c.warnings) +
                           " warning messages in the logfile\n\nPlease see the logfile (" + c.log +
                           ") for details\n" + box);
    EXPECT_NE(Log(c.log).find("WARN:  "), std::string::npos);
    EXPECT_EQ(Result(1).RunStatus, kRunCompleted);
    EXPECT_TRUE(std::filesystem::exists(m_dir.file("dv.txt")));
    EXPECT_TRUE(std::filesystem::exists(m_dir.file("resp.txt")));
  }
}

// An analysis program that fails: a single analysis has no result to give,
// so the run fails with the reason, and the log with the failure is kept
// and its lines stored with the task.
TEST_F(JobexecRun, FailingAnalysisProgram) {
  StoreTask(1, SingleAnalysis(), "#!/bin/sh\necho broken >&2\nexit 3\n");
  const auto run = Jobexec({"-d", "study", "-t", "1"});
  EXPECT_EQ(run.Exit(), kFailedStatus) << run.err;
  // The program's own line first: it shares the run's standard error.
  EXPECT_EQ(run.err, "broken\n\nERROR: Running functional module\n"
                     "     - The analysis of the task's design failed: the program exited with status 3\n"
                     "     - check the log file (morv_000.log) for details\n");
  EXPECT_EQ(Result(1).RunStatus, kRunTerminated);
  EXPECT_NE(Log().find("Analysis 0 failed"), std::string::npos) << Log();
  bool stored = false;
  for (const std::string& m : Messages(1))
    stored = stored || m.find("Analysis 0 failed") != std::string::npos;
  EXPECT_TRUE(stored);
}

// The environment the analysis programs inherit: MINSTALL names the
// installation; PATH gets the installation's platform folder in front only
// when that is an absolute existing folder.
TEST_F(JobexecRun, InstallationAndSearchPath) {
  const std::string platform = COSUtil::ArchName();
  morvtest::TempDir install(false);
  std::filesystem::create_directory(install.file(platform));
  const std::string root = install.path().string();
  struct Case {
    const char* name;
    bool set;             // false: unset, the installation is found from the program
    std::string minstall;
    std::string seenMinstall;
    std::string pathFront; // empty: PATH keeps what it had
  };
  const std::string built = std::filesystem::path(exectest::kJobexec).parent_path().parent_path().string() + "/";
  const Case cases[] = {
      {"found from the program's folder", false, "", built, ""},
      {"set, without a trailing slash", true, root, root, root + "/" + platform + ":"},
      {"set, with a trailing slash", true, root + "/", root + "/", root + "/" + platform + ":"},
      {"relative", true, "install", "install", ""},
      {"without the platform folder", true, "/nonexistent/place", "/nonexistent/place", ""},
  };
  const std::string analysis = std::string(kAnalysis) + "printf '%s' \"$MINSTALL\" > minstall.txt\n"
                                                        "printf '%s' \"$PATH\" > path.txt\n";
  StoreTask(1, SingleAnalysis(), analysis);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    morvtest::EnvVar env("MINSTALL", c.set ? c.minstall.c_str() : nullptr);
    const auto run = Jobexec({"-d", "study", "-t", "1", "-D", "1"});
    EXPECT_EQ(run.Exit(), 0) << run.err;
    EXPECT_EQ(morvtest::ReadFile(m_dir.file("minstall.txt")), c.seenMinstall);
    const std::string path = morvtest::ReadFile(m_dir.file("path.txt"));
    if (c.pathFront.empty()) {
      EXPECT_EQ(path.find(platform), std::string::npos) << path;
      EXPECT_NE(Log().find("PATH is left as it is."), std::string::npos);
    } else {
      EXPECT_EQ(path.compare(0, c.pathFront.size(), c.pathFront), 0) << path;
    }
    std::filesystem::remove(m_dir.file("morv_000.log"));
  }
}

// Constants whose values were combined into two starting designs: each is
// run as a child task, and the parent receives the analysed designs.
TEST_F(JobexecRun, MultiStartAnalysis) {
  StoreTask(1, SingleAnalysis(), kAnalysis);
  POD* pod = Open();
  CDVar vars(pod);
  vars.TaskID = 1;
  ASSERT_TRUE(vars.GetObject());
  vars.SetConstRef(std::valarray<int>{1});
  vars.PutObject();
  CDPoint second(pod);
  second.TaskID = 1;
  second.PointID = 1;
  second.SetIndDV(std::valarray<double>{2.0, 3.0});
  second.SetLinkDV(std::valarray<double>{0.0});
  second.SetConstDV(std::valarray<double>{4.0});
  second.PutObject();
  CResult counts = Result(1);
  counts.NumPoints = 2;
  counts.TotalPoints = 2;
  counts.PutObject();

  const auto run = Jobexec({"-d", "study", "-t", "1"});
  EXPECT_EQ(run.Exit(), 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(LeftOver().empty()) << Log();

  struct Expected {
    int point;
    double f, g, lr; // F = X0 + X1, G = X0 * X1, LR = 0.5 F + C
  };
  const Expected designs[] = {{0, 3.0, 2.0, 4.5}, {1, 5.0, 6.0, 6.5}};
  for (const Expected& e : designs) {
    SCOPED_TRACE(e.point);
    CDPoint p(Open());
    p.TaskID = 1;
    p.PointID = e.point;
    ASSERT_TRUE(p.GetObject());
    std::valarray<double> ind, link;
    p.GetIndResp(ind);
    p.GetLinkResp(link);
    ASSERT_EQ(ind.size(), 2u);
    EXPECT_DOUBLE_EQ(ind[0], e.f);
    EXPECT_DOUBLE_EQ(ind[1], e.g);
    ASSERT_EQ(link.size(), 1u);
    EXPECT_DOUBLE_EQ(link[0], e.lr);

    // The child task that ran it.
    const int child = 2 + e.point;
    CTask t(Open());
    t.TaskID = child;
    ASSERT_TRUE(t.GetObject());
    EXPECT_EQ(t.Title, "Starting Point # " + std::to_string(e.point) + ": execution fixture");
    EXPECT_EQ(Result(child).RunStatus, kRunCompleted);
    EXPECT_EQ(Result(child).AnalysisCalls, 1);
  }
  const CResult parent = Result(1);
  EXPECT_EQ(parent.RunStatus, kRunCompleted);
  EXPECT_EQ(parent.AnalysisCalls, 2);
  // An analysis takes over no best design: the parent keeps its two points.
  EXPECT_EQ(parent.NumPoints, 2);
  EXPECT_FALSE(PointExists(1, 2));
  for (const auto& [it, sub, point] : {std::tuple{0, 0, 0}, std::tuple{1, 1, 1}}) {
    CIter i(Open());
    i.TaskID = 1;
    i.Iteration = it;
    i.SubIteration = sub;
    ASSERT_TRUE(i.GetObject());
    EXPECT_EQ(i.ThisPoint, point);
  }
}

} // namespace
