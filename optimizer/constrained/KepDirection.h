// Direction-finding sub-problem of the constrained methods.
//
// With scaled gradients a(F) = FS*DF, a(k) = SC(k)*A(.,k) of the NA = NAC + NVC
// active and violated constraints at the head of LIST and the unit vectors of
// the NSIDE active bounds, the direction S and the scalar BETA solve
//   max BETA  s.t.  a(F).S + BETA <= 0,  a(k).S + THETA(k)*BETA <= 0,
//                   S never leaving an active bound,  S.S bounded.
// It is solved in its dual, a linear complementarity problem in the
// multipliers (one row per constraint, then per active bound, then, when no
// constraint is violated, the objective), by principal pivoting.
//
// Rows of the N x N matrix B (column-major, leading dimension N):
//   1 .. NA           active/violated constraints, in list order
//   NA+1 .. NT        active bounds: variables in order, a flag 2 gives two
//                     rows (lower, then upper)
//   N = NT + 1        the objective (only when NVC = 0)
#pragma once

#include "KepReal.h"

namespace kep {

// Builds and solves the sub-problem and returns S (normalized to a largest
// component of magnitude 1), BETA, KTRES (the largest magnitude of S before
// normalization) and in X the multipliers in the caller's units (X(N) the
// objective's when NVC = 0). N = NAC + NVC + NSIDE + 1 is the order and the
// leading dimension of B; IW and X hold N words, THETA NAC + NVC.
void kep209_(int NDV, int NAC, int NVC, int NSIDE, real CT, real CTMIN, real PHI, RVec SC, RVec G,
             RVec DF, RVec A, IVec LIST, IVec FLAGS, IVec IW, RVec B, int N, real FS, RVec S,
             RVec THETA, RVec X, real& BETA, real& KTRES, real THETA0);

// Principal pivoting on the symmetric complementarity problem of order N;
// X is the right-hand side on entry and the solution on return; B and IW are
// scratch.
void kep210_(int N, RVec B, int LDB, RVec X, IVec IW);

// Push-off factors of the NA head entries of LIST (never above 1).
void kep211_(int NA, real CT, real CTMIN, RVec G, IVec LIST, RVec THETA, real THETA0);

} // namespace kep
