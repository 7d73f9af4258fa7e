// What the input (CInput) and response (CResp) entry points share, written
// once for both kinds: reaching one record by ID, creating a single record,
// putting and reading the whole set, the transfer order, the argument list,
// the association with an auxiliary object and the texts.
//
// A Kind names the record class and the words of its texts:
//   Rec        CInput or CResp
//   kWord      "input" / "response", the word of the standard block texts
//   kIdLabel   the label of the ID check
//   kFirstName the name of a record made by a single-record creation
//   kSyncText  the block text around the removal of the other records
//   NewID, AllIDs, Sync  the counter, the walk and the removal of the class
//
// Single-record creation (*id < 1) leaves the new record the only one of
// its kind: a caller that names no record starts a new set. Every record
// written here keeps the three argument lists equally long. The whole set,
// the transfer order and the single-record creation store their records in
// one batch (OnBatch): one commit, nothing stored when they fail with -2.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "ArgText.h"
#include "Frame.h"
#include "session/CAuxiliary.h"
#include "session/CDBCtrl.h"

namespace capi {

// "Could not get the input object (<id> )\n" "from the database\n": an input
// named by the caller that is not stored.
std::string InputNotStored(int id);
// "Could not get the response object with ID = <id>from the database.\n"
// (no blank before "from", kept as user programs read it).
std::string ResponseNotStored(int id);

// The ID check of an entry point on one record: an ID below 1 is refused.
template <class Kind> int RefuseID(const Call& c, int id, const char* label = Kind::kIdLabel) {
  return c.Refuse(IllegalValue(Arg::First, label, id, kPositiveRule));
}

// Steps 2 to 4 on the record with the given ID; body(rec) gives the code.
template <class Kind, class Body> int OnEntryRecord(const Call& c, int id, Body&& body) {
  return OnRecord<typename Kind::Rec>(
      c, GettingText(Kind::kWord), [&](typename Kind::Rec& rec) { rec.DB_ID = id; },
      std::forward<Body>(body));
}

// Stores the record in the standard block of the kind.
template <class Kind> int StoreEntry(const Call& c, typename Kind::Rec& rec) {
  return c.Store(rec, PuttingText(Kind::kWord));
}

// An entry point that reads one record by ID: the ID check (with label),
// then every pointer of outs must be set (refused as the argument at its
// position, from the second on); body(rec) fills the results.
template <class Kind, class Body>
int ReadEntry(const char* function, int id, std::initializer_list<const void*> outs, Body&& body,
              const char* label = Kind::kIdLabel) {
  return Entry(function, [&](const Call& c) {
    if (id < 1)
      return RefuseID<Kind>(c, id, label);
    int position = static_cast<int>(Arg::Second);
    for (const void* out : outs) {
      if (!out)
        return c.Refuse(NullPointer(static_cast<Arg>(position)));
      ++position;
    }
    return OnEntryRecord<Kind>(c, id, [&](typename Kind::Rec& rec) {
      body(rec);
      return MORV_OK;
    });
  });
}

// An entry point that changes fields of one record by ID: the ID check
// (with label), refuse(call) for the further arguments (0 to go on), then
// change(call, rec) sets the fields and gives 0 to store the record or a
// code to return without storing.
template <class Kind, class Refuse, class Change>
int ChangeEntry(const char* function, int id, Refuse&& refuse, Change&& change,
                const char* label = Kind::kIdLabel) {
  return Entry(function, [&](const Call& c) {
    if (id < 1)
      return RefuseID<Kind>(c, id, label);
    if (const int rc = refuse(c); rc != 0)
      return rc;
    return OnEntryRecord<Kind>(c, id, [&](typename Kind::Rec& rec) {
      if (const int rc = change(c, rec); rc != 0)
        return rc;
      return StoreEntry<Kind>(c, rec);
    });
  });
}

inline int NoFurtherCheck(const Call&) { return 0; }

// The single-record setters (*id in and out): with *id >= 1 the record is
// read and only set(rec) changes it; with *id < 1 a record with the defaults,
// a new ID, transfer index 1 and the name newName (none: nullptr) gets
// set(rec), is stored, its ID is written to *id and every other record of
// the kind is removed.
template <class Kind, class Set>
int PutSingle(const Call& c, int* id, const char* newName, Set&& set) {
  using Rec = typename Kind::Rec;
  if (*id >= 1)
    return OnEntryRecord<Kind>(c, *id, [&](Rec& rec) {
      set(rec);
      return StoreEntry<Kind>(c, rec);
    });
  const int given = *id;
  const int rc = OnBatch(c, PuttingText(Kind::kWord), [&](POD* pod) {
    Rec rec(pod);
    rec.DB_ID = Kind::NewID(pod);
    rec.Index = 1ul;
    if (newName)
      rec.Name = newName;
    set(rec);
    if (const int rc = StoreEntry<Kind>(c, rec); rc != MORV_OK)
      return rc;
    *id = static_cast<int>(long(rec.DB_ID));
    return c.Region(Kind::kSyncText, [&] { Kind::Sync(pod, {*id}); });
  });
  if (rc == MORV_ERR_NO_DB)
    *id = given; // nothing was stored
  return rc;
}

// The whole set (the first argument n, the second ids in and out): element
// i reads the record ids[i] (> 0) or takes a new ID (<= 0) into the one
// record object of the call, so that a new element carries what the element
// before it left there; it gets transfer index i + 1, the name
// "<prefix><i + 1>" and set(rec, i), is stored and its ID written back. Then
// every record not in ids is removed. notStored(id) is the text of a listed
// ID that names no record; readText and putText the block texts of an
// element (putText is the commit's too). One commit for the whole set: a
// listed ID that names no record keeps the elements before it, any other
// failure stores nothing and gives the caller's IDs back as they were.
template <class Kind, class Set>
int PutAll(const Call& c, int n, int* ids, const char* prefix, std::string (*notStored)(int),
           const std::string& readText, const std::string& putText, Set&& set) {
  const std::vector<int> given(ids, ids + n);
  const int rc = OnBatch(c, putText, [&](POD* pod) {
    typename Kind::Rec rec(pod);
    for (int i = 0; i < n; ++i) {
      if (ids[i] > 0) {
        rec.DB_ID = ids[i];
        bool found = false;
        if (const int rc = c.Region(readText, [&] { found = rec.GetObject(); }); rc != MORV_OK)
          return rc;
        if (!found)
          return c.Fail(MORV_ERR_NOT_FOUND, notStored(ids[i]));
      } else {
        rec.DB_ID = Kind::NewID(pod);
      }
      rec.Index = static_cast<unsigned long>(i + 1);
      rec.Name = prefix + std::to_string(i + 1);
      set(rec, i);
      if (const int rc = c.Store(rec, putText); rc != MORV_OK)
        return rc;
      ids[i] = static_cast<int>(long(rec.DB_ID));
    }
    return c.Region(Kind::kSyncText, [&] { Kind::Sync(pod, std::vector<int>(ids, ids + n)); });
  });
  if (rc == MORV_ERR_NO_DB)
    std::copy(given.begin(), given.end(), ids);
  return rc;
}

// Every stored record in the order in which the database lists them: *n is
// their number and get(rec, i) copies record i out. listText and readText
// are the block texts of the walk and of each read, notStored the text of a
// listed record that cannot be read.
template <class Kind, class Get>
int GetAll(const Call& c, int* n, const std::string& listText, const std::string& readText,
           std::string (*notStored)(int), Get&& get) {
  return OnDatabase([&](POD* pod) {
    std::vector<int> all;
    if (const int rc = c.Region(listText, [&] { Kind::AllIDs(pod, all); }); rc != MORV_OK)
      return rc;
    *n = static_cast<int>(all.size());
    for (int i = 0; i < *n; ++i) {
      typename Kind::Rec rec(pod);
      rec.DB_ID = all[i];
      bool found = false;
      if (const int rc = c.Region(readText, [&] { found = rec.GetObject(); }); rc != MORV_OK)
        return rc;
      if (!found)
        return c.Fail(MORV_ERR_NOT_FOUND, notStored(all[i]));
      get(rec, i);
    }
    return MORV_OK;
  });
}

// The IDs of every stored record, in a lock scope of their own (or of the
// caller, which holds the lock already) and a block whose text is the
// header line followed by listLine.
template <class Kind> int ListIDs(const Call& c, const char* listLine, std::vector<int>& all) {
  POD* pod = GetPOD();
  if (!pod)
    return MORV_ERR_NO_DB;
  return c.Region(Header(c.Function()) + listLine, [&] {
    CLock lock(pod, 0);
    Kind::AllIDs(pod, all);
  });
}

// The IDs in transfer order: ids[k - 1] is the record with transfer index
// k. The stored indexes must be exactly 1 to n, each once; otherwise the
// order cannot be told, nothing is written and the call fails with the
// entry point's outer text.
template <class Kind> int GetOrder(const char* function, int* ids, const char* listLine) {
  return Entry(function, [&](const Call& c) {
    if (!ids)
      return c.Refuse(NullPointer(Arg::Only));
    std::vector<int> all;
    if (const int rc = ListIDs<Kind>(c, listLine, all); rc != MORV_OK)
      return rc;
    std::vector<int> order(all.size(), 0);
    for (int id : all) {
      unsigned long index = 0;
      // Each record in a lock scope of its own.
      if (const int rc = OnEntryRecord<Kind>(c, id,
                                             [&](typename Kind::Rec& rec) {
                                               index = rec.Index;
                                               return MORV_OK;
                                             });
          rc != MORV_OK)
        return rc;
      if (index < 1 || index > order.size() || order[index - 1] != 0) {
        SetLastError(FunctionText(function));
        return MORV_ERR_NO_DB;
      }
      order[index - 1] = id;
    }
    std::copy(order.begin(), order.end(), ids);
    return MORV_OK;
  });
}

// Transfer index k for the record ids[k - 1], k = 1 .. the number of stored
// records, all in one lock scope and one commit; an ID below 1 makes a
// record with the defaults and writes its new ID back. Records not named
// keep their indexes. A listed ID that names no record keeps the records
// before it; any other failure stores nothing and gives the caller's IDs
// back as they were.
template <class Kind> int PutOrder(const char* function, int* ids, const char* listLine) {
  return Entry(function, [&](const Call& c) {
    if (!ids)
      return c.Refuse(NullPointer(Arg::Only));
    std::vector<int> given;
    const int rc = OnBatch(c, PuttingText(Kind::kWord), [&](POD* pod) {
      std::vector<int> all;
      if (const int rc = ListIDs<Kind>(c, listLine, all); rc != MORV_OK)
        return rc;
      given.assign(ids, ids + all.size());
      for (std::size_t k = 1; k <= all.size(); ++k) {
        const auto setIndex = [&](typename Kind::Rec& rec) {
          rec.Index = k;
          return StoreEntry<Kind>(c, rec);
        };
        int rc;
        if (ids[k - 1] > 0) {
          rc = OnEntryRecord<Kind>(c, ids[k - 1], setIndex);
        } else {
          typename Kind::Rec rec(pod);
          rec.DB_ID = Kind::NewID(pod);
          ids[k - 1] = static_cast<int>(long(rec.DB_ID));
          rc = setIndex(rec);
        }
        if (rc != MORV_OK)
          return rc;
      }
      return MORV_OK;
    });
    if (rc == MORV_ERR_NO_DB)
      std::copy(given.begin(), given.end(), ids);
    return rc;
  });
}

// The argument list: n IDs (n = 0 changes nothing and reaches no database),
// each taking element 0; the element counts keep the values they have and
// new arguments take one element, so the three lists stay equally long.
template <class Kind>
int PutArgs(const char* function, int id, int n, const int* argIds, const std::string& nText) {
  return Entry(function, [&](const Call& c) {
    if (id < 1)
      return RefuseID<Kind>(c, id);
    if (n < 0)
      return c.Refuse(nText);
    if (n == 0)
      return MORV_OK;
    if (!argIds)
      return c.Refuse(NullPointer(Arg::Third));
    return OnEntryRecord<Kind>(c, id, [&](typename Kind::Rec& rec) {
      rec.SetArgs(std::vector<int>(argIds, argIds + n));
      rec.SetIdx(std::vector<int>(static_cast<std::size_t>(n), 0));
      std::vector<int> lengths;
      rec.GetLen(lengths);
      lengths.resize(static_cast<std::size_t>(n), 1);
      rec.SetLen(lengths);
      return StoreEntry<Kind>(c, rec);
    });
  });
}

// The association with an auxiliary object, in two lock scopes: the
// auxiliary object must be stored (its kind is not compared), then the
// record gets its ID.
template <class Kind> int AssocAux(const char* function, int id, int auxId) {
  return Entry(function, [&](const Call& c) {
    if (id < 1)
      return RefuseID<Kind>(c, id);
    if (auxId < 1)
      return c.Refuse(
          IllegalValue(Arg::Second, "Database ID of the auxiliary object", auxId, kPositiveRule));
    if (const int rc = OnRecord<CAuxiliary>(
            c, GettingText("auxiliary"), [&](CAuxiliary& aux) { aux.DB_ID = auxId; },
            [](CAuxiliary&) { return MORV_OK; });
        rc != MORV_OK)
      return rc;
    return OnEntryRecord<Kind>(c, id, [&](typename Kind::Rec& rec) {
      rec.AuxDB_ID = auxId;
      return StoreEntry<Kind>(c, rec);
    });
  });
}

// The argument IDs; as many as the record lists (the count the parameter
// query gives).
template <class Kind> int GetArgs(const char* function, int id, int* argIds) {
  return ReadEntry<Kind>(function, id, {argIds}, [&](typename Kind::Rec& rec) {
    std::vector<int> args;
    rec.GetArgs(args);
    std::copy(args.begin(), args.end(), argIds);
  });
}

// Name and description: their sizes (length + 1) and copies.
template <class Kind> int GetTextSizes(const char* function, int id, int* nameSize, int* descSize) {
  return ReadEntry<Kind>(function, id, {nameSize, descSize}, [&](typename Kind::Rec& rec) {
    *nameSize = SizeOf(rec.Name);
    *descSize = SizeOf(rec.Description);
  });
}
template <class Kind>
int GetText(const char* function, int id, char* buffer, std::string Kind::Rec::*field) {
  return ReadEntry<Kind>(function, id, {buffer},
                         [&](typename Kind::Rec& rec) { CopyText(rec.*field, buffer); });
}

// The name or description setter: an empty (or NULL) text is refused before
// anything else with "The second argument (<label>) is \n" "an empty
// string.\n" "The string should contain something.\n"; *id < 1 creates the
// single record named newName (nullptr: the text is the name).
template <class Kind>
int PutText(const char* function, int* id, const char* text, const char* label,
            std::string Kind::Rec::*field, const char* newName) {
  return Entry(function, [&](const Call& c) {
    if (IsEmpty(text))
      return c.Refuse(EmptyTwoLines(Arg::Second, label));
    if (!id)
      return c.Refuse(NullPointer(Arg::First));
    return PutSingle<Kind>(c, id, newName, [&](typename Kind::Rec& rec) { rec.*field = text; });
  });
}

// The objective goal and its check (0 minimize, 1 maximize, 2 target):
// "The second argument (Goal of the objective) has \n" ... "0  1  2" (no line
// end, as user programs compare it).
std::string GoalText(int goal);
inline bool IsGoal(int goal) { return goal >= 0 && goal <= 2; }

// The single-record goal setter: objective flag 1 and the goal.
template <class Kind> int PutObjGoal(const char* function, int* id, int goal, const char* newName) {
  return Entry(function, [&](const Call& c) {
    if (!id)
      return c.Refuse(NullPointer(Arg::First));
    if (!IsGoal(goal))
      return c.Refuse(GoalText(goal));
    return PutSingle<Kind>(c, id, newName, [&](typename Kind::Rec& rec) {
      rec.ObjFlag = 1;
      rec.Goal = goal;
    });
  });
}

// The objective settings: flag 1, goal, target, weight; a worst value of
// magnitude 1e-12 or more is stored and flagged, a smaller one only clears
// the flag. The ID is read through id but never written; idRule closes the
// ID check's text.
template <class Kind>
int PutObj(const char* function, int* id, int goal, double target, double weight, double worst,
           std::string_view idRule) {
  return Entry(function, [&](const Call& c) {
    if (!id)
      return c.Refuse(NullPointer(Arg::First));
    if (*id < 1)
      return c.Refuse(IllegalValue(Arg::First, Kind::kIdLabel, *id, idRule));
    if (!IsGoal(goal))
      return c.Refuse(GoalText(goal));
    return OnEntryRecord<Kind>(c, *id, [&](typename Kind::Rec& rec) {
      rec.ObjFlag = 1;
      rec.Goal = goal;
      rec.Target = target;
      rec.Weight = weight;
      if (worst >= 1e-12 || worst <= -1e-12) {
        rec.WorstFlag = 1;
        rec.Worst = worst;
      } else {
        rec.WorstFlag = 0;
      }
      return StoreEntry<Kind>(c, rec);
    });
  });
}

// goal, target, weight, worst.
template <class Kind>
int GetObj(const char* function, int id, int* goal, double* target, double* weight,
           double* worst) {
  return ReadEntry<Kind>(function, id, {goal, target, weight, worst},
                         [&](typename Kind::Rec& rec) {
                           *goal = static_cast<int>(long(rec.Goal));
                           *target = rec.Target;
                           *weight = rec.Weight;
                           *worst = rec.Worst;
                         });
}

// A type setter: a type outside first..last is refused with typeText(type).
template <class Kind>
int SetType(const char* function, int id, int type, int last, std::string (*typeText)(int)) {
  return ChangeEntry<Kind>(
      function, id,
      [&](const Call& c) { return type < 0 || type > last ? c.Refuse(typeText(type)) : 0; },
      [&](const Call&, typename Kind::Rec& rec) {
        rec.Type = type;
        return 0;
      });
}

// A keyword setter: set(rec) is false for a key it does not know, which
// is refused (the record stays as stored) with keyText.
template <class Kind, class Set>
int PutParam(const char* function, int id, const char* key, Set&& set, const char* label,
             const std::string& keyText) {
  return ChangeEntry<Kind>(
      function, id, NoFurtherCheck,
      [&](const Call& c, typename Kind::Rec& rec) {
        return set(rec, std::string(key ? key : "")) ? 0 : c.Refuse(keyText);
      },
      label);
}

// The refusal of an unknown key: "The second argument (<label>) has \n"
// "an illegal value ( <key> )\n" "The allowed values are:\n" + keys.
std::string UnknownKey(std::string_view label, const char* key, std::string_view keys);

} // namespace capi
