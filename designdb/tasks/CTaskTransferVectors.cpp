// Make Task's transfer vectors: one slot per design-variable (or response)
// element in the order of the value exchange, the DB_ID of each study object
// in the slot of its first element (Index - 1), -1 everywhere else. The
// set-ups walk these vectors, so every object's elements must lie inside the
// vector and no two objects may claim one slot; a study that breaks this is
// refused here, before anything of the task is written.
#include <algorithm>
#include <string>
#include <vector>

#include "journal/Journal.h"
#include "session/CInput.h"
#include "session/CLock.h"
#include "session/CResp.h"
#include "tasks/CTask.h"

namespace {

template <class Rec>
bool TransferVector(POD* pod, int nElements, std::vector<int>& ids, const char* word,
                    const char* values) {
  const std::size_t n = nElements > 0 ? static_cast<std::size_t>(nElements) : 0;
  ids.assign(n, -1);
  // In transfer order, so that every fault names the objects as the user
  // sees them lined up.
  std::vector<Rec> all = study::LoadAll<Rec>(pod);
  std::stable_sort(all.begin(), all.end(), [](const Rec& a, const Rec& b) {
    const unsigned long ia = a.Index, ib = b.Index;
    return ia != ib ? ia < ib : long(a.DB_ID) < long(b.DB_ID);
  });
  std::vector<const Rec*> owner(n, nullptr); // the object on each slot
  bool ok = true;
  for (const Rec& r : all) {
    const unsigned long index = r.Index;
    // An object of no elements still names the slot its ID goes to.
    const unsigned long length = std::max(static_cast<unsigned long>(r.Length), 1UL);
    if (index < 1 || index - 1 + length > n) {
      LError("(Make Task) : %s %s (transfer index %lu, length %lu) lies outside\n", word,
             r.Name.c_str(), index, static_cast<unsigned long>(r.Length));
      LPrint("     the %d %s values of the study.\n\n", nElements, values);
      ok = false;
      continue;
    }
    const auto first = owner.begin() + static_cast<std::ptrdiff_t>(index - 1);
    const auto taken = std::find_if(first, first + static_cast<std::ptrdiff_t>(length),
                                    [](const Rec* o) { return o != nullptr; });
    if (taken != first + static_cast<std::ptrdiff_t>(length)) {
      LError("(Make Task) : %ss %s and %s share transfer index %d.\n\n", word,
             (*taken)->Name.c_str(), r.Name.c_str(),
             static_cast<int>(taken - owner.begin()) + 1);
      ok = false;
      continue;
    }
    std::fill(first, first + static_cast<std::ptrdiff_t>(length), &r);
    ids[index - 1] = r.DB_ID;
  }
  return ok;
}

} // namespace

bool CTask::InputTransferVector(POD* pod, int nElements, std::vector<int>& ids) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    vbCheckDatabase(pod);
    CLock lock(pod, 0);
    return TransferVector<CInput>(pod, nElements, ids, "Input", "design variable");
  });
}

bool CTask::RespTransferVector(POD* pod, int nElements, std::vector<int>& ids) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    vbCheckDatabase(pod);
    CLock lock(pod, 0);
    return TransferVector<CResp>(pod, nElements, ids, "Response", "response");
  });
}
