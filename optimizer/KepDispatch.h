// Method dispatch: restores the methods' saved state from the work arrays,
// runs the method that METHOD and NCON select, saves the state back and
// publishes the iteration number in IPRM(19).
#pragma once

#include "KepLayout.h"
#include "KepReal.h"

namespace kep {

// Working copies of the methods' saved slots: real slots 25..41 are
// WK(P27 + s - 1), integer slots 15..28 are IWK(P35 + s - 1). Indexed by slot
// number (r[25], i[17]); the lower indices are unused.
struct KepMethodState {
  real r[rslot::MethodLast + 1] = {};
  int i[islot::MethodLast + 1] = {};
};

// Slot numbers of the methods' state (shared by every method; each method
// names the slots it uses).
namespace ms {
// reals
enum : int { Alpha = 25, AlpMax = 26, PrevAlpha = 27, FrGG = 30, Penalty = 31, CorrViol = 32,
             Obj0 = 33, Slope = 34, CT = 35, SMax = 39, KtResidual = 40, KtTol = 41 };
// integers
enum : int { AbsCount = 15, RelCount = 16, Iter = 17, CorrCount = 19, SearchFlag = 20,
             NSide = 21, Reentry = 23, SeqIter = 26, RestartCount = 27, NFollowed = 28 };
} // namespace ms

void kep200_(int& INFO, int NDV, int NCON, int IPRINT, real& OBJ, RVec X, RVec XL, RVec XU,
             RVec G, RVec RPRM, IVec IPRM, const KepLayout& P, RVec WK, IVec IWK, RVec DF,
             RVec A, IVec LIST, int& NGT, int MINMAX, RVec SCALE, int SCALECOUNT, int& NAC,
             int& NVC, int METHOD);

// Convergence counters: NREL grows unless the relative change of abs(OBJ)
// exceeds DREL (then 0); NABS likewise with the absolute change and DABS.
void kep208_(real OBJ, real OBJOLD, real DREL, real DABS, int& NREL, int& NABS);

} // namespace kep
