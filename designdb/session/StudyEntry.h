// What the two study entry records, inputs (CInput) and responses (CResp),
// share: the common fields with their list accessors, the walks over all
// stored records of a class in storage order, and the pieces of their text
// reports (argument texts, wrapped columns, random-parameter words and the
// objective section).
//
// Argument lists of a linked or synthetic entry: Args, Idx and Len are
// parallel, one entry per argument of the defining auxiliary object. An Args
// entry of 0 or more is the DB_ID of a CResp, a negative one minus the DB_ID
// of a CInput; Idx is the 0-based first element taken from an array argument
// and Len the number of consecutive elements (always 1 for a link). Every
// writer keeps the lists equally long; readers of a damaged record never go
// past the shorter one.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "session/CLock.h"
#include "store/vbRecord.h"
#include "store/vbTypes.h"

class CStudyEntry {
public:
  // Kinds (Type) that inputs and responses share; each class adds its own
  // from 3 on.
  static constexpr int kIndependent = 0;
  static constexpr int kLinked = 1;
  static constexpr int kSynthetic = 2;

  vbINT32 DB_ID;           // the record's database id; its key
  std::string Name;
  std::string Description;
  vbINT32 ObjFlag;         // nonzero: an objective
  vbUINT32 Index{0ul};     // transfer index, 1-based
  vbUINT32 Length{1ul};    // number of values: 1 scalar, n array
  vbINT32 Type;
  vbINT32 AuxDB_ID;        // defining (or discrete-set) auxiliary object; <= 0 none
  std::vector<vbINT32> Args;
  std::vector<vbINT32> Idx;
  std::vector<vbINT32> Len;
  // Objective settings.
  vbINT32 Goal;            // 0 minimize, 1 maximize, 2 reach Target
  vbINT32 WorstFlag;       // nonzero: Worst is given
  vbFLOAT64 Worst;
  vbFLOAT64 Target;
  vbFLOAT64 Weight;
  // Reliability studies.
  vbINT32 IsRandomFlag;
  vbINT32 RandParam;       // -3 probability of failure, -2 std. deviation, -1 mean, 0..3 parameters

  void SetArgs(const std::vector<int>& v);
  void SetIdx(const std::vector<int>& v);
  void SetLen(const std::vector<int>& v);
  void GetArgs(std::vector<int>& v) const;
  void GetIdx(std::vector<int>& v) const;
  void GetLen(std::vector<int>& v) const;

  // Element index of entry i of an id list in which the entries of one
  // object stand next to each other, one per element: how many entries
  // directly before i carry the same id (0 for the first element).
  int GetIndex(int i, const std::vector<int>& ids) const;

protected:
  // The defaults shared by both kinds; Name, Description and the lists keep
  // their contents.
  void SetCommonDefaults();
  // The three lists in file order. Len exists from record version lenSince
  // on; an older record takes one element from every argument.
  template <class V> void ArgFields(V& v, int lenSince) {
    v(Args);
    v(Idx);
    if (v.Since(lenSince))
      v(Len);
    else if constexpr (V::kReading)
      Len.assign(Idx.size(), vbINT32(1));
  }
  template <class V> void ObjectiveFields(V& v) {
    v(Goal);
    v(WorstFlag);
    v(Worst);
    v(Target);
    v(Weight);
  }
};

namespace study {

// The checks of every static operation (no database or slot table: CNullPtr;
// not exactly one open index: CNoIndex; no data or index file: CNullPtr).
void CheckDatabase(const POD* pod);

// Visits every stored record of the class in storage order (the data-file
// scan, not key order); visit(rec) returns false to stop. The caller holds
// the lock. Every record is read into a freshly constructed object, so a
// field that an older record version lacks has its default, never the value
// of the record visited before it.
template <class Rec, class F> void ForEachStored(POD* pod, F&& visit) {
  Rec cursor(pod);
  for (vbINT32 at = cursor.FirstObject(vbINT32(0)); long(at) != 0; at = cursor.NextObject(at)) {
    Rec rec(pod);
    rec.ReadObject(at);
    if (!visit(rec))
      return;
  }
}

// Every stored record of the class, in storage order.
template <class Rec> std::vector<Rec> LoadAll(POD* pod) {
  std::vector<Rec> all;
  ForEachStored<Rec>(pod, [&](Rec& r) {
    all.push_back(r);
    return true;
  });
  return all;
}

// The DB_IDs of the stored records that pass keep, in storage order.
template <class Rec, class Keep> void StoredIDs(POD* pod, std::vector<int>& ids, Keep keep) {
  CLock lock(pod, 0);
  std::vector<int> found;
  ForEachStored<Rec>(pod, [&](Rec& r) {
    if (keep(r))
      found.push_back(static_cast<int>(long(r.DB_ID)));
    return true;
  });
  ids = std::move(found);
}

// Removes every stored record for which drop(rec) is true. Each record is
// read and the walk moved on to the next one before the record read is
// removed, so a removal never disturbs the walk. Returns false at the first
// removal that fails (the records removed so far stay removed).
template <class Rec, class Drop> bool RemoveStored(POD* pod, Drop drop) {
  CLock lock(pod, 0);
  Rec rec(pod);
  vbINT32 at = rec.FirstObject(vbINT32(0));
  while (long(at) != 0) {
    rec.ReadObject(at);
    const vbINT32 next = rec.NextObject(at);
    if (drop(rec) && !rec.RemoveObject())
      return false;
    at = next;
  }
  lock.UnLock();
  return true;
}

// The whole-class operations of the study record classes, each opening with
// CheckDatabase and logging a passing exception once more.
// Removes every stored record whose DB_ID is not in keep; like the walk it
// stands on, a failed removal leaves the rest in place.
template <class Rec> void KeepOnly(POD* pod, const std::vector<int>& keep) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CheckDatabase(pod);
    RemoveStored<Rec>(pod, [&](const Rec& r) {
      return std::find(keep.begin(), keep.end(), int(long(r.DB_ID))) == keep.end();
    });
  });
}

// The DB_IDs of all stored records, in storage order.
template <class Rec> void AllIDs(POD* pod, std::vector<int>& ids) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CheckDatabase(pod);
    StoredIDs<Rec>(pod, ids, [](const Rec&) { return true; });
  });
}

// Removes every stored record; false at the first failed removal.
template <class Rec> bool RemoveAll(POD* pod) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    CheckDatabase(pod);
    return RemoveStored<Rec>(pod, [](const Rec&) { return true; });
  });
}

// Reads the record with the given id into rec; false when no such record is
// stored. An id of 0 or less names no record (it is never a valid key).
template <class Rec> bool Fetch(Rec& rec, long id) {
  if (id <= 0 || id > 0x7fffffffL)
    return false;
  rec = Rec(rec.GetDatabase()); // nothing left over from an earlier read
  rec.DB_ID = id;
  return rec.GetObject();
}

// Where an argument's elements lie in the argument object's values.
enum class ElementFault { None, Index, Range };
// idx: the first element; count: the elements taken (only looked at when
// checkRange); length: the argument's number of values.
ElementFault CheckElements(long idx, long count, unsigned long length, bool checkRange);

// The first checks of a linked or synthetic entry before its arguments: it
// names an auxiliary object, that object exists, it takes as many arguments
// as the entry lists, and the entry's argument lists are equally long (Len is
// not looked at for a link). The first fault is logged as "(Check <checks>)"
// for the <what> called name (transfer index) and gives false.
bool CheckAuxiliaryReference(POD* pod, const CStudyEntry& e, bool linked, const char* checks,
                             const char* what, const char* name, int index);

// ---- report pieces ----

// The argument text of a linked (kLinked) or synthetic (kSynthetic) entry: each
// Args value with "%d", then "(Idx=i,Len=n)" for a synthetic argument with
// i > 0 or n > 1 and "(Idx=i,Len=1)" for a linked argument with i > 0,
// separated by ", ". A missing Idx entry counts as 0 and a missing Len as 1.
std::string ArgumentText(int kind, const CStudyEntry& e);

// Prints text cut into pieces of at most width characters (COSUtil::SplitLine):
// the first piece right where the line stands, every further one on a line of
// its own after indent blanks; an empty text just ends the line.
void PrintWrapped(FILE* out, std::string text, int width, int indent);

// The 22-character word of a random-parameter code, and of a distribution code.
const char* RandomParamWord(int code);
const char* DistributionWord(int code);

// The objective section of a report: a rule, the title line, a rule, the
// headings, then one line for every entry with ObjFlag set.
void PrintObjectives(FILE* out, const char* title, const std::vector<const CStudyEntry*>& entries);

// "%5d  %10.10s  %7d  %4.4s  " of an auxiliary-section row.
void PrintAuxRowStart(FILE* out, const CStudyEntry& e, const char* word);

} // namespace study
