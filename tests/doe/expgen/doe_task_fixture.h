// Experiment-design tasks on the task-execution tests' study (two
// independent variables X0 in [0, 10] and X1 in [0.5, 8], a constant C = 3,
// a linked L = 1 + 2*X0 - X1 under the constraint L >= 2; responses G, LR =
// 0.5*F + C and F in transfer order), with the task's experiment settings,
// user design points and a log of what the test runs.
#pragma once

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "MorvCodes.h"
#include "execution/execution_fixture.h"
#include "execution/run_fixture.h"
#include "results/CDPoint.h"
#include "runstore/CDB.h"
#include "tables/CDCons.h"
#include "tables/CDSet.h"
#include "tables/tables_fixture.h"
#include "tasks/CTask.h"

namespace doetest {

struct UserPoint {
  double x0, x1;
  int analyze = 1;
  int locked = 0;
  std::vector<double> resp = {}; // F, G when given
};

// X0 in {4, 5, 6} by X1 in {1, 2, 3}, X0 running fastest: the corners are
// points 0, 2, 6 and 8, the center point 4.
inline std::vector<UserPoint> Grid3x3() {
  std::vector<UserPoint> u;
  for (double x1 : {1.0, 2.0, 3.0})
    for (double x0 : {4.0, 5.0, 6.0})
      u.push_back({x0, x1});
  return u;
}

struct DOESpec {
  int type = kDOETask;
  int method = kDOEFactorial;
  int option = 0;
  int model = kModelFullQuadratic;
  int kind = kDOEPointsOnly;
  int dopt = 0, nD = 0;
  int filter = 0;
  int ngoStart = kDOERandom, popSize = 0; // a non-gradient task's start
  double lBound = 2.0;                    // the constraint L >= lBound
  std::vector<UserPoint> users = {};      // design points 0, 1, ... when given
  bool rich = false; // the synthetic S = X0*C + 1 last in the design columns, X1 on a set
};

constexpr int kTask = 1;

// A log's time stamps "(HH:MM:SS.uuuuuu)" replaced by "(T)".
inline std::string StampsAsT(const std::string& log) {
  static const std::regex stamp(R"(\(\d\d:\d\d:\d\d\.\d{6}\))");
  return std::regex_replace(log, stamp, "(T)");
}

// Nine user points of which the constraint L >= 2 keeps five (ids 1, 3, 5,
// 7 and 8).
inline std::vector<UserPoint> FiveValidOfNine() {
  std::vector<UserPoint> u;
  for (int p = 0; p < 9; ++p)
    u.push_back(p % 2 == 0 && p != 8 ? UserPoint{1.0, 7.0} : UserPoint{2.0 + p, 1.0});
  return u;
}

// Tasks whose point generation refuses them: the log entry (time stamp
// "(T)"), whether the refusal is for too few points (CNotEnoughDOEPoints)
// rather than the generation itself (CGetDOEPoints), and the point count
// the stored result then holds.
struct Refusal {
  const char* what;
  DOESpec spec;
  std::string entry;
  bool notEnough;
  int points;
};

inline std::vector<Refusal> GenerationRefusals() {
  const std::vector<UserPoint> fiveValid = FiveValidOfNine();
  return {
      {"unknown design", {.method = 20}, "\nERROR: (T) DOE encountered an unknown design\n\n", false, 0},
      {"unknown model", {.model = 7}, "\nERROR: (T) DOE encountered an unknown type of DOE model\n\n", false, 4},
      {"too few D-optimal points", {.dopt = 1, .nD = 2},
       "\nERROR: (T) The final number of D-optimal points (2) is too small to fit\n"
       "      the linear model.\n"
       "      At least 3 (Number of independent design variables + 1) points are needed\n\n",
       true, 1},
      {"too few filtered points for the model",
       {.method = kDOEUserDefined, .kind = kDOEApproximations, .filter = 1, .users = fiveValid},
       "\nERROR: (T) Number of points after filtering (5) \n"
       "     is less than the number of terms  (6) in the Full Quadratic model.\n"
       "     No model coefficients, ANOVA tables, or residuals are calculated.\n\n",
       true, 9},
      {"fewer filtered points than nD, points only",
       {.method = kDOEUserDefined, .dopt = 1, .nD = 6, .filter = 1, .users = fiveValid},
       "\nERROR: (T) Number of points after filtering (5) \n"
       "     is less than the desired number of D-optimal points (6).\n"
       "     No model coefficients, ANOVA tables, or residuals are calculated.\n\n",
       true, 9},
      {"unsatisfiable constraint, random design",
       {.method = kDOERandom, .option = 3, .filter = 1, .lBound = 100.0},
       "\nERROR: (T) The random design found no new valid point 1 after 1000 redraws\n"
       "      within the bounds and the design-variable constraints.\n\n",
       false, 1},
  };
}

// Stores the task kTask of s with its user points, constraint bound and
// (empty) discrete-set table.
inline void StoreDOETask(POD* pod, const DOESpec& s) {
  exectest::TaskSpec ts;
  ts.type = s.type;
  ts.doeAction = s.kind;
  ts.rich = s.rich;
  exectest::StoreTask(pod, kTask, ts);

  CTask t(pod);
  t.TaskID = kTask;
  EXPECT_TRUE(t.GetObject());
  CDOEControl& c = t.m_DOEControl;
  c.Method = s.method;
  c.Model = s.model;
  c.Action = s.kind;
  c.DOptimalFlag = s.dopt;
  c.DOptimalPoints = s.nD;
  c.DVarConstFlag = s.filter;
  if (s.method >= 0 && s.method < kDOEMethodCount)
    c.Options[std::size_t(s.method)] = s.option;
  t.m_RSAControl.InitDOE = s.method;
  t.m_RSAControl.SubModelCode = s.option;
  t.m_NGOControl.InitDOE = s.ngoStart;
  t.m_NGOControl.PopSize = s.popSize;
  if (!s.users.empty()) {
    std::vector<int> analyze, locked;
    for (std::size_t p = 0; p < s.users.size(); ++p) {
      const UserPoint& u = s.users[p];
      analyze.push_back(u.analyze);
      locked.push_back(u.locked);
      CDPoint point(pod);
      point.TaskID = kTask;
      point.PointID = int(p);
      point.SetIndDV(std::vector<double>{u.x0, u.x1});
      point.SetLinkDV(std::vector<double>{1 + 2 * u.x0 - u.x1});
      point.SetConstDV(std::vector<double>{3.0});
      if (!u.resp.empty())
        point.SetIndResp(u.resp);
      point.PutObject();
    }
    t.SetAnalyzeFlags(analyze);
    t.SetLockedFlags(locked);
    t.NumUserPoints = unsigned(s.users.size());
  }
  t.PutObject();

  CDCons cons(pod);
  cons.TaskID = kTask;
  EXPECT_TRUE(cons.GetObject());
  cons.SetBound(std::vector<double>{10.0, s.lBound});
  cons.PutObject();

  // Every task of a study carries its discrete-set table, empty or not.
  if (!s.rich) {
    CDSet sets(pod);
    sets.TaskID = kTask;
    sets.PutObject();
  }
}

// The task kTask of s as a run finds it (with its message record and
// equation table), analysed by program with its arguments through dv.txt
// and resp.txt.
inline void StoreRunnableDOETask(POD* pod, const DOESpec& s, const std::string& program,
                                 const std::string& arguments) {
  StoreDOETask(pod, s);
  exectest::StoreRunRecords(pod, kTask, s.rich);
  CTask t(pod);
  t.TaskID = kTask;
  EXPECT_TRUE(t.GetObject());
  t.AnalysisProgram = program;
  t.ProgramArguments = arguments;
  t.DVTransferFile = "dv.txt";
  t.RespTransferFile = "resp.txt";
  t.PutObject();
}

class DOETaskTest : public exectest::RunTest {
protected:
  // Stores the task and makes its problem copy the running one.
  CDB& Define(const DOESpec& s) {
    StoreDOETask(m_pod, s);
    delete pDB;
    pDB = new CDB(kTask, 0);
    return *pDB;
  }

  // The log that body writes, time stamps replaced by "(T)".
  std::string LogOf(const std::function<void()>& body) {
    const std::string path = m_dir.file("run" + std::to_string(++m_logs) + ".log");
    EXPECT_TRUE(journal.Open(path.c_str()));
    body();
    journal.Close();
    return StampsAsT(morvtest::ReadFile(path));
  }

  int m_logs = 0;
};

} // namespace doetest
