#include "discrete/Discrete.h"

#include <algorithm>
#include <valarray>
#include <vector>

#include "MorvCodes.h"
#include "discrete/CDiscreteTree.h"
#include "discrete/SearchRecords.h"
#include "evalkit/RunCounts.h"
#include "journal/Journal.h"
#include "morvkit/CDebugUtil.h"
#include "morvkit/CLogTime.h"
#include "results/CResult.h"
#include "results/FetchRecord.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"
#include "session/CLock.h"
#include "tables/CDSet.h"
#include "tasks/CTask.h"

namespace {

// The running search (one per process): the tree of posted nodes, the node
// whose sub-task is outstanding, the continuous task the search is for and
// the run's log object, whose debug level switches the dumps.
CDiscreteTree theTree;
CDiscreteNode curNode;
int nContinuousTask = 0;
CJournal* pJournal = nullptr;

bool Dumps() { return pJournal && pJournal->GetDebugLevel() >= 3; }

// The continuous task's sense (+1 minimize, -1 maximize) and its
// violated-constraint tolerance, from the control of its method.
void SenseAndTolerance(const CTask& task, int* minMax, double* conTol) {
  switch (int(task.TaskType)) {
  case kDGOTask:
    *minMax = task.m_DGOControl.Minimize != 0 ? 1 : -1;
    *conTol = task.m_DGOControl.CTMIN;
    return;
  case kRSATask:
    *minMax = task.m_RSAControl.Minimize != 0 ? 1 : -1;
    *conTol = task.m_RSAControl.CTMIN;
    return;
  }
  LError("Invalid functional module type for generating discrete subtask!\n");
  throw CInvalidType(__FILE__, __LINE__);
}

// Turns set IDs into 1-based positions in the task's set table (its member
// lists come back ascending, which the bound cuts rely on). CDiscreteSetErr
// for a set the table does not hold.
void ResolveSets(POD* pod, int task, std::valarray<int>& setRef,
                 std::vector<std::vector<double>>& sets) {
  const CDSet table = [&] {
    CTimedStretch timing(dbReadTime);
    return results::Require<CDSet>(pod, {task, 0, 0});
  }();
  table.GetSets(sets);
  for (std::vector<double>& members : sets)
    std::sort(members.begin(), members.end());
  std::vector<int> ids;
  table.GetAuxID(ids);
  for (int& ref : setRef) {
    if (ref <= 0)
      continue;
    const auto at = std::find(ids.begin(), ids.end(), ref);
    if (at == ids.end() || std::size_t(at - ids.begin()) >= sets.size())
      throw CDiscreteSetErr(__FILE__, __LINE__);
    ref = int(at - ids.begin()) + 1;
  }
}

// A new tree for the continuous task, its solution as the root.
void StartSearch(POD* pod, int contTask, CJournal* journal) {
  nContinuousTask = contTask;
  pJournal = journal;
  int minMax = 1;
  double conTol = 0.0;
  {
    const CTask task = [&] {
      CTimedStretch timing(dbReadTime);
      return results::Require<CTask>(pod, {contTask, 0, 0});
    }();
    SenseAndTolerance(task, &minMax, &conTol);
  }
  CDiscreteNode root(-1);
  root.m_nTask = contTask;
  discrete::GetBestResult(contTask, &root.m_dObj, &root.m_dWorstCon, root.m_vdX);
  std::valarray<int> setRef;
  discrete::GetTaskDVData(contTask, setRef, root.m_vdXL, root.m_vdXU);

  std::vector<int> positions;
  for (std::size_t i = 0; i < setRef.size(); ++i)
    if (setRef[i] != 0)
      positions.push_back(int(i));
  const std::valarray<int> discreteList(positions.data(), positions.size());
  std::vector<std::vector<double>> sets;
  ResolveSets(pod, contTask, setRef, sets);
  if (Dumps()) {
    CDebugUtil::DumpIntegerArray("Indices of discrete variables", fMLog, discreteList);
    CDebugUtil::DumpIntegerArray("Set references", fMLog, setRef);
  }
  {
    CTimedStretch timing(discSetupTime);
    // Nodes of an earlier search of the process go with the old tree.
    theTree = CDiscreteTree(discreteList, setRef, sets, conTol, minMax);
    theTree.CheckNode(root);
    if (!theTree.AddNode(root))
      throw CBranchBound(__FILE__, __LINE__);
  }
  CResult result = results::Require<CResult>(pod, {contTask, 0, 0});
  result.DiscreteSolution = root.m_bDiscrete ? 1 : 0;
  CTimedStretch timing(dbWriteTime);
  result.PutObject();
}

} // namespace

int GenDiscreteTask(int contTask, CJournal* journal) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = RunDatabase();
    CLock lock(pod, 0);
    if (contTask > 0)
      StartSearch(pod, contTask, journal);
    if (!theTree.CreateNode(curNode)) {
      BranchBoundStop(nContinuousTask);
      return 0;
    }
    if (Dumps()) {
      LPrint("Node Number: %d  Parent Node: %d\n", curNode.m_nNode, curNode.m_nParent);
      CDebugUtil::DumpDoubleArray("New Node's values", fMLog, curNode.m_vdX);
      CDebugUtil::DumpDoubleArray("New Node's Lower Bounds", fMLog, curNode.m_vdXL);
      CDebugUtil::DumpDoubleArray("New Node's Upper Bounds", fMLog, curNode.m_vdXU);
    }
    const int id = discrete::Node2Task(curNode, nContinuousTask);
    if (Dumps())
      results::Require<CTask>(pod, {id, 0, 0});
    curNode.m_nTask = id;
    return id;
  });
}

void PostDiscreteTask(const int subTask, const bool usedParentPoints) {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = RunDatabase();
    CLock lock(pod, 0);
    discrete::UpdateNodeData(curNode, subTask);
    theTree.CheckNode(curNode);
    if (!theTree.AddNode(curNode))
      throw CBranchBound(__FILE__, __LINE__);
    const int flag = curNode.m_bDiscrete ? 1 : 0;

    CResult cont = results::Require<CResult>(pod, {nContinuousTask, 0, 0});
    cont.BestSubTask = subTask;
    cont.DiscreteSolution = flag;
    cont.AnalysisCalls = nNumAnalyses;
    cont.GradientRequests = nNumGradCalc;

    CResult sub = results::Require<CResult>(pod, {subTask, 0, 0});
    sub.DiscreteSolution = flag;
    {
      CTimedStretch timing(dbWriteTime);
      sub.PutObject();
    }
    const CTask subDef = results::Require<CTask>(pod, {subTask, 0, 0});
    int total = int(cont.TotalPoints) + int(sub.NumPoints);
    if (usedParentPoints)
      total -= int(results::Require<CResult>(pod, {long(subDef.ParentTask), 0, 0}).TotalPoints);
    cont.TotalPoints = total;
    CTimedStretch timing(dbWriteTime);
    cont.PutObject();
  });
}

void BranchBoundStop(const int contTask) {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = RunDatabase();
    CLock lock(pod, 0);
    CResult result = results::Require<CResult>(pod, {contTask, 0, 0});
    const CDiscreteNode& best = theTree.BestNode();
    // Without an incumbent the fields keep what the last posting wrote.
    if (best.m_nNode == -1 || best.m_nTask <= 0)
      return;
    result.BestSubTask = best.m_nTask;
    result.DiscreteSolution = best.m_bDiscrete ? 1 : 0;
    CTimedStretch timing(dbWriteTime);
    result.PutObject();
  });
}

void GetDiscreteVersion(int* major, int* minor, int* build) {
  *major = 6;
  *minor = 21;
  *build = 0;
}
