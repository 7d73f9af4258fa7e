/*
 * Hands out the library version, 6.21.0; all three pointers must be non-null.
 */
#include "farcall/Farcall.h"

namespace {
constexpr int kFarcallVersion[3] = {6, 21, 0};
}

void GetFarcallVersion(int* major, int* minor, int* build) {
  *major = kFarcallVersion[0];
  *minor = kFarcallVersion[1];
  *build = kFarcallVersion[2];
}
