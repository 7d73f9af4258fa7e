/*
 * Builds the argument tests, refusal texts and keyword entries that several method controls have
 * in common. The two setters here hand PutControl a check and an assignment; the assignment runs
 * only when the check gives no text. A TailOf function tells them which control's block to change,
 * so the same code serves different controls. The code lists are shared, read-only and built once.
 */
#include "MethodControl.h"

#include "MorvCodes.h"

namespace capi {

const Codes& AllRandomMethods() {
  // Built on the first call, so tables set up during static initialisation elsewhere can use it.
  // The order here is the order refusal texts print.
  static const Codes codes{{CANLControl::kMonteCarlo, CANLControl::kLatinHypercube,
                            CANLControl::kMeanValue, CANLControl::kApproxMonteCarlo,
                            CANLControl::kApproxLatinHypercube}};
  return codes;
}

const Codes& AllModels() {
  static const Codes codes{{kModelLinear, kModelInteractions, kModelPureQuadratic,
                            kModelFullQuadratic, kModelMixedForward}};
  return codes;
}

std::string Either(std::string_view lead, int a, int b) {
  return std::string(lead) + " either " + Printed(a) + " or " + Printed(b) + "\n";
}

std::string MinimizeRefused(int value) {
  return Illegal(Arg::Fifth, "Minimize of maximize combined objective", Printed(value),
                 kHasBlankValueInline) +
         Either("Allowed value should be", 1, 0);
}

// The labels must follow the argument order without gaps, because the position is counted up from
// first. With first = Arg::Second and values 0.5 and 1.5 tested by IsFraction, the second is
// refused as Arg::Third. NaN fails a comparison such as v > 0 and is refused too.
Refusal FirstRefused(Arg first, bool (*accepts)(double), Layout layout, std::string_view rule,
                     std::initializer_list<std::pair<std::string_view, double>> args) {
  int position = static_cast<int>(first);
  for (const auto& [label, value] : args) {
    if (!accepts(value))
      return Illegal(static_cast<Arg>(position), label, Printed(value), layout) +
             std::string(rule);
    ++position;
  }
  // An empty optional means accepted; an empty string would count as a refusal.
  return {};
}

int PutRandom(const char* function, int method, int points, const Codes& methods, TailOf tail) {
  return PutControl(
      function,
      [&]() -> Refusal {
        if (!methods.Has(method))
          return Illegal(Arg::First, "Random analysis method", Printed(method),
                         kHasBlankValueBelow) +
                 "This allowed values are:\n" + methods.Line();
        // Tested after the method, so the text quotes an accepted one.
        if (method != CANLControl::kMeanValue && points < 2)
          return Illegal(Arg::Second, "Number of points", Printed(points), kHasBlankValueBelow) +
                 "For the provided value of the random analysis (first argument = \n" +
                 Printed(method) + " )\n" + "The number of points should be >= 2.\n";
        return {};
      },
      [&](CDesignControl& dc) {
        // Must stay a reference: writes to a copy would not reach the record being stored.
        CANLControl& block = tail(dc);
        block.RBOMethod = method;
        block.RBONumPoints = points;
      });
}

int PutSaveSim(const char* function, int flag, TailOf tail) {
  return PutControl(
      function,
      [&]() -> Refusal {
        if (!IsFlag(flag))
          return Illegal(Arg::Only, "Flag for saving simulation points", Printed(flag),
                         kHasValueBelow) +
                 std::string(kTrueOrFalse);
        return {};
      },
      [&](CDesignControl& dc) { tail(dc).RBOSimSaveFlag = flag; });
}

// The setters capture tail by value and each key holds its own copy of methods, so the keys may
// outlive this call, as in a static table.
std::vector<Key<int>> TailKeys(TailOf tail, const Codes& methods, TailWording wording) {
  const bool valueShould = wording == TailWording::kValueShould;
  const ValueAt at = valueShould ? ValueAt::kBelow : ValueAt::kInline;
  return {
      {"METHODRBO", methods,
       (valueShould ? "METHODRBO value should be one of the following values:\n"
                    : "METHODRBO should have one of the following values:\n") +
           methods.Line(),
       [tail](CDesignControl& dc, int v) { tail(dc).RBOMethod = v; }, at},
      {"NPTRBO", AtLeast(2),
       valueShould ? "NPTRBO value should be > 1.\n" : "NPTRBO should be >= 2\n",
       [tail](CDesignControl& dc, int v) { tail(dc).RBONumPoints = v; }, at},
      {"SIMSAVE", IsFlag, "SIMSAVE value should be either TRUE (1) or FALSE (0).\n",
       [tail](CDesignControl& dc, int v) { tail(dc).RBOSimSaveFlag = v; }, ValueAt::kBelow},
  };
}

} // namespace capi
