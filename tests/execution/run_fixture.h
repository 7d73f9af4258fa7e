// A task of the execution fixture as a run finds it: besides the fixture's
// records, the message record and the (empty) equation and set tables that
// every defined task has.
#pragma once

#include "execution/execution_fixture.h"
#include "session/CMessage.h"
#include "tables/CDEqn.h"
#include "tables/CDSet.h"

namespace exectest {

// The task's message record and, unless the task has its own, its empty
// equation and set tables.
inline void StoreRunRecords(POD* pod, int task, bool ownTables) {
  CMessage m(pod);
  m.m_nTaskID = task;
  m.PutObject();
  if (ownTables)
    return;
  CDEqn e(pod);
  e.TaskID = task;
  e.PutObject();
  CDSet d(pod);
  d.TaskID = task;
  d.PutObject();
}

inline void StoreRunnableTask(POD* pod, int task, const TaskSpec& spec) {
  StoreTask(pod, task, spec);
  StoreRunRecords(pod, task, spec.rich); // the rich study stores its own tables
}

} // namespace exectest
