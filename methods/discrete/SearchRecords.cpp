/*
 * Translates between search nodes and database records. GetBestResult and GetTaskDVData read a
 * task's solution and variable description, and UpdateNodeData refreshes a node from its solved
 * sub-task. Node2Task goes the other way: it derives a new task from the parent's records, narrows
 * the bounds, stores a start point and writes the task record last, once its settings are
 * complete. For response-surface tasks it also carries over the continuous task's points through
 * UseParentPoints.
 */
#include "discrete/SearchRecords.h"

#include "MorvCodes.h"
#include "discrete/CDiscreteNode.h"
#include "discrete/Discrete.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "morvkit/CLogTime.h"
#include "results/CDPoint.h"
#include "results/CIter.h"
#include "results/CResult.h"
#include "results/FetchRecord.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"
#include "session/CDBCtrl.h"
#include "tables/CDCons.h"
#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDObj.h"
#include "tables/CDResp.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"
#include "tasks/CTask.h"
#include "tasks/TaskCopy.h"

namespace discrete {

namespace {

// Moves every value into [lower, upper]; true when one had to move.
bool MoveInside(std::valarray<double>& x, const std::valarray<double>& lower,
                const std::valarray<double>& upper) {
  // Stays false when every compared value already lies inside or on a bound. For example, 2.4
  // within [3, 5] becomes 3 and sets it, which tells the caller that the old responses no longer
  // fit.
  bool moved = false;
  for (std::size_t i = 0; i < x.size() && i < lower.size() && i < upper.size(); ++i) {
    if (x[i] > upper[i]) {
      x[i] = upper[i];
      moved = true;
    } else if (x[i] < lower[i]) {
      x[i] = lower[i];
      moved = true;
    }
  }
  return moved;
}

// Design point 0 of the new task: the start values, the source's other
// design-variable values and, when the start did not move, its responses
// (so it needs no new analysis).
void StoreStartPoint(int task, const CDPoint& source, const std::valarray<double>& start,
                     bool moved) {
  CDPoint point(source.GetDatabase());
  point.TaskID = task;
  point.PointID = 0;
  point.SetIndDV(start);
  std::valarray<double> v;
  source.GetLinkDV(v);
  point.SetLinkDV(v);
  source.GetSynDV(v);
  point.SetSynDV(v);
  source.GetConstDV(v);
  point.SetConstDV(v);
  // Responses describe the design they were computed for, so after a move they are left out rather
  // than attached to different values.
  if (!moved) {
    source.GetIndResp(v);
    point.SetIndResp(v);
    source.GetLinkResp(v);
    point.SetLinkResp(v);
    source.GetSynResp(v);
    point.SetSynResp(v);
  }
  point.PutObject();
}

} // namespace

// Follows the chain from result to best iteration to best point. The objective and constraint are
// written before the later reads, so a missing iteration or point leaves them changed and x
// untouched.
void GetBestResult(int task, double* bestObj, double* worstCon, std::valarray<double>& x) {
  CTimedStretch timing(dbReadTime);
  POD* pod = RunDatabase();
  const CResult result = results::Require<CResult>(pod, {task, 0, 0});
  *bestObj = result.BestObjective;
  *worstCon = result.WorstConstraint;
  const CIter best =
      results::Require<CIter>(pod, {task, long(result.BestIter), long(result.BestSubIter)});
  results::Require<CDPoint>(pod, {task, long(best.BestPoint), 0}).GetIndDV(x);
}

// The references come back as stored set IDs; the caller must turn them into 1-based table
// positions before a CDiscreteTree can use them.
void GetTaskDVData(int task, std::valarray<int>& setRef, std::valarray<double>& xl,
                   std::valarray<double>& xu) {
  CTimedStretch timing(dbReadTime);
  const CDVar vars = results::Require<CDVar>(RunDatabase(), {task, 0, 0});
  vars.GetDiscreteRef(setRef);
  vars.GetLower(xl);
  vars.GetUpper(xu);
}

// Bounds, numbers and flags keep their old values, so CheckNode has to run afterwards to classify
// the node by its new result.
void UpdateNodeData(CDiscreteNode& node, const int task) {
  GetBestResult(task, &node.m_dObj, &node.m_dWorstCon, node.m_vdX);
}

int Node2Task(CDiscreteNode& node, int contTask) {
  CTimedStretch timing(discSetupTime);
  POD* pod = RunDatabase();
  const int parentID = node.m_nParentTask;
  CTask parent = results::Require<CTask>(pod, {parentID, 0, 0});
  CDBCtrl ids(pod);
  const int id = ids.GetTaskID(true);

  CTask task(pod);
  task.Copy(parent);
  task.TaskID = id;
  // The copy brought the parent's child list along, and the new task has no children yet.
  task.ClearChildTasks();
  task.SetCreateTime();
  task.ParentTask = parentID;
  parent.AddChildTask(id);
  parent.PutObject();

  // Reads the parent's record and stores it under the new ID, so everything but the bounds is
  // inherited. CDVar is therefore absent from the table copy below, which would otherwise bring
  // back the parent's bounds.
  CDVar vars = results::Require<CDVar>(pod, {parentID, 0, 0});
  vars.TaskID = id;
  vars.SetLower(node.m_vdXL);
  vars.SetUpper(node.m_vdXU);
  vars.PutObject();
  taskcopy::CopyTables<CDResp, CDObj, CDCons, CDLink, CDEqn, CDSet>(pod, parentID, id);

  if (results::Find<CResult>(pod, {id, 0, 0}))
    throw CObjectExists(__FILE__, __LINE__);
  // Like every task, the sub-task has a message record (its reports read it).
  taskcopy::StoreRunRecords(pod, id, 1);

  // The start design: the response-surface search starts every sub-task
  // from the continuous task's start; the others from the parent's best.
  const bool surface = parent.TaskType == kRSATask;
  const int source = surface ? contTask : parentID;
  int sourcePoint = 0;
  if (!surface) {
    const CResult parentResult = results::Require<CResult>(pod, {source, 0, 0});
    sourcePoint =
        results::Require<CIter>(pod, {source, long(parentResult.BestIter), 0}).BestPoint;
  }
  const int sourceCount = results::Require<CResult>(pod, {source, 0, 0}).NumPoints;
  const CDPoint start = taskcopy::ReadPoint(pod, source, sourcePoint);
  std::valarray<double> x;
  start.GetIndDV(x);
  // Only a kDGOTask start is moved into the node's bounds. A response-surface start keeps its
  // values, and with them its responses.
  const bool moved = parent.TaskType == kDGOTask && MoveInside(x, node.m_vdXL, node.m_vdXU);
  StoreStartPoint(id, start, x, moved);

  if (surface) {
    // Point 0 is skipped because StoreStartPoint has already stored it for the sub-task. With 10
    // source points, n is 9, both point counts become 10 and MaxPoints 11, one more than the
    // points supplied.
    const int n = UseParentPoints(id, contTask, sourceCount, 0);
    // No result existed under this ID at the check above, so this read depends on one having been
    // stored since.
    CResult result = results::Require<CResult>(pod, {id, 0, 0});
    result.NumPoints = n + 1;
    result.TotalPoints = n + 1;
    result.PutObject();
    task.m_RSAControl.InitDOE = kDOEUserDefined;
    task.NumUserPoints = unsigned(n + 1);
    // The arguments are value, then count: n + 1 flags, all 0, so the inherited points are not
    // marked for analysis.
    std::valarray<int> analyze(0, std::size_t(n + 1));
    analyze[0] = moved ? 1 : 0;
    task.SetAnalyzeFlags(analyze);
    task.m_RSAControl.MaxPoints = n + 2;
  }
  task.PutObject();
  return id;
}

// Child points are numbered from 1 without gaps, leaving 0 for the start point. With count 5 and
// skip 2, source points 0, 1, 3, 4 become 1, 2, 3, 4 and the result is 4. A skip outside the range
// copies all of them.
int UseParentPoints(const int child, int parent, int count, int skip) {
  POD* pod = RunDatabase();
  if (!results::Find<CTask>(pod, {parent, 0, 0})) {
    LError("Specified PARENT task ID (%d) does not exist in the database.\n", parent);
    throw CGetObject(__FILE__, __LINE__);
  }
  int written = 0;
  for (int k = 0; k < count; ++k)
    if (k != skip)
      taskcopy::StorePointAs(taskcopy::ReadPoint(pod, parent, k), child, ++written);
  return written;
}

} // namespace discrete
