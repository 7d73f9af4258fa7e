// What the entry points of the three auxiliary kinds (discrete sets,
// equations, links) share: counting and listing one kind, reaching one record
// by ID, and creating or replacing a record.
//
// None of them checks the kind of a record reached by ID: a read returns the
// requested fields of whatever record has that ID, and a creating entry point
// turns a record it replaces into its own kind. Only counting and listing
// select by kind.
#pragma once

#include <algorithm>

#include "ArgText.h"
#include "Frame.h"
#include "session/CAuxiliary.h"
#include "session/CDBCtrl.h"

namespace capi {

// The record word of the auxiliary texts.
inline constexpr const char* kAuxiliaryWord = "auxiliary";

// The count entry point of a kind: the number of its stored records (*n is
// set to 0 once the database is locked).
int CountAuxiliaries(const char* function, int kind, int* n);
// The list entry point of a kind: their IDs in data-file order. The walk is
// a block of its own when listLine is given (its text: the outer text
// followed by listLine), else it is part of the outer block.
int ListAuxiliaries(const char* function, int kind, int* ids, const char* listLine);

// The record with the given ID, loaded under the lock; body(aux) gives the code.
template <class Body> int OnAuxiliary(const Call& call, int id, Body&& body) {
  return OnRecord<CAuxiliary>(
      call, GettingText(kAuxiliaryWord), [&](CAuxiliary& aux) { aux.DB_ID = id; },
      std::forward<Body>(body));
}

// An entry point that reads one record by ID into one result: the ID must be
// at least 1 (refused with idText(First, label, id)), the result pointer, the
// second argument, must not be NULL; then body(aux) fills the result.
template <class Out, class Body>
int ReadByID(const char* function, int id, std::string (*idText)(Arg, std::string_view, int),
             const char* label, Out* out, Body&& body) {
  return Entry(function, [&](const Call& c) {
    if (id < 1)
      return c.Refuse(idText(Arg::First, label, id));
    if (!out)
      return c.Refuse(NullPointer(Arg::Second));
    return OnAuxiliary(c, id, [&](CAuxiliary& aux) {
      body(aux);
      return MORV_OK;
    });
  });
}

// An information query of one record by ID: the count elements of out are set
// to 0 first (so that every failure leaves zeros), then the ID must be at
// least 1 (refused with the non-positive text and label); body(aux) fills out.
template <class Body>
int ReadInfoByID(const char* function, int id, const char* label, int* out, int count,
                 Body&& body) {
  return Entry(function, [&](const Call& c) {
    if (!out)
      return c.Refuse(NullPointer(Arg::Second));
    std::fill(out, out + count, 0);
    if (id < 1)
      return c.Refuse(NonPositive(Arg::First, label, id));
    return OnAuxiliary(c, id, [&](CAuxiliary& aux) {
      body(aux);
      return MORV_OK;
    });
  });
}

// Creating (*id 0: a new ID from the one auxiliary counter, written back at
// once) or replacing (*id > 0: loaded, not stored gives MORV_ERR_NOT_FOUND).
// The record becomes of the kind at position 0; body(aux) sets the kind's
// fields, stores and gives the code.
template <class Body> int CreateOrReplace(const Call& call, int* id, int kind, Body&& body) {
  POD* pod = GetPOD();
  if (!pod)
    return MORV_ERR_NO_DB;
  CLock lock(pod, 0);
  CAuxiliary aux(pod);
  if (*id == 0) {
    *id = CDBCtrl(pod).GetAuxID(true);
    aux.DB_ID = *id;
  } else {
    aux.DB_ID = *id;
    bool found = false;
    if (const int rc = call.Region(GettingText(kAuxiliaryWord), [&] { found = aux.GetObject(); });
        rc != MORV_OK)
      return rc;
    if (!found)
      return MORV_ERR_NOT_FOUND;
  }
  aux.Type = kind;
  aux.Index = 0;
  const int rc = body(aux);
  lock.UnLock(); // a failed commit goes to the entry point's outer block
  return rc;
}

} // namespace capi
