// Method dispatch: restores the methods' saved state from the work arrays,
// runs the method that METHOD and NCON select, saves the state back and
// publishes the iteration number in IPRM(19).
#pragma once

#include "KepLayout.h"
#include "KepMethodState.h"
#include "KepReal.h"

namespace kep {

void kep200_(int& INFO, int NDV, int NCON, int IPRINT, real& OBJ, RVec X, RVec XL, RVec XU,
             RVec G, RVec RPRM, IVec IPRM, const KepLayout& P, RVec WK, IVec IWK, RVec DF,
             RVec A, IVec LIST, int& NGT, int MINMAX, RVec SCALE, int SCALECOUNT, int& NAC,
             int& NVC, int METHOD);

// Convergence counters: NREL grows unless the relative change of abs(OBJ)
// exceeds DREL (then 0); NABS likewise with the absolute change and DABS.
void kep208_(real OBJ, real OBJOLD, real DREL, real DABS, int& NREL, int& NABS);

} // namespace kep
