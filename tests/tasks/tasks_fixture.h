// Shared pieces of the tests of task lists, removal, restart and what-if
// tasks: whole-record texts of a task, records of every task-keyed class
// stored under one task (with gaps in their numbering), and the classes that
// still hold a record of a task.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "MorvCodes.h"
#include "results/CApproxModels.h"
#include "results/CDPoint.h"
#include "results/CIter.h"
#include "results/CRApproxMod.h"
#include "results/CRDOE.h"
#include "results/CResidual.h"
#include "results/CResult.h"
#include "results/FetchRecord.h"
#include "session/CMessage.h"
#include "session/RecordRegistry.h"
#include "store/vbRecord.h"
#include "support/field_text.h"
#include "tables/CDCons.h"
#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDObj.h"
#include "tables/CDResp.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"
#include "tasks/CTask.h"

namespace morvtest {

// Every stored field of a task record, blocks included, as one line.
inline std::string TaskFields(const CTask& t) {
  BlockFieldText text;
  const_cast<CTask&>(t).Fields(text);
  return text.Text();
}

// The stored record of the given key; CGetObject when there is none.
template <class Rec> Rec Stored(POD* pod, std::array<long, 3> key) {
  return results::Require<Rec>(pod, key);
}

template <class Rec> void StoreKeyed(POD* pod, std::array<long, 3> key) {
  Rec r(pod);
  r.SetKey(key);
  r.PutObject();
}

// One record or more of every task-keyed class under task: the task record
// is left to the caller. The multi-record classes have gaps, as runs leave
// them (a point numbered past a missing one, an iteration without records,
// the models and residuals of the second response only), so that a removal
// that walks keys upward from 0 until one is missing would leave some behind.
inline void StoreOwnedRecords(POD* pod, int task, int runStatus) {
  const long t = task;
  for (long p : {0L, 1L, 3L})
    StoreKeyed<CDPoint>(pod, {t, p, 0});
  StoreKeyed<CIter>(pod, {t, 0, 0});
  StoreKeyed<CIter>(pod, {t, 0, 1});
  StoreKeyed<CIter>(pod, {t, 2, 0});
  StoreKeyed<CRDOE>(pod, {t, 0, 0});
  StoreKeyed<CResidual>(pod, {t, 1, 0});
  StoreKeyed<CApproxModels>(pod, {t, 0, 1});
  StoreKeyed<CRApproxMod>(pod, {t, 0, 0});
  StoreKeyed<CDCons>(pod, {t, 0, 0});
  StoreKeyed<CDEqn>(pod, {t, 0, 0});
  StoreKeyed<CDLink>(pod, {t, 0, 0});
  StoreKeyed<CDObj>(pod, {t, 0, 0});
  StoreKeyed<CDResp>(pod, {t, 0, 0});
  StoreKeyed<CDSet>(pod, {t, 0, 0});
  StoreKeyed<CDVar>(pod, {t, 0, 0});
  StoreKeyed<CMessage>(pod, {t, 0, 0});
  CResult r(pod);
  r.TaskID = task;
  r.RunStatus = runStatus;
  r.PutObject();
}

// The names of the record classes that hold a record whose first key integer
// is task, found by a scan of the data file. The study classes are keyed by
// their own IDs and the singletons by none, so they are not asked.
inline std::vector<std::string> ClassesHolding(POD* pod, int task) {
  std::vector<std::string> names;
  for (const vbRecordClass* c : registry::kAll) {
    if (c->keyCount == 0 || c == &registry::CInput || c == &registry::CResp ||
        c == &registry::CAuxiliary)
      continue;
    for (int key : vbframe::FirstKeysOfClass(pod, vbINT32(c->id)))
      if (key == task) {
        names.push_back(c->name);
        break;
      }
  }
  return names;
}

// The sixteen task-keyed classes, in registry order.
inline const std::vector<std::string> kTaskKeyedClasses = {
    "CTask",  "CDVar",   "CDResp", "CDCons",  "CDObj", "CDLink",    "CDEqn",    "CApproxModels",
    "CResult", "CDPoint", "CIter", "CDSet", "CRDOE", "CResidual", "CMessage", "CRApproxMod"};

inline std::vector<int> ChildTasksOf(POD* pod, int task) {
  std::vector<int> ids;
  Stored<CTask>(pod, {task, 0, 0}).GetChildTasks(ids);
  return ids;
}

inline std::vector<int> CombChildTasksOf(POD* pod, int task) {
  std::vector<int> ids;
  Stored<CTask>(pod, {task, 0, 0}).GetCombChildTasks(ids);
  return ids;
}

} // namespace morvtest
