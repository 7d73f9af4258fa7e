/*
 * Copies a fixed version triple into the caller's integers.
 */
#include "matbridge/MatBridgeVersion.h"

namespace {
constexpr int kMatBridgeVersion[3] = {6, 21, 0};
}

// All three pointers are written through, so none may be null.
void GetMatBridgeVersion(int* major, int* minor, int* build) {
  *major = kMatBridgeVersion[0];
  *minor = kMatBridgeVersion[1];
  *build = kMatBridgeVersion[2];
}
