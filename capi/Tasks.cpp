// The task the design control describes (type and title), Make Task, the
// list of stored tasks, a stored task's counts and making a stored task the
// current study again.
#include <vector>

#include "ArgText.h"
#include "DesignControl.h"
#include "MORV_C_API.h"
#include "MorvCodes.h"
#include "StoredTask.h"
#include "tasks/CTask.h"

using namespace capi;

namespace {

// The IDs of the stored tasks, in a block with the entry point's text for
// a failed walk.
int AllTasks(const Call& c, POD* pod, std::vector<int>& ids) {
  return c.Region(Header(c.Function()) + "Could not get IDs of all the tasks.\n",
                  [&] { CTask::GetAllTasks(pod, ids); });
}

} // namespace

extern "C" {

int MORV_Put_Task_Type(int type) {
  return Entry("MORV_Put_Task_Type", [&](const Call& c) {
    if (type < kDGOTask || type > kANLTask)
      return c.Refuse(IllegalValue(Arg::Function, "Task type", type,
                                    AllowedValues("0,  1,  2, 3, 4\n")));
    return OnDesignControl(c, [&](CDesignControl& dc) {
      dc.TaskType = type;
      return StoreDesignControl(c, dc);
    });
  });
}

int MORV_Get_Task_Type(int* type) {
  return Entry("MORV_Get_Task_Type", [&](const Call& c) {
    if (!type)
      return c.Refuse(NullPointer(Arg::Only));
    return OnDesignControl(c, [&](CDesignControl& dc) {
      *type = static_cast<int>(long(dc.TaskType));
      return MORV_OK;
    });
  });
}

int MORV_Put_Task_Title(const char* title) {
  return Entry("MORV_Put_Task_Title", [&](const Call& c) {
    if (IsEmpty(title))
      return c.Refuse(EmptyOneLine(Arg::Only, "Task title"));
    return OnDesignControl(c, [&](CDesignControl& dc) {
      dc.TaskTitle = title;
      return StoreDesignControl(c, dc);
    });
  });
}

int MORV_Get_Task_Title_Size(int* size) {
  return Entry("MORV_Get_Task_Title_Size", [&](const Call& c) {
    if (!size)
      return c.Refuse(NullPointer(Arg::Only));
    return OnDesignControl(c, [&](CDesignControl& dc) {
      *size = SizeOf(dc.TaskTitle);
      return MORV_OK;
    });
  });
}

int MORV_Get_Task_Title(char* title) {
  return Entry("MORV_Get_Task_Title", [&](const Call& c) {
    if (!title)
      return c.Refuse(NullPointer(Arg::Only));
    return OnDesignControl(c, [&](CDesignControl& dc) {
      CopyText(dc.TaskTitle, title);
      return MORV_OK;
    });
  });
}

int MORV_Make_Task(int* taskID) {
  return Entry("MORV_Make_Task", [&](const Call& c) {
    if (!taskID)
      return c.Refuse(NullPointer(Arg::Only));
    const std::string defineText =
        Header(c.Function()) + "Could not creat task using task.DefineTask function.\n";
    int made = 0;
    const auto define = [&](CDesignControl& dc) {
      // The sub-problem of the sequential linear and quadratic programming
      // methods runs as long, and converges as strictly, as the optimizer.
      // Stored before the definition, so it stays even when that fails.
      CDGOControl& dgo = dc.m_DGOControl;
      if (long(dc.TaskType) == kDGOTask &&
          (long(dgo.ConsMethod) == kOptSLP || long(dgo.ConsMethod) == kOptSQP)) {
        dgo.JTMAX = long(dgo.ITMAX);
        dgo.ITRMST = long(dgo.ITRMOP);
        if (const int rc = StoreDesignControl(c, dc); rc != MORV_OK)
          return rc;
      }
      *taskID = 0;
      CTask task(dc.GetDatabase());
      if (const int rc = c.Region(defineText, [&] { task.DefineTask(true, true); }); rc != MORV_OK)
        return rc;
      // The ID counts only when the task is really stored.
      const int id = static_cast<int>(long(task.TaskID));
      bool stored = false;
      if (id > 0) {
        CTask check(dc.GetDatabase());
        check.TaskID = id;
        if (const int rc = c.Region(GettingText(kTaskWord), [&] { stored = check.GetObject(); });
            rc != MORV_OK)
          return rc;
      }
      if (!stored)
        return c.Fail(MORV_ERR_NO_DB, "Could not generate a task.  See log file for details.\n");
      made = id;
      return MORV_OK;
    };
    // The adjusted settings and the task are one commit; a definition that
    // fails keeps the adjusted settings.
    const int rc = OnBatch(
        c, defineText, [&](POD*) { return OnDesignControl(c, define); }, OnFailure::kKeepStored);
    // The ID counts only once the task is committed.
    if (rc == MORV_OK)
      *taskID = made;
    return rc;
  });
}

int MORV_Get_N_Tasks(int* n) {
  return Entry("MORV_Get_N_Tasks", [&](const Call& c) {
    if (!n)
      return c.Refuse(NullPointer(Arg::Only));
    return OnDatabase([&](POD* pod) {
      std::vector<int> ids;
      if (const int rc = AllTasks(c, pod, ids); rc != MORV_OK)
        return rc;
      *n = static_cast<int>(ids.size());
      return MORV_OK;
    });
  });
}

int MORV_Get_All_Task_IDs(int* ids) {
  return Entry("MORV_Get_All_Task_IDs", [&](const Call& c) {
    if (!ids)
      return c.Refuse(NullPointer(Arg::Only));
    return OnDatabase([&](POD* pod) {
      std::vector<int> all;
      if (const int rc = AllTasks(c, pod, all); rc != MORV_OK)
        return rc;
      CopyArray(all, ids);
      return MORV_OK;
    });
  });
}

int MORV_Get_Task_Info(int taskID, int* info) {
  return Entry("MORV_Get_Task_Info", [&](const Call& c) {
    if (taskID < 1)
      return c.Refuse(IllegalTwoLines(Arg::First, "Task database ID", taskID));
    if (!info)
      return c.Refuse(NullPointer(Arg::Second));
    return OnTask(
        c, taskID, GettingText(kTaskWord),
        [&] {
          return c.Fail(MORV_ERR_NOT_FOUND, "Could not get the task object with ID = " +
                                                Printed(taskID) + " from the database.\n");
        },
        [&](CTask& task) {
          TaskInfo(task, info);
          return MORV_OK;
        });
  });
}

int MORV_Load_Task(int taskID) {
  return Entry("MORV_Load_Task", [&](const Call& c) {
    if (taskID < 1)
      return c.Refuse(IllegalValue(Arg::Function, "Task database ID", taskID, kPositiveRule));
    // Every record the load rebuilds is one commit; a load that fails
    // stores nothing.
    const std::string loadText = Header(c.Function()) + "Could not load the task.\n";
    return OnBatch(c, loadText, [&](POD* pod) {
      return c.Region(loadText, [&] { CTask::LoadTask(pod, taskID); });
    });
  });
}

} // extern "C"
