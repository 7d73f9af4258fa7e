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
//   guibridge_fixture edited <db>        a study written through the C
//                                        interface: inputs, responses, a
//                                        link, a set, an equation, user points
//   guibridge_fixture readback <db>      the study as the C interface reads
//                                        it, one line per object (below)
//   guibridge_fixture auxtask <db>       experiment task 4 with a link, a
//                                        set, two equations and two models
//   guibridge_fixture uncarried <db> set|print
//                                        the design-control fields no Java
//                                        accessor carries: set to values
//                                        of their own, or printed
//   guibridge_fixture ragged <db>        user points whose rows differ in
//                                        width (2, 1 and 3 values)
//
// Exit 0 on success; 1 and a line on standard error otherwise.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "MORV_C_API.h"
#include "MorvCodes.h"
#include "results/CApproxModels.h"
#include "results/CGPoint.h"
#include "results/CRApproxMod.h"
#include "results/CRDOE.h"
#include "results/CResult.h"
#include "results/task_fixture.h"
#include "session/CAuxiliary.h"
#include "session/CInput.h"
#include "session/CLock.h"
#include "session/OpenDatabase.h"
#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"
#include "tasks/CDesignControl.h"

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

// Texts of the C interface read into a buffer of the size it reports.
template <class Size, class Get> std::string Text(Size size, Get get) {
  int n = 0;
  if (size(&n) != MORV_OK || n < 1)
    return "?";
  std::string text(static_cast<std::size_t>(n), '\0');
  if (get(text.data()) != MORV_OK)
    return "?";
  text.resize(std::strlen(text.c_str()));
  return text;
}

void PrintValues(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    std::printf(" %.17g", v[i]);
}

int Edited(const std::string& db) {
  CALL(MORV_Open_DB(db.c_str(), 0));
  int inputs[2] = {0, 0};
  const double initial[2] = {0.5, -1.5}, lower[2] = {-2.0, -3.0}, upper[2] = {2.0, 3.0};
  CALL(MORV_Put_Input_All(2, inputs, initial, lower, upper));
  CALL(MORV_Put_Input_Name(&inputs[0], "l\xc3\xa4nge \xe2\x86\x92 x"));
  CALL(MORV_Put_Input_Descript(&inputs[0], "written through the C interface"));
  CALL(MORV_Put_Input_Name(&inputs[1], "x2"));
  int resps[1] = {0};
  const double rl[1] = {-4.0}, ru[1] = {4.5}, ls[1] = {2.0}, us[1] = {3.0};
  CALL(MORV_Put_Resp_All(1, resps, rl, ru, ls, us));
  CALL(MORV_Put_Resp_Name(&resps[0], "g\xc3\xbc"));
  int link = 0;
  const double coef[3] = {1.0, -2.0, 0.5};
  CALL(MORV_Put_Link(&link, "lnk", 3, coef));
  CALL(MORV_Put_Link_CoefName(link, 1, "first"));
  int set = 0;
  const double members[3] = {1.0, 2.5, 4.0};
  CALL(MORV_Put_Discr_Set(&set, 3, members));
  CALL(MORV_Put_Discr_Set_Name(set, "sizes"));
  int eq = 0;
  CALL(MORV_Put_Eq(&eq, "area", "a, b", "a*b"));
  const double X[4] = {1.0, 2.0, 3.0, 4.0}, R[2] = {5.0, 6.0};
  const int analyze[2] = {1, 0}, used[2] = {0, 1};
  CALL(MORV_Put_G_Points(2, 2, 1, X, analyze, used, R));
  CALL(MORV_Close_DB());
  return 0;
}

// One line per object, by kind and ID:
//   input <id> <name>|<description> <initial> <lower> <upper> <type> <obj>
//   resp <id> <name>|<description> <lower> <upper> <lower scale> <upper scale> <type> <obj> <cons>
//   link <id> <name> <coefficients> | <element names, "|" after each>
//   set <id> <name> <values>
//   eq <id> <name>|<args>|<body>
//   points <nDV> <nPts> <nResp> | X | analyze | used | R
//   dgo|rsa|doe|ngo|anl <ints> | <reals>   the method-control getters
//   exe <program>|<arguments>|<input file>|<output file>
int Readback(const std::string& db) {
  CALL(MORV_Open_DB(db.c_str(), 1));
  int info[16] = {};
  CALL(MORV_Get_Current_Info(info));
  {
    const auto n = static_cast<std::size_t>(info[0]);
    std::vector<int> ids(n + 1), types(n + 1), obj(n + 1);
    std::vector<double> initial(n + 1), lower(n + 1), upper(n + 1);
    int count = 0;
    if (n > 0)
      CALL(MORV_Get_Input_All(&count, ids.data(), initial.data(), lower.data(), upper.data(),
                              types.data(), obj.data()));
    for (int i = 0; i < count; ++i) {
      const int id = ids[std::size_t(i)];
      int ns = 0, ds = 0;
      CALL(MORV_Get_Input_Name_Descript_Size(id, &ns, &ds));
      const std::string name = Text([&](int* s) { *s = ns; return MORV_OK; },
                                    [&](char* t) { return MORV_Get_Input_Name(id, t); });
      const std::string desc = Text([&](int* s) { *s = ds; return MORV_OK; },
                                    [&](char* t) { return MORV_Get_Input_Descript(id, t); });
      std::printf("input %d %s|%s %.17g %.17g %.17g %d %d\n", id, name.c_str(), desc.c_str(),
                  initial[std::size_t(i)], lower[std::size_t(i)], upper[std::size_t(i)],
                  types[std::size_t(i)], obj[std::size_t(i)]);
    }
  }
  {
    const auto n = static_cast<std::size_t>(info[1]);
    std::vector<int> ids(n + 1), types(n + 1), obj(n + 1), cons(n + 1);
    std::vector<double> lower(n + 1), upper(n + 1), ls(n + 1), us(n + 1);
    int count = 0;
    if (n > 0)
      CALL(MORV_Get_Resp_All(&count, ids.data(), lower.data(), upper.data(), ls.data(), us.data(),
                             types.data(), obj.data(), cons.data()));
    for (int i = 0; i < count; ++i) {
      const int id = ids[std::size_t(i)];
      int ns = 0, ds = 0;
      CALL(MORV_Get_Resp_Name_Descript_Size(id, &ns, &ds));
      const std::string name = Text([&](int* s) { *s = ns; return MORV_OK; },
                                    [&](char* t) { return MORV_Get_Resp_Name(id, t); });
      const std::string desc = Text([&](int* s) { *s = ds; return MORV_OK; },
                                    [&](char* t) { return MORV_Get_Resp_Descript(id, t); });
      const std::size_t k = std::size_t(i);
      std::printf("resp %d %s|%s %.17g %.17g %.17g %.17g %d %d %d\n", id, name.c_str(),
                  desc.c_str(), lower[k], upper[k], ls[k], us[k], types[k], obj[k], cons[k]);
    }
  }
  int n = 0;
  CALL(MORV_Get_N_Link(&n));
  std::vector<int> ids(std::size_t(n) + 1);
  if (n > 0)
    CALL(MORV_Get_Link_IDs(ids.data()));
  for (int i = 0; i < n; ++i) {
    const int id = ids[std::size_t(i)];
    int linfo[2] = {};
    CALL(MORV_Get_Link_Info(id, linfo));
    std::vector<double> coef(std::size_t(linfo[1]) + 1);
    CALL(MORV_Get_Link_Coeffs(id, coef.data()));
    const std::string name = Text([&](int* s) { *s = linfo[0]; return MORV_OK; },
                                  [&](char* t) { return MORV_Get_Link_Name(id, t); });
    std::printf("link %d %s", id, name.c_str());
    PrintValues(coef.data(), linfo[1]);
    std::printf(" |");
    for (int c = 0; c < linfo[1]; ++c)
      std::printf(" %s|", Text([&](int* s) { return MORV_Get_Link_CoefName_Size(id, c, s); },
                               [&](char* t) { return MORV_Get_Link_CoefName(id, c, t); })
                              .c_str());
    std::printf("\n");
  }
  CALL(MORV_Get_N_Discr_Sets(&n));
  ids.assign(std::size_t(n) + 1, 0);
  if (n > 0)
    CALL(MORV_Get_Discr_Set_IDs(ids.data()));
  for (int i = 0; i < n; ++i) {
    const int id = ids[std::size_t(i)];
    int m = 0;
    CALL(MORV_Get_Discr_Set_Info(id, &m));
    std::vector<double> values(std::size_t(m) + 1);
    CALL(MORV_Get_Discr_Set(id, &m, values.data()));
    const std::string name = Text([&](int* s) { return MORV_Get_Discr_Set_Name_Info(id, s); },
                                  [&](char* t) { return MORV_Get_Discr_Set_Name(id, t); });
    std::printf("set %d %s", id, name.c_str());
    PrintValues(values.data(), m);
    std::printf("\n");
  }
  CALL(MORV_Get_N_Eqs(&n));
  ids.assign(std::size_t(n) + 1, 0);
  if (n > 0)
    CALL(MORV_Get_Eq_IDs(ids.data()));
  for (int i = 0; i < n; ++i) {
    const int id = ids[std::size_t(i)];
    int sizes[4] = {};
    CALL(MORV_Get_Eq_Strings_Info(id, sizes));
    const auto part = [&](int k, int (*get)(int, char*)) {
      return Text([&](int* s) { *s = sizes[k]; return MORV_OK; },
                  [&](char* t) { return get(id, t); });
    };
    std::printf("eq %d %s|%s|%s\n", id, part(0, MORV_Get_Eq_Name).c_str(),
                part(1, MORV_Get_Eq_Args).c_str(), part(2, MORV_Get_Eq_Body).c_str());
  }
  const auto nDV = std::size_t(info[2]), nPts = std::size_t(info[3]);
  int nd = 0, np = 0, nr = 0;
  std::vector<double> X(nDV * nPts + 1), R(64 * nPts + 1);
  std::vector<int> analyze(nPts + 1), used(nPts + 1);
  CALL(MORV_Get_G_Points(&nd, &np, &nr, X.data(), analyze.data(), used.data(), R.data()));
  std::printf("points %d %d %d |", nd, np, nr);
  PrintValues(X.data(), nd * np);
  std::printf(" |");
  for (int p = 0; p < np; ++p)
    std::printf(" %d", analyze[std::size_t(p)]);
  std::printf(" |");
  for (int p = 0; p < np; ++p)
    std::printf(" %d", used[std::size_t(p)]);
  std::printf(" |");
  PrintValues(R.data(), nr * np);
  std::printf("\n");
  const auto control = [](const char* name, int ni, int nr, auto get) {
    std::vector<int> ints(std::size_t(ni) + 1);
    std::vector<double> reals(std::size_t(nr) + 1);
    if (get(ints.data(), reals.data()) != MORV_OK)
      return false;
    std::printf("%s", name);
    for (int i = 0; i < ni; ++i)
      std::printf(" %d", ints[std::size_t(i)]);
    std::printf(" |");
    PrintValues(reals.data(), nr);
    std::printf("\n");
    return true;
  };
  if (!control("dgo", 11, 6, MORV_Get_DGO_Control) || !control("rsa", 9, 14, MORV_Get_RSA_Control) ||
      !control("doe", 8, 0, [](int* i, double*) { return MORV_Get_DOE_Control(i); }) ||
      !control("ngo", 12, 14, MORV_Get_NGO_Control) ||
      !control("anl", 3, 0, [](int* i, double*) { return MORV_Get_ANL_Control(i); }))
    return morvtest::CapiFail("a control getter");
  int sizes[4] = {};
  CALL(MORV_Get_Analysis_Strings_Info(sizes));
  const auto program = [&](int k, int (*get)(char*)) {
    return Text([&](int* n) { *n = sizes[k]; return MORV_OK; }, get);
  };
  std::printf("exe %s|%s|%s|%s\n", program(0, MORV_Get_Analysis_Exe).c_str(),
              program(1, MORV_Get_Analysis_Args).c_str(), program(2, MORV_Get_Analysis_Inp).c_str(),
              program(3, MORV_Get_Analysis_Out).c_str());
  CALL(MORV_Close_DB());
  return 0;
}

// Experiment task 4: independent design variables x1 and x2, a link with
// coefficients {2, 3}, a set {1, 2, 5}, equations "eq"(x1, x2) = x1*x2 and
// "bare"() = 7, the models of responses 0 (the terms (0,0), (1,0), (0,2),
// (1,1) with 1.5, -2, 0.25, 0) and 1 (no coefficients).
int AuxTask(const std::string& db) {
  OpenDatabase(db);
  POD* pod = GetPOD();
  {
    CLock lock(pod, 0);
    CTask t(pod);
    t.TaskID = 4;
    t.TaskType = kDOETask;
    t.Title = "experiment";
    t.NumIndDV = 2u;
    t.NumIndResp = 2u;
    t.NumLinkSpecs = 1u;
    t.NumSynSpecs = 2u;
    t.NumDiscreteSets = 1u;
    t.PutObject();
    CDVar vars(pod);
    vars.TaskID = 4;
    vars.SetIndName({"x1", "x2"});
    vars.PutObject();
    CAuxiliary link(pod), set(pod);
    link.DB_ID = 11;
    link.Name = "lnk";
    link.SetLink({2.0, 3.0});
    CDLink links(pod);
    links.TaskID = 4;
    links.AddLink(link);
    links.PutObject();
    set.DB_ID = 12;
    set.Name = "set";
    set.SetDiscreteSet({1.0, 2.0, 5.0});
    CDSet sets(pod);
    sets.TaskID = 4;
    sets.AddSet(set);
    sets.PutObject();
    CDEqn eqns(pod);
    eqns.TaskID = 4;
    CAuxiliary eq(pod), bare(pod);
    eq.DB_ID = 13;
    eq.Name = "eq";
    eq.ArgsString = "x1, x2";
    eq.Body = "x1*x2";
    bare.DB_ID = 14;
    bare.Name = "bare";
    bare.Body = "7";
    eqns.AddEqn(eq);
    eqns.AddEqn(bare);
    eqns.PutObject();
    CApproxModels m(pod);
    m.TaskID = 4;
    m.SetModel(std::valarray<int>{0, 0, 1, 0, 0, 2, 1, 1});
    m.SetCoeff(std::valarray<double>{1.5, -2.0, 0.25, 0.0});
    m.PutObject();
    CApproxModels empty(pod);
    empty.TaskID = 4;
    empty.RespIndex = 1;
    empty.PutObject();
    lock.UnLock();
  }
  CloseDatabase();
  return 0;
}

// The fields of the stored design control that no accessor carries, in one
// line: reuse flag, point tolerance, check tasks, the two NDSCRT, the
// response-surface sub-model, the two population words (first, second).
int Uncarried(const std::string& db, const std::string& what) {
  OpenDatabase(db);
  POD* pod = GetPOD();
  {
    CLock lock(pod, 0);
    CDesignControl d(pod);
    if (!d.GetObject())
      return 1;
    if (what == "set") {
      d.ReuseDPointsFlag = 1;
      d.DPointTolerance = 0.125;
      d.ChkTask = {vbINT32(3), vbINT32(5)};
      d.m_DGOControl.NDSCRT = 2;
      d.m_RSAControl.NDSCRT = 3;
      d.m_RSAControl.SubModelCode = 4;
      d.m_NGOControl.PopSize = 40;
      d.PutObject();
    } else {
      std::vector<int> chk;
      d.GetChkTask(chk);
      std::printf("%ld %.17g %zu %ld %ld %ld %ld %ld\n", long(d.ReuseDPointsFlag),
                  double(d.DPointTolerance), chk.size(), long(d.m_DGOControl.NDSCRT),
                  long(d.m_RSAControl.NDSCRT), long(d.m_RSAControl.SubModelCode),
                  long(d.m_NGOControl.PopSize), long(d.m_NGOControl.RandSize));
    }
    lock.UnLock();
  }
  CloseDatabase();
  return 0;
}

// User points stored with rows of 2, 1 and 3 design-variable values.
int Ragged(const std::string& db) {
  OpenDatabase(db);
  POD* pod = GetPOD();
  {
    CLock lock(pod, 0);
    CGPoint points(pod);
    points.SetUsed({1, 1, 1});
    points.SetAnalyze({0, 0, 0});
    points.SetLocked({0, 0, 0});
    points.SetDVMatrix({{1.0, 2.0}, {3.0}, {4.0, 5.0, 6.0}});
    points.SetRespMatrix({{7.0}, {8.0}, {9.0}});
    points.PutObject();
    lock.UnLock();
  }
  CloseDatabase();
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
    if (cmd == "edited" && argc == 3)
      return Edited(argv[2]);
    if (cmd == "readback" && argc == 3)
      return Readback(argv[2]);
    if (cmd == "auxtask" && argc == 3)
      return AuxTask(argv[2]);
    if (cmd == "uncarried" && argc == 4)
      return Uncarried(argv[2], argv[3]);
    if (cmd == "ragged" && argc == 3)
      return Ragged(argv[2]);
  } catch (const std::exception& e) {
    std::cerr << "guibridge_fixture: " << e.what() << "\n";
    return 1;
  }
  std::cerr << "usage: guibridge_fixture records|study|analyse|hold|points|inputs|edited|readback|auxtask|uncarried|ragged ...\n";
  return 1;
}
