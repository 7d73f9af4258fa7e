// Reportex run as a program on databases built by the test: its command line
// and checks (exit code, standard error, usage or version on standard
// output, the log it leaves), the reports of a gradient, an NSGA-II and an
// experiment-design task and of the front-end objects as golden texts with
// the report time masked, the design-history rows and the framed title.
#include "reports/reports_fixture.h"
#include "session/claim_fixture.h"
#include "session/study_fixture.h"

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <sstream>

using morvtest::ReportRun;

namespace {

using Reportex = morvtest::ReportexTest;

const std::string kUsage =
    "Reportex v6.21 (0) - Morvanite Database Reporting Utility\n"
    "Usage: Reportex -d \"database name\" [-t # [-r [-c] [-i]]] [-g] [-o \"output file\"] [-?] \n"
    " -d \"database name\" : specifies the design database.\n"
    "    The database name must be surrounded by double quotes.\n"
    "    The database name must not have any file name extension.\n"
    " -t # : # specifies the task number in the database to report.\n"
    " -r : include results for specified task.\n"
    " -c : output all constraints not just active/violated constraints.\n"
    " -i : output sub-iterations.\n"
    " -g : report on all the GUI objects in the database\n"
    " -s : results summary report\n"
    " -o \"output file name\" : name of the output file.\n"
    " -v : displays just the version information.\n"
    " -? : displays this usage statement.\n";
const std::string kVersion = "Reportex v6.21 (0) - Morvanite Database Reporting Utility\n";
const std::string kArg0 = "Arg[0] = Reportex\n";
const std::string kMissing = "\nERROR: Missing command line arguments!\n\n";
const std::string kMissingDot = "\nERROR: Missing command line arguments.\n\n";
const std::string kBadTask = "\nERROR: Invalid task number provided.\n\n";
const std::string kRule60 = std::string(60, '=') + "\n";

std::string Lines(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t a = text.find(from);
  if (a == std::string::npos)
    return "";
  const std::size_t b = text.find(to, a + from.size());
  return text.substr(a, b == std::string::npos ? std::string::npos : b + to.size() - a);
}

} // namespace

// Every check of the command line and of the files before a report runs,
// and the end of a run: a clean one leaves no log, one whose report failed
// keeps rpt000.log and says so in the box.
TEST_F(Reportex, ExitCodesAndMessages) {
  enum Prepare { kNothing, kDataUnreadable, kIndexMissing, kIndexUnreadable, kFolderClosed };
  enum Stdout { kEmpty, kUsageText, kVersionText, kAnyReport };
  struct Case {
    std::vector<std::string> args;
    Prepare prepare;
    int exit;
    std::string err;
    Stdout out;
    bool logKept;
  };
  const std::string noData = "\nERROR: Database file (missing.mrb) does not exist.\n";
  const std::string box = kRule60 + "There are 4 exception messages in the logfile\n" +
                          "Please see the logfile (rpt000.log) for details\n" + kRule60;
  const Case cases[] = {
      {{"-v"}, kNothing, 0, kArg0, kVersionText, false},
      {{"-?"}, kNothing, 0, kArg0, kUsageText, false},
      {{"-d", "study", "-t", "0", "-h"}, kNothing, 0, kArg0, kUsageText, false},
      {{"-v", "-d", "missing", "-t", "abc"}, kNothing, 0, kArg0, kVersionText, false},
      {{}, kNothing, 1, kArg0 + kMissing, kUsageText, false},
      {{"-d", "study"}, kNothing, 1, kArg0 + kMissing, kUsageText, false},
      {{"-t", "1", "-g"}, kNothing, 1, kArg0 + kMissing, kUsageText, false},
      {{"-d", "-g", "-t", "1"}, kNothing, 1, kArg0 + kMissing, kUsageText, false},
      {{"-d", "study", "-t", "0"}, kNothing, 1, kArg0 + kBadTask, kUsageText, false},
      {{"-d", "study", "-t", "abc"}, kNothing, 1, kArg0 + kBadTask, kUsageText, false},
      {{"-d", "study", "-t", "-3"}, kNothing, 1, kArg0 + kBadTask, kUsageText, false},
      {{"-d", "study", "-t"}, kNothing, 1, kArg0 + kBadTask, kUsageText, false},
      {{"-d", "study", "-r", "-c", "-i"}, kNothing, 1,
       kArg0 + "\nERROR: Results report specified but no task number provided.\n\n", kUsageText, false},
      {{"-d", "study", "-s"}, kNothing, 1, kArg0 + kMissingDot, kUsageText, false},
      {{"-d", "study", "-c", "-i"}, kNothing, 1, kArg0 + kMissingDot, kUsageText, false},
      {{"-d", "missing", "-g"}, kIndexMissing, 4, kArg0 + noData, kEmpty, false},
      {{"-d", "study.mrb", "-g"}, kNothing, 4,
       kArg0 + "\nERROR: Database file (study.mrb.mrb) does not exist.\n", kEmpty, false},
      {{"-d", "study", "-g"}, kDataUnreadable, 5,
       kArg0 + "\nERROR: Database file (study.mrb) does not have read permission.\n", kEmpty, false},
      {{"-d", "study", "-g"}, kIndexMissing, 6,
       kArg0 + "\nERROR: Database file (study.mrx) does not exist.\n", kEmpty, false},
      {{"-d", "study", "-g"}, kIndexUnreadable, 7,
       kArg0 + "\nERROR: Database file (study.mrx) does not have read permission.\n", kEmpty, false},
      {{"-d", "study", "-g", "-o"}, kNothing, 2,
       kArg0 + "\nERROR: -o was used without specifying a file name.\n", kUsageText, false},
      {{"-d", "study", "-g", "-o", "no/such/folder/report.txt"}, kNothing, 2,
       kArg0 + "\nERROR: Could not open output file (no/such/folder/report.txt) ... STOP\n", kEmpty, false},
      {{"-d", "study", "-g"}, kFolderClosed, 8, kArg0 + "ERROR: Could not open a log file!\n", kEmpty, false},
      {{"-d", "study", "-g", "-c", "-i"}, kNothing, 0, kArg0, kAnyReport, false},
      {{"-d", "study", "-s", "-g", "-r", "-t", "x"}, kNothing, 1, kArg0 + kBadTask, kUsageText, false},
      // The summary of task 0, which does not exist: the failure passes the
      // title, the summary entry function and main, each logging it again.
      {{"-d", "study", "-s", "-g"}, kNothing, 9, kArg0 + box, kEmpty, true},
  };
  for (const Case& c : cases) {
    std::ostringstream what;
    for (const std::string& a : c.args) what << a << ' ';
    SCOPED_TRACE(what.str());
    OpenDatabase(m_base); // makes the index again where a case removed it

    CloseDatabase();
    const std::string data = DataName(), index = IndexName(), folder = m_dir.path().string();
    if (c.prepare == kDataUnreadable) chmod(data.c_str(), 0200);
    if (c.prepare == kIndexUnreadable) chmod(index.c_str(), 0200);
    if (c.prepare == kIndexMissing) std::filesystem::remove(index);
    if (c.prepare == kFolderClosed) chmod(folder.c_str(), 0500);
    const ReportRun run = Run(c.args);
    chmod(folder.c_str(), 0700);
    chmod(data.c_str(), 0600);
    chmod(index.c_str(), 0600);
    EXPECT_EQ(run.exit, c.exit);
    EXPECT_EQ(run.err, c.err);
    if (c.out == kAnyReport) {
      EXPECT_NE(run.out.find("Morvanite GUI Report"), std::string::npos);
    } else {
      EXPECT_EQ(run.out, c.out == kUsageText ? kUsage : c.out == kVersionText ? kVersion : "");
    }
    const std::vector<std::string> logs = Logs();
    EXPECT_EQ(logs, c.logKept ? std::vector<std::string>{"rpt000.log"} : std::vector<std::string>{});
    for (const std::string& log : logs) std::filesystem::remove(m_dir.file(log));
  }
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("missing.mrb"))) << "the checks never create a database";
}

// The task report, then the results report with sub-iterations and all
// constraints, of a gradient run whose best discrete design was found; then
// its summary alone. The summary wins over every other report.
TEST_F(Reportex, GradientTaskReports) {
  StoreGradientRun();
  const ReportRun full = Run({"-d", "study", "-t", "4", "-r", "-c", "-i"});
  EXPECT_EQ(full.exit, 0) << full.err << full.log;
  const ReportRun summary = Run({"-d", "study", "-s", "-t", "4", "-g", "-r"});
  EXPECT_EQ(summary.exit, 0) << summary.err << summary.log;
  EXPECT_TRUE(morvtest::MatchesGolden("reports/gradient_task.txt", full.out + "#### -s\n" + summary.out));
  EXPECT_TRUE(Logs().empty());
}

// NSGA-II: generations counted from 0, no design history, the summary shows
// the last iteration's front.
TEST_F(Reportex, ParetoTaskReports) {
  StoreParetoRun();
  const ReportRun full = Run({"-d", "study", "-t", "5", "-r", "-i"});
  EXPECT_EQ(full.exit, 0) << full.err << full.log;
  const ReportRun summary = Run({"-d", "study", "-t", "5", "-s"});
  EXPECT_EQ(summary.exit, 0) << summary.err << summary.log;
  EXPECT_EQ(full.out.find("DESIGN HISTORY"), std::string::npos);
  EXPECT_TRUE(morvtest::MatchesGolden("reports/pareto_task.txt", full.out + "#### -s\n" + summary.out));
}

// An experiment design with approximations: the experiment summary, the
// models with their residual tables and the result summary; its summary has
// the models without per-point residuals. Without approximations the
// results carry the experiment summary only.
TEST_F(Reportex, ExperimentTaskReports) {
  StoreExperimentRun();
  const ReportRun full = Run({"-d", "study", "-t", "6", "-r"});
  EXPECT_EQ(full.exit, 0) << full.err << full.log;
  const ReportRun summary = Run({"-d", "study", "-t", "6", "-s"});
  EXPECT_EQ(summary.exit, 0) << summary.err << summary.log;
  EXPECT_TRUE(morvtest::MatchesGolden("reports/experiment_task.txt", full.out + "#### -s\n" + summary.out));

  OpenDatabase(m_base);
  m_pod = GetPOD();
  StoreExperimentRun(kDOEPointsResponses);
  const ReportRun points = Run({"-d", "study", "-t", "6", "-s"});
  EXPECT_EQ(points.exit, 0) << points.err;
  EXPECT_NE(points.out.find("Stop Code: normal\n"), std::string::npos) << points.out;
  EXPECT_EQ(points.out.find(">   <>"), std::string::npos) << "no model sections";
}

// A fresh database, then one with inputs and auxiliary objects but no
// responses; written to a file with -o, nothing on standard output.
TEST_F(Reportex, FrontEndObjectsReport) {
  const ReportRun fresh = Run({"-d", "study", "-g"});
  EXPECT_EQ(fresh.exit, 0) << fresh.err;
  OpenDatabase(m_base);
  m_pod = GetPOD();
  morvtest::StoreStudy(m_pod, {{41, CAuxiliary::kLink, {1, 2}, "", "lin"}},
                       {{1, "thickness", CInput::kIndependent, 0.5, 4, 1}, {2, "width", CInput::kIndependent, 1, 9, 3}});
  const ReportRun edited = Run({"-d", "study", "-g", "-o", "objects.txt"});
  EXPECT_EQ(edited.exit, 0) << edited.err;
  EXPECT_EQ(edited.out, "");
  EXPECT_EQ(edited.err, kArg0);
  const std::string file = morvtest::MaskReport(morvtest::ReadFile(m_dir.file("objects.txt")));
  EXPECT_TRUE(morvtest::MatchesGolden("reports/gui_objects.txt", fresh.out + "#### -o\n" + file));
}

// With -g, -t and -r the three reports come in that order, the results
// without a title of their own.
TEST_F(Reportex, ReportOrder) {
  StoreGradientRun();
  const ReportRun run = Run({"-d", "study", "-r", "-t", "4", "-g"});
  EXPECT_EQ(run.exit, 0) << run.err << run.log;
  const std::size_t gui = run.out.find("Morvanite GUI Report"), task = run.out.find("Morvanite Task Report"),
                    history = run.out.find("DESIGN HISTORY");
  EXPECT_LT(gui, task);
  EXPECT_LT(task, history);
  EXPECT_NE(history, std::string::npos);
  EXPECT_EQ(run.out.find("Morvanite Task Report", task + 1), std::string::npos);
}

// The rows of the design history: one per iteration, then the best discrete
// design of a branch and bound; a task that never ran has only the header
// and the closing rule.
TEST_F(Reportex, HistoryRows) {
  const std::string head = "                                 DESIGN HISTORY\n" + std::string(80, '=') + "\n" +
                           " Iter #     Best Objective     Worst Constraint\n"
                           "--------  ------------------  ------------------\n";
  const std::string rows = "       0          14.5000000         0.250000000\n"
                           "       1          12.0625000      -0.00100000000\n"
                           "       2          11.5000000       -0.0150000000\n";
  const std::string end = std::string(80, '=') + "\n\n";
  struct Case {
    const char* what;
    int subTask, discrete;
    std::function<void(POD*)> damage;
    int exit;
    std::string history;
  };
  const Case cases[] = {
      {"no branch and bound", 0, 1, {}, 0, head + rows + end},
      {"a feasible discrete design", kSubTask, 1, {}, 0,
       head + rows + "       3          12.2500000       -0.0200000000  (Discrete)\n" + end},
      {"an infeasible discrete design", kSubTask, 0, {}, 0,
       head + rows + "       3          12.2500000       -0.0200000000  (No Feasible Discrete Pnt. Found)\n" + end},
      {"no discrete design", -1, 1, {}, 0, head + rows + end},
      {"never ran", 0, 1,
       [](POD* pod) {
         CResult r(pod);
         r.TaskID = 4;
         ASSERT_TRUE(r.GetObject());
         r.LastIter = -1;
         r.PutObject();
       },
       0, head + end},
      // The iteration blocks before the history read every record the
      // history reads: a missing one stops the results report there.
      {"iteration 1 missing", 0, 1,
       [](POD* pod) {
         CIter it(pod);
         it.TaskID = 4;
         it.Iteration = 1;
         ASSERT_TRUE(it.RemoveObject());
       },
       9, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenDatabase(m_base);
    m_pod = GetPOD();
    StoreGradientRun(c.subTask, c.discrete);
    if (c.damage) c.damage(m_pod);
    const ReportRun run = Run({"-d", "study", "-t", "4", "-r"});
    EXPECT_EQ(run.exit, c.exit) << run.err;
    EXPECT_EQ(run.out.find("Discrete Solution Was Not Found") != std::string::npos, c.subTask == -1);
    const std::size_t at = run.out.find("                                 DESIGN HISTORY\n");
    if (c.history.empty()) {
      EXPECT_EQ(at, std::string::npos);
      EXPECT_NE(run.log.find("Could not get object"), std::string::npos) << run.log;
    } else {
      ASSERT_NE(at, std::string::npos);
      EXPECT_EQ(run.out.substr(at, c.history.size()), c.history);
    }
    for (const std::string& log : Logs()) std::filesystem::remove(m_dir.file(log));
    std::filesystem::remove_all(m_dir.path() / "study.mrb");
    std::filesystem::remove_all(m_dir.path() / "study.mrx");
  }
}

// The framed title: run status texts, the run times each status shows, a
// long title broken at blanks onto framed lines of 54 characters, a line
// end in a title; every framed line 80 characters wide. A task stored
// running is reported running only while a run holds its claim: one whose
// process is gone is reported, and stored, terminated.
TEST_F(Reportex, TaskTitle) {
  const std::string words120 =
      "Minimum mass design of the upper wing skin panels under combined bending, shear and "
      "buckling limits for the cruise load";
  struct Case {
    int status;
    std::string title;
    std::string lines; // the framed lines from "Task Name" to the closing rule
    bool claimed = false; // this test process holds the task's run claim
    int stored = -1;      // the status stored after the report (-1: status)
  };
  const std::string started = "*      Run Started On : DATE                               *\n";
  const std::string stopped = "*      Run Stopped On : DATE                               *\n";
  auto status = [](const char* text) {
    return "*          Run Status : " + std::string(text) + std::string(55 - std::string(text).size(), ' ') + "*\n";
  };
  auto name = [](const std::string& first, const std::vector<std::string>& more = {}) {
    std::string s = "*           Task Name : " + first + std::string(55 - first.size(), ' ') + "*\n";
    for (const std::string& m : more) s += "*                       " + m + std::string(55 - m.size(), ' ') + "*\n";
    return s;
  };
  const Case cases[] = {
      {kRunNotRun, "Wing", name("Wing") + status("Not Run")},
      {kRunRunning, "Wing", name("Wing") + status("Running") + started, true},
      {kRunRunning, "Wing", name("Wing") + status("Task Terminated") + started, false,
       kRunTerminated},
      {kRunCompleted, "Wing", name("Wing") + status("Completed") + started + stopped},
      {kRunTerminated, "Wing", name("Wing") + status("Task Terminated") + started},
      {3, "Wing", name("Wing") + status("") + started},
      {kRunNotRun, "", name("") + status("Not Run")},
      {kRunNotRun, "Upper skin\nCruise", name("Upper skin", {"Cruise"}) + status("Not Run")},
      {kRunNotRun, words120,
       name("Minimum mass design of the upper wing skin panels",
            {"under combined bending, shear and buckling limits for", "the cruise load"}) +
           status("Not Run")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title + " / " + std::to_string(c.status));
    OpenDatabase(m_base);
    m_pod = GetPOD();
    morvtest::StoreTaskRecord(m_pod, 1, kDGOTask);
    CTask t(m_pod);
    t.TaskID = 1;
    ASSERT_TRUE(t.GetObject());
    t.Title = c.title;
    t.PutObject();
    CResult r(m_pod);
    r.TaskID = 1;
    r.RunStatus = c.status;
    r.RunStarted = "Tue Mar  3 10:15:02 2026";
    r.RunStopped = "Tue Mar  3 10:17:45 2026";
    r.PutObject();
    std::optional<morvtest::ClaimHolder> run1;
    if (c.claimed)
      run1.emplace(std::vector<std::pair<std::string, long long>>{{m_pod->ClaimsName(), 1}});
    const ReportRun run = Run({"-d", "study", "-t", "1", "-s"});
    OpenDatabase(m_base);
    m_pod = GetPOD();
    EXPECT_EQ(Lines(run.out, "*           Task Name", "\n" + std::string(80, '=') + "\n"),
              c.lines + std::string(80, '=') + "\n");
    CResult stored(m_pod);
    stored.TaskID = 1;
    ASSERT_TRUE(stored.GetObject());
    EXPECT_EQ(stored.RunStatus, c.stored < 0 ? c.status : c.stored);
    std::istringstream in(Lines(run.out, "\n" + std::string(80, '='), std::string(80, '=') + "\n\n"));
    for (std::string line; std::getline(in, line);)
      EXPECT_TRUE(line.empty() || line[0] != '*' || line.find("DATE") != std::string::npos ||
                  line.size() == 80u)
          << line;
  }
}

// A database path longer than the title's 54 columns is shown shortened, so
// the frame's closing '*' stays in column 80.
TEST_F(Reportex, LongDatabasePath) {
  const std::filesystem::path deep =
      m_dir.path() / "a_rather_long_folder_for_the_study_files" / "and_one_more_level_below_it";
  std::filesystem::create_directories(deep);
  OpenDatabase((deep / "panel_study").string());
  CloseDatabase();
  const ReportRun run = Run({"-d", (deep / "panel_study").string(), "-g"});
  EXPECT_EQ(run.exit, 0) << run.err << run.log;
  const std::string line = Lines(run.out, "*  Database File Name : ", "\n");
  EXPECT_EQ(line.size(), 81u) << line;
  EXPECT_NE(line.find("/.../"), std::string::npos) << line;
  EXPECT_EQ(line.substr(0, 40), "*  Database File Name : /.../panel_study");
}
