// CTask::LoadTask: a stored task becomes the current study again, the reverse
// of Make Task. The design control and every input, response and auxiliary
// object are thrown away and rebuilt from the task's record and tables, with
// its design point 0 as the inputs' values.
//
// What must stay true: the current study is cleared only after the task, its
// seven tables and its point 0 were found, so that a wrong ID changes nothing;
// every constraint side of the task comes back on its response as Make Task
// found it, so that Make Task builds the same constraints again.
#include "MorvCodes.h"
#include "session/CAuxiliary.h"
#include "session/CInput.h"
#include "session/CLock.h"
#include "session/CResp.h"
#include "session/StudyLoad.h"
#include "store/vbRecord.h"
#include "tables/CDResp.h"
#include "tables/TableSupport.h"
#include "tasks/CDesignControl.h"
#include "tasks/CTask.h"

namespace {

// The response rebuild reads the sides from the response table's bound
// lists, whose mark for a free side is a negative scale; a side the user
// constrained with a negative scale (the C interface takes any scale) would
// come back free, at the defaults of a new response. Such sides are put back
// from the constraint table. A negative scale is never the bound's size, so
// it is a user scale.
void RestoreNegativeScaleSides(POD* pod, int taskID) {
  const CDResp resps = tables::Fetch<CDResp>(pod, taskID);
  std::vector<int> ids[3]; // by kind: independent, linked, synthetic
  resps.GetIndIDs(ids[0]), resps.GetLinkIDs(ids[1]), resps.GetSynIDs(ids[2]);
  resps.ForEachConstrSide([&](const CDResp::ConstrSide& side) {
    if (side.scale >= 0.0)
      return;
    CResp r(pod);
    r.DB_ID = tables::At(ids[side.kind - kFirstRespType], static_cast<long>(side.s), 0);
    if (!r.GetObject())
      throw CGetObject(__FILE__, __LINE__);
    r.ConsFlag = 1;
    if (side.lower) {
      r.LowerBoundFlag = 1;
      r.LowerBound = side.bound;
      r.LowerBoundScaleFlag = 1;
      r.LowerBoundScale = side.scale;
    } else {
      r.UpperBoundFlag = 1;
      r.UpperBound = side.bound;
      r.UpperBoundScaleFlag = 1;
      r.UpperBoundScale = side.scale;
    }
    r.PutObject();
  });
}

} // namespace

void CTask::LoadTask(POD* pod, int taskID) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbCheckDatabase(pod);
    CLock lock(pod, 0);
    study::CheckTaskSource(pod, taskID, 0);

    CDesignControl::RemoveDesignControl(pod);
    CInput::RemoveInputs(pod);
    CResp::RemoveResps(pod);
    CAuxiliary::RemoveAuxiliaries(pod);

    CDesignControl control(pod);
    control.GetObject(); // the reset record: its point-reuse settings stay
    control.LoadDesignControl(taskID);
    CInput::LoadInputs(taskID, pod, 0);
    CResp::LoadResps(taskID, pod);
    RestoreNegativeScaleSides(pod, taskID);
    CAuxiliary::LoadAuxillaries(taskID, pod);
    if (long(control.TaskType) != kDOETask) {
      CInput::UpdateObj(taskID, pod);
      CResp::UpdateObj(taskID, pod);
    }
    lock.UnLock();
  });
}
