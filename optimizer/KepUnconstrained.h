// Bound-constrained minimization of the objective alone (NCON = 0): the
// variable-metric method of Broyden, Fletcher, Goldfarb and Shanno (METHOD
// other than 2) and the conjugate gradients of Fletcher and Reeves (METHOD 2).
#pragma once

#include "KepDispatch.h"

namespace kep {

// One step, driven by the dispatch. State in st: step flag (re-entry slot; 0
// not started or finished, 2 waiting for gradients, 3 inside a search), ITER,
// restart counter, convergence counters, search flag, ALPHA, ALPMAX, previous
// step, OBJ0, SLOPE, GG, SMAX. Returns with INFO = 2 for gradients, INFO = 1
// for an evaluation at X, or with the step flag 0 at the end of the run.
void kep217_(KepMethodState& st, int& INFO, int NDV, int NCON, real& OBJ, RVec X, RVec XL, RVec XU,
             int IPRINT, RVec WK, IVec IWK, RVec G, RVec RPRM, IVec IPRM, const KepLayout& P,
             int MINMAX, RVec SCALE, int SCALECOUNT, int METHOD);

// Search direction S from the gradient DF; RC <= 1 (or a failed BFGS update)
// restarts with steepest descent. DX, DG: step and gradient change since the
// last search (BFGS), H the packed inverse-Hessian approximation, GG the
// previous free gradient measure (Fletcher-Reeves), FLAG the bound flags.
// S is divided by its largest magnitude, returned in SMAX.
void kep218_(int NDV, int& RC, RVec DF, RVec DX, RVec DG, RVec H, RVec S, real& SMAX, IVec FLAG,
             int METHOD, real& GG);

// First trial step of the first iteration.
void kep219_(real OBJ, real SLOPE, real DOBJ1, real DOBJ2, int NDV, real DX1, real DX2, RVec X,
             RVec S, real& ALPHA);

} // namespace kep
