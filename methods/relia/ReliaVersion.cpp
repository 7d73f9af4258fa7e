/*
 * Answers with fixed version numbers; the three pointers must be valid, as they are written
 * without a test.
 */
#include "relia/Relia.h"

void GetRBOVersion(int* major, int* minor, int* build) {
  *major = 6;
  *minor = 21;
  *build = 0;
}
