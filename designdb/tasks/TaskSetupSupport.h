// What the set-ups of a new task's design tables (CTaskSetupDVar.cpp,
// CTaskSetupDResp.cpp, CTaskSetupDCons.cpp) share: the database check that
// opens each step, reading a study object that must exist, element names,
// the guard that keeps every entry inside the lists sized by Make Task's
// counts, random groups, and the translation of argument lists into subject
// rows. Used by this folder only.
#pragma once

#include <cstddef>
#include <string>
#include <valarray>
#include <vector>

#include "journal/MorvErr.h"
#include "session/StudyEntry.h"
#include "tables/TransferLists.h"
#include "store/vbTypes.h"

class CTask;
class POD;

namespace tasksetup {

// The task's database; CNoDatabaseOpen when the task is bound to none.
POD* Database(const CTask& task);

// A count of Make Task as a list size (a negative count sizes nothing).
inline std::size_t Size(int n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

// A list as the valarray some table setters take.
template <class T> std::valarray<T> Values(const std::vector<T>& v) {
  std::valarray<T> a(v.size());
  for (std::size_t i = 0; i < v.size(); ++i)
    a[i] = v[i];
  return a;
}

// The study object with that DB_ID; CObjectNotFound when it is not stored.
template <class Rec> Rec Load(POD* pod, long id) {
  Rec rec(pod);
  if (!study::Fetch(rec, id))
    throw CObjectNotFound(__FILE__, __LINE__);
  return rec;
}

// The table of the task (a record keyed by the task ID); CObjectNotFound
// when it is not stored.
template <class Table> Table RequireTable(POD* pod, int task) {
  Table t(pod);
  t.TaskID = task;
  if (!t.GetObject())
    throw CObjectNotFound(__FILE__, __LINE__);
  return t;
}

// The name of element e (1-based) of an object: the object's name for a
// scalar, name + "_e" for an array.
std::string ElementName(const std::string& name, unsigned long length, unsigned long e);

// The words of a subject type in messages: plural ("linked design
// variables") and singular ("linked design variable"); "entries" and "entry"
// for a code outside the seven.
const char* SubjectWords(int subjectType);
const char* OwnerWords(int subjectType);

// The next free position of one list, whose size Make Task's counts fixed.
// A study whose objects give more entries than were counted (inconsistent
// transfer indexes or counts) is refused with an error line naming the
// object and CMakeTask, before anything is written past the list.
class Slots {
public:
  Slots(std::size_t size, std::string what) : m_size(size), m_what(std::move(what)) {}
  // The position for the next entry of owner ("Input X").
  std::size_t Take(const std::string& owner);
  std::size_t Used() const { return m_next; }

private:
  std::size_t m_size;
  std::size_t m_next = 0;
  std::string m_what;
};

// The lists of a table that run over all its entries in transfer order:
// per entry its index within its kind (Seq), its subject type (Type), its
// random number (-1: not random) and its random parameter.
class TransferOrder {
public:
  // n entries; RBOParams only when nRandom > 0, filled with paramDefault.
  TransferOrder(std::size_t n, int nRandom, int paramDefault, const char* entryWords,
                const char* randomWords);
  // The position of the next entry, of member. A random member records its
  // random number and parameter; one that opens a random variable takes the
  // next number first.
  std::size_t Add(const CStudyEntry& member, bool opensRandom, const std::string& owner);
  void Place(std::size_t q, int subjectType, std::size_t k);

  std::vector<int> seq, type, rboIndices, rboParams;

private:
  Slots m_entries, m_random;
};

// The lists of one kind of a table: the record ID and the name of each entry.
struct KindLists {
  KindLists(int count, int subjectType);
  // The next entry of the kind: element e of rec at transfer position q.
  // Returns its index within the kind.
  std::size_t Add(TransferOrder& order, std::size_t q, const CStudyEntry& rec, unsigned long e,
                  const std::string& owner);

  int subjectType;
  std::vector<int> ids;
  std::vector<std::string> names;
  Slots slots;
};

// Visits the study object of every slot of ids that holds a DB_ID (above 0),
// in slot order; CObjectNotFound for a missing one.
template <class Rec, class F> void ForEachObject(POD* pod, const std::vector<int>& ids, F&& visit) {
  for (int id : ids)
    if (id > 0)
      visit(Load<Rec>(pod, id));
}

// Where an object stands in its random group.
enum class Role {
  Alone,  // not random, or random on its own (a system probability of failure)
  Parent, // opens a group; the children that directly follow it join it
  Child,  // belongs to the group of the parent before it
};

// The refusal of a random-group member whose length differs from its parent's.
[[noreturn]] void RefuseLength(const char* word, const CStudyEntry& child,
                               const CStudyEntry& parent);

// Walks a transfer vector by random groups and calls entry(member, e, owner)
// once per table entry, in transfer order: a group is an object and, for a
// parent, every following object (slots of 0 or less passed over) up to the
// first that is not a child. A group gives, for each element e (1-based) of
// its first object, element e of each member in turn; a child met at its own
// slot gives nothing. Members not as long as their parent would give their
// kinds more or fewer entries than were counted: they are refused with an
// error line and CMakeTask. word: "Input" or "Response"; owner: word and name.
template <class Rec, class RoleOf, class Entry>
void ForEachEntry(POD* pod, const std::vector<int>& ids, RoleOf roleOf, const char* word,
                  Entry&& entry) {
  for (std::size_t at = 0; at < ids.size(); ++at) {
    if (ids[at] <= 0)
      continue;
    const Rec first = Load<Rec>(pod, ids[at]);
    if (roleOf(first) == Role::Child)
      continue;
    std::vector<Rec> group{first};
    for (std::size_t k = at + 1; roleOf(first) == Role::Parent && k < ids.size(); ++k) {
      if (ids[k] <= 0)
        continue;
      Rec next = Load<Rec>(pod, ids[k]);
      if (roleOf(next) != Role::Child)
        break;
      if (static_cast<unsigned long>(next.Length) != static_cast<unsigned long>(first.Length))
        RefuseLength(word, next, first);
      group.push_back(next);
    }
    for (unsigned long e = 1; e <= static_cast<unsigned long>(first.Length); ++e)
      for (const Rec& member : group)
        entry(member, e, std::string(word) + " " + member.Name);
  }
}

// One lookup of an argument translation: the DB-ID list of one kind of the
// task's tables, the input (or response) type whose arguments it handles and
// the subject type they get.
struct Lookup {
  std::vector<int>* ids;
  int type;
  int subjectType;
};

// What is passed to CTask::ID2Index as the argument lengths.
enum class ArgLengths {
  Zeros, // a row of zeros, also the row the lengths are returned in
  None,  // an empty list: no range check, lengths returned as 0
  Given, // the owner's Len
};

// The subject rows of one linked or synthetic entry: per argument its subject
// index, subject type and element count, from ID2Index over the lookups in
// order. Arguments that no lookup handles keep 0.
struct ArgRows {
  std::vector<int> subjects, types, lengths;
};
ArgRows ResolveArgs(CTask& task, int ownerType, const CStudyEntry& owner,
                    const std::vector<Lookup>& lookups, ArgLengths lengths);

// The argument rows of a table's linked and synthetic entries, one row per
// entry in order.
struct ArgumentRows {
  std::vector<std::vector<int>> linkSubj, linkType, synSubj, synType, synLen;
};

// The rows of every linked entry (objects Rec named by link.ids, owner subject
// type linkOwner) over linkLookups and of every synthetic entry over
// synLookups (their Len as the argument lengths).
template <class Rec>
ArgumentRows ResolveEntries(CTask& task, POD* pod, const KindLists& link, int linkOwner,
                            const std::vector<Lookup>& linkLookups, ArgLengths linkLengths,
                            const KindLists& syn, int synOwner,
                            const std::vector<Lookup>& synLookups) {
  ArgumentRows rows;
  ForEachObject<Rec>(pod, link.ids, [&](const Rec& r) {
    ArgRows a = ResolveArgs(task, linkOwner, r, linkLookups, linkLengths);
    rows.linkSubj.push_back(std::move(a.subjects));
    rows.linkType.push_back(std::move(a.types));
  });
  ForEachObject<Rec>(pod, syn.ids, [&](const Rec& r) {
    ArgRows a = ResolveArgs(task, synOwner, r, synLookups, ArgLengths::Given);
    rows.synSubj.push_back(std::move(a.subjects));
    rows.synType.push_back(std::move(a.types));
    rows.synLen.push_back(std::move(a.lengths));
  });
  return rows;
}

// Fills the lists that the design-variable and the response table share.
void SetTransferLists(tables::TransferLists& table, const TransferOrder& order,
                      const KindLists& ind, const KindLists& link, const KindLists& syn,
                      const ArgumentRows& rows);

} // namespace tasksetup
