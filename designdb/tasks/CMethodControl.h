// What the five method controls share: they are value classes whose fields
// are stored inline in their owner's record (the task record and the design
// control, in the order gradient, response surface, experiment design,
// non-gradient, probabilistic analysis). A block carries no header, length or
// version of its own: the owner's record version selects which fields an
// older record holds (see vbRecordFields.h, After).
//
// Each control lists its fields once in `template <class V> void Fields(V&)`;
// the helpers below give its stored length and write or read it at the
// current position of the open database's data file.
#pragma once

#include "vbRecord.h"
#include "vbRecordFields.h"

class POD;

namespace methodctl {

template <class C> unsigned Length(const C& c) {
  vbFieldLength len;
  const_cast<C&>(c).Fields(len);
  return len.Bytes();
}

template <class C> void Write(C& c, POD* pod) {
  vbFieldWriter w(vbDataFile(pod));
  c.Fields(w);
  w.Finish();
}

template <class C> void Read(C& c, POD* pod, int taskVersion, int designControlVersion) {
  vbDatabase* file = vbDataFile(pod);
  // A block read on its own may take at most the rest of the file.
  vbFieldReader r(file, vbframe::BytesToEnd(file), 0);
  r.SetBlockVersions(taskVersion, designControlVersion);
  c.Fields(r);
}

} // namespace methodctl
