// What a stored task is, read by its ID: its counts with the number of its
// design points and its run status, its type, title and creation time.
#include "ArgText.h"
#include "MORV_C_API.h"
#include "StoredTask.h"
#include "results/CResult.h"
#include "results/TaskRuns.h"

using namespace capi;

namespace {

// An entry point that reads one stored task into one result: the ID check,
// then the result pointer (the second argument); prepare() runs once both
// passed; a task that is not stored is MORV_ERR_NOT_FOUND without a text.
template <class Out, class Prepare, class Body>
int ReadTask(const char* function, int taskID, Out* out, Prepare&& prepare, Body&& body) {
  return Entry(function, [&](const Call& c) {
    if (taskID < 1)
      return c.Refuse(IllegalOneLine(Arg::First, "Task ID", taskID));
    if (!out)
      return c.Refuse(NullPointer(Arg::Second));
    prepare();
    return OnTask(
        c, taskID, GettingText(kTaskWord), [] { return MORV_ERR_NOT_FOUND; },
        [&](CTask& task) { return body(c, task); });
  });
}

constexpr auto kNothing = [] {};

template <class Body> int ReadTask(const char* function, int taskID, char* out, Body&& body) {
  return ReadTask(function, taskID, out, kNothing, [&](const Call&, CTask& task) {
    CopyText(body(task), out);
    return MORV_OK;
  });
}

} // namespace

extern "C" {

int MORV_Get_DTask_Info(int taskID, int* info) {
  return ReadTask("MORV_Get_DTask_Info", taskID, info, kNothing, [&](const Call& c, CTask& task) {
    CResult result(task.GetDatabase());
    result.TaskID = taskID;
    bool found = false;
    const std::string resultText =
        Header(c.Function()) + "Could not get the result object from the database.\n";
    if (const int rc = c.Region(resultText,
                                [&]() -> int {
                                  // A run whose process is gone is reported
                                  // (and stored) terminated.
                                  taskruns::SettleAbandoned(task.GetDatabase(), taskID);
                                  found = result.GetObject();
                                  if (found)
                                    return MORV_OK;
                                  // The words as user programs read them.
                                  return c.Fail(MORV_ERR_NOT_FOUND,
                                                "Could not get the result object fro the task "
                                                "with ID = " +
                                                    Printed(taskID) + "from the database.\n");
                                });
        rc != MORV_OK)
      return rc;
    return c.Region(GettingText(kTaskWord), [&] {
      TaskInfo(task, info);
      info[16] = static_cast<int>(long(result.RunStatus));
    });
  });
}

int MORV_Get_DTask_Type(int taskID, int* type) {
  return ReadTask("MORV_Get_DTask_Type", taskID, type, kNothing, [&](const Call&, CTask& task) {
    *type = static_cast<int>(long(task.TaskType));
    return MORV_OK;
  });
}

int MORV_Get_DTask_Strings_Info(int taskID, int* sizes) {
  return ReadTask(
      "MORV_Get_DTask_Strings_Info", taskID, sizes, [&] { sizes[0] = sizes[1] = 0; },
      [&](const Call&, CTask& task) {
        sizes[0] = SizeOf(task.Title);
        sizes[1] = SizeOf(task.CreateTime);
        return MORV_OK;
      });
}

int MORV_Get_DTask_Title(int taskID, char* title) {
  return ReadTask("MORV_Get_DTask_Title", taskID, title,
                  [](const CTask& task) { return task.Title; });
}

int MORV_Get_DTask_Create_Time(int taskID, char* time) {
  return ReadTask("MORV_Get_DTask_Create_Time", taskID, time,
                  [](const CTask& task) { return task.CreateTime; });
}

} // extern "C"
