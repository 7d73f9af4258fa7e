// A task of the execution fixture as a run finds it: besides the fixture's
// records, the message record and the (empty) equation and set tables that
// every defined task has.
#pragma once

#include "execution/execution_fixture.h"
#include "session/CMessage.h"
#include "tables/CDEqn.h"
#include "tables/CDSet.h"

namespace exectest {

inline void StoreRunnableTask(POD* pod, int task, const TaskSpec& spec) {
  StoreTask(pod, task, spec);
  CMessage m(pod);
  m.m_nTaskID = task;
  m.PutObject();
  if (spec.rich)
    return; // the rich study stores its own
  CDEqn e(pod);
  e.TaskID = task;
  e.PutObject();
  CDSet d(pod);
  d.TaskID = task;
  d.PutObject();
}

} // namespace exectest
