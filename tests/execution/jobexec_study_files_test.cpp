// The study's own files in Jobexec runs: no transfer-file name of a task
// and no log name reaches them, the log is removed only when the run made
// it, and a study that is not there is refused rather than made.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "execution/jobexec_fixture.h"
#include "foundation/journal_fixture.h"
#include "support/test_support.h"

namespace {

using namespace exectest;
namespace fs = std::filesystem;

class StudyFiles : public JobexecRun {
protected:
  // Stores a single analysis (an optimization with user gradients when
  // gradient is set, whose gradient output file is then the name) with name as its design-variable
  // or response transfer file.
  void StoreNamed(int task, const std::string& which, const std::string& name) {
    StoreTask(task, which == "gradient" ? TaskSpec() : SingleAnalysis(), kAnalysis);
    CTask t(Open());
    t.TaskID = task;
    ASSERT_TRUE(t.GetObject());
    if (which == "dv")
      t.DVTransferFile = name;
    else if (which == "resp")
      t.RespTransferFile = name;
    else {
      t.m_DGOControl.IGRAD = kGradUser;
      t.m_DGOControl.GradOut = name;
    }
    t.PutObject();
    CloseDatabase();
  }
  // The data file still holds the task's starting design.
  void ExpectStudyThere(int task) {
    ASSERT_TRUE(fs::exists(m_dir.file("study.mrb")));
    ASSERT_TRUE(fs::exists(m_dir.file("study.mrx")));
    EXPECT_TRUE(PointExists(task, 0));
    ExpectStudyIntact();
  }
};

// Item: a transfer name that reaches one of the study's files, a log of the
// run or a Parallex exchange file, or that no run takes as it stands, is
// refused at the start of the run with a text naming the file.
TEST_F(StudyFiles, TransferNamesThatReachTheStudy) {
  fs::create_directory_symlink(".", m_dir.file("here"));
  struct Case {
    const char* which; // "dv", "resp" or "gradient"
    std::string name;
    std::vector<std::string> switches;
    std::string reason; // after "Refused the transfer file name "<name>": "
  };
  const Case cases[] = {
      {"dv", "study.mrb", {}, "it names the study's data file (study.mrb)"},
      {"resp", "./study.mrx", {}, "it names the study's index file (study.mrx)"},
      {"dv", "study.mrj", {}, "it names the study's journal (study.mrj)"},
      {"resp", "study.lck/owner", {}, "it names the study's lock directory (study.lck)"},
      {"dv", "here/study.mrb", {}, "it names the study's data file (study.mrb)"},
      {"resp", "run.log", {"-N", "run.log"}, "it names the log of this run"},
      {"resp", "morv_007.log", {}, "it has the name of a log of Jobexec or Parallex (morv_007.log)"},
      {"dv", "dvar_par.mef", {"-np", "2"}, "it names Parallex's exchange file (dvar_par.mef)"},
      {"dv", "dv\n.txt", {}, "the name has a line break"},
      {"resp", " resp.txt", {}, "the name begins or ends with white space"},
      {"gradient", "study.mrb", {}, "it names the study's data file (study.mrb)"},
  };
  int task = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.which) + " " + c.name);
    StoreNamed(++task, c.which, c.name);
    std::vector<std::string> args = {"-d", "study", "-t", std::to_string(task)};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    const std::string log = c.switches.size() == 2 && c.switches[0] == "-N" ? c.switches[1] : "morv_000.log";
    const auto run = Jobexec(args);
    EXPECT_EQ(run.Exit(), kFailedStatus);
    std::string shown = "Refused the transfer file name \"" + c.name + "\": " + c.reason;
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    EXPECT_EQ(run.err, FailedText(shown, log)) << Log(log);
    EXPECT_EQ(Result(task).RunStatus, kRunTerminated);
    EXPECT_EQ(Result(task).LastMessage, shown);
    EXPECT_EQ(Result(task).AnalysisCalls, 0);
    ExpectStudyThere(task);
    fs::remove(m_dir.file(log));
  }
}

// The run folder need not be the study's: a name is refused as it reaches
// the study from either.
TEST_F(StudyFiles, RunFolderBesideTheStudy) {
  StoreNamed(1, "dv", "study.mrb");
  fs::create_directory(m_dir.file("run"));
  const auto run = morvtest::RunIn(m_dir.path() / "run", exectest::kJobexec, {"-d", "../study", "-t", "1"});
  EXPECT_EQ(run.Exit(), kFailedStatus);
  EXPECT_EQ(run.err, FailedText("Refused the transfer file name \"study.mrb\": it names the study's data file "
                                "(../study.mrb)",
                                "morv_000.log"));
  EXPECT_FALSE(fs::exists(m_dir.file("run/study.mrb")));
  ExpectStudyThere(1);
}

// Item: the log named by -N is removed after a clean run only when the run
// made it; a log named after one of the study's files is refused before it
// is opened.
TEST_F(StudyFiles, LogNamedByTheUser) {
  StoreTask(1, SingleAnalysis(), kAnalysis);
  // A clean run removes the log it made.
  const auto fresh = Jobexec({"-d", "study", "-t", "1", "-N", "fresh.log"});
  ASSERT_EQ(fresh.Exit(), 0) << fresh.err;
  EXPECT_FALSE(fs::exists(m_dir.file("fresh.log")));

  morvtest::WriteFile(m_dir.file("empty.log"), "");
  morvtest::WriteFile(m_dir.file("notes.log"), "my notes\n");
  ASSERT_EQ(mkfifo(m_dir.file("pipe.log").c_str(), 0600), 0);
  struct Case {
    std::string name;
    int exit;
    std::string err;
    std::string kept; // what the file holds afterwards, as it starts
  };
  const Case cases[] = {
      {"empty.log", 0, "", ""},
      {"notes.log", 0, "", "my notes\n"},
      {"pipe.log", 0, "", ""},
      {"study.mrb", 2, "\nERROR: The log file (study.mrb) cannot be used: it names the study's data file (study.mrb).\n",
       ""},
      {"./study.mrx", 2,
       "\nERROR: The log file (./study.mrx) cannot be used: it names the study's index file (study.mrx).\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = c.name == "pipe.log" ? "" : morvtest::ReadFile(m_dir.file(c.name));
    CloseDatabase();
    CRunRequest request;
    request.m_vArgs = {exectest::kJobexec, "-d", "study", "-t", "1", "-N", c.name};
    request.m_sWorkDir = m_dir.path().string();
    request.m_sStdOut = "/dev/null";
    request.m_sStdErr = m_dir.file("err.txt");
    request.m_timeout = std::chrono::seconds(30); // a reading of the FIFO would never end
    const CRunResult ran = CProcess::Run(request);
    EXPECT_EQ(ran.m_eOutcome, CRunResult::EOutcome::kExited);
    EXPECT_EQ(ran.m_nExitCode, c.exit);
    EXPECT_EQ(morvtest::ReadFile(m_dir.file("err.txt")), c.err);
    fs::remove(m_dir.file("err.txt"));
    if (!fs::exists(fs::symlink_status(m_dir.file(c.name)))) {
      ADD_FAILURE() << "removed";
      continue;
    }
    if (c.name == "pipe.log")
      EXPECT_TRUE(fs::is_fifo(m_dir.file(c.name)));
    else if (c.exit == 0)
      EXPECT_EQ(morvtest::ReadFile(m_dir.file(c.name)).rfind(c.kept, 0), 0u);
    else
      EXPECT_TRUE(morvtest::ReadFile(m_dir.file(c.name)) == before) << "the file was written";
    EXPECT_EQ(Result(1).RunStatus, kRunCompleted);
  }
  ExpectStudyThere(1);
}

// Item: a study that does not exist is refused with its name; nothing is
// made in its place.
TEST_F(StudyFiles, StudyThatDoesNotExist) {
  const auto run = Jobexec({"-d", "nosuch", "-t", "1"});
  EXPECT_EQ(run.Exit(), 1);
  EXPECT_EQ(run.err, "\nERROR: The database (nosuch) does not exist:\n       there is no data file nosuch.mrb.\n");
  EXPECT_EQ(morvtest::Entries(m_dir.path()), std::vector<std::string>{});
}

} // namespace
