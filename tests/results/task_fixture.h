// A stored task as Make Task leaves it, built by hand: the task record, its
// empty message record and its seven tables, for the tests of the result
// records and of turning a task back into the study.
//
// The study behind the tables (ids in parentheses):
//   inputs     panel_thickness_x (3), an array of two independent variables
//              with user scale 2; n (5) integer, random (mean, LogNormal);
//              d (6) discrete over set 40; free (13) with discrete mark -2;
//              lk (7) linked through link 41 over panel_thickness_x[1] and
//              n; lk0 (14) linked without a link; sy (8) synthetic through
//              equation 42 over both elements of panel_thickness_x; c (9)
//              combinatorial over set 40; k (10) constant
//   responses  s (1), an array of three, each bounded above by 10 (scale
//              10); pf (2) pass/fail, random (probability of failure); lr
//              (11) linked through link 41 over panel_thickness_x[1] and s[0],
//              bounded below by 0 (scale 1); sr (12) synthetic through
//              equation 42 over pf, bounded below by 2 (scale 4) and above by 5
//              (scale 5); lk carries an upper constraint of its own
//   objectives target 3 on s[0] (worst 9, weight 0.5); maximize n (worst 4,
//              weight 2)
//   auxiliary  link 41 "lin" (1 + 2 a + 3 b), equation 42 "f(a,b) = a+b",
//              set 40 "steps" {3, 1, 2}
#pragma once

#include <string>
#include <valarray>
#include <vector>

#include "MorvCodes.h"
#include "results/CDPoint.h"
#include "session/CAuxiliary.h"
#include "session/CMessage.h"
#include "tables/CDCons.h"
#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDObj.h"
#include "tables/CDResp.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"
#include "tasks/CTask.h"

namespace morvtest {

using Reals = std::vector<double>;

// The task record of the given type (and non-gradient method) with its
// message record holding the given lines.
inline void StoreTaskRecord(POD* pod, int task, int type, int ngoMethod = kNGOMethodPSO,
                            unsigned constraints = 0, const std::vector<std::string>& lines = {}) {
  CTask t(pod);
  t.TaskID = task;
  t.TaskType = type;
  t.m_NGOControl.Method = ngoMethod;
  t.NumConstraints = constraints;
  t.PutObject();
  CMessage m(pod);
  m.m_nTaskID = task;
  m.Lines = lines;
  m.PutObject();
}

inline CAuxiliary AuxObject(POD* pod, int id, int type, const std::string& name,
                            const std::vector<double>& values = {}) {
  CAuxiliary a(pod);
  a.DB_ID = id;
  a.Type = type;
  a.Name = name;
  if (type == CAuxiliary::kLink)
    a.SetLink(values);
  else
    a.SetDiscreteSet(values);
  return a;
}

inline CDVar StudyVars(POD* pod, int task) {
  CDVar v(pod);
  v.TaskID = task;
  v.SetSeq({0, 1, 2, 3, 4, 0, 1, 0, 0, 1});
  v.SetType({kIndDVar, kIndDVar, kIndDVar, kIndDVar, kIndDVar, kLinkDVar, kLinkDVar, kSynDVar,
             kConstDVar, kConstDVar});
  v.SetIndIDs({3, 3, 5, 6, 13});
  v.SetLinkIDs({7, 14});
  v.SetSynIDs({8});
  v.SetConstIDs({9, 10});
  v.SetIndName({"panel_thickness_x_1", "panel_thickness_x_2", "n", "d", "free"});
  v.SetLinkName("lk", 0);
  v.SetLinkName("lk0", 1);
  v.SetSynName("sy", 0);
  v.SetConstName({"c", "k"});
  v.SetLowerUser(Reals{0.5, 0.5, 1, 0, -1});
  v.SetUpperUser(Reals{10, 10, 8, 9, 1});
  v.SetLower(Reals{0.05, 0.05, 0.125, 0, -1});
  v.SetUpper(Reals{1, 1, 1, 1, 1});
  v.SetScaleUser(Reals{2, 2, 0, 0, 0});
  v.SetDiscreteRef(std::valarray<int>{0, 0, -1, 40, -2});
  v.SetLinkLower(std::valarray<double>{-5, -1e30});
  v.SetLinkUpper(std::valarray<double>{5, 1e30});
  v.SetSynLower(std::valarray<double>{0});
  v.SetSynUpper(std::valarray<double>{20});
  v.SetConstRef(std::valarray<int>{40, 0});
  v.SetConstLower(std::valarray<double>{1, 0});
  v.SetConstUpper(std::valarray<double>{3, 0});
  v.SetLinkRef(std::valarray<int>{41, 0});
  v.SetSynRef(std::valarray<int>{42});
  v.SetLinkSubj({{1, 2}, {}});
  v.SetLinkSubjType({{kIndDVar, kIndDVar}, {}});
  v.SetSynSubj({{0}});
  v.SetSynSubjType({{kIndDVar}});
  v.SetSynSubjLength({{2}});
  // Per transfer entry its random variable; n is random variable 0.
  v.SetRBOIndices({-1, -1, 0, -1, -1, -1, -1, -1, -1, -1});
  v.SetRBOParams({0, 0, -1, 0, 0, 0, 0, 0, 0, 0});
  v.SetRBODists({2});
  return v;
}

inline CDResp StudyResps(POD* pod, int task) {
  CDResp r(pod);
  r.TaskID = task;
  r.SetSeq({0, 1, 2, 3, 0, 0});
  r.SetType({kIndResp, kIndResp, kIndResp, kIndResp, kLinkResp, kSynResp});
  r.SetIndIDs({1, 1, 1, 2});
  r.SetLinkIDs({11});
  r.SetSynIDs({12});
  r.IndName = {"s_1", "s_2", "s_3", "pf"};
  r.LinkName = {"lr"};
  r.SynName = {"sr"};
  r.SetLinkRef({41});
  r.SetSynRef({42});
  r.SetIsPassFail({0, 0, 0, 1});
  r.SetLinkSubj({{1, 0}});
  r.SetLinkSubjType({{kIndDVar, kIndResp}});
  r.SetSynSubj({{3}});
  r.SetSynSubjType({{kIndResp}});
  r.SetSynSubjLength({{1}});
  r.SetRBOIndices({-1, -1, -1, 0, -1, -1});
  r.SetRBOParams({0, 0, 0, -3, 0, 0});
  return r;
}

inline CDCons StudyCons(POD* pod, int task) {
  CDCons c(pod);
  c.TaskID = task;
  c.SetSubj({0, 1, 2, 0, 0, 0, 0});
  c.SetSubjType({kIndResp, kIndResp, kIndResp, kLinkResp, kSynResp, kSynResp, kLinkDVar});
  c.SetBound(Reals{10, 10, 10, 0, 2, 5, 4});
  c.SetMult({kUpperSide, kUpperSide, kUpperSide, kLowerSide, kLowerSide, kUpperSide, kUpperSide});
  c.SetScale({10, 10, 10, 1, 4, 5, 0});
  return c;
}

inline CDObj StudyObjs(POD* pod, int task) {
  CDObj o(pod);
  o.TaskID = task;
  o.SetSubj({0, 2});
  o.SetSubjType({kIndResp, kIndDVar});
  o.SetGoal(std::valarray<int>{kGoalTarget, kGoalMaximize});
  o.SetFlag(std::valarray<int>{1, 1});
  o.SetWorst(std::valarray<double>{9, 4});
  o.SetWeight(std::valarray<double>{0.5, 2});
  o.SetTarget(std::valarray<double>{3, 0});
  return o;
}

// The seven tables of the study task.
inline void StoreStudyTables(POD* pod, int task) {
  StudyVars(pod, task).PutObject();
  StudyResps(pod, task).PutObject();
  StudyCons(pod, task).PutObject();
  StudyObjs(pod, task).PutObject();
  CDLink links(pod);
  links.TaskID = task;
  links.AddLink(AuxObject(pod, 41, CAuxiliary::kLink, "lin", {1, 2, 3}));
  links.PutObject();
  CDEqn eqns(pod);
  eqns.TaskID = task;
  CAuxiliary f = AuxObject(pod, 42, CAuxiliary::kEquation, "f");
  f.ArgsString = "a,b";
  f.Body = "a+b";
  eqns.AddEqn(f);
  eqns.PutObject();
  CDSet sets(pod);
  sets.TaskID = task;
  sets.AddSet(AuxObject(pod, 40, CAuxiliary::kDiscreteSet, "steps", {3, 1, 2}));
  sets.PutObject();
}

// Values of one design point by kind, in the order of the point's lists.
struct PointValues {
  std::vector<double> ind, link, syn, cnst, indResp, linkResp, synResp;
};

inline void StorePoint(POD* pod, int task, int point, const PointValues& v) {
  CDPoint p(pod);
  p.TaskID = task;
  p.PointID = point;
  p.SetIndDV(v.ind);
  p.SetLinkDV(v.link);
  p.SetSynDV(v.syn);
  p.SetConstDV(v.cnst);
  p.SetIndResp(v.indResp);
  p.SetLinkResp(v.linkResp);
  p.SetSynResp(v.synResp);
  p.PutObject();
}

// Point 0 of the study task and a second, different one.
inline PointValues StudyPoint(double shift) {
  return {{1.5 + shift, 2.5 + shift, 3, 1, 0.25},
          {7 + shift, 0},
          {4 + shift},
          {2, 6},
          {9.5, 10.25, 8, 0},
          {2.5 + shift},
          {4.75}};
}

} // namespace morvtest
