// CResp::CheckResps: the rules a response must pass before Make Task builds a
// task from the study. A failed rule makes the result false and the checks go
// on; the warning leaves the result as it is. The log texts are an interface.
#include "MorvCodes.h"
#include "session/CAuxiliary.h"
#include "tasks/CDesignControl.h"
#include "session/CInput.h"
#include "session/CResp.h"
#include "journal/Journal.h"

namespace {

// Element-range faults of an argument (idx, count) in a value of length values.
bool CheckArgElements(const char* name, int index, int arg, long idx, long count,
                      unsigned long length, bool synthetic) {
  // Only a synthetic response has its count tested against the value's length; for a linked one
  // the first element alone decides.
  switch (study::CheckElements(idx, count, length, synthetic)) {
  case study::ElementFault::Index:
    LError("(Check Resps) : Argument %d for Response (%s - index=%d) references an element index "
           "(%d) that does not exist\n",
           arg, name, index, int(idx));
    return false;
  case study::ElementFault::Range:
    // The last element named is idx + count - 1, so idx 2 with count 4 is logged as elements 2 to
    // 5.
    LError("(Check Resps) : Argument %d for Response (%s - index=%d) references elements (%d to "
           "%d) that do not exist\n",
           arg, name, index, int(idx), int(idx + count - 1));
    return false;
  case study::ElementFault::None:
    break;
  }
  return true;
}

// Rules 3 to 5 and the arguments of a linked or synthetic response.
bool CheckDefinition(POD* pod, int taskType, const CResp& r, const char* name, int index) {
  const bool linked = long(r.Type) == CResp::kLinked;
  // This has to come first: once it passes, Idx is as long as Args, and so is Len for a synthetic
  // response, so the loop can index them without bounds tests.
  if (!study::CheckAuxiliaryReference(pod, r, linked, "Resps", "Response", name, index))
    return false;
  const int nArgs = static_cast<int>(r.Args.size());

  bool ok = true;
  bool onlyConstants = true;
  CResp argResp(pod);
  CInput argInput(pod);
  for (int i = 0; i < nArgs; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    const long a = r.Args[at];
    const long idx = r.Idx[at];
    // Len may have another length in a linked response, so it is not read there; a linked argument
    // counts as one element.
    const long count = linked ? 1 : long(r.Len[at]);
    // The sign tells the two kinds of argument apart: 7 is the response with ID 7, -7 the input
    // with ID 7. Zero is looked up as a response.
    if (a >= 0) {
      onlyConstants = false;
      if (!study::Fetch(argResp, a)) {
        LError("(Check Resps) : Argument %d for Response (%s - index=%d) does not exist\n", i + 1,
               name, index);
        ok = false;
        continue;
      }
      const long argKind = argResp.Type;
      if (argKind == CResp::kPassFail) {
        // Reported, and the argument is still checked.
        LError("(Check Resps) : Argument %d for dependent Response (%s - index=%d) is a Pass/Fail "
               "type response\n",
               i + 1, name, index);
        ok = false;
      }
      // A linked response may take only independent or pass/fail kinds past this point, and the
      // latter has already made the result false. The element check is skipped for a refused kind.
      if (linked && (argKind == CResp::kLinked || argKind == CResp::kSynthetic)) {
        LError("(Check Resps) : Argument %d for Linked Response (%s - index=%d) is not an "
               "independent response\n",
               i + 1, name, index);
        ok = false;
        continue;
      }
      // A synthetic response may build on linked ones but not on another synthetic one, so
      // definitions cannot nest any deeper.
      if (!linked && argKind == CResp::kSynthetic) {
        LError("(Check Resps) : Argument %d for Synthetic Response (%s - index=%d) is not a linked "
               "or independent response\n",
               i + 1, name, index);
        ok = false;
        continue;
      }
      // The call stands left of the && so that it runs, and logs its own fault, even when an
      // earlier argument has already failed.
      ok = CheckArgElements(name, index, i + 1, idx, count, argResp.Length, !linked) && ok;
    } else {
      if (!study::Fetch(argInput, -a)) {
        LError("(Check Resps) : Argument %d for Response (%s - index=%d) does not exist\n", i + 1,
               name, index);
        ok = false;
        continue;
      }
      ok = CheckArgElements(name, index, i + 1, idx, count, argInput.Length, !linked) && ok;
      if (long(argInput.Type) != CInput::kConstant)
        onlyConstants = false;
    }
  }
  // The nArgs test keeps a response without arguments from being warned about, since onlyConstants
  // starts out true.
  if (nArgs > 0 && onlyConstants && taskType == kDGOTask) {
    LWarn("(Check Resps) : Dependent response (%s - index=%d) only references constant variables.",
          name, index);
    LPrint("     The gradient of this dependent response will be zero. This may cause DGO to "
           "halt.\n\n");
  }
  return ok;
}

} // namespace

// The lock is taken before the control record is read and held until the last response is checked,
// so the task type and the responses come from one state of the database. A missing control record
// throws instead of returning false, because without it there is no task type to check against.
bool CResp::CheckResps(POD* pod) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    study::CheckDatabase(pod);
    CLock lock(pod, 0);
    CDesignControl control(pod);
    if (!control.GetObject())
      throw CObjectNotFound(__FILE__, __LINE__);
    const int taskType = static_cast<int>(long(control.TaskType));

    bool ok = true;
    study::ForEachStored<CResp>(pod, [&](CResp& r) {
      const long kind = r.Type;
      const char* name = r.Name.c_str();
      const int index = static_cast<int>(static_cast<unsigned long>(r.Index));
      // Bounds are compared only for a constrained response. Equal bounds pass: 5.0 and 5.0 are
      // accepted, 5.0 over 4.0 is not.
      if (long(r.ConsFlag) != 0 && double(r.LowerBound) > double(r.UpperBound)) {
        LError("(Check Resps) : Lower bound > Upper bound for Response (%s - index=%d)\n", name,
               index);
        ok = false;
      }
      if (long(r.ObjFlag) != 0 && kind == kPassFail) {
        LError("(Check Resps) : Pass/Fail type Response (%s - index=%d) cannot be used as an "
               "objective\n",
               name, index);
        ok = false;
      }
      // Only these two kinds carry arguments to check. CheckDefinition comes before ok in the
      // expression, so a response with bad bounds still gets its definition faults logged.
      if (kind == kLinked || kind == kSynthetic)
        ok = CheckDefinition(pod, taskType, r, name, index) && ok;
      // The verdict travels in ok, captured by reference; this value is the same for a passed and
      // a failed response.
      return true;
    });
    return ok;
  });
}
