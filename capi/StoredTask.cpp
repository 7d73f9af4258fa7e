/*
 * Flattens a task's definition counts into plain ints and slots the number of design points,
 * collected at call time, among them.
 */
#include "StoredTask.h"

#include <algorithm>

#include "CMatrix.h"
#include "evalkit/CollectDesignPoints.h"

namespace capi {

std::vector<int> TaskCounts(const CTask& task) {
  // The order matters: TaskInfo splits this list by position after the twelfth entry.
  const vbUINT32* counts[] = {&task.NumIndDV,       &task.NumLinkDV,    &task.NumSynDV,
                              &task.NumConstDV,     &task.NumIndResp,   &task.NumLinkResp,
                              &task.NumSynResp,     &task.NumConstraints, &task.NumObjectives,
                              &task.NumLinkSpecs,   &task.NumSynSpecs,  &task.NumDiscreteSets,
                              &task.NumUserPoints,  &task.NumRandomDV,  &task.NumRandomResp};
  std::vector<int> values;
  for (const vbUINT32* count : counts)
    values.push_back(static_cast<int>(static_cast<unsigned long>(*count)));
  return values;
}

void TaskInfo(const CTask& task, int* info) {
  const std::vector<int> counts = TaskCounts(task);
  std::copy(counts.begin(), counts.begin() + 12, info);
  CMatrix<double> x, r;
  std::valarray<bool> flags;
  info[12] = CollectDesignPoints(static_cast<int>(long(task.TaskID)), x, r, flags);
  // Shifted by one past the collected number: NumUserPoints, counts[12], lands in info[13] and
  // NumRandomResp in info[15], so info needs room for sixteen ints.
  std::copy(counts.begin() + 12, counts.end(), info + 13);
}

} // namespace capi
