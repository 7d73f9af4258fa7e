// The fixture program of the bridge's Java tests, run by them as a child
// process in their own temporary folder:
//
//   guibridge_fixture records <db>       stored tasks of every kind (below)
//   guibridge_fixture study <db>         the end-to-end study, through the C
//                                        interface, analysed by this program
//   guibridge_fixture analyse            the analysis: dvar.mef -> resp.mef
//   guibridge_fixture hold <db>          holds the database lock, prints
//                                        "held", lets go at end of input
//   guibridge_fixture points <db> <task> MORV_Get_D_Points_All, one line per
//                                        point: x values | r values | flag
//   guibridge_fixture inputs <db>        ID and initial value of every input,
//                                        by ID
//   guibridge_fixture bigtask <db> <n>   one gradient task of n points of 10
//                                        variables and 5 responses
//
// Exit 0 on success; 1 and a line on standard error otherwise.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "MORV_C_API.h"
#include "MorvCodes.h"
#include "results/CRApproxMod.h"
#include "results/CRDOE.h"
#include "results/CResult.h"
#include "results/task_fixture.h"
#include "session/CInput.h"
#include "session/CLock.h"
#include "session/OpenDatabase.h"

#include "quadratic_study.h"

using namespace morvtest;

namespace {

// One stored task of the record fixture; the Java tests hold the same table.
struct TaskCase {
  int id;
  int type;
  int parent;
  int status;       // -1: no result record and no message record
  int action;       // experiment control's DOE-task setting
  int method;       // non-gradient method
  int order;        // response-surface model order
  double tolerance; // CTMIN (gradient, response surface) or violated-constraint tolerance
  bool approx;      // a final approximation record
  bool points;      // tables and design points
};

const TaskCase kTasks[] = {
    {1, kDGOTask, 0, kRunCompleted, 0, 0, 0, 0.004, false, true},
    {2, kRSATask, 0, kRunCompleted, 0, 0, 3, 0.002, true, true},
    {3, kDOETask, 0, kRunCompleted, kDOEApproximations, 0, 0, 0.0, true, true},
    {4, kDOETask, 0, kRunTerminated, kDOEPointsResponses, 0, 0, 0.0, false, false},
    {5, kDOETask, 0, kRunCompleted, kDOEPointsOnly, 0, 0, 0.0, false, false},
    {6, kNGOTask, 0, kRunCompleted, 0, kNGOMethodNSGA, 0, 0.25, false, false},
    {7, kANLTask, 0, kRunNotRun, 0, 0, 0, 0.0, false, false},
    {8, kDGOTask, -1, kRunCompleted, 0, 0, 0, 0.001, false, false},
    {9, kRSATask, 3, kRunCompleted, 0, 0, 1, 0.003, false, true},
    {10, 7, 0, kRunNotRun, 0, 0, 0, 0.0, false, false},
    {12, kDGOTask, 5, -1, 0, 0, 0, 0.0, false, false},
};

// Points stored per task with points; the experiment summaries list fewer.
int PointCount(int task) { return task == 3 ? 15 : task == 9 ? 4 : 2; }
int ExperimentPoints(int task) { return task == 3 ? 10 : 3; }

void StoreTask(POD* pod, const TaskCase& c) {
  CTask t(pod);
  t.TaskID = c.id;
  t.TaskType = c.type;
  t.Title = "task " + std::to_string(c.id);
  t.ParentTask = c.parent;
  t.m_DOEControl.Action = c.action;
  t.m_NGOControl.Method = c.method;
  t.m_RSAControl.ModelOrder = c.order;
  t.m_DGOControl.CTMIN = c.type == kDGOTask ? c.tolerance : 0.0;
  t.m_RSAControl.CTMIN = c.type == kRSATask ? c.tolerance : 0.0;
  t.m_NGOControl.VioConsTol = c.type == kNGOTask ? c.tolerance : 0.0;
  // A task with points counts what its tables hold (10 design variables,
  // 6 responses); the others' counts sum to 10 + id design variables and
  // 20 + id responses, so that the sums tell them apart.
  const unsigned id = static_cast<unsigned>(c.id);
  const unsigned counts[7] = {c.points ? 5u : 1u, 2u, c.points ? 1u : 3u, c.points ? 2u : 4 + id,
                              c.points ? 4u : 5u, c.points ? 1u : 6u, c.points ? 1u : 9 + id};
  t.NumIndDV = counts[0];
  t.NumLinkDV = counts[1];
  t.NumSynDV = counts[2];
  t.NumConstDV = counts[3];
  t.NumIndResp = counts[4];
  t.NumLinkResp = counts[5];
  t.NumSynResp = counts[6];
  t.PutObject();
  if (c.status < 0)
    return;
  CMessage m(pod);
  m.m_nTaskID = c.id;
  // Task 1: two warnings, one error, three exceptions (continuation lines
  // count for nothing).
  if (c.id == 1)
    m.Lines = {"WARN: (10:00:00.000001) a", "WARN: (10:00:00.000002) b",
               "ERROR: (10:00:00.000003) c", "     continued", "EXCEPTION: (1) d",
               "EXCEPTION: (2) e", "EXCEPTION: (3) f"};
  m.PutObject();
  CResult r(pod);
  r.TaskID = c.id;
  r.RunStatus = c.status;
  if (c.status != kRunNotRun) {
    r.StopCode = 10 + c.id;
    r.LastIter = 20 + c.id;
    r.DOEStatus = 30 + c.id;
    r.LastMessage = "message of task " + std::to_string(c.id);
  }
  if (c.points)
    r.TotalPoints = PointCount(c.id);
  r.PutObject();
  if (c.approx) {
    CRApproxMod a(pod);
    a.TaskID = c.id;
    a.PutObject();
  }
  if (!c.points)
    return;
  StoreStudyTables(pod, c.id);
  for (int p = 0; p < PointCount(c.id); ++p)
    StorePoint(pod, c.id, p, StudyPoint(0.5 * p));
  if (c.type != kDGOTask) {
    CRDOE s(pod);
    s.TaskID = c.id;
    std::valarray<int> listed(ExperimentPoints(c.id));
    for (std::size_t i = 0; i < listed.size(); ++i)
      listed[i] = static_cast<int>(i);
    s.SetDOEPoints(listed);
    s.PutObject();
  }
}

int Records(const std::string& db) {
  OpenDatabase(db);
  POD* pod = GetPOD();
  {
    CLock lock(pod, 0);
    for (const TaskCase& c : kTasks)
      StoreTask(pod, c);
    // Two study inputs, for the tests that inputs stay as they were.
    for (int id : {1, 2}) {
      CInput in(pod);
      in.DB_ID = id;
      in.Name = "in" + std::to_string(id);
      in.Index = static_cast<unsigned>(id);
      in.InitialValue = 0.25 * id;
      in.PutObject();
    }
    lock.UnLock();
  }
  CloseDatabase();
  return 0;
}

int Hold(const std::string& db) {
  OpenDatabase(db);
  CLock lock(GetPOD(), 0);
  std::cout << "held" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  lock.UnLock();
  CloseDatabase();
  return 0;
}

int Points(const std::string& db, int task) {
  CALL(MORV_Open_DB(db.c_str(), 1));
  int info[16] = {};
  CALL(MORV_Get_Task_Info(task, info));
  const int nx = info[0] + info[1] + info[2] + info[3];
  const int nr = info[4] + info[5] + info[6];
  const int n = info[12];
  std::vector<double> X(static_cast<std::size_t>(n * nx)), R(static_cast<std::size_t>(n * nr));
  std::vector<int> flags(static_cast<std::size_t>(n));
  if (n > 0)
    CALL(MORV_Get_D_Points_All(task, X.data(), R.data(), flags.data()));
  std::printf("%d %d %d\n", n, nx, nr);
  for (int p = 0; p < n; ++p) {
    for (int j = 0; j < nx; ++j)
      std::printf("%.17g ", X[static_cast<std::size_t>(p * nx + j)]);
    std::printf("|");
    for (int j = 0; j < nr; ++j)
      std::printf(" %.17g", R[static_cast<std::size_t>(p * nr + j)]);
    std::printf(" | %d\n", flags[static_cast<std::size_t>(p)]);
  }
  CALL(MORV_Close_DB());
  return 0;
}

int Inputs(const std::string& db) {
  CALL(MORV_Open_DB(db.c_str(), 1));
  int info[16] = {};
  CALL(MORV_Get_Current_Info(info));
  const auto n = static_cast<std::size_t>(info[0]);
  std::vector<int> ids(n), types(n), obj(n);
  std::vector<double> initial(n), lower(n), upper(n);
  int count = 0;
  if (n > 0)
    CALL(MORV_Get_Input_All(&count, ids.data(), initial.data(), lower.data(), upper.data(),
                            types.data(), obj.data()));
  // By ID: the order of the records is the store's.
  std::vector<std::pair<int, double>> byId;
  for (int i = 0; i < count; ++i)
    byId.emplace_back(ids[static_cast<std::size_t>(i)], initial[static_cast<std::size_t>(i)]);
  std::sort(byId.begin(), byId.end());
  for (const auto& [id, value] : byId)
    std::printf("%d %.17g\n", id, value);
  CALL(MORV_Close_DB());
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  const std::string cmd = argc > 1 ? argv[1] : "";
  try {
    if (cmd == "records" && argc == 3)
      return Records(argv[2]);
    if (cmd == "study" && argc == 3)
      return QuadraticStudy(argv[2], argv[0], "circle");
    if (cmd == "analyse")
      return QuadraticAnalysis(2);
    if (cmd == "hold" && argc == 3)
      return Hold(argv[2]);
    if (cmd == "points" && argc == 4)
      return Points(argv[2], std::atoi(argv[3]));
    if (cmd == "inputs" && argc == 3)
      return Inputs(argv[2]);
  } catch (const std::exception& e) {
    std::cerr << "guibridge_fixture: " << e.what() << "\n";
    return 1;
  }
  std::cerr << "usage: guibridge_fixture records|study|analyse|hold|points|inputs ...\n";
  return 1;
}
