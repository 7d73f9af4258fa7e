#include "tables/tables_fixture.h"

namespace tablestest {

CDVar FixtureVars(POD* pod, int task) {
  CDVar v(pod);
  v.TaskID = task;
  // X is an array input of two values (id 5); N is integer, the diameter
  // discrete over set 12; LX is linked by link 20, SX synthetic by equation
  // 30; C is constant.
  v.SetSeq({0, 1, 2, 3, 0, 0, 0});
  v.SetType({20, 20, 20, 20, 21, 22, 23});
  v.SetIndIDs({5, 5, 6, 7});
  v.SetLinkIDs({8});
  v.SetSynIDs({9});
  v.SetConstIDs({10});
  // The working bounds are narrower than the user's.
  v.SetLowerUser(std::vector<double>{0.0, 0.0, 1.0, 0.5});
  v.SetLower(std::vector<double>{0.5, 0.5, 2.0, 1.0});
  v.SetUpperUser(std::vector<double>{10.0, 10.0, 8.0, 4.0});
  v.SetUpper(std::vector<double>{9.0, 9.0, 7.0, 3.5});
  v.SetScaleUser(std::vector<double>{0.0, 0.0, 0.0, 2.5});
  v.SetLinkLower({-5.0});
  v.SetLinkUpper({5.0});
  v.SetSynLower({0.0});
  v.SetSynUpper({100.0});
  v.SetIndName({"X", "X", "N_count", "Diameter_of_the_main_support"});
  v.SetLinkName("LX", 0);
  v.SetSynName("SX", 0);
  v.SetConstName({"C"});
  // C takes the members of set 12 in turn.
  v.SetConstRef({12});
  v.SetConstLower({0.5});
  v.SetConstUpper({2.0});
  v.SetLinkRef({20});
  v.SetSynRef({30});
  v.SetLinkSubj({{0, 0}});
  v.SetLinkSubjType({{20, 23}});
  v.SetSynSubj({{0, 0, 0}});
  v.SetSynSubjType({{20, 21, 23}});
  v.SetSynSubjLength({{2, 1, 1}});
  v.SetDiscreteRef({0, 0, -1, 12});
  // X is one random variable (normal): its two values supply mean and
  // standard deviation.
  v.SetRBOIndices({0, 0, -1, -1, -1, -1, -1});
  v.SetRBOParams({-1, -2, 0, 0, 0, 0, 0});
  v.SetRBODists({0});
  return v;
}

CDResp FixtureResps(POD* pod, int task) {
  CDResp r(pod);
  r.TaskID = task;
  r.SetSeq({0, 1, 2, 3, 0, 0});
  r.SetType({24, 24, 24, 24, 25, 26});
  r.SetIndIDs({40, 41, 42, 42});
  r.SetLinkIDs({43});
  r.SetSynIDs({44});
  r.IndName = {"F", "PF", "G", "G"};
  r.LinkName = {"LR"};
  r.SynName = {"A_synthetic_response_name_30ch"};
  r.SetLinkRef({21});
  r.SetSynRef({31});
  r.SetIsPassFail({0, 1, 0, 0});
  r.SetLinkSubj({{0, 0}});
  r.SetLinkSubjType({{20, 24}});
  r.SetSynSubj({{2, 0}});
  r.SetSynSubjType({{24, 25}});
  r.SetSynSubjLength({{2, 1}});
  r.SetRBOIndices({0, -1, -1, -1, -1, -1});
  r.SetRBOParams({-3, 0, 0, 0, 0, 0});
  return r;
}

CDCons FixtureCons(POD* pod, int task) {
  CDCons c(pod);
  c.TaskID = task;
  // F upper, G[0] lower, LX upper, the synthetic response with a bad side
  // code, and a subject of a type constraints cannot have.
  c.SetSubj({0, 2, 0, 0, 0});
  c.SetSubjType({24, 24, 21, 26, 20});
  c.SetBound(std::vector<double>{5.0, -1.0, 3.0, 7.5, 1.0});
  c.SetMult({1, -1, 1, 0, 1});
  c.SetScale({1.0, 0.5, 1.0, 1.0, 1.0});
  return c;
}

CDObj FixtureObjs(POD* pod, int task) {
  CDObj o(pod);
  o.TaskID = task;
  o.SetSubj({0, 0, 0, 0, 0});
  o.SetSubjType({24, 26, 25, 23, 20});
  o.SetGoal({0, 2, 5, 0, 1});
  o.SetFlag({0, 1, 1, 0, 1});
  o.SetWorst({99.0, 10.0, 0.0, 0.0, 20.0});
  o.SetWeight({1.0, 2.0, 1.0, 1.0, 0.5});
  o.SetTarget({0.0, 3.0, 0.0, 0.0, 0.0});
  return o;
}

CDLink FixtureLinks(POD* pod, int task) {
  CDLink l(pod);
  l.TaskID = task;
  l.AddLink(Aux{20, "L1", "", "", {5.0, 2.0, -1.5}});
  l.AddLink(Aux{21, "LinkForResponse", "", "", {0.0, 1.0, 1.0}});
  l.AddLink(Aux{22, "", "", "", std::vector<double>(13, 1.234567)});
  return l;
}

CDEqn FixtureEqns(POD* pod, int task) {
  CDEqn e(pod);
  e.TaskID = task;
  e.AddEqn(Aux{30, "f", "x,y", "x*y+1", {}});
  e.AddEqn(Aux{31, "g", "a,b",
               "a*a + b*b + 2*a*b + sin(a) * cos(b) + exp(a - b) / (1 + a*a + b*b) + 17\n- 3*a",
               {}});
  e.AddEqn(Aux{32, "", "", "", {}});
  return e;
}

CDSet FixtureSets(POD* pod, int task) {
  CDSet s(pod);
  s.TaskID = task;
  s.AddSet(Aux{12, "S1", "", "", {0.5, 1.0, 2.0}});
  s.AddSet(Aux{13, "Long_named_set_values", "", "", std::vector<double>(20, 10.25)});
  s.AddSet(Aux{14, "Empty", "", "", {}});
  return s;
}

void StoreFixtureTask(POD* pod, int task) {
  FixtureVars(pod, task).PutObject();
  FixtureResps(pod, task).PutObject();
  FixtureCons(pod, task).PutObject();
  FixtureObjs(pod, task).PutObject();
  FixtureLinks(pod, task).PutObject();
  FixtureEqns(pod, task).PutObject();
  FixtureSets(pod, task).PutObject();
}

} // namespace tablestest
