// Which tasks a database holds, and the removal of a task with everything
// stored under its ID.
//
// What must stay true after a removal: no record of any task-keyed class
// carries the ID, and no stored task names it as a child or a combination
// child. The task-ID allocator hands out the smallest ID that no stored task
// record uses, so a removed ID comes back for the next new task; a record left
// behind (a design point past a gap, a residual of the second response only,
// the ID in a parent's child list) would then belong to that new task.
// Records are therefore found by a scan of the data file for their first key
// integer, not by walking the keys upward from 0 until one is missing.
#include "tasks/CTask.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <vector>

#include "MorvCodes.h"
#include "results/CApproxModels.h"
#include "results/CDPoint.h"
#include "results/CIter.h"
#include "results/CRApproxMod.h"
#include "results/CRDOE.h"
#include "results/CResidual.h"
#include "results/CResult.h"
#include "session/CMessage.h"
#include "store/vbDatabase.h"
#include "tables/CDCons.h"
#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDObj.h"
#include "tables/CDResp.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"

namespace {

using Key = std::array<long, 3>;
// Per class ID, the keys of the records to remove.
using OwnedKeys = std::map<long, std::vector<Key>>;

// The key integers of the record of class Rec at address a: its first
// fields, behind the object header and the record version. Only the key is
// read, so a record whose body is damaged is still found for removal.
template <class Rec> Key KeyAt(vbDatabase* file, vbINT32 a) {
  struct Head {
    vbObjectHeader header;
    vbINT32 version;
    std::array<vbINT32, 3> key;
  } head{};
  const std::size_t length = offsetof(Head, key) + sizeof(vbINT32) * Rec::kClass.keyCount;
  file->Read(&head, static_cast<unsigned>(length), a);
  return {long(head.key[0]), long(head.key[1]), long(head.key[2])};
}

// The keys of the stored records of class Rec whose first key integer is one
// of ids, ascending. The data-file scan of the record frame gives the first
// key integers; a class with more of them, when it holds a record of one of
// the tasks, is walked once more to read whole keys.
template <class Rec> std::vector<Key> KeysOfTasks(POD* pod, const std::vector<int>& ids) {
  const auto owned = [&](long task) {
    return std::find(ids.begin(), ids.end(), task) != ids.end();
  };
  const std::vector<int> first = vbframe::FirstKeysOfClass(pod, vbINT32(Rec::kClass.id));
  std::vector<Key> keys;
  if constexpr (Rec::kClass.keyCount <= 1) {
    for (int task : first)
      if (owned(task))
        keys.push_back({task, 0, 0});
  } else if (std::any_of(first.begin(), first.end(), owned)) {
    vbDatabase* file = vbDataFile(pod);
    Rec rec(pod);
    for (vbINT32 a = rec.FirstObject(vbINT32(0)); long(a) > 0; a = rec.NextObject(a)) {
      const Key k = KeyAt<Rec>(file, a);
      if (owned(k[0]))
        keys.push_back(k);
    }
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The task-keyed classes in the order their records are removed: what a run
// wrote first, then the tables, the messages, the result, and the task
// record last, so that an interrupted removal leaves a task that can be
// removed again.
template <class... R> struct RemovalOrder {
  // The keys of every record of the tasks ids, class by class.
  static OwnedKeys Find(POD* pod, const std::vector<int>& ids) {
    OwnedKeys keys;
    ((keys[R::kClass.id] = KeysOfTasks<R>(pod, ids)), ...);
    return keys;
  }
  // The records of task, class by class; the outcome of each removal is not
  // looked at (a record already gone is passed over).
  static void Remove(POD* pod, const OwnedKeys& keys, long task) {
    (RemoveOf<R>(pod, keys, task), ...);
  }

private:
  template <class Rec> static void RemoveOf(POD* pod, const OwnedKeys& keys, long task) {
    const auto found = keys.find(Rec::kClass.id);
    if (found == keys.end())
      return;
    Rec rec(pod);
    for (const Key& k : found->second)
      if (k[0] == task) {
        rec.SetKey(k);
        rec.RemoveObject();
      }
  }
};

using TaskRecords =
    RemovalOrder<CDPoint, CIter, CRDOE, CResidual, CApproxModels, CRApproxMod, CDCons, CDEqn,
                 CDLink, CDObj, CDResp, CDSet, CDVar, CMessage, CResult, CTask>;

// The task records in the order the record store enumerates the class.
template <class Visit> void ForEachTask(POD* pod, Visit&& visit) {
  CTask t(pod);
  for (vbINT32 a = t.FirstObject(vbINT32(0)); long(a) > 0; a = t.NextObject(a)) {
    t.Read(a);
    visit(t);
  }
}

bool TopLevel(const CTask& t) { return long(t.ParentTask) <= 0; }

bool ListedAsRun(POD* pod, const CTask& t, int kind) {
  switch (kind) {
  case kListAllRun: return true;
  case kListOptimization: {
    const long type = t.TaskType;
    return type == kDGOTask || type == kRSATask || type == kNGOTask;
  }
  case kListDOE: return long(t.TaskType) == kDOETask;
  case kListPostReady: return vbframe::KeyExists(pod, CRApproxMod::kClass, {long(t.TaskID), 0, 0});
  case kListRSA: return long(t.TaskType) == kRSATask;
  default: return false;
  }
}

} // namespace

void CTask::GetAllTasks(POD* pod, std::vector<int>& ids) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbCheckDatabase(pod);
    CLock lock(pod, 0);
    ids.clear();
    ForEachTask(pod, [&](const CTask& t) {
      if (TopLevel(t))
        ids.push_back(static_cast<int>(long(t.TaskID)));
    });
    std::sort(ids.begin(), ids.end());
  });
}

void CTask::GetTasks(POD* pod, std::vector<int>& ids, int kind, bool notRun) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbCheckDatabase(pod);
    CLock lock(pod, 0);
    ids.clear();
    ForEachTask(pod, [&](const CTask& t) {
      if (!TopLevel(t))
        return;
      CResult result(pod);
      result.TaskID = t.TaskID;
      if (!result.GetObject())
        throw CFindResult(__FILE__, __LINE__);
      // A task with a negative parent is top-level for the full list only.
      if (long(t.ParentTask) != 0)
        return;
      const bool run = long(result.RunStatus) != kRunNotRun;
      if (notRun ? !run : (run && ListedAsRun(pod, t, kind)))
        ids.push_back(static_cast<int>(long(t.TaskID)));
    });
    std::sort(ids.begin(), ids.end());
  });
}

void CTask::RemoveTaskSet(POD* pod, const std::vector<int>& ids) {
  vbCheckDatabase(pod);
  CLock lock(pod, 0);
  for (int id : ids)
    if (id <= 0)
      throw CInvalidArgument(__FILE__, __LINE__);
  if (ids.empty())
    return;
  const OwnedKeys keys = TaskRecords::Find(pod, ids);

  // Takes id out of one list of the stored task `owner`, when it names it.
  auto unlist = [&](long owner, int id, std::vector<vbINT32> CTask::*list) {
    if (owner <= 0 || std::find(ids.begin(), ids.end(), owner) != ids.end())
      return; // no such task, or one removed with this set anyway
    CTask t(pod);
    t.TaskID = owner;
    if (!t.GetObject())
      return;
    std::vector<vbINT32>& l = t.*list;
    const auto end = std::remove(l.begin(), l.end(), vbINT32(id));
    if (end == l.end())
      return;
    l.erase(end, l.end());
    t.PutObject();
  };

  for (int id : ids) {
    CTask removed(pod);
    removed.TaskID = id;
    const bool stored = removed.GetObject();
    TaskRecords::Remove(pod, keys, id);
    if (stored) {
      unlist(removed.ParentTask, id, &CTask::ChildTasks);
      unlist(removed.CombParentTask, id, &CTask::CombChildTasks);
    }
  }
}

void CTask::RemoveSpecifiedTask(POD* pod, int taskID) {
  morv::Relog(__FILE__, __LINE__, [&] { RemoveTaskSet(pod, {taskID}); });
}

namespace {
// Runs remove(database, IDs of t's child tasks) under the lock of t's
// database; t is taken as it stands in memory.
template <class Remove> void WithChildTasks(CTask& t, Remove&& remove) {
  POD* pod = t.GetDatabase();
  if (!pod)
    throw CNoDatabaseOpen(__FILE__, __LINE__);
  CLock lock(pod, 0);
  std::vector<int> ids;
  t.GetChildTasks(ids);
  remove(pod, ids);
}
} // namespace

void CTask::RemoveTask() {
  morv::Relog(__FILE__, __LINE__, [&] {
    WithChildTasks(*this, [&](POD* pod, std::vector<int>& ids) {
      ids.push_back(static_cast<int>(long(TaskID)));
      RemoveTaskSet(pod, ids);
    });
  });
}

void CTask::RemoveChildTasks() {
  morv::Relog(__FILE__, __LINE__, [&] {
    WithChildTasks(*this, [&](POD* pod, std::vector<int>& ids) {
      RemoveTaskSet(pod, ids);
      ChildTasks.clear();
      PutObject();
    });
  });
}
