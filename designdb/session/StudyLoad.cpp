/*
 * Translates a stored task's tables, which name things by kind and position, into the ids,
 * argument lists and common fields of study entries, and stores no record itself. CheckTaskSource
 * confirms that the task can be read; TaskObjectives calls it before its own fetches. KindIDs
 * picks the id list for a subject type, and both ArgumentsFromRow and TaskObjectives look up their
 * subjects in that list. GroupObjects cuts the transfer order into objects, whose results
 * SetCommon copies into an entry. Faults leave as exceptions, so a caller that builds everything
 * before storing loses nothing.
 */
#include "session/StudyLoad.h"

#include <algorithm>
#include <valarray>

#include "results/CDPoint.h"
#include "results/CIter.h"
#include "results/CResult.h"
#include "results/FetchRecord.h"
#include "MorvCodes.h"
#include "session/CLock.h"
#include "session/StudyEntry.h"
#include "store/vbRecord.h"
#include "tables/CDCons.h"
#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDObj.h"
#include "tables/CDResp.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"
#include "tables/TableSupport.h"
#include "tasks/CTask.h"

namespace study {

namespace {

// A record that a key names: a key no record can have is as missing as an
// unused one.
template <class Rec> void RequireFound(Rec& rec) {
  if (!rec.CheckKey() || !rec.FindObject())
    throw CGetObject(__FILE__, __LINE__);
}

// Only the task id is set as key and the record is looked up, not fetched, so this proves that the
// table is stored without looking at its contents.
template <class Table> void RequireTable(POD* pod, int task) {
  Table t(pod);
  t.TaskID = task;
  RequireFound(t);
}

} // namespace

int CheckTaskSource(POD* pod, int task, std::optional<int> point) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    vbCheckDatabase(pod);
    CLock lock(pod, 0);
    const CTask record = results::Require<CTask>(pod, {task, 0, 0});
    RequireTable<CDVar>(pod, task);
    RequireTable<CDResp>(pod, task);
    RequireTable<CDCons>(pod, task);
    // An experiment task is made without an objective table.
    if (long(record.TaskType) != kDOETask)
      RequireTable<CDObj>(pod, task);
    RequireTable<CDLink>(pod, task);
    RequireTable<CDEqn>(pod, task);
    RequireTable<CDSet>(pod, task);
    // An absent point and point 0 differ: without a point the check ends here, while 0 is looked
    // up like any other point number.
    if (!point)
      return 0;
    int id = *point;
    // The best design takes two steps: the result names an iteration and subiteration, and that
    // iteration record names the point. The point found this way must still pass the lookup below.
    if (id < 0) {
      const CResult result = results::Require<CResult>(pod, {task, 0, 0});
      const CIter best = results::Require<CIter>(
          pod, {task, long(result.BestIter), long(result.BestSubIter)});
      id = static_cast<int>(long(best.BestPoint));
    }
    CDPoint p(pod);
    p.TaskID = task;
    p.PointID = id;
    RequireFound(p);
    return id;
  });
}

std::string ObjectName(const std::string& entryName, int count) {
  if (count < 2)
    return entryName;
  // With count 3, "a_b_3" becomes "a_b", since only the last suffix goes; with count 1 it stays
  // "a_b_3". An array entry without "_" keeps its whole name.
  const std::size_t cut = entryName.rfind('_');
  return cut == std::string::npos ? entryName : entryName.substr(0, cut);
}

int IdAt(const std::vector<int>& ids, int j) {
  if (j < 0 || static_cast<std::size_t>(j) >= ids.size())
    throw CObjectNotFound(__FILE__, __LINE__);
  return ids[static_cast<std::size_t>(j)];
}

std::vector<int> KindIDs(const CDVar& vars, const CDResp* resps, int type) {
  std::vector<int> ids;
  const bool response = type >= kFirstRespType && type <= kLastRespType;
  // This must come before the switch, whose response cases dereference resps unchecked.
  if (response && !resps)
    throw CInvalidType(__FILE__, __LINE__);
  switch (type) {
  case kIndDVar: vars.GetIndIDs(ids); break;
  case kLinkDVar: vars.GetLinkIDs(ids); break;
  case kSynDVar: vars.GetSynIDs(ids); break;
  case kConstDVar: vars.GetConstIDs(ids); break;
  case kIndResp: resps->GetIndIDs(ids); break;
  case kLinkResp: resps->GetLinkIDs(ids); break;
  case kSynResp: resps->GetSynIDs(ids); break;
  default: throw CInvalidType(__FILE__, __LINE__);
  }
  return ids;
}

void ArgumentsFromRow(CStudyEntry& entry, const CDVar& vars, const CDResp* resps,
                      const std::vector<int>& subjects, const std::vector<int>& types,
                      const std::vector<int>& lengths) {
  const std::size_t m = subjects.size();
  std::vector<int> args(m, 0), idx(m, 0), len(m, 1);
  if (lengths.size() == m)
    len = lengths;
  for (std::size_t i = 0; i < m; ++i) {
    // A row whose type list is cut short names no kind for the rest.
    const int type = i < types.size() ? types[i] : -1;
    // A type of -1 throws here, so it never reaches the sign choice below, where it would pass for
    // an input.
    const std::vector<int> ids = KindIDs(vars, resps, type);
    const int id = IdAt(ids, subjects[i]);
    // Inputs are named by their negated id, responses by their own.
    args[i] = type <= kLastDVarType ? -id : id;
    // The element comes from the subject's position in the list, not from its id, because all
    // elements of an array share one id.
    idx[i] = entry.GetIndex(subjects[i], ids);
  }
  // The entry is first touched here, after every lookup has succeeded, so a bad row leaves its old
  // lists intact.
  entry.SetArgs(args);
  entry.SetIdx(idx);
  entry.SetLen(len);
}

std::vector<GroupedObject> GroupObjects(const std::vector<int>& last, const std::vector<int>& count,
                                        const std::vector<int>& seq, const std::vector<int>& type,
                                        const std::vector<int>& param,
                                        const std::vector<int>& rboIndices) {
  std::vector<GroupedObject> objects;
  unsigned long index = 1;
  for (std::size_t k = 0; k < last.size() && k < count.size(); ++k) {
    // The per-entry lists are read at p, the object's last entry, while last and count are read at
    // k, the object's number.
    const int p = last[k];
    const int rv = tables::At(rboIndices, p, -1);
    const bool random = rboIndices.size() > k && rv >= 0;
    objects.push_back({count[k], tables::At(seq, p, -1), tables::At(type, p, -1), index,
                       random ? rv : -1, random ? tables::At(param, p, 0) : 0});
    // Counts of 1, 3 and 2 give the objects transfer indices 1, 2 and 5.
    index += static_cast<unsigned long>(count[k]);
  }
  return objects;
}

void SetCommon(CStudyEntry& entry, const GroupedObject& object) {
  entry.Index = object.index;
  entry.Length = static_cast<unsigned long>(object.count);
  entry.ObjFlag = 0;
  // For an object that is not random, both random fields keep what the entry held before, so the
  // entry should come in with its defaults.
  if (object.randomVar >= 0) {
    entry.IsRandomFlag = 1;
    entry.RandParam = object.param;
  }
}

std::vector<ObjectiveEntry> TaskObjectives(POD* pod, int task, int firstType, int lastType) {
  CheckTaskSource(pod, task);
  const CDObj objs = tables::Fetch<CDObj>(pod, task);
  const CDVar vars = tables::Fetch<CDVar>(pod, task);
  const CDResp resps = tables::Fetch<CDResp>(pod, task);
  std::vector<int> subj, type;
  std::valarray<int> goal, flag;
  std::valarray<double> worst, target, weight;
  objs.GetSubj(subj), objs.GetSubjType(type), objs.GetGoal(goal), objs.GetFlag(flag);
  objs.GetWorst(worst), objs.GetTarget(target), objs.GetWeight(weight);
  const std::size_t n = std::min({subj.size(), type.size(), goal.size(), flag.size(),
                                  worst.size(), target.size(), weight.size()});
  std::vector<ObjectiveEntry> entries;
  for (std::size_t i = 0; i < n; ++i) {
    if (type[i] < firstType || type[i] > lastType)
      continue;
    // A subject outside the list gives id 0 instead of an exception, unlike IdAt; UpdateObjectives
    // then has to find a record under that id.
    const int id = tables::At(KindIDs(vars, &resps, type[i]), subj[i], 0);
    entries.push_back({id, goal[i], flag[i], worst[i], target[i], weight[i]});
  }
  return entries;
}

} // namespace study

int CStudyEntry::GetIndex(int i, const std::vector<int>& ids) const {
  if (i <= 0 || static_cast<std::size_t>(i) >= ids.size())
    return 0;
  const int id = ids[static_cast<std::size_t>(i)];
  int n = 0;
  // With ids 4, 4, 4, 9, entry 2 gives 2 and entry 3 gives 0. The walk stops at the first
  // different id, so equal ids further back don't count.
  for (int k = i - 1; k >= 0 && ids[static_cast<std::size_t>(k)] == id; --k)
    ++n;
  return n;
}
