// One-dimensional searches along a direction S, shared by the methods. Every
// search runs by reverse communication: it sets X to a trial point and returns
// asking for an evaluation; all its state between two calls is in the saved
// slots (reals 5..24, integers 10..14) and the work vectors of the layout.
// Designs are the method's (scaled) variables; bounds are compared as
// SCALE(i)*XL(i) and SCALE(i)*XU(i) with SCALE = WK(P20 ...).
#pragma once

#include "KepLayout.h"
#include "KepReal.h"

namespace kep {

// Largest useful step along S before the last moving variable reaches its
// bound (0 or more, at most 1000).
void kep112_(int NDV, RVec X, RVec S, RVec XL, RVec XU, real& ALPMAX, RVec SCALE);

// Trial point X = X0 + ALPHA*S pushed into the bounds.
void kep114_(int NDV, real ALPHA, RVec X0, RVec S, RVec XL, RVec XU, RVec X, RVec SCALE);

// Search driver. IGOTO 0 starts (X, OBJ, G: the starting point, ALPHA: the
// proposed first step); IGOTO 1 on return: evaluate OBJ and G at X and call
// again; IGOTO 0 on return: X, OBJ, G and ALPHA are the best point found.
// NCOLA > 0 watches the first NCOLA constraints (constrained search, tolerance
// CTMIN = RPRM(2)); NCOLA = 0 runs the unconstrained search, which keeps
// NCSAVE constraint values with its best point. S = WK(P6 ...), the starting
// design is kept in WK(P7 ...), the best design in WK(P19 ...).
void kep100_(int& IGOTO, int NDV, int NCOLA, real& OBJ, RVec X, RVec XL, RVec XU, RVec G, RVec WK,
             IVec IWK, real& ALPHA, real ALPMAX, RVec RPRM, IVec IPRM, const KepLayout& P,
             int IPRNT2, real SLOPE, int MINMAX, int NCSAVE);

// Interval [ALOW, AUP] of steps in which no watched constraint crosses zero
// the wrong way, from fits through the constraint vectors V1..V4 at the NP
// stored steps.
void kep111_(int NCOLA, int NP, real CTMIN, real A1, real A2, real A3, real A4, RVec V1, RVec V2,
             RVec V3, RVec V4, real& ALOW, real& AUP);

// Golden-section search on a merit value PHI over [A1, A4] (P1, P4 set by the
// caller): IFLAG 0 starts; IFLAG > 0 on return asks for PHI at ALPHA; IFLAG 0
// on return: ALPHA, PHI the best point.
void kep126_(int& IFLAG, real& PHI, real& ALPHA, real ALPMAX, real RTOL, real ATOL, real& A1,
             real& A2, real& A3, real& A4, real& P1, real& P2, real& P3, real& P4, int& ITER,
             int& ISIDE, int& NITER);

} // namespace kep
