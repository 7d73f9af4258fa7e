/*
 * Copies three constants out through the caller's pointers, which must all be valid.
 */
#include "morvkit/MorvKitVersion.h"

namespace {
constexpr int kMorvKitVersion[3] = {6, 21, 0};
}

void GetMorvKitVersion(int* major, int* minor, int* build) {
  *major = kMorvKitVersion[0];
  *minor = kMorvKitVersion[1];
  *build = kMorvKitVersion[2];
}
