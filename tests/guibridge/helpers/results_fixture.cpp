// The fixture program of the result-view and post-processing tests, run by
// the Java suites as a child process in their own temporary folder:
//
//   results_fixture views <db>          the record tasks below
//   results_fixture big <db> <n> <w>    task 1: n points (iterations: one per
//                                       point) of 10 variables and 5
//                                       responses named with w characters;
//                                       task 2: one point of 2000 variables
//                                       with 40-character names
//   results_fixture discrete <db>       the quadratic study with x1 integer
//   results_fixture synthetic <db>      the quadratic study whose objective
//                                       is the synthetic response h
//   results_fixture analyse [3]         the analysis: dvar.mef -> resp.mef
//                                       (3: a placeholder third value)
//   results_fixture matlab <db> <task>  the task's analysis program becomes
//                                       "model/quad.m"
//   results_fixture infeasible <db> <task>
//                                       the best sub-task of the task's
//                                       branch and bound is not
//                                       discrete-feasible
//   results_fixture badsynth <db> <task> the task's synthetic function gets a
//                                       body the Python guard refuses
//   results_fixture noapprox <db> <task> removes the final approximation
//
// Exit 0 on success; 1 and a line on standard error otherwise.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "MORV_C_API.h"
#include "MorvCodes.h"
#include "results/CDPoint.h"
#include "results/CIter.h"
#include "results/CRApproxMod.h"
#include "results/CResult.h"
#include "session/CLock.h"
#include "session/OpenDatabase.h"
#include "tables/CDCons.h"
#include "tables/CDEqn.h"
#include "tables/CDObj.h"
#include "tables/CDResp.h"
#include "tables/CDVar.h"
#include "tasks/CTask.h"

#include "quadratic_study.h"

namespace {

using Reals = std::vector<double>;
using Ints = std::vector<int>;

// Runs fill(pod) on the database under the lock.
template <class Fill> int WithDatabase(const std::string& db, Fill&& fill) {
  OpenDatabase(db);
  POD* pod = GetPOD();
  {
    CLock lock(pod, 0);
    fill(pod);
    lock.UnLock();
  }
  CloseDatabase();
  return 0;
}

void Task(POD* pod, int id, int type = kDGOTask) {
  CTask t(pod);
  t.TaskID = id;
  t.TaskType = type;
  t.NumIndDV = 2;
  t.PutObject();
}

// Design variables: x1 (20/0), lk (21/0), a 15-character name (20/1), sy
// (22/0), a 14-character constant (23/0).
void Vars(POD* pod, int task, const Ints& seq = {0, 0, 1, 0, 0},
          const Ints& type = {kIndDVar, kLinkDVar, kIndDVar, kSynDVar, kConstDVar}) {
  CDVar v(pod);
  v.TaskID = task;
  v.SetSeq(seq);
  v.SetType(type);
  v.SetIndName({"x1", "abcdefghijklmno"});
  v.SetLinkName("lk", 0);
  v.SetSynName("sy", 0);
  v.SetConstName({"abcdefghijklmn"});
  v.SetLower(Reals{-1, -2});
  v.SetUpper(Reals{1, 2});
  v.SetLinkLower(std::valarray<double>{-5});
  v.SetLinkUpper(std::valarray<double>{5});
  v.SetSynLower(std::valarray<double>{0});
  v.SetSynUpper(std::valarray<double>{20});
  v.PutObject();
}

// Responses: f (24/0), lr (25/0), g (24/1), sr (26/0).
void Resps(POD* pod, int task, const Ints& type = {kIndResp, kLinkResp, kIndResp, kSynResp}) {
  CDResp r(pod);
  r.TaskID = task;
  r.SetSeq({0, 0, 1, 0});
  r.SetType(type);
  r.IndName = {"f", "g"};
  r.LinkName = {"lr"};
  r.SynName = {"sr"};
  r.PutObject();
}

void Objs(POD* pod, int task, const Ints& subj, const Ints& type) {
  CDObj o(pod);
  o.TaskID = task;
  o.SetSubj(subj);
  o.SetSubjType(type);
  o.PutObject();
}

// The constraint sides of the bound view's cases, in table order.
void Cons(POD* pod, int task) {
  CDCons c(pod);
  c.TaskID = task;
  c.SetSubj({0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
  c.SetSubjType({kIndResp, kIndResp, kLinkResp, kLinkResp, kLinkResp, kSynResp, kSynResp,
                 kSynResp, kLinkDVar, kLinkDVar});
  c.SetBound(Reals{10, -3, 1, 3, 5e30, -5e30, 7, 99, 3, 1});
  c.SetMult({kUpperSide, kLowerSide, kLowerSide, kLowerSide, kUpperSide, kLowerSide, kUpperSide,
             0, kLowerSide, kLowerSide});
  c.PutObject();
}

// Point p of a task: every value tells its kind (tens) and p (ones) plus
// the shift.
void Point(POD* pod, int task, int p, double shift = 0) {
  const double q = p + shift;
  CDPoint d(pod);
  d.TaskID = task;
  d.PointID = p;
  d.SetIndDV(Reals{q, 10 + q});
  d.SetLinkDV(Reals{20 + q});
  d.SetSynDV(Reals{30 + q});
  d.SetConstDV(Reals{40 + q});
  d.SetIndResp(Reals{50 + q, 60 + q});
  d.SetLinkResp(Reals{70 + q});
  d.SetSynResp(Reals{80 + q});
  d.PutObject();
}

void Result(POD* pod, int task, int lastIter, int numPoints, int totalPoints, int bestIter,
            int bestSubIter, int bestSubTask = 0, int discrete = 0) {
  CResult r(pod);
  r.TaskID = task;
  r.LastIter = lastIter;
  r.NumPoints = numPoints;
  r.TotalPoints = totalPoints;
  r.BestIter = bestIter;
  r.BestSubIter = bestSubIter;
  r.BestSubTask = bestSubTask;
  r.DiscreteSolution = discrete;
  r.PutObject();
}

// Iteration record (task, i, s): this point and its values, best point and
// its values.
void Iter(POD* pod, int task, int i, int s, int thisPoint, double thisObj, double thisWorst,
          int bestPoint = 0, double bestObj = 0, double bestWorst = 0) {
  CIter it(pod);
  it.TaskID = task;
  it.Iteration = i;
  it.SubIteration = s;
  it.ThisPoint = thisPoint;
  it.ThisObjective = thisObj;
  it.ThisWorstConstraint = thisWorst;
  it.BestPoint = bestPoint;
  it.BestObjective = bestObj;
  it.BestWorstConstraint = bestWorst;
  it.PutObject();
}

void FullTables(POD* pod, int task) {
  Task(pod, task);
  Vars(pod, task);
  Resps(pod, task);
  Objs(pod, task, {0, 0}, {kIndResp, kLinkDVar});
  Cons(pod, task);
}

// The record tasks of the view tests (the Java suite holds the same list):
//  1  three iterations, four points, NumPoints 5; summary records to walk
//  2  branch and bound: best sub-task 3, which is not discrete-feasible
//  3  the sub-task of 2
//  4  not run (LastIter -1), no points
//  5  not run, best sub-task 3
//  7  iteration 1's summary record missing
//  8  NumPoints 3 and no iteration record
//  9  iteration 0's best point not stored
// 10  best sub-task 99, not stored
// 11  best sub-task 12, whose iteration record is missing
// 12  the sub-task of 11
// 13  nothing stored but the task record
// 14  a design-variable table only
// 15  design-variable and response tables only
// 16  no independent entries, no objectives
// 17  a design variable of type 27; 18 a response of type 20; 19 an
//     independent variable index the point lacks
// 20  experiment design by simplex over 3 variables; 21 an invalid method
// 22  a point and no table; 23 a point and a design-variable table only
void Views(POD* pod) {
  FullTables(pod, 1);
  Result(pod, 1, 2, 5, 4, 2, 0);
  for (int p = 0; p < 4; ++p)
    Point(pod, 1, p);
  Iter(pod, 1, 0, 0, 0, 5, 0.1, 0, 5, 0.1);
  Iter(pod, 1, 1, 0, 3, 900, 900, 1, 4, 0.05);
  Iter(pod, 1, 1, 1, 1, 4, 0.05);
  Iter(pod, 1, 1, 2, 2, 3, 0.02);
  Iter(pod, 1, 1, 3, 9, 901, 901); // names no row of the table
  Iter(pod, 1, 1, 4, -1, 902, 902);
  Iter(pod, 1, 2, 0, 3, 903, 903, 2, 3, 0.02);
  Iter(pod, 1, 2, 1, 3, 2.5, -0.01);
  Iter(pod, 1, 4, 1, 0, 904, 904); // after the walk's end at (3, 1)

  FullTables(pod, 2);
  Result(pod, 2, 0, 1, 1, 0, 0, 3);
  Point(pod, 2, 0);
  Iter(pod, 2, 0, 0, 0, 6, 0.2, 0, 6, 0.2);
  FullTables(pod, 3);
  Result(pod, 3, 1, 2, 2, 1, 2, 0, 0);
  Point(pod, 3, 0, 100);
  Point(pod, 3, 1, 200);
  Iter(pod, 3, 1, 2, 1, 7, 0.3, 1, 7, 0.3);

  FullTables(pod, 4);
  Result(pod, 4, -1, 0, 0, 0, 0);
  FullTables(pod, 5);
  Result(pod, 5, -1, 0, 0, 0, 0, 3);

  FullTables(pod, 7);
  Result(pod, 7, 1, 2, 2, 0, 0);
  Point(pod, 7, 0);
  Iter(pod, 7, 0, 0, 0, 1, 0, 0, 1, 0);
  FullTables(pod, 8);
  Result(pod, 8, 0, 3, 3, 0, 0);
  FullTables(pod, 9);
  Result(pod, 9, 0, 1, 1, 0, 0);
  Iter(pod, 9, 0, 0, 0, 1, 0, 9, 1, 0);
  FullTables(pod, 10);
  Result(pod, 10, 0, 1, 1, 0, 0, 99);
  Point(pod, 10, 0);
  Iter(pod, 10, 0, 0, 0, 1, 0, 0, 1, 0);
  FullTables(pod, 11);
  Result(pod, 11, 0, 1, 1, 0, 0, 12);
  Point(pod, 11, 0);
  Iter(pod, 11, 0, 0, 0, 1, 0, 0, 1, 0);
  Result(pod, 12, 0, 1, 1, 3, 3, 0, 1);

  Task(pod, 13);
  Task(pod, 14);
  Vars(pod, 14);
  Task(pod, 15);
  Vars(pod, 15);
  Resps(pod, 15);
  Task(pod, 16);
  Vars(pod, 16, {0, 0}, {kLinkDVar, kConstDVar});
  {
    CDResp r(pod);
    r.TaskID = 16;
    r.SetSeq({0});
    r.SetType({kLinkResp});
    r.LinkName = {"lr"};
    r.PutObject();
  }
  Objs(pod, 16, {}, {});

  for (int t : {17, 18, 19}) {
    Task(pod, t);
    Point(pod, t, 0);
  }
  Vars(pod, 17, {0, 0}, {kIndDVar, 27});
  Resps(pod, 17);
  Vars(pod, 18);
  Resps(pod, 18, {kIndResp, kLinkResp, kIndDVar, kSynResp});
  Vars(pod, 19, {0, 5}, {kIndDVar, kIndDVar});
  Resps(pod, 19);

  Task(pod, 22);
  Point(pod, 22, 0);
  Task(pod, 23);
  Point(pod, 23, 0);
  Vars(pod, 23);

  for (int t : {20, 21}) {
    CTask d(pod);
    d.TaskID = t;
    d.TaskType = kDOETask;
    d.NumIndDV = 3;
    d.m_DOEControl.Method = t == 20 ? kDOESimplex : 99;
    d.PutObject();
  }
}

std::string Named(const std::string& stem, int i, std::size_t width) {
  std::string s = stem + std::to_string(i) + "_";
  while (s.size() < width)
    s += static_cast<char>('a' + s.size() % 26);
  return s.substr(0, width);
}

int Big(const std::string& db, int n, int width) {
  return WithDatabase(db, [&](POD* pod) {
    Task(pod, 1);
    CDVar v(pod);
    v.TaskID = 1;
    Ints seq, type;
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) {
      seq.push_back(i);
      type.push_back(kIndDVar);
      names.push_back(Named("x", i, static_cast<std::size_t>(width)));
    }
    v.SetSeq(seq);
    v.SetType(type);
    v.SetIndName(names);
    v.SetLower(Reals(10, -1.0));
    v.SetUpper(Reals(10, 1.0));
    v.PutObject();
    CDResp r(pod);
    r.TaskID = 1;
    r.SetSeq({0, 1, 2, 3, 4});
    r.SetType(Ints(5, kIndResp));
    for (int i = 0; i < 5; ++i)
      r.IndName.push_back(Named("r", i, static_cast<std::size_t>(width)));
    r.PutObject();
    Result(pod, 1, n - 1, n, n, n - 1, 0);
    for (int p = 0; p < n; ++p) {
      CDPoint d(pod);
      d.TaskID = 1;
      d.PointID = p;
      Reals x(10), y(5);
      for (int i = 0; i < 10; ++i)
        x[static_cast<std::size_t>(i)] = p + 0.001 * i;
      for (int i = 0; i < 5; ++i)
        y[static_cast<std::size_t>(i)] = -p - 0.01 * i;
      d.SetIndDV(x);
      d.SetIndResp(y);
      d.PutObject();
      Iter(pod, 1, p, 0, p, -p, 0.0, p, -p, 0.0);
      if (p > 0)
        Iter(pod, 1, p, 1, p, -p, 0.5, p, -p, 0.0);
    }
    // One point of many long-named variables: its text is longer than the
    // fixed buffer the front end's text once had.
    Task(pod, 2);
    CDVar wide(pod);
    wide.TaskID = 2;
    Ints wseq, wtype;
    std::vector<std::string> wnames;
    Reals x;
    for (int i = 0; i < 2000; ++i) {
      wseq.push_back(i);
      wtype.push_back(kIndDVar);
      wnames.push_back(Named("w", i, 40));
      x.push_back(i);
    }
    wide.SetSeq(wseq);
    wide.SetType(wtype);
    wide.SetIndName(wnames);
    wide.PutObject();
    CDResp none(pod);
    none.TaskID = 2;
    none.PutObject();
    CDPoint d(pod);
    d.TaskID = 2;
    d.PointID = 0;
    d.SetIndDV(x);
    d.PutObject();
  });
}

int Matlab(const std::string& db, int task) {
  return WithDatabase(db, [&](POD* pod) {
    CTask t(pod);
    t.TaskID = task;
    if (!t.GetObject())
      throw CGetObject(__FILE__, __LINE__);
    t.AnalysisProgram = "model/quad.m";
    t.PutObject();
  });
}

int Infeasible(const std::string& db, int task) {
  return WithDatabase(db, [&](POD* pod) {
    CResult r(pod);
    r.TaskID = task;
    if (!r.GetObject() || long(r.BestSubTask) <= 0)
      throw CGetObject(__FILE__, __LINE__);
    CResult sub(pod);
    sub.TaskID = r.BestSubTask;
    if (!sub.GetObject())
      throw CGetObject(__FILE__, __LINE__);
    sub.DiscreteSolution = 0;
    sub.PutObject();
  });
}

// The task's synthetic function gets a body that the Python guard refuses.
int BadSynth(const std::string& db, int task) {
  return WithDatabase(db, [&](POD* pod) {
    CDEqn e(pod);
    e.TaskID = task;
    if (!e.GetObject())
      throw CGetObject(__FILE__, __LINE__);
    for (std::string& body : e.Expr)
      body = "__import__('os').getcwd()";
    e.PutObject();
  });
}

int NoApprox(const std::string& db, int task) {
  return WithDatabase(db, [&](POD* pod) {
    CRApproxMod a(pod);
    a.TaskID = task;
    if (!a.GetObject() || !a.RemoveObject())
      throw CGetObject(__FILE__, __LINE__);
  });
}

} // namespace

int main(int argc, char** argv) {
  const std::string cmd = argc > 1 ? argv[1] : "";
  try {
    if (cmd == "views" && argc == 3)
      return WithDatabase(argv[2], Views);
    if (cmd == "big" && argc == 5)
      return Big(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (cmd == "discrete" && argc == 3)
      return morvtest::QuadraticStudy(argv[2], argv[0], "quadratic", {true, false});
    if (cmd == "synthetic" && argc == 3)
      return morvtest::QuadraticStudy(argv[2], argv[0], "quadratic", {false, true});
    if (cmd == "analyse")
      return morvtest::QuadraticAnalysis(argc > 2 ? std::atoi(argv[2]) : 2);
    if (cmd == "matlab" && argc == 4)
      return Matlab(argv[2], std::atoi(argv[3]));
    if (cmd == "infeasible" && argc == 4)
      return Infeasible(argv[2], std::atoi(argv[3]));
    if (cmd == "badsynth" && argc == 4)
      return BadSynth(argv[2], std::atoi(argv[3]));
    if (cmd == "noapprox" && argc == 4)
      return NoApprox(argv[2], std::atoi(argv[3]));
  } catch (const std::exception& e) {
    std::cerr << "results_fixture: " << e.what() << "\n";
    return 1;
  }
  std::cerr << "usage: results_fixture views|big|discrete|synthetic|analyse|matlab|infeasible|"
               "badsynth|noapprox ...\n";
  return 1;
}
