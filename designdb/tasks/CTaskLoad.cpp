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
#include "tasks/CDesignControl.h"
#include "tasks/CTask.h"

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
    CAuxiliary::LoadAuxillaries(taskID, pod);
    if (long(control.TaskType) != kDOETask) {
      CInput::UpdateObj(taskID, pod);
      CResp::UpdateObj(taskID, pod);
    }
    lock.UnLock();
  });
}
