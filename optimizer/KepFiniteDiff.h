// Finite-difference gradients and design-variable scaling, services of the
// entry kep_. Arrays 1-based; A(i, k) = A((k-1)*NDV + i) is the derivative of
// constraint LIST(k) with respect to variable i.
#pragma once

#include "KepReal.h"

namespace kep {

// One step of a forward (IGRAD = 0) or central (IGRAD < 0) difference
// gradient. STATE 0 starts; STATE 1 on return: X has one variable moved,
// evaluate OBJ and G there and call again; STATE 0 on return: DF and the NGT
// constraint gradients are complete and X is back at the unperturbed design.
// The steps come from FDCH = RPRM(9) and FDCHM = RPRM(10). OBJ is left at
// OBJ0 on every return.
void kep003_(int& STATE, real& OBJ, int NDV, RVec X, RVec XL, RVec XU, int NGT, IVec LIST, RVec G,
             RVec G0, RVec DF, RVec A, real& XSAVE, int& I, real& OBJ0, real& DX, int IGRAD,
             RVec RPRM);

// Scaling: MODE 1 new scale factors from X (printed when IPRNT1 != 0),
// 2 XS = SCALE*X, 3 gradients divided by SCALE, 4 X = XS/SCALE.
void kep004_(int MODE, int NDV, int NGT, RVec X, RVec DF, RVec A, RVec SCALE, int IPRNT1, RVec XS,
             int IWRITE);

} // namespace kep
