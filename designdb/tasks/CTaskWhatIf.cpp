// The what-if task of the front end's post-processing: a copy of a stored
// task in which chosen independent design variables are fixed (turned into
// constants at given values), the others start from new values, and the
// bounds of the response constraints are replaced.
#include <algorithm>
#include <string>
#include <valarray>
#include <vector>

#include "MorvCodes.h"
#include "tables/CDCons.h"
#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDObj.h"
#include "tables/CDResp.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"
#include "tasks/CTask.h"
#include "tasks/TaskCopy.h"

namespace {

template <class List> void EraseAt(List& list, int j) {
  if (j >= 0 && static_cast<std::size_t>(j) < list.size())
    list.erase(list.begin() + j);
}

template <class T> std::vector<T> Vec(const std::valarray<T>& a) {
  return std::vector<T>(std::begin(a), std::end(a));
}
template <class T> std::valarray<T> Arr(const std::vector<T>& v) {
  return std::valarray<T>(v.data(), v.size());
}

// Transfer positions of the independent design variables, in transfer order:
// entry i is the variable that isFixed[i] and dvarValues[i] speak of.
std::vector<std::size_t> IndependentPositions(const CDVar& vars) {
  std::vector<int> type;
  vars.GetType(type);
  std::vector<std::size_t> positions;
  for (std::size_t k = 0; k < type.size(); ++k)
    if (type[k] == kIndDVar)
      positions.push_back(k);
  return positions;
}

// The random variables of a design-variable table less the one whose value
// variable (the mean or first parameter, RBOParams) sits at transfer
// position k: every member of it stops being random, the numbers of the
// later ones move down by one and its distribution goes. When no random
// variable is left, RBOParams is emptied, as in a task made without any.
// Returns the number of random variables removed (0 or 1).
unsigned RemoveRandomVariable(std::vector<int>& indices, std::vector<int>& params,
                              std::vector<int>& dists, std::size_t k) {
  const int r = k < indices.size() ? indices[k] : -1;
  const int param = k < params.size() ? params[k] : kRandParam1;
  if (r < 0 || (param != kRandMean && param != kRandParam1))
    return 0;
  for (std::size_t t = 0; t < indices.size(); ++t) {
    if (indices[t] == r) {
      indices[t] = -1;
      if (t < params.size())
        params[t] = 0;
    } else if (indices[t] > r) {
      --indices[t];
    }
  }
  EraseAt(dists, r);
  if (dists.empty())
    params.clear();
  return 1;
}

struct Fixed {
  unsigned variables = 0; // independent variables made constants
  unsigned random = 0;    // random variables removed with them
};

// A design-variable table in which every flagged independent variable has
// become a constant: its entry leaves every per-variable list of the
// independent kind (so that the lists stay parallel and a neighbour keeps
// its own bounds, scale and discrete reference), and the new constant is
// appended to the constant lists with the fixed value as both its bounds and
// a reference of 0 (no discrete set). A fixed variable that carried a random
// variable takes that random variable with it. The transfer order keeps
// every variable's position.
Fixed FixVariables(CDVar& vars, const std::valarray<bool>& isFixed,
                   const std::valarray<double>& values) {
  std::vector<int> seq, type, indIDs, constIDs, discrete, rboIndices, rboParams, rboDists;
  std::vector<double> lower, upper, lowerUser, upperUser, scale;
  std::vector<std::string> indName, constName;
  std::valarray<int> constRefArr;
  std::valarray<double> constLowerArr, constUpperArr;
  vars.GetSeq(seq);
  vars.GetType(type);
  vars.GetIndIDs(indIDs);
  vars.GetConstIDs(constIDs);
  vars.GetDiscreteRef(discrete);
  vars.GetLower(lower);
  vars.GetUpper(upper);
  vars.GetLowerUser(lowerUser);
  vars.GetUpperUser(upperUser);
  vars.GetScaleUser(scale);
  vars.GetIndName(indName);
  vars.GetConstName(constName);
  vars.GetConstRef(constRefArr);
  vars.GetConstLower(constLowerArr);
  vars.GetConstUpper(constUpperArr);
  vars.GetRBOIndices(rboIndices);
  vars.GetRBOParams(rboParams);
  vars.GetRBODists(rboDists);
  std::vector<int> constRef = Vec(constRefArr);
  std::vector<double> constLower = Vec(constLowerArr), constUpper = Vec(constUpperArr);

  const std::vector<std::size_t> positions = IndependentPositions(vars);
  Fixed fixed;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (!isFixed[i])
      continue;
    const std::size_t k = positions[i];
    const int j = k < seq.size() ? seq[k] : -1;
    if (j < 0 || static_cast<std::size_t>(j) >= indIDs.size())
      throw CObjectNotFound(__FILE__, __LINE__);
    // The constant lists stay parallel to the constant IDs.
    const std::size_t constants = constIDs.size();
    constName.resize(constants);
    constRef.resize(constants);
    constLower.resize(constants);
    constUpper.resize(constants);
    constIDs.push_back(indIDs[static_cast<std::size_t>(j)]);
    constName.push_back(static_cast<std::size_t>(j) < indName.size()
                            ? indName[static_cast<std::size_t>(j)]
                            : std::string());
    constRef.push_back(0);
    constLower.push_back(values[i]);
    constUpper.push_back(values[i]);
    EraseAt(indIDs, j);
    EraseAt(indName, j);
    EraseAt(lower, j);
    EraseAt(upper, j);
    EraseAt(lowerUser, j);
    EraseAt(upperUser, j);
    EraseAt(scale, j);
    EraseAt(discrete, j);
    type[k] = kConstDVar;
    seq[k] = static_cast<int>(constants);
    for (std::size_t m = 0; m < type.size() && m < seq.size(); ++m)
      if (type[m] == kIndDVar && seq[m] > j)
        --seq[m];
    fixed.random += RemoveRandomVariable(rboIndices, rboParams, rboDists, k);
    ++fixed.variables;
  }

  vars.SetSeq(seq);
  vars.SetType(type);
  vars.SetIndIDs(indIDs);
  vars.SetConstIDs(constIDs);
  vars.SetDiscreteRef(Arr(discrete));
  vars.SetLower(lower);
  vars.SetUpper(upper);
  vars.SetLowerUser(lowerUser);
  vars.SetUpperUser(upperUser);
  vars.SetScaleUser(scale);
  vars.SetIndName(indName);
  vars.SetConstName(constName);
  vars.SetConstRef(Arr(constRef));
  vars.SetConstLower(Arr(constLower));
  vars.SetConstUpper(Arr(constUpper));
  vars.SetRBOIndices(rboIndices);
  vars.SetRBOParams(rboParams);
  vars.SetRBODists(rboDists);
  return fixed;
}

// Start point 0 of the new task: the values of the free variables as
// independent values, the source's constants followed by the fixed values
// as constant values, and nothing that a run computes.
CDPoint StartPoint(CDPoint point, const std::valarray<bool>& isFixed,
                   const std::valarray<double>& values) {
  std::vector<double> free, constants;
  point.GetConstDV(constants);
  for (std::size_t i = 0; i < values.size(); ++i)
    (isFixed[i] ? constants : free).push_back(values[i]);
  point.SetIndDV(free);
  point.SetConstDV(constants);
  const std::vector<double> none;
  point.SetLinkDV(none);
  point.SetSynDV(none);
  point.SetIndResp(none);
  point.SetLinkResp(none);
  point.SetSynResp(none);
  return point;
}

// The constraint bounds on design responses taken from the new response
// bounds, found by the response's index within its kind and its kind;
// a side's bound never goes beyond the no-bound magnitude.
void ReplaceResponseBounds(CDCons& cons, const CDResp& resps, const std::valarray<double>& lower,
                           const std::valarray<double>& upper) {
  std::vector<int> subj, subjType, mult, seq, type;
  std::vector<double> bound;
  cons.GetSubj(subj);
  cons.GetSubjType(subjType);
  cons.GetMult(mult);
  cons.GetBound(bound);
  resps.GetSeq(seq);
  resps.GetType(type);
  for (std::size_t c = 0; c < subjType.size() && c < subj.size() && c < bound.size(); ++c) {
    if (subjType[c] < kFirstRespType || subjType[c] > kLastRespType || c >= mult.size())
      continue;
    for (std::size_t p = 0; p < seq.size() && p < type.size(); ++p) {
      if (seq[p] != subj[c] || type[p] != subjType[c])
        continue;
      if (mult[c] == kLowerSide)
        bound[c] = std::max(lower[p], -kNoBound);
      else if (mult[c] == kUpperSide)
        bound[c] = std::min(upper[p], kNoBound);
      break;
    }
  }
  cons.SetBound(bound);
}

} // namespace

void CTask::CreateModifiedGPostTask(std::string title, const std::valarray<bool>& isFixed,
                                    const std::valarray<double>& dvarValues,
                                    const std::valarray<double>& respLower,
                                    const std::valarray<double>& respUpper) {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = m_pDatabase;
    if (!pod)
      throw CNoDatabaseOpen(__FILE__, __LINE__);
    CLock lock(pod, 0);
    // The front end calls this on an object that holds only the source's
    // ID: the type and the user points are the stored task's.
    const int from = static_cast<int>(long(TaskID));
    const CTask source = results::Require<CTask>(pod, {from, 0, 0});
    const long type = source.TaskType;
    if (type == kDOETask)
      throw CMakeTask(__FILE__, __LINE__);
    CDVar vars = results::Require<CDVar>(pod, {from, 0, 0});
    CDResp resps = results::Require<CDResp>(pod, {from, 0, 0});
    std::vector<int> respSeq;
    resps.GetSeq(respSeq);
    const std::size_t nInd = IndependentPositions(vars).size();
    if (isFixed.size() != nInd || dvarValues.size() != nInd ||
        respLower.size() != respSeq.size() || respUpper.size() != respSeq.size())
      throw CInvalidArgument(__FILE__, __LINE__);
    const Fixed fixed = FixVariables(vars, isFixed, dvarValues);
    const int n = static_cast<int>(static_cast<unsigned long>(source.NumUserPoints));
    const bool keepsUserPoints = type == kRSATask && n > 0;
    const int points = keepsUserPoints ? n + 1 : 1;

    taskcopy::WithNewTask(pod, [&](int id) {
      CTask task = NewTaskFrom(source, id, title);
      const unsigned long ind = source.NumIndDV;
      task.NumIndDV = ind > fixed.variables ? ind - fixed.variables : 0ul;
      task.NumConstDV = static_cast<unsigned long>(source.NumConstDV) + fixed.variables;
      const unsigned long random = source.NumRandomDV;
      task.NumRandomDV = random > fixed.random ? random - fixed.random : 0ul;
      vars.TaskID = id;
      vars.PutObject();
      resps.TaskID = id;
      resps.PutObject();
      CDCons cons = results::Require<CDCons>(pod, {from, 0, 0});
      ReplaceResponseBounds(cons, resps, respLower, respUpper);
      cons.TaskID = id;
      cons.PutObject();
      taskcopy::CopyTables<CDObj, CDLink, CDEqn, CDSet>(pod, from, id);
      taskcopy::StoreRunRecords(pod, id, points);
      taskcopy::StorePointAs(StartPoint(taskcopy::ReadPoint(pod, from, 0), isFixed, dvarValues),
                             id, 0);
      if (keepsUserPoints) {
        for (int p = 0; p < n; ++p)
          taskcopy::StorePointAs(taskcopy::ReadPoint(pod, from, p), id, p + 1);
        task.NumUserPoints = static_cast<unsigned long>(points);
        task.SetAnalyzeFlags(std::vector<int>(static_cast<std::size_t>(points), 0));
      }
      task.PutObject();
    });
  });
}
