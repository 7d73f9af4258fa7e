// CInput::CheckInputs: the rules an input must pass before Make Task builds a
// task from the study. Errors make the result false and the checks go on;
// warnings leave the result as it is. The log texts are an interface.
#include "MorvCodes.h"
#include "session/CAuxiliary.h"
#include "tasks/CDesignControl.h"
#include "session/CInput.h"
#include "journal/Journal.h"

namespace {

// Marks an open side. The comparisons are exact, so a bound of 1e29 counts as closed.
constexpr double kNoBound = 1e30;

struct Context {
  POD* pod;
  int taskType;
  int doeMethod;
};

// The kinds whose values are chosen directly. Combinatorial, linked and synthetic inputs are left
// out, so they may keep open bounds and their scale factor is not checked.
bool Varied(long kind) {
  return kind == CInput::kIndependent || kind == CInput::kDiscrete || kind == CInput::kInteger;
}

// Rules A: bounds, for every kind but constants.
bool CheckBounds(const Context& c, const CInput& in, const char* name, int index) {
  bool ok = true;
  const double lower = in.LowerBound, upper = in.UpperBound, initial = in.InitialValue;
  // Experiments and non-gradient searches sample the whole box: it must be closed.
  if (Varied(in.Type) &&
      (c.taskType == kNGOTask || (c.taskType == kDOETask && c.doeMethod != kDOEUserDefined))) {
    const char* task = c.taskType == kDOETask ? "DOE" : "NGO";
    if (lower == -kNoBound) {
      LError("(Check Inputs) : No lower bound for Input (%s - index=%d) in %s task\n", name, index,
             task);
      ok = false;
    }
    if (upper == kNoBound) {
      LError("(Check Inputs) : No upper bound for Input (%s - index=%d) in %s task\n", name, index,
             task);
      ok = false;
    }
  }
  if (lower > upper) {
    LError("(Check Inputs) : Lower bound > Upper bound for Input (%s - index=%d)\n", name, index);
    ok = false;
  }
  // Equal bounds only warn: 2 to 2 leaves the result true, while 3 to 2 has already failed above.
  if (lower == upper)
    LWarn("(Check Inputs) : Lower bound = Upper bound for non-constant Input (%s - index=%d)\n",
          name, index);
  // The initial value is not compared with the bounds for an experiment. For the other task types
  // a value outside them is a warning, not an error.
  if (c.taskType != kDOETask) {
    if (initial < lower)
      LWarn("(Check Inputs) : Initial value < Lower bound for Input (%s - index=%d)\n", name, index);
    if (initial > upper)
      LWarn("(Check Inputs) : Initial value > Upper bound for Input (%s - index=%d)\n", name, index);
  }
  return ok;
}

// Rules B: the link or equation of a linked or synthetic input and its
// arguments.
bool CheckDefinition(const Context& c, const CInput& in, const char* name, int index) {
  const long kind = in.Type;
  const bool linked = kind == CInput::kLinked;
  // A bad reference ends the rules for this input at once; its arguments are not examined.
  if (!study::CheckAuxiliaryReference(c.pod, in, linked, "Inputs", "Input", name, index))
    return false;
  // Idx, and for synthetic inputs Len, are read at the same positions as Args, so they need at
  // least as many items.
  const int nArgs = static_cast<int>(in.Args.size());

  bool ok = true;
  bool onlyConstants = true;
  CInput arg(c.pod);
  for (int i = 0; i < nArgs; ++i) {
    // An argument names an input by its negated DB_ID: -7 is input 7. Zero and positive values do
    // not name an input and are refused.
    const long a = in.Args[static_cast<std::size_t>(i)];
    const long idx = in.Idx[static_cast<std::size_t>(i)];
    if (a >= 0) {
      LError("(Check Inputs) : Argument %d for Input (%s - index=%d) does not reference another "
             "input\n",
             i + 1, name, index);
      ok = false;
      continue;
    }
    const long id = -a;
    if (!study::Fetch(arg, id)) {
      LError("(Check Inputs) : Argument %d (DB_ID=%d) for Input (%s - index=%d) does not exist\n",
             i + 1, int(id), name, index);
      ok = false;
      continue;
    }
    const long argKind = arg.Type;
    // These two rules limit the depth of dependence. A linked input may not use linked or
    // synthetic ones, and a synthetic input may use linked but not synthetic ones, so the longest
    // permitted chain is synthetic, linked, independent, and no input can depend on itself.
    if (linked && (argKind == CInput::kLinked || argKind == CInput::kSynthetic)) {
      LError("(Check Inputs) : Argument %d (DB_ID=%d) for Linked Input (%s - index=%d) is not "
             "independent\n",
             i + 1, int(id), name, index);
      ok = false;
    } else if (!linked && argKind == CInput::kSynthetic) {
      LError("(Check Inputs) : Argument %d (DB_ID=%d) for Synthetic Input (%s - index=%d) is not "
             "linked or independent\n",
             i + 1, int(id), name, index);
      ok = false;
    } else {
      // A linked input takes one element of each argument, a synthetic one takes Len elements
      // starting at idx. With idx 3 and count 4 the range message names elements 3 to 6.
      const long count = linked ? 1 : long(in.Len[static_cast<std::size_t>(i)]);
      switch (study::CheckElements(idx, count, arg.Length, !linked)) {
      case study::ElementFault::Index:
        LError("(Check Inputs) : Argument %d (DB_ID=%d) for Input (%s - index=%d) references an "
               "element index (%d) that does not exist\n",
               i + 1, int(id), name, index, int(idx));
        ok = false;
        break;
      case study::ElementFault::Range:
        LError("(Check Inputs) : Argument %d (DB_ID=%d) for Input (%s - index=%d) references "
               "elements (%d to %d) that do not exist\n",
               i + 1, int(id), name, index, int(idx), int(idx + count - 1));
        ok = false;
        break;
      case study::ElementFault::None:
        break;
      }
    }
    // Arguments that left the loop early through continue do not reach this test and so do not
    // clear the flag.
    if (argKind != CInput::kConstant)
      onlyConstants = false;
  }
  // onlyConstants starts true, so without the nArgs test an input with no arguments would get this
  // warning too.
  if (nArgs > 0 && onlyConstants && c.taskType == kDGOTask) {
    LWarn("(Check Inputs) : Dependent input (%s - index=%d) only references constant variables.",
          name, index);
    LPrint("     The gradient of this input will be zero. This may cause DGO to halt.\n\n");
  }
  return ok;
}

enum class SetResult { Pass, Fail, Stop };

// Rules C: the discrete set of a discrete or combinatorial input. An existing
// but empty set ends the whole check (Stop).
SetResult CheckDiscreteSet(const Context& c, const CInput& in, const char* name, int index) {
  const char* word = long(in.Type) == CInput::kDiscrete ? "discrete" : "combinatorial";
  if (long(in.AuxDB_ID) <= 0) {
    LError("(Check Inputs): Input (%s - index=%d) is a %s type but it does not reference a "
           "discrete set specification\n",
           name, index, word);
    return SetResult::Fail;
  }
  CAuxiliary set(c.pod);
  if (!study::Fetch(set, in.AuxDB_ID)) {
    LError("(Check Inputs) : Referenced discrete set for Input (%s - index=%d) does not exist\n",
           name, index);
    return SetResult::Fail;
  }
  std::vector<double> members;
  set.GetDiscreteSet(members);
  if (members.empty()) {
    LError("(Check Inputs) : Referenced discrete set for Input (%s - index=%d) is not defined\n",
           name, index);
    return SetResult::Stop;
  }
  // The first and last members serve as minimum and maximum, which relies on ascending order. Only
  // these extremes are compared: for members 1, 2 and 5, bounds 6 to 9 fail, while 3 to 4 pass
  // although no member lies between them.
  if (double(in.LowerBound) > members.back() || double(in.UpperBound) < members.front()) {
    LError("(Check Inputs) : Bounds for Input (%s - index=%d) does not intersect the discrete set "
           "values.\n",
           name, index);
    return SetResult::Fail;
  }
  return SetResult::Pass;
}

// Rule D: user scaling of the inputs the optimizer varies.
bool CheckScale(const CInput& in, const char* name, int index) {
  // The factor counts only when the flag is set. LoadInputs stores factor 0 with flag 0 for an
  // unscaled input, and that passes.
  if (long(in.ScaleFlag) != 0 && double(in.ScaleFactor) <= 0.0) {
    LError("(Check Inputs) : Invalid scale factor for Input (%s - index=%d).  The scale factor "
           "must be > 0\n",
           name, index);
    return false;
  }
  return true;
}

} // namespace

bool CInput::CheckInputs(POD* pod) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    study::CheckDatabase(pod);
    CLock lock(pod, 0);
    CDesignControl control(pod);
    // The task type and the experiment method decide which rules apply, so without the control
    // record no input is checked.
    if (!control.GetObject())
      throw CObjectNotFound(__FILE__, __LINE__);
    const Context c{pod, static_cast<int>(long(control.TaskType)),
                    static_cast<int>(long(control.m_DOEControl.Method))};

    bool ok = true;
    bool stopped = false;
    study::ForEachStored<CInput>(pod, [&](CInput& in) {
      const long kind = in.Type;
      const char* name = in.Name.c_str();
      const int index = static_cast<int>(static_cast<unsigned long>(in.Index));
      if (kind == kConstant)
        return true;
      // The check stands left of && on purpose: it then runs, and logs its errors, even when an
      // earlier input has already failed. With ok first, the first error would silence the later
      // checks.
      ok = CheckBounds(c, in, name, index) && ok;
      if (kind == kLinked || kind == kSynthetic)
        ok = CheckDefinition(c, in, name, index) && ok;
      if (kind == kDiscrete || kind == kCombinatorial) {
        const SetResult r = CheckDiscreteSet(c, in, name, index);
        // Returning false ends the walk, so later inputs are not checked. The failure needs its
        // own flag because ok is not updated on this path and may still be true.
        if (r == SetResult::Stop) {
          stopped = true;
          return false;
        }
        ok = r == SetResult::Pass && ok;
      }
      if (Varied(kind))
        ok = CheckScale(in, name, index) && ok;
      return true;
    });
    return ok && !stopped;
  });
}
