/*
 * Measures, writes and reads a method-control block by handing a different visitor to the block's
 * own Fields, so all three follow one field list and one order.
 */
#include "tasks/CMethodControl.h"

#include "tasks/CANLControl.h"
#include "tasks/CDGOControl.h"
#include "tasks/CDOEControl.h"
#include "tasks/CNGOControl.h"
#include "tasks/CRSAControl.h"
#include "store/vbRecord.h"
#include "store/vbRecordFields.h"

template <class C> unsigned CMethodControl<C>::ObjectLength() const {
  vbFieldLength len;
  // Fields is not const, since reading assigns through it, hence the cast.
  const_cast<C&>(static_cast<const C&>(*this)).Fields(len);
  return len.Bytes();
}

template <class C> void CMethodControl<C>::Write(POD* pod) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbFieldWriter w(vbDataFile(pod));
    static_cast<C&>(*this).Fields(w);
    w.Finish();
  });
}

template <class C>
void CMethodControl<C>::Read(POD* pod, int taskVersion, int designControlVersion) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbDatabase* file = vbDataFile(pod);
    // A block read on its own may take at most the rest of the file.
    vbFieldReader r(file, vbframe::BytesToEnd(file), 0);
    // Has to precede Fields, whose After tests choose the fields by these versions.
    r.SetBlockVersions(taskVersion, designControlVersion);
    static_cast<C&>(*this).Fields(r);
  });
}

// The template bodies are visible only here, so a further control needs its own line or its calls
// will not link.
template class CMethodControl<CANLControl>;
template class CMethodControl<CDGOControl>;
template class CMethodControl<CDOEControl>;
template class CMethodControl<CNGOControl>;
template class CMethodControl<CRSAControl>;
