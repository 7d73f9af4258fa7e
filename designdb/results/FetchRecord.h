// Reading one record by its key integers, for the reports and loaders that
// need a related record: Find when a missing record is a normal outcome,
// Require when it is a failure. A key that no record can have (CheckKey
// false) counts as missing rather than as an invalid key.
#pragma once

#include <array>
#include <optional>

#include "journal/MorvErr.h"

class POD;

namespace results {

template <class Rec> std::optional<Rec> Find(POD* pod, std::array<long, 3> key) {
  Rec rec(pod);
  rec.SetKey(key);
  if (!rec.CheckKey() || !rec.GetObject())
    return std::nullopt;
  return rec;
}

// CGetObject when the record is not stored.
template <class Rec> Rec Require(POD* pod, std::array<long, 3> key) {
  std::optional<Rec> rec = Find<Rec>(pod, key);
  if (!rec)
    throw CGetObject(__FILE__, __LINE__);
  return *rec;
}

} // namespace results
