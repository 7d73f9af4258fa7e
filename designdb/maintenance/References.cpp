// Which records of a rebuilt data file refer to a record that the rebuild set
// aside: the records keyed by a task refer to the task, an iteration refers
// to its current and best design points, a result to its last and best
// iterations, and a task's other records (its tables, its result) to the
// task.
#include <map>

#include "maintenance/RebuildParts.h"
#include "results/CIter.h"
#include "results/CResult.h"
#include "store/vbFileIO.h"

namespace maintdetail {

namespace {

// A record kept under the ID of the task it belongs to (its first key).
bool TaskKeyed(const vbRecordClass* cls) {
  return cls && cls->keyCount > 0 && cls != &registry::CInput && cls != &registry::CAuxiliary &&
         cls != &registry::CResp && cls != &registry::CTask;
}

// An object of the new data file: where, its class and its first key.
struct Stored {
  long address;
  const vbRecordClass* cls;
  long task;
};

std::vector<Stored> StoredObjects(vbDatabase& file) {
  std::vector<Stored> objects;
  for (vbINT32 a = file.FindFirstObject(vbINT32(0L)); long(a) != 0; a = file.FindNextObject(a)) {
    struct {
      vbObjectHeader header;
      vbINT32 version;
      vbINT32 key;
    } head;
    if (file.ObjectLength(a) < sizeof head)
      continue;
    file.Read(&head, sizeof head, a);
    objects.push_back({long(a), ClassOf(long(head.header.ClassID)), long(head.key)});
  }
  return objects;
}

void Refer(POD& pod, const std::vector<Stored>& objects, MSetAside& s) {
  const vbRecordClass* cls = ClassOf(s.classID);
  if (!cls || s.key.empty())
    return;
  const long task = s.key[0];
  auto ofTask = [&](const vbRecordClass& c, auto&& each) {
    for (const Stored& o : objects)
      if (o.cls == &c && o.task == task)
        each(o.address);
  };
  if (cls == &registry::CTask) {
    std::map<int, long> counts; // by slot, so the list reads in slot order
    for (const Stored& o : objects)
      if (TaskKeyed(o.cls) && o.task == task)
        ++counts[o.cls->slot];
    for (const auto& [slot, n] : counts)
      s.referredBy.push_back(std::to_string(n) + " " + registry::kAll[slot]->name);
  } else if (cls == &registry::CDPoint && s.key.size() == 2) {
    CIter it(&pod);
    ofTask(registry::CIter, [&](long address) {
      it.Read(vbINT32(address));
      if (long(it.ThisPoint) == s.key[1] || long(it.BestPoint) == s.key[1])
        s.referredBy.push_back(RecordName(registry::CIter.id, {long(it.TaskID), long(it.Iteration),
                                                                long(it.SubIteration)}));
    });
  } else if (cls == &registry::CIter && s.key.size() == 3) {
    CResult r(&pod);
    ofTask(registry::CResult, [&](long address) {
      r.Read(vbINT32(address));
      if ((long(r.LastIter) == s.key[1] && s.key[2] == 0) ||
          (long(r.BestIter) == s.key[1] && long(r.BestSubIter) == s.key[2]))
        s.referredBy.push_back(RecordName(registry::CResult.id, {task}));
    });
  } else if (TaskKeyed(cls)) {
    ofTask(registry::CTask,
           [&](long) { s.referredBy.push_back(RecordName(registry::CTask.id, {task})); });
  }
}

} // namespace

void FindReferences(const StudyFiles& f, std::vector<MSetAside>& setAside) {
  bool any = false;
  for (const MSetAside& s : setAside)
    any = any || (ClassOf(s.classID) && !s.key.empty());
  if (!any)
    return;
  // The record classes read through a database; a data file without an
  // index of its own gets an empty one for the while.
  const bool madeIndex = !vbio::Exists(f.newIndex);
  {
    WorkDatabase db(f, f.newData, f.newIndex, vbDBReadOnly);
    CLock lock(&db.Pod(), 0);
    const std::vector<Stored> objects = StoredObjects(*db.Pod().DataFile());
    for (MSetAside& s : setAside)
      Refer(db.Pod(), objects, s);
    lock.UnLock();
    db.Close();
  }
  if (madeIndex)
    vbio::Remove(f.newIndex);
}

} // namespace maintdetail
