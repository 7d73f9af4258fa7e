// Turning a stored task back into the study: what the loaders of inputs,
// responses and auxiliary objects (CInput::LoadInputs, CResp::LoadResps,
// CAuxiliary::LoadAuxillaries) and the two objective updates (UpdateObj)
// share.
//
// What must stay true: a load that fails changes nothing. Every loader reads
// and checks everything it needs, and builds every record in memory, before
// it writes the first one; a task loader calls CheckTaskSource before it
// removes the current study, so a wrong task or point leaves the study as it
// was.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "session/CLock.h"
#include "session/StudyEntry.h"
#include "store/vbTypes.h"

class CDResp;
class CDVar;
class POD;

namespace study {

// Throws CGetObject unless the task record and its seven tables (six for an
// experiment task, which has no objective table) are stored and, when a
// point is asked for, that design point of the task. A negative
// point stands for the task's best design: the best point of the iteration
// record that the task's result names (result and iteration record must
// exist). Returns the point number found (0 when none was asked for).
int CheckTaskSource(POD* pod, int task, std::optional<int> point = std::nullopt);

// Name of a study object from the table name of its last entry: an array
// object (count >= 2) drops the element suffix, everything from the last "_".
std::string ObjectName(const std::string& entryName, int count);

// The id of entry j of an id list; CObjectNotFound outside the list.
int IdAt(const std::vector<int>& ids, int j);

// The id list of the entries of one kind: kIndDVar .. kConstDVar from the
// design-variable table, kIndResp .. kSynResp from the response table (when
// one is given). CInvalidType for any other kind.
std::vector<int> KindIDs(const CDVar& vars, const CDResp* resps, int type);

// Args, Idx and Len of a linked or synthetic entry from one row of its
// table: per argument the id of the subject it names (inputs negated,
// responses as they are) and the element of that subject; Len is a copy of
// lengths when that has one entry per argument, else all 1. resps null: the
// row may name design variables only.
void ArgumentsFromRow(CStudyEntry& entry, const CDVar& vars, const CDResp* resps,
                      const std::vector<int>& subjects, const std::vector<int>& types,
                      const std::vector<int>& lengths);

// One study object of a task table's transfer order, from the grouping of
// its entries by object (CDVar::IDInputObjects, CDResp::IDRespObjects).
struct GroupedObject {
  int count;           // its entries, one per element
  int seq;             // index of its last entry within the entry's kind
  int kind;            // subject type of its last entry
  unsigned long index; // 1-based transfer position of its first element
  int randomVar;       // its random variable, -1 when it is not random
  int param;           // its random-parameter code
};
// The objects in grouping order. An object is random when the table holds
// more random-variable indices than objects before it and the index at its
// last grouped position is 0 or more.
std::vector<GroupedObject> GroupObjects(const std::vector<int>& last, const std::vector<int>& count,
                                        const std::vector<int>& seq, const std::vector<int>& type,
                                        const std::vector<int>& param,
                                        const std::vector<int>& rboIndices);
// Index, Length, ObjFlag 0 and the random flag and parameter of the object.
void SetCommon(CStudyEntry& entry, const GroupedObject& object);

// Stores every record built by a loader, after all were built.
template <class Rec> void PutAll(std::vector<Rec>& built) {
  for (Rec& r : built)
    r.PutObject();
}

// One objective entry of a task's objective table, with the id of the
// study object it names (0 when its subject lies outside its kind's list).
struct ObjectiveEntry {
  int id, goal, flag;
  double worst, target, weight;
};
// The objective entries of the task whose subject type lies in [firstType,
// lastType]. CGetObject when the task or one of its tables is missing;
// lists cut short by damage end the entries at the shortest list.
std::vector<ObjectiveEntry> TaskObjectives(POD* pod, int task, int firstType, int lastType);

// UpdateObj of inputs and responses: puts the objective settings of every
// objective entry of the task in [firstType, lastType] on the study record
// it names, read (missing: CGetObject) and stored again with ObjFlag 1 and
// the entry's goal, worst flag, worst value, target and weight. Every record
// is read before the first is written.
template <class Rec> void UpdateObjectives(POD* pod, int task, int firstType, int lastType) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CheckDatabase(pod);
    CLock lock(pod, 0);
    std::vector<Rec> updated;
    for (const ObjectiveEntry& e : TaskObjectives(pod, task, firstType, lastType)) {
      Rec rec(pod);
      rec.DB_ID = e.id;
      if (!rec.CheckKey() || !rec.GetObject())
        throw CGetObject(__FILE__, __LINE__);
      rec.ObjFlag = 1;
      rec.Goal = e.goal;
      rec.WorstFlag = e.flag;
      rec.Worst = e.worst;
      rec.Target = e.target;
      rec.Weight = e.weight;
      updated.push_back(rec);
    }
    PutAll(updated);
    lock.UnLock();
  });
}

} // namespace study
