// Equations: synthetic functions written as a name, an argument list and a
// body, stored as auxiliary records of kind 2.
#include <string>

#include "ArgText.h"
#include "Auxiliary.h"
#include "MORV_C_API.h"

using namespace capi;

namespace {
constexpr int kKind = CAuxiliary::kEquation;
constexpr const char* kEqID = "Equation database ID";

// The full text of an equation: name(args) = body.
std::string FullText(const CAuxiliary& aux) {
  // The text is put together on each call and not kept in the record, so a caller's buffer for it
  // must be sized from this same function. Name "F", arguments "x,y" and body "x+y" give "F(x,y) =
  // x+y".
  return aux.Name + "(" + aux.ArgsString + ") = " + aux.Body;
}

// One text of the equation with that ID into the caller's buffer.
int CopyEqText(const char* function, int id, char* text, std::string (*pick)(const CAuxiliary&)) {
  // CopyText writes the whole text and its NUL without knowing the buffer's length, so the caller
  // must size the buffer first with MORV_Get_Eq_Strings_Info.
  return ReadByID(function, id, NonPositive, kEqID, text,
                  [&](const CAuxiliary& aux) { CopyText(pick(aux), text); });
}
} // namespace

extern "C" {

int MORV_Get_N_Eqs(int* n) { return CountAuxiliaries("MORV_Get_N_Eqs", kKind, n); }

int MORV_Get_Eq_IDs(int* ids) { return ListAuxiliaries("MORV_Get_Eq_IDs", kKind, ids, nullptr); }

int MORV_Put_Eq(int* id, const char* name, const char* args, const char* body) {
  return Entry("MORV_Put_Eq", [&](const Call& c) {
    if (!id)
      return c.Refuse(NullPointer(Arg::First));
    // Zero passes this check; only negative IDs are refused.
    if (*id < 0)
      return c.Refuse(Negative(Arg::First, kEqID, *id, ">= 0"));
    if (IsEmpty(name))
      return c.Refuse(EmptyText(Arg::Second, "Equation name", kStringRule));
    if (IsEmpty(args))
      return c.Refuse(EmptyText(Arg::Third, "Arguments to the Equation", kStringRule));
    if (IsEmpty(body))
      return c.Refuse(EmptyText(Arg::Fourth, "Equation body", kStringRule));
    // All three texts have been checked by now, so a refused argument leaves the record untouched.
    // The body makes a single store and opens no batch of its own.
    return CreateOrReplace(c, id, kKind, [&](CAuxiliary& aux) {
      aux.Name = name;
      aux.ArgsString = args;
      aux.Body = body;
      return c.Store(aux, PuttingText(kAuxiliaryWord));
    });
  });
}

int MORV_Get_Eq_Strings_Info(int id, int* sizes) {
  // Each size counts its own NUL. For "F(x,y) = x+y" the four are 2, 4, 4 and 13: the last is the
  // other three plus 3, not their plain sum.
  return ReadInfoByID("MORV_Get_Eq_Strings_Info", id, kEqID, sizes, 4, [&](const CAuxiliary& aux) {
    sizes[0] = SizeOf(aux.Name);
    sizes[1] = SizeOf(aux.ArgsString);
    sizes[2] = SizeOf(aux.Body);
    sizes[3] = SizeOf(FullText(aux));
  });
}

int MORV_Get_Eq_Name(int id, char* text) {
  return CopyEqText("MORV_Get_Eq_Name", id, text, [](const CAuxiliary& a) { return a.Name; });
}

int MORV_Get_Eq_Args(int id, char* text) {
  return CopyEqText("MORV_Get_Eq_Args", id, text, [](const CAuxiliary& a) { return a.ArgsString; });
}

int MORV_Get_Eq_Body(int id, char* text) {
  return CopyEqText("MORV_Get_Eq_Body", id, text, [](const CAuxiliary& a) { return a.Body; });
}

int MORV_Get_Eq(int id, char* text) { return CopyEqText("MORV_Get_Eq", id, text, FullText); }

} // extern "C"
