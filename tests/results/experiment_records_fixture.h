// An experiment-design task as its records expect to find it, shared by the
// tests of the experiment records and of the reports written from them: two
// independent variables (ids 1 and 2, bounds [0, 1]) and two independent
// responses (ids 3 and 4), the second bounded above by 100 with scale 100.
// The names are the caller's, so that a test can choose names that need
// more than one report line.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "results/task_fixture.h"

namespace morvtest {

// The task record, its messages and its design-variable, response and
// constraint tables; edit changes the task record (already counting the two
// variables) before it is stored again.
template <class Edit>
void StoreExperimentTask(POD* pod, int task, const std::string (&vars)[2],
                         const std::string (&resps)[2], Edit&& edit) {
  StoreTaskRecord(pod, task, kDOETask, 0, 1);
  CTask t(pod);
  t.TaskID = task;
  ASSERT_TRUE(t.GetObject());
  t.NumIndDV = 2u;
  edit(t);
  t.PutObject();
  CDVar v(pod);
  v.TaskID = task;
  v.SetSeq({0, 1});
  v.SetType({kIndDVar, kIndDVar});
  v.SetIndIDs({1, 2});
  v.SetIndName({vars[0], vars[1]});
  v.SetLowerUser(Reals{0, 0});
  v.SetUpperUser(Reals{1, 1});
  v.PutObject();
  CDResp r(pod);
  r.TaskID = task;
  r.SetSeq({0, 1});
  r.SetType({kIndResp, kIndResp});
  r.SetIndIDs({3, 4});
  r.IndName = {resps[0], resps[1]};
  r.PutObject();
  CDCons c(pod);
  c.TaskID = task;
  c.SetSubj({1});
  c.SetSubjType({kIndResp});
  c.SetBound(Reals{100});
  c.SetMult({kUpperSide});
  c.SetScale(Reals{100});
  c.PutObject();
}

} // namespace morvtest
