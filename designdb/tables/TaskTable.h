// The frame every per-task design table shares: one record per task, keyed
// by the task ID alone, whose only default is TaskID 0. A table derives from
// TaskTable<itself> and adds its registry row, its lists and its Fields.
#pragma once

#include <array>

#include "store/vbRecord.h"

namespace tables {

template <class Derived> class TaskTable : public vbRecord<Derived> {
public:
  explicit TaskTable(POD* pod) : vbRecord<Derived>(pod) { SetDefaultAttributes(); }
  explicit TaskTable(const POD* pod) : TaskTable(const_cast<POD*>(pod)) {}
  void SetDefaultAttributes() { TaskID = 0; }

  vbINT32 TaskID;

  // Frame hook: the key is the task ID.
  std::array<vbINT32*, 3> KeyFields() { return {&TaskID, nullptr, nullptr}; }
};

} // namespace tables
