// What the readers of a task's outcome share: the task-ID refusal, the
// refusal of the first NULL among result pointers, and one record loaded by
// key with the texts of its read block and of a record that is not stored.
#pragma once

#include <initializer_list>
#include <string>

#include "ArgText.h"
#include "Frame.h"

namespace capi {

inline constexpr const char* kTaskIdLabel = "Task database ID";

// The ID check every reader starts with.
inline int RefuseTaskID(const Call& c, int taskID) {
  return c.Refuse(IllegalTwoLines(Arg::First, kTaskIdLabel, taskID));
}

// The first NULL among pointers, refused as the argument at its position
// (first counted as `first`); 0 when none is NULL.
inline int RefuseNull(const Call& c, std::initializer_list<const void*> pointers, Arg first) {
  int position = static_cast<int>(first);
  for (const void* p : pointers) {
    if (!p)
      return c.Refuse(NullPointer(static_cast<Arg>(position)));
    ++position;
  }
  return 0;
}

// rec, its key set, loaded in a block with text; not stored:
// MORV_ERR_NOT_FOUND with the last-error text untouched.
template <class Rec> int Fetch(const Call& c, Rec& rec, const std::string& text) {
  bool found = false;
  if (const int rc = c.Region(text, [&] { found = rec.GetObject(); }); rc != MORV_OK)
    return rc;
  return found ? MORV_OK : MORV_ERR_NOT_FOUND;
}

// A record of type Rec keyed by setKey, loaded in a block whose text is the
// header line and readLine; one that is not stored gives MORV_ERR_NOT_FOUND
// with the header line and notStored as the text (no text when notStored is
// empty).
template <class Rec, class SetKey>
int Load(const Call& c, Rec& rec, SetKey&& setKey, const std::string& readLine,
         const std::string& notStored) {
  setKey(rec);
  const int rc = Fetch(c, rec, Header(c.Function()) + readLine);
  if (rc != MORV_ERR_NOT_FOUND || notStored.empty())
    return rc;
  return c.Fail(MORV_ERR_NOT_FOUND, notStored);
}

} // namespace capi
