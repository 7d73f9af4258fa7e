// The task report: a task of every type and of the settings that change its
// lines, compared whole with tests/golden/tasks/task_reports.txt.
#include <functional>
#include <string>

#include "MorvCodes.h"
#include "journal/MorvErr.h"
#include "session/session_fixture.h"
#include "tasks/CTask.h"

using namespace morvtest;
using TaskReport = SessionTest;

namespace {

// At 80 characters this path fills a whole 80-column line by itself, so a label in front of it
// pushes past that width.
const std::string kLongPath =
    "/home/analyst/projects/aircraft/wing/structures/panels/bin/run_panel_analysis.sh";
// With 73 characters this argument string is nearly a full line too; it serves as program
// arguments and as gradient command.
const std::string kLongText =
    "--mesh fine --solver direct --output-every-iteration --keep-scratch-files";

// One row of the table. The name becomes the heading above the row's report in the golden text,
// and set changes a task that already holds the counts shared by all rows.
struct Case {
  const char* name;
  std::function<void(CTask&)> set;
};

// Order matters here: the row's position, counted from 1, becomes its task ID, and the reports are
// joined in this order. Moving, inserting or renaming a row therefore changes the expected text.
const Case kCases[] = {
    {"gradient, constrained, user gradients, remote, child without children",
     [](CTask& t) {
       t.TaskType = kDGOTask;
       t.Title = "Wing Panel"; // 10 characters: 35 blanks before it
       t.NumConstraints = 3;
       t.NumRandomDV = 2;
       // No row has stored task 3 when this first one is dumped, so the report has to cope with a
       // parent number that has no record behind it.
       t.ParentTask = 3;
       t.AnalysisProgram = kLongPath;
       t.ProgramArguments = kLongText;
       t.DVTransferFile = "dvar.mef";
       t.RespTransferFile = "resp.mef";
       t.RunRemoteFlag = 1;
       t.ConnectTemplate = "ssh ${RMT_HOST} -x -l ${USER} \"cd ${RMT_DIR}; ${COMMAND} ${ANALYSIS}\"";
       t.RemoteTimeout = 600;
       t.LinkToUserRoutine = 1;
       t.UseApproximations = 1;
       t.ApproxFromTask = 4;
       CDGOControl& g = t.m_DGOControl;
       g.ConsMethod = kOptSQP;
       g.IGRAD = kGradUser;
       g.GradExe = kLongPath;
       g.GradCmd = kLongText;
       g.GradIn = "grad_in.mef";
       g.GradOut = "grad_out.mef";
       g.UsrGradLinkFlag = 1;
       g.FDSaveFlag = 1;
       g.MultiPoint = 1;
       g.SkipIterCnt = 2;
       g.DABOBJ = 0.002;
       g.ISCAL = 5;
       g.RBO.RBOMethod = CANLControl::kMeanValue; // no simulation points
     }},
    {"gradient, unconstrained, FR, no program",
     [](CTask& t) {
       t.TaskType = kDGOTask;
       t.Title = std::string(81, 'T'); // no blanks before it
       t.AnalysisProgram.clear();
       CDGOControl& g = t.m_DGOControl;
       // Both methods are set although the row has no constraints, so a report that names the
       // constrained method by mistake differs from the golden text.
       g.ConsMethod = kOptMMFD;
       g.UnconsMethod = kOptFR;
       g.Minimize = 0;
       g.Print = 3;
       g.IGRAD = kGradCentral;
       g.DABOBJ = 0.0;
       g.ISCAL = -1;
       g.SkipIterCnt = 9;
     }},
    {"gradient, constrained, MAXKEP",
     [](CTask& t) {
       t.TaskType = kDGOTask;
       t.NumConstraints = 1;
       CDGOControl& g = t.m_DGOControl;
       g.ConsMethod = kOptMAXKEP;
       g.IGRAD = kGradForward;
       // Together with 5 and -1 in the two rows above, this covers a positive, a negative and a
       // zero ISCAL.
       g.ISCAL = 0;
     }},
    {"gradient, unknown methods",
     [](CTask& t) {
       t.TaskType = kDGOTask;
       t.m_DGOControl.UnconsMethod = 7;
     }},
    {"response surface, constrained, SLP, stepwise, Taylor series",
     [](CTask& t) {
       t.TaskType = kRSATask;
       t.Title = "RSA";
       t.NumConstraints = 2;
       t.NumUserPoints = 3;
       t.NumRandomDV = 1;
       CRSAControl& s = t.m_RSAControl;
       s.ConsMethod = kOptSLP;
       s.ModelOrder = kModelMixedForward;
       s.InitDOE = kDOETaylorSeries;
       s.AbsHardCnv = 0.0;
       s.MinPoints = 6;
       s.MaxPoints = 40;
       // Unlike the mean value method in the first row, this one comes with a number of simulation
       // points, 300.
       s.RBO.RBOMethod = CANLControl::kLatinHypercube;
       s.RBO.RBONumPoints = 300;
       s.RBO.RBOSimSaveFlag = 1;
     }},
    {"response surface, unconstrained, unknown codes",
     [](CTask& t) {
       t.TaskType = kRSATask;
       CRSAControl& s = t.m_RSAControl;
       s.UnconsMethod = 5;
       s.ModelOrder = 9;
       s.InitDOE = kDOEPlackettBurman;
       s.AbsHardCnv = 0.5;
     }},
    {"experiment design, user points, D-optimal, models",
     [](CTask& t) {
       t.TaskType = kDOETask;
       t.NumUserPoints = 20;
       CDOEControl& d = t.m_DOEControl;
       d.Method = kDOEUserDefined;
       d.DVarConstFlag = 1;
       d.DOptimalFlag = 1;
       // The selection is smaller than the set it draws on: 12 points out of the 20 user points.
       d.DOptimalPoints = 12;
       d.Action = kDOEApproximations;
       d.Model = kModelMixedForward;
     }},
    {"experiment design, points only",
     [](CTask& t) {
       t.TaskType = kDOETask;
       t.m_DOEControl.Method = kDOEKoshal;
       t.m_DOEControl.Action = kDOEPointsOnly;
       t.m_DOEControl.DOptimalFlag = 0;
     }},
    {"experiment design, codes outside the lists",
     [](CTask& t) {
       t.TaskType = kDOETask;
       // None of these three codes has a name to print, and the dump must still finish with the
       // golden text.
       t.m_DOEControl.Method = 20;
       t.m_DOEControl.Action = 5;
       t.m_DOEControl.Model = 8;
     }},
    {"particle swarm, fixed seed, constrained",
     [](CTask& t) {
       t.TaskType = kNGOTask;
       t.NumConstraints = 4;
       CNGOControl& n = t.m_NGOControl;
       n.Method = kNGOMethodPSO;
       n.InitDOE = kDOERandom;
       n.FixedSeedFlag = 1;
       n.RandSeed = 1234;
     }},
    {"genetic algorithm, user start",
     [](CTask& t) {
       t.TaskType = kNGOTask;
       CNGOControl& n = t.m_NGOControl;
       n.Method = kNGOMethodGA;
       n.InitDOE = kDOEUserDefined;
       n.CrossOverType = 1;
     }},
    {"NSGA-II, fixed seed, random variables",
     [](CTask& t) {
       t.TaskType = kNGOTask;
       t.NumRandomDV = 1;
       CNGOControl& n = t.m_NGOControl;
       n.Method = kNGOMethodNSGA;
       n.InitDOE = kDOERandom;
       n.FixedSeedFlag = 1;
       // The seed here is the fractional RandomSeed, while the particle swarm row sets the integer
       // RandSeed; they are separate fields.
       n.RandomSeed = 0.25;
       n.CrossOverDis = 15;
       n.MutationDis = 20;
     }},
    {"single analysis, random variables",
     [](CTask& t) {
       t.TaskType = kANLTask;
       t.NumRandomDV = 3;
       t.m_ANLControl.RBOMethod = CANLControl::kMeanValue;
       t.m_ANLControl.RBOSimSaveFlag = 1;
     }},
    {"single analysis", [](CTask& t) { t.TaskType = kANLTask; }},
    {"unknown type, child with children",
     [](CTask& t) {
       t.TaskType = 7;
       t.ParentTask = 3;
       // Tasks 11 and 12 are earlier rows of this table and are already stored by now, but their
       // own records do not name this task as parent.
       t.AddChildTask(11);
       t.AddChildTask(12);
     }},
};

} // namespace

// Stores and dumps the rows one after another, then compares the joined text once, so a single
// changed line anywhere fails the whole test.
TEST_F(TaskReport, EveryType) {
  std::string text;
  int id = 0;
  for (const Case& c : kCases) {
    // A new object for each row keeps one row's settings from leaking into the next.
    CTask t(m_pod);
    t.TaskID = ++id;
    // A fixed time, because the current one would make the text differ from the golden file on
    // each run.
    t.CreateTime = "Tue Mar  3 10:15:02 2026";
    t.NumIndDV = 4;
    t.NumLinkDV = 1;
    t.NumConstDV = 2;
    t.NumIndResp = 5;
    t.NumObjectives = 1;
    // Runs after the shared values so that a row can override them, and before PutObject because
    // Dump gets only the database and the ID and thus reports the stored record.
    c.set(t);
    t.PutObject();
    text += std::string("#### ") + c.name + "\n";
    text += Captured([&](FILE* f) { CTask::Dump(m_pod, f, id); });
  }
  EXPECT_TRUE(MatchesGolden("tasks/task_reports.txt", text));
}

TEST_F(TaskReport, TitleAndMissingTask) {
  CTask t(m_pod);
  t.TaskID = 1;
  t.Title = "Wing Panel";
  t.PutObject();
  const std::string text = Captured([&](FILE* f) { CTask::Dump(m_pod, f, 1); });
  // The line breaks on both sides pin the whole line: 35 blanks are (80 - 10) / 2, and one blank
  // more or less would not match.
  EXPECT_NE(text.find("\n" + std::string(35, ' ') + "Wing Panel\n"), std::string::npos) << text;
  // An ID without a task gives empty output, not an exception; only the null database throws.
  EXPECT_EQ(Captured([&](FILE* f) { CTask::Dump(m_pod, f, 2); }), "");
  EXPECT_THROW(CTask::Dump(nullptr, stdout, 1), CNullPtr);
}
