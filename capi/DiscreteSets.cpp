// Discrete sets: the allowed values of a discrete input, stored as auxiliary
// records of kind 4.
#include <string>
#include <vector>

#include "ArgText.h"
#include "Auxiliary.h"
#include "MORV_C_API.h"

using namespace capi;

namespace {
constexpr int kKind = CAuxiliary::kDiscreteSet;
// Labels of the ID argument; the entry points spell them differently.
constexpr const char* kSetID = "Discrete set database ID";
constexpr const char* kSetIDCapital = "Discrete Set database ID";

// The values of a set, in their stored (ascending) order.
std::vector<double> Members(const CAuxiliary& aux) {
  std::vector<double> members;
  aux.GetDiscreteSet(members);
  return members;
}
} // namespace

extern "C" {

int MORV_Get_N_Discr_Sets(int* n) { return CountAuxiliaries("MORV_Get_N_Discr_Sets", kKind, n); }

int MORV_Get_Discr_Set_IDs(int* ids) {
  // The second line starts with a blank, as user programs have always read it.
  return ListAuxiliaries("MORV_Get_Discr_Set_IDs", kKind, ids,
                         " Was not able to get discrete sets.\n");
}

int MORV_Put_Discr_Set(int* id, int n, const double* values) {
  return Entry("MORV_Put_Discr_Set", [&](const Call& c) {
    if (!id)
      return c.Refuse(NullPointer(Arg::First));
    if (*id < 0)
      return c.Refuse(Negative(Arg::First, kSetID, *id, ">= 0"));
    if (n < 1)
      return c.Refuse(NonPositive(Arg::Second, "Number of entries in the discrete set", n));
    if (!values)
      return c.Refuse(NullPointer(Arg::Third));
    // The counter and both stores are one commit: a failure stores none of
    // them (the new ID is still written back).
    return OnBatch(c, PuttingText(kAuxiliaryWord), [&](POD*) {
      return CreateOrReplace(c, id, kKind, [&](CAuxiliary& aux) {
        aux.SetDiscreteSet(std::vector<double>(values, values + n));
        if (const int rc = c.Store(aux, PuttingText(kAuxiliaryWord)); rc != MORV_OK)
          return rc;
        // Every store names the set after its ID, also one named before.
        aux.Name = "Set_" + std::to_string(long(aux.DB_ID));
        return c.Store(aux, PuttingText(kAuxiliaryWord));
      });
    });
  });
}

int MORV_Put_Discr_Set_Name(int id, const char* name) {
  return Entry("MORV_Put_Discr_Set_Name", [&](const Call& c) {
    if (id < 1)
      return c.Refuse(Negative(Arg::First, kSetID, id, "> 0"));
    if (IsEmpty(name))
      return c.Refuse(EmptyText(Arg::Second, "Discrete Set Name", kNameRule));
    return OnAuxiliary(c, id, [&](CAuxiliary& aux) {
      aux.Name = name;
      return c.Store(aux, PuttingText(kAuxiliaryWord));
    });
  });
}

int MORV_Get_Discr_Set_Info(int id, int* n) {
  return ReadByID("MORV_Get_Discr_Set_Info", id, IllegalTwoLines, kSetID, n,
                  [&](const CAuxiliary& aux) { *n = static_cast<int>(Members(aux).size()); });
}

int MORV_Get_Discr_Set(int id, int* n, double* values) {
  return Entry("MORV_Get_Discr_Set", [&](const Call& c) {
    if (id < 1)
      return c.Refuse(IllegalTwoLines(Arg::First, kSetID, id));
    if (!n)
      return c.Refuse(NullPointer(Arg::Second));
    if (!values)
      return c.Refuse(NullPointer(Arg::Third));
    return OnAuxiliary(c, id, [&](CAuxiliary& aux) {
      const std::vector<double> members = Members(aux);
      *n = static_cast<int>(members.size());
      CopyArray(members, values);
      return MORV_OK;
    });
  });
}

int MORV_Get_Discr_Set_Name_Info(int id, int* size) {
  return ReadByID("MORV_Get_Discr_Set_Name_Info", id, NonPositive, kSetIDCapital, size,
                  [&](const CAuxiliary& aux) { *size = SizeOf(aux.Name); });
}

int MORV_Get_Discr_Set_Name(int id, char* name) {
  return ReadByID("MORV_Get_Discr_Set_Name", id, NonPositive, kSetIDCapital, name,
                  [&](const CAuxiliary& aux) { CopyText(aux.Name, name); });
}

} // extern "C"
