/*
 * Both functions look up the current pointer on every call; RunCopy returns a reference to the
 * shared copy.
 */
#include "runstore/RunContext.h"

#include "journal/MorvErr.h"
#include "runstore/CDB.h"
#include "session/OpenDatabase.h"

POD* RunDatabase() {
  POD* pod = GetPOD();
  if (!pod)
    throw CNullPtr(__FILE__, __LINE__);
  return pod;
}

CDB& RunCopy() {
  if (!pDB)
    throw CNullPtr(__FILE__, __LINE__);
  return *pDB;
}
