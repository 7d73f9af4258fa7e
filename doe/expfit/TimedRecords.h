// Record reads and writes of the experiment library, their time added to the
// run timers (dbReadTime, dbWriteTime). Inside the library only.
#pragma once

#include <array>

#include "morvkit/CLogTime.h"
#include "results/FetchRecord.h"
#include "runstore/Timed.h"

namespace expfit::detail {

// CGetObject when the record is not stored.
template <class Rec> Rec TimedRequire(POD* pod, std::array<long, 3> key) {
  CTimedStretch reading(dbReadTime);
  return results::Require<Rec>(pod, key);
}

template <class Rec> void TimedPut(Rec& r) {
  CTimedStretch writing(dbWriteTime);
  r.PutObject();
}

} // namespace expfit::detail
