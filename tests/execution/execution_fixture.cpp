/*
 * Writes one small, self-consistent study into an open design database, record by record, for
 * tests to run or copy. StoreTask drives the helpers, each of which fills one or more objects
 * keyed by the same task number and puts them. The records refer to one another by number:
 * variables and responses name links, an equation and a set by ID, while constraints and the
 * objective name their subjects by kind and index. A change to one table therefore usually needs
 * matching changes in the others, in the counts on the task record and in the values of design
 * point 0.
 */
#include "execution/execution_fixture.h"

#include <vector>

#include "results/CDPoint.h"
#include "results/CResult.h"
#include "tables/CDCons.h"
#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDObj.h"
#include "tables/CDResp.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"
#include "tables/tables_fixture.h"
#include "tasks/CTask.h"

namespace exectest {

namespace {

using tablestest::Aux;

void StoreVars(POD* pod, int task, bool rich) {
  CDVar v(pod);
  v.TaskID = task;
  // Read the two lists in pairs: the type gives the kind and seq the index within that kind. The
  // last pair here, 1 with kIndDVar, is the second independent variable, X1.
  std::vector<int> seq = {0, 0, 0, 1}, type = {kIndDVar, kConstDVar, kLinkDVar, kIndDVar};
  if (rich) {
    seq.push_back(0);
    type.push_back(kSynDVar);
  }
  v.SetSeq(seq);
  v.SetType(type);
  v.SetIndIDs({1, 2});
  v.SetLinkIDs({3});
  v.SetConstIDs({4});
  v.SetLowerUser(std::vector<double>{0.0, 0.0});
  // Only X1's limits differ from the user's ones: 0.5 to 8 here against 0 to 10.
  v.SetLower(std::vector<double>{0.0, 0.5});
  v.SetUpperUser(std::vector<double>{10.0, 10.0});
  v.SetUpper(std::vector<double>{10.0, 8.0});
  v.SetScaleUser(std::vector<double>{1.0, 0.0});
  v.SetLinkLower({-5.0});
  v.SetLinkUpper({5.0});
  v.SetIndName({"X0", "X1"});
  v.SetLinkName("L", 0);
  v.SetConstName({"C"});
  v.SetConstRef({0});
  v.SetLinkRef({7});
  // The subjects follow the order of link 7's coefficients after its constant, so X0 takes 2 and
  // X1 takes -1.
  v.SetLinkSubj({{0, 1}});
  v.SetLinkSubjType({{kIndDVar, kIndDVar}});
  if (rich) {
    v.SetSynIDs({5});
    v.SetSynName("S", 0);
    v.SetSynLower({0.0});
    v.SetSynUpper({100.0});
    v.SetSynRef({9});
    v.SetSynSubj({{0, 0}});
    v.SetSynSubjType({{kIndDVar, kConstDVar}});
    v.SetSynSubjLength({{1, 1}});
    // One entry per independent variable: 0 means no set, and 12 must match the set stored by
    // StoreAuxiliaries.
    v.SetDiscreteRef({0, 12});
    // X0 is a normal random variable: its value supplies the mean.
    v.SetRBOIndices({0, -1, -1, -1, -1});
    v.SetRBOParams({-1, 0, 0, 0, 0});
    v.SetRBODists({0});
  } else {
    v.SetDiscreteRef({0, 0});
  }
  v.PutObject();
}

void StoreResps(POD* pod, int task, bool rich) {
  CDResp r(pod);
  r.TaskID = task;
  // F has index 0 among the independent responses but comes last in the transfer order, so mixing
  // up the two orders shows.
  r.SetSeq({1, 0, 0});
  r.SetType({kIndResp, kLinkResp, kIndResp});
  r.SetIndIDs({20, 21});
  r.SetLinkIDs({22});
  r.IndName = {"F", "G"};
  r.LinkName = {"LR"};
  r.SetLinkRef({8});
  r.SetIsPassFail({0, 0});
  r.SetLinkSubj({{0, 0}});
  r.SetLinkSubjType({{kIndResp, kConstDVar}});
  if (rich) {
    r.SetRBOIndices({-1, -1, 1});
    r.SetRBOParams({0, 0, -3});
  }
  r.PutObject();
}

// Without constraints the record is still stored, just with nothing set in it.
void StoreConstraints(POD* pod, int task, bool any) {
  CDCons c(pod);
  c.TaskID = task;
  if (any) {
    c.SetSubj({1, 0});
    c.SetSubjType({kIndResp, kLinkDVar});
    c.SetBound(std::vector<double>{10.0, 2.0});
    // The sign gives the direction: 1 keeps G <= 10, while -1 turns the second into L >= 2. At the
    // starting design G (9.9) meets its bound and L (1) does not.
    c.SetMult({1, -1});
    c.SetScale({0.0, -4.0});
  }
  c.PutObject();
}

void StoreObjective(POD* pod, int task, int goal) {
  CDObj o(pod);
  o.TaskID = task;
  o.SetSubj({0});
  o.SetSubjType({kIndResp});
  o.SetGoal({goal});
  o.SetFlag({0});
  o.SetWorst({0.0});
  o.SetWeight({2.0});
  o.SetTarget({4.0});
  o.PutObject();
}

void StoreAuxiliaries(POD* pod, int task, bool rich) {
  CDLink l(pod);
  l.TaskID = task;
  // The constant comes first, then one coefficient per subject: at the start L = 1 + 2*1 - 1*2 =
  // 1, and below LR = 0 + 0.5*5 + 1*3 = 5.5.
  l.AddLink(Aux{7, "L", "", "", {1.0, 2.0, -1.0}});
  l.AddLink(Aux{8, "LR", "", "", {0.0, 0.5, 1.0}});
  l.PutObject();
  if (!rich)
    return;
  CDEqn e(pod);
  e.TaskID = task;
  e.AddEqn(Aux{9, "f", "x,c", "x*c+1", {}});
  e.PutObject();
  CDSet s(pod);
  s.TaskID = task;
  // The set contains 2, X1's starting value, so the start is a valid discrete design.
  s.AddSet(Aux{12, "S12", "", "", {0.5, 1.0, 2.0}});
  s.PutObject();
}

void StoreTaskRecord(POD* pod, int task, const TaskSpec& spec) {
  CTask t(pod);
  t.TaskID = task;
  t.TaskType = spec.type;
  t.Title = "execution fixture";
  t.AnalysisProgram = "analyze.exe";
  t.ProgramArguments = "-q";
  // The gradient and response-surface controls get the same settings, so a spec holds for either
  // task type.
  t.m_DGOControl.Minimize = spec.minimize;
  t.m_DGOControl.ConsMethod = spec.consMethod;
  t.m_DGOControl.UnconsMethod = spec.unconsMethod;
  t.m_DGOControl.Print = spec.print;
  t.m_DGOControl.ITMAX = 40;
  t.m_RSAControl.Minimize = spec.minimize;
  t.m_RSAControl.ConsMethod = spec.consMethod;
  t.m_RSAControl.UnconsMethod = spec.unconsMethod;
  t.m_RSAControl.Print = spec.print;
  t.m_NGOControl.Minimize = spec.minimize;
  t.m_DOEControl.Action = spec.doeAction;
  t.m_ANLControl.RBOMethod = 1;
  t.m_ANLControl.RBONumPoints = 25;
  t.SetAnalyzeFlags(std::vector<int>{1});
  t.SetLockedFlags(std::vector<int>{0});
  // These counts repeat the sizes of the lists in the other tables and must change with them.
  t.NumIndDV = 2;
  t.NumLinkDV = 1;
  t.NumSynDV = spec.rich ? 1 : 0;
  t.NumConstDV = 1;
  t.NumIndResp = 2;
  t.NumLinkResp = 1;
  t.NumConstraints = spec.constraints ? 2 : 0;
  t.NumObjectives = 1;
  t.NumLinkSpecs = 2;
  t.NumSynSpecs = spec.rich ? 1 : 0;
  t.NumDiscreteSets = spec.rich ? 1 : 0;
  t.NumUserPoints = 1;
  t.NumRandomDV = spec.rich ? 1 : 0;
  t.NumRandomResp = spec.rich ? 1 : 0;
  t.PutObject();
}

} // namespace

void StoreTask(POD* pod, int task, const TaskSpec& spec) {
  StoreTaskRecord(pod, task, spec);
  StoreVars(pod, task, spec.rich);
  StoreResps(pod, task, spec.rich);
  StoreConstraints(pod, task, spec.constraints);
  StoreObjective(pod, task, spec.goal);
  StoreAuxiliaries(pod, task, spec.rich);

  CDPoint start(pod);
  start.TaskID = task;
  start.PointID = 0;
  start.SetIndDV(std::vector<double>{1.0, 2.0});
  // The dependent values are stored, not computed, so they must agree with the link and equation:
  // S below is 1*3 + 1 = 4.
  start.SetLinkDV(std::vector<double>{1.0});
  start.SetConstDV(std::vector<double>{3.0});
  if (spec.rich)
    start.SetSynDV(std::vector<double>{4.0});
  if (spec.responses) {
    start.SetIndResp(std::vector<double>{5.0, 9.9});
    start.SetLinkResp(std::vector<double>{5.5});
  }
  start.PutObject();

  CResult result(pod);
  result.TaskID = task;
  result.NumPoints = 1;
  result.TotalPoints = 1;
  result.PutObject();
}

} // namespace exectest
