// Inside libEvalKit: timed reads and writes of the run's records, and the
// result record that every bookkeeping step starts from.
#pragma once

#include "journal/MorvErr.h"
#include "results/CResult.h"
#include "runstore/Timed.h"

namespace evalkit {

// Reads a record by the key set in it, timed; false when it is not stored.
inline bool Read(vbPersistent& record) {
  CTimedStretch reading(dbReadTime);
  return record.GetObject();
}

inline void Write(vbPersistent& record) {
  CTimedStretch writing(dbWriteTime);
  record.PutObject();
}

inline CResult LoadResult(POD* pod, int task) {
  CResult result(pod);
  result.TaskID = task;
  if (!Read(result))
    throw CGetObject(__FILE__, __LINE__);
  return result;
}

} // namespace evalkit
