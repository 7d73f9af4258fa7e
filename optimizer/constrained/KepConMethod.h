// The shape the three constrained methods share (feasible directions
// kep201_, sequential linear programming kep300_, sequential quadratic
// programming kep310_): the problem view a method works on, built once by the
// dispatch, and the base every method class derives from, which binds what a
// call answers and the saved slots all three use the same way.
//
// A method is one class per method: each state is a member function that
// returns the next state, and the method's call() only turns the re-entry
// point (integer slot 23) into the first state and runs states until one
// returns to the caller (runStates below). The states and the re-entry
// points are drawn above each class.
#pragma once

#include <cstddef>

#include "KepLayout.h"
#include "KepMethodState.h"
#include "KepReal.h"

namespace kep {

// What the feasible-directions method works on: the real problem (from the
// dispatch) or a sub-problem of the sequential methods, which copies this
// view and changes the parts its sub-problem replaces. Arrays are views into
// the caller's X, XL, XU, G and into WK/IWK; all 1-based.
struct MfdProblem {
  int NDV = 0;
  int NCON = 0;       // constraints of this problem (the sub-problem: its rows)
  int IPRINT = 0;     // print level of this run
  int METHOD = 0;     // below 2: designs go to unit JWRITE
  int MINMAX = 0;     // only for printing objectives with the caller's sign
  int SCALECOUNT = 0; // the entry's scaling counter (1: scale factors just renewed)
  RVec X, XL, XU;     // design in working units; bounds in the caller's units
  RVec G;             // constraint values, NCON
  RVec DF;            // objective gradient
  RVec A;             // constraint-gradient block WK(P2 ...), NDV words per list entry
  IVec LIST;          // retained list, NGT entries
  RVec SCALE;         // design-variable scale factors WK(P20 ...)
  RVec RPRM;
  IVec IPRM;
  RVec WK;
  IVec IWK;
  const KepLayout* layout = nullptr;
};

// One call of a constrained method: the problem view, the saved state and
// what the call answers (INFO 1: evaluate OBJ and G at X; 2: gradients of
// LIST(1..NGT); the run ends when the re-entry point is 0 after the call).
class ConMethod : protected MfdProblem {
public:
  ConMethod(const MfdProblem& pb, KepMethodState& S, int& INFO, real& OBJ, int& NGT, int& NAC,
            int& NVC)
      : MfdProblem(pb), P(*pb.layout), S(S), INFO(INFO), OBJ(OBJ), NGT(NGT), NAC(NAC), NVC(NVC) {}

protected:
  const MfdProblem& problem() const { return *this; }

  // The state at which a call re-enters: POINTS[k] for re-entry point k,
  // POINTS[0] (the start) for 0 and for any value out of range.
  template <class State, std::size_t N>
  State reentry(const State (&POINTS)[N]) const {
    return IGOTO >= 1 && static_cast<std::size_t>(IGOTO) < N ? POINTS[IGOTO] : POINTS[0];
  }

  // "-- OPTIMIZATION IS COMPLETE" down to "TERMINATION CRITERIA": the
  // iteration count under LABEL, CT as [exp CTWIDTH.5], the active and
  // violated constraints LIST(1..NACF+NVCF) and the active side constraints.
  void reportHead(const char* LABEL, int COUNT, int CTWIDTH, real CT, int NACF, int NVCF,
                  IVec LISTF);

  const KepLayout& P;
  KepMethodState& S;
  int& INFO;
  real& OBJ;
  int& NGT;
  int& NAC;
  int& NVC;

  // Saved slots every method uses the same way.
  int& NABS = S.i[ms::AbsCount];  // convergence counters (kep208_)
  int& NREL = S.i[ms::RelCount];
  int& NSIDE = S.i[ms::NSide];    // active side constraints
  int& IGOTO = S.i[ms::Reentry];  // re-entry point; 0 after a call ends the run
  const int NGMAXL = S.i[islot::LayoutNgmax];

  // Parameters every method reads.
  const int IWRITE = IPRM(5), IGMAX = IPRM(7), JWRITE = IPRM(13);
};

// Runs the states of METHOD from FIRST until one returns State::Out (the
// caller is asked for something, or the run ended). STEPS[s] is the member
// function of state s, in the order of the enumeration, whose last value is
// Out.
template <class Method, class State, std::size_t N>
void runStates(Method& METHOD, State (Method::*const (&STEPS)[N])(), State FIRST) {
  static_assert(N == static_cast<std::size_t>(State::Out), "one member function per state");
  for (State s = FIRST; s != State::Out;) {
    // Read through a pointer, not by subscript: GCC's bounds sanitizer
    // misreads the index of a subscripted array of member pointers.
    const auto step = *(STEPS + static_cast<std::size_t>(s));
    s = (METHOD.*step)();
  }
}

} // namespace kep
