// Links: a value made as a constant plus a weighted sum of arguments, stored
// as auxiliary records of kind 1 with one coefficient and one coefficient
// name per term, the constant first.
#include <string>
#include <vector>

#include "ArgText.h"
#include "Auxiliary.h"
#include "MORV_C_API.h"

using namespace capi;

namespace {
// Counting, listing and creating share this kind, so what MORV_Put_Link stores is what the two
// queries look for.
constexpr int kKind = CAuxiliary::kLink;
constexpr const char* kLinkID = "Link database ID";

// The list includes the constant as element 0, so its size is one more than the number of weighted
// arguments.
std::vector<double> Coefficients(const CAuxiliary& aux) {
  std::vector<double> coef;
  aux.GetLink(coef);
  return coef;
}

// The stored name of coefficient index; empty past the stored names.
std::string CoefName(const CAuxiliary& aux, int index) {
  // With the names "Constant" and "coef_1" stored, index 2 gives the empty text. A negative index
  // is not caught here; callers must rule it out.
  std::vector<std::string> names;
  aux.GetDesc(names);
  return index < static_cast<int>(names.size()) ? names[index] : std::string();
}

// The checks that both coefficient-name queries share, then body(aux).
template <class Out, class Body>
int OnCoefName(const char* function, int id, int index, Out* out, Body&& body) {
  return Entry(function, [&](const Call& c) {
    if (id < 1)
      return c.Refuse(NonPositive(Arg::First, kLinkID, id));
    if (index < 0)
      return c.Refuse(Negative(Arg::Second, "Index of the required coefficient", index, ">= 0"));
    if (!out)
      return c.Refuse(NullPointer(Arg::Third));
    return OnAuxiliary(c, id, [&](CAuxiliary& aux) {
      // The number of coefficients is not consulted: index 9 of a link with three coefficients
      // succeeds with the empty name.
      body(CoefName(aux, index));
      return MORV_OK;
    });
  });
}

} // namespace

extern "C" {

int MORV_Get_N_Link(int* n) { return CountAuxiliaries("MORV_Get_N_Link", kKind, n); }

int MORV_Get_Link_IDs(int* ids) {
  return ListAuxiliaries("MORV_Get_Link_IDs", kKind, ids, nullptr);
}

int MORV_Put_Link(int* id, const char* name, int n, const double* coefficients) {
  return Entry("MORV_Put_Link", [&](const Call& c) {
    // The ID is both input and output, so 0 is valid here, while the functions that take it by
    // value require at least 1.
    if (!id)
      return c.Refuse(NullPointer(Arg::First));
    if (*id < 0)
      return c.Refuse(Negative(Arg::First, kLinkID, *id, ">= 0"));
    // The count is checked before the name.
    if (n < 1)
      return c.Refuse(BelowOne(Arg::Third, "Number of coefficients", n));
    if (IsEmpty(name))
      return c.Refuse(EmptyText(Arg::Second, "Link Name", kNameRule));
    if (!coefficients)
      return c.Refuse(NullPointer(Arg::Fourth));
    return CreateOrReplace(c, id, kKind, [&](CAuxiliary& aux) {
      aux.Name = name;
      // Copies the caller's array, constant first. The check of n above guarantees at least that
      // one element.
      aux.SetLink(std::vector<double>(coefficients, coefficients + n));
      // Every store gives the coefficients their default names again.
      std::vector<std::string> names{"Constant"};
      // Starts at 1 because element 0 is the constant: n = 3 gives "Constant", "coef_1", "coef_2",
      // and n = 1 gives "Constant" alone. There is thus one name per coefficient, and names set
      // with MORV_Put_Link_CoefName must be set again after a replacement.
      for (int i = 1; i < n; ++i)
        names.push_back("coef_" + std::to_string(i));
      aux.SetDesc(names);
      // Stored last, so that name, coefficients and coefficient names go into the database
      // together.
      return c.Store(aux, PuttingText(kAuxiliaryWord));
    });
  });
}

int MORV_Put_Link_CoefName(int id, int index, const char* name) {
  return Entry("MORV_Put_Link_CoefName", [&](const Call& c) {
    if (id < 1)
      return c.Refuse(Negative(Arg::First, kLinkID, id, "> 0"));
    // Index 0 is the constant, which cannot be renamed, though the name queries do accept 0.
    if (index < 1)
      return c.Refuse(BelowOne(Arg::Second, "Index of the coefficient", index));
    if (IsEmpty(name))
      return c.Refuse(EmptyText(Arg::Third, "Coefficient Name", kNameRule));
    return OnAuxiliary(c, id, [&](CAuxiliary& aux) {
      // The count includes the constant, so the last valid index is n - 1: a link with three
      // coefficients takes 1 and 2, and 3 is refused.
      const int n = static_cast<int>(Coefficients(aux).size());
      // Refused under the lock, after loading: nothing is stored. "availble"
      // is the interface's own spelling.
      if (index > n - 1)
        return c.Refuse("The second argument of the function (Index of the coefficient): " +
                        std::to_string(index) + "\n" + "Exceeds the number of coefficients ( " +
                        std::to_string(n) + " ) availble for this link.\n");
      // The list is rebuilt at full length because fewer names than coefficients may be stored.
      // Gaps become empty names, and the write to names[index] stays in range.
      std::vector<std::string> names(n);
      for (int i = 0; i < n; ++i)
        names[i] = CoefName(aux, i);
      names[index] = name;
      aux.SetDesc(names);
      return c.Store(aux, PuttingText(kAuxiliaryWord));
    });
  });
}

int MORV_Get_Link_Info(int id, int* info) {
  return ReadInfoByID("MORV_Get_Link_Info", id, kLinkID, info, 2, [&](const CAuxiliary& aux) {
    info[0] = SizeOf(aux.Name);
    // This count sizes the array for MORV_Get_Link_Coeffs and also bounds the index of
    // MORV_Put_Link_CoefName.
    info[1] = static_cast<int>(Coefficients(aux).size());
  });
}

int MORV_Get_Link_Name(int id, char* name) {
  return ReadByID("MORV_Get_Link_Name", id, NonPositive, kLinkID, name,
                  [&](const CAuxiliary& aux) { CopyText(aux.Name, name); });
}

int MORV_Get_Link_Coeffs(int id, double* coefficients) {
  return ReadByID("MORV_Get_Link_Coeffs", id, NonPositive, kLinkID, coefficients,
                  [&](const CAuxiliary& aux) { CopyArray(Coefficients(aux), coefficients); });
}

// Runs the same checks and lookup as MORV_Get_Link_CoefName, so the size fits the text that call
// copies as long as the link is not changed in between.
int MORV_Get_Link_CoefName_Size(int id, int index, int* size) {
  return OnCoefName("MORV_Get_Link_CoefName_Size", id, index, size,
                    [&](const std::string& text) { *size = SizeOf(text); });
}

int MORV_Get_Link_CoefName(int id, int index, char* name) {
  return OnCoefName("MORV_Get_Link_CoefName", id, index, name,
                    [&](const std::string& text) { CopyText(text, name); });
}

} // extern "C"
