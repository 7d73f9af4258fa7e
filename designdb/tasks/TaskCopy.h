// What the task restart and the what-if task share: building a new task
// from a stored one under a fresh task ID, whose records either all come
// into being or are all removed again.
#pragma once

#include "results/CDPoint.h"
#include "results/CResult.h"
#include "results/FetchRecord.h"
#include "session/CDBCtrl.h"
#include "session/CMessage.h"
#include "tasks/CTask.h"

namespace taskcopy {

// Takes the smallest free task ID and runs build(id), which stores the new
// task's records, the task record last. When build fails, everything stored
// under the ID is removed before the failure passes on, so that the ID,
// which the allocator hands out again, carries nothing of the failed task.
// Returns the ID.
template <class Build> int WithNewTask(POD* pod, Build&& build) {
  CDBCtrl ctrl(pod);
  const int id = ctrl.GetTaskID(true);
  try {
    build(id);
  } catch (...) {
    try {
      CTask::RemoveSpecifiedTask(pod, id);
    } catch (...) {
      // Logged on its way; the failure of the build is the one to report.
    }
    throw;
  }
  return id;
}

// Stores copies of the task tables of task `from` under task `to`, in the
// order given; CGetObject when one is not stored.
template <class... Table> void CopyTables(POD* pod, int from, int to) {
  auto copy = [&](auto table) {
    table.TaskID = to;
    table.PutObject();
  };
  (copy(results::Require<Table>(pod, {from, 0, 0})), ...);
}

// The design point (task, point); CGetObject when it is not stored, also
// for a negative point.
inline CDPoint ReadPoint(POD* pod, int task, int point) {
  return results::Require<CDPoint>(pod, {task, point, 0});
}

// Stores a copy of p as point `point` of task `task`.
inline void StorePointAs(CDPoint p, int task, int point) {
  p.TaskID = task;
  p.PointID = point;
  p.PutObject();
}

// The empty message record and a fresh result whose two point counts are
// both `points`, of a new task.
inline void StoreRunRecords(POD* pod, int task, int points) {
  CMessage message(pod);
  message.m_nTaskID = task;
  message.PutObject();
  CResult result(pod);
  result.TaskID = task;
  result.NumPoints = points;
  result.TotalPoints = points;
  result.PutObject();
}

} // namespace taskcopy
