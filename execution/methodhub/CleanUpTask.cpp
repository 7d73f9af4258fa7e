#include "methodhub/CleanUpTask.h"

#include <algorithm>
#include <valarray>

#include "MorvCodes.h"
#include "journal/MorvErr.h"
#include "results/CDPoint.h"
#include "results/CIter.h"
#include "results/CRApproxMod.h"
#include "results/CResult.h"
#include "results/FetchRecord.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "session/CMessage.h"
#include "tables/CDVar.h"
#include "tasks/CTask.h"

namespace {

// How many design points, numbered from 0, belong to the task's definition.
// pointCount is what the earlier run's result counted.
int PointsToKeep(POD* pod, int task, const CTask& def, int pointCount) {
  const bool multiStart = def.TaskType == kDGOTask && def.m_DGOControl.MultiPoint == 1;
  if (LargestConstRef(task) > 0 || multiStart) {
    // The earlier multi-start run wrote its first child's best design as
    // iteration (2, 1); its point number is the count of starting designs.
    // Before a first run that record is missing and the count stands.
    if (const auto first = results::Find<CIter>(pod, {task, 2, 1}))
      return first->ThisPoint;
    return pointCount;
  }
  if (def.TaskType == kDOETask && def.m_DOEControl.Method != kDOEUserDefined)
    return 1;
  return int(def.NumUserPoints);
}

} // namespace

int LargestConstRef(int task) {
  const CDVar vars = results::Require<CDVar>(RunDatabase(), {task, 0, 0});
  std::valarray<int> refs;
  vars.GetConstRef(refs);
  return refs.size() ? std::max(0, refs.max()) : 0;
}

void CleanUpTask(int task) {
  POD* pod = RunDatabase();
  const CTask& def = RunCopy().m_Task;
  CResult result = results::Require<CResult>(pod, {task, 0, 0});

  CRApproxMod::RemoveRApproxMod(pod, task);
  if (auto messages = results::Find<CMessage>(pod, {task, 0, 0}))
    messages->RemoveAll();

  const int keep = PointsToKeep(pod, task, def, result.NumPoints);
  CDPoint::RemoveDPoints(pod, task, keep);
  result.CleanResult(keep);
  CIter::RemoveIters(pod, task);

  std::valarray<int> analyze;
  def.GetAnalyzeFlags(analyze);
  if (analyze.size() == 0 || analyze[0] == 1)
    results::Require<CDPoint>(pod, {task, 0, 0}).RemoveRespValues();

  if (def.TaskType == kDGOTask)
    results::Require<CTask>(pod, {task, 0, 0}).RemoveChildTasks();
}
