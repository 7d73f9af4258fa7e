/*
 * Runs one step of the selected method between two evaluations. kep200_ copies the saved slots of
 * WK and IWK into a local state, calls the unconstrained or the constrained driver, and copies the
 * state back, so that a run survives the return to the caller. INFO 0 on entry starts a method,
 * and 0 on return ends the run. kep208_ counts successive small changes of the objective.
 */
#include "KepDispatch.h"

#include <algorithm>
#include <cmath>

#include "KepUnconstrained.h"
#include "constrained/KepConstrained.h"

namespace kep {

void kep208_(real OBJ, real OBJOLD, real DREL, real DABS, int& NREL, int& NABS) {
  // The floor avoids a division by zero. With OBJOLD 100, OBJ 100.05 and DREL 0.001 the change is
  // 0.0005, so NREL grows.
  const real d = std::max(std::abs(OBJOLD), 1.0e-10_r);
  ++NREL;
  if (std::abs(1.0_r - std::abs(OBJ) / d) > DREL) NREL = 0;
  ++NABS;
  if (std::abs(std::abs(OBJOLD) - std::abs(OBJ)) > DABS) NABS = 0;
}

void kep200_(int& INFO, int NDV, int NCON, int IPRINT, real& OBJ, RVec X, RVec XL, RVec XU,
             RVec G, RVec RPRM, IVec IPRM, const KepLayout& P, RVec WK, IVec IWK, RVec DF,
             RVec A, IVec LIST, int& NGT, int MINMAX, RVec SCALE, int SCALECOUNT, int& NAC,
             int& NVC, int METHOD) {
  KepMethodState st;
  for (int s = rslot::MethodFirst; s <= rslot::MethodLast; ++s) st.r[s] = savedReal(WK, P, s);
  for (int s = islot::MethodFirst; s <= islot::MethodLast; ++s)
    st.i[s] = s == islot::SeqOrder ? 1 : savedInt(IWK, P, s);
  if (INFO == 0) {
    st.r[ms::CT] = RPRM(1);
    st.i[ms::Reentry] = 0;
  }
  const bool sequentialCounter = !(METHOD < 2 || NCON == 0);
  auto counter = [&] { return sequentialCounter ? st.i[ms::SeqIter] : st.i[ms::Iter]; };
  const int before = counter();

  if (NCON < 1) {
    kep217_(st, INFO, NDV, NCON, OBJ, X, XL, XU, IPRINT, WK, IWK, G, RPRM, IPRM, P, MINMAX, SCALE,
            SCALECOUNT, METHOD);
    NAC = NVC = NGT = 0;
  } else {
    // ---- Constrained methods (NCON > 0) -----------------------------------
    // METHOD 2: sequential linear programming; METHOD 3: sequential quadratic
    // programming; any other METHOD: modified feasible directions.
    // The problem view is built here, once; the methods only read it.
    const MfdProblem pb{NDV, NCON, IPRINT, METHOD, MINMAX, SCALECOUNT, X, XL, XU, G, DF, A,
                        LIST, SCALE, RPRM, IPRM, WK, IWK, &P};
    kepConstrained(st, INFO, OBJ, NGT, NAC, NVC, pb);
    // ---- end of the constrained methods' call site -------------------------
  }

  // A method that needs another evaluation or gradients must leave Reentry nonzero, or its request
  // is dropped here.
  if (st.i[ms::Reentry] == 0) INFO = 0;

  for (int s = rslot::MethodFirst; s <= rslot::MethodLast; ++s) savedReal(WK, P, s) = st.r[s];
  for (int s = islot::MethodFirst; s <= islot::MethodLast; ++s)
    if (s != islot::LayoutNgmax && s != islot::SeqOrder) savedInt(IWK, P, s) = st.i[s];

  const int after = counter();
  // A counter going from 3 to 4 publishes 3, unless the run ends here, which publishes 4.
  if (after == before + 1) IPRM(19) = after - 1;
  if (INFO == 0) IPRM(19) = after;
}

} // namespace kep
