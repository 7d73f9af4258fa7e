#include "Auxiliary.h"

#include "session/StudyEntry.h"

namespace capi {

namespace {
// Visits the stored auxiliary records of the kind in data-file order (a
// record stored again has moved to its new place).
template <class Visit> void ForEachOfKind(POD* pod, int kind, Visit&& visit) {
  study::ForEachStored<CAuxiliary>(pod, [&](CAuxiliary& aux) {
    if (long(aux.Type) == kind)
      visit(aux);
    return true;
  });
}
} // namespace

int CountAuxiliaries(const char* function, int kind, int* n) {
  return Entry(function, [&](const Call& c) {
    if (!n)
      return c.Refuse(NullPointer(Arg::Only));
    return OnDatabase([&](POD* pod) {
      *n = 0;
      ForEachOfKind(pod, kind, [&](CAuxiliary&) { ++*n; });
      return MORV_OK;
    });
  });
}

int ListAuxiliaries(const char* function, int kind, int* ids, const char* listLine) {
  return Entry(function, [&](const Call& c) {
    if (!ids)
      return c.Refuse(NullPointer(Arg::Only));
    return OnDatabase([&](POD* pod) {
      const auto walk = [&] {
        int next = 0;
        ForEachOfKind(pod, kind,
                      [&](CAuxiliary& aux) { ids[next++] = static_cast<int>(long(aux.DB_ID)); });
      };
      if (!listLine) {
        walk();
        return MORV_OK;
      }
      return c.Region(c.Named(listLine), walk);
    });
  });
}

} // namespace capi
