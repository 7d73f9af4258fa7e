// Reaching one stored task (CTask, keyed by its ID) and what the task
// entry points read from it: its fifteen definition counts and its design
// points as collected now.
#pragma once

#include <vector>

#include "Frame.h"
#include "tasks/CTask.h"

namespace capi {

// The record word of the task texts.
inline constexpr const char* kTaskWord = "task";

// The task with that ID loaded in a block with readText; a task that is
// not stored gives the code of notFound(); body(task) gives the code.
template <class NotFound, class Body>
int OnTask(const Call& c, int taskID, const std::string& readText, NotFound&& notFound,
           Body&& body) {
  return OnRecordOr<CTask>(
      c, readText, [&](CTask& t) { t.TaskID = taskID; }, std::forward<NotFound>(notFound),
      std::forward<Body>(body));
}

// The fifteen counts in their stored order: independent, linked, synthetic
// and constant design variables; independent, linked and synthetic
// responses; constraints; objectives; link, equation and discrete-set
// specifications; user points; random design variables; random responses.
std::vector<int> TaskCounts(const CTask& task);

// The sixteen elements of a task's information: the first twelve counts,
// the number of its design points as CollectDesignPoints gives it now (-2
// when they cannot be collected), then the last three counts.
void TaskInfo(const CTask& task, int* info);

} // namespace capi
