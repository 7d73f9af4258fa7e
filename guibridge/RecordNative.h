// The shape of the natives that answer from one record keyed by the task:
// the record read under the lock and a value taken from it.
#pragma once

#include <jni.h>

#include <optional>
#include <utility>

#include "morv_util.h"
#include "results/FetchRecord.h"

namespace bridge {

// The record of type Rec keyed by the task, read under the lock, and the
// value read(record) gives. A task ID below 1 is answered as one that is
// not stored, without asking the store. Not stored: NtvException missing.
template <class Rec, class Read>
auto FromRecord(JNIEnv* env, jint task, const char* op, const char* missing, Read&& read) {
  using R = decltype(read(std::declval<Rec&>()));
  return Native(env, op, [&] {
    return Locked<R>(env, [&](POD* pod) -> R {
      std::optional<Rec> rec;
      if (task >= 1)
        rec = results::Find<Rec>(pod, {task, 0, 0});
      if (!rec) {
        JNU_ThrowDBExcp(env, missing, __FILE__, __LINE__);
        return R{};
      }
      return read(*rec);
    });
  });
}

} // namespace bridge
