// Constraint bookkeeping of the constrained methods: the retained list (its
// selection, clean-up and cut to the storage; its re-sorting and the active
// side constraints are in KepActiveSet.h) and the constraint-following
// correction (Gram matrix of the followed gradients, its factor and the
// minimum-norm move).
//
// Conventions (all 1-based, as the callers pass them): constraint j is
// satisfied when G(j) <= 0; with CT < 0 < CTMIN it is active when
// CT <= G(j) <= CTMIN, violated when G(j) > CTMIN, inactive when G(j) < CT.
// The constraint-gradient block A holds NDV words per list entry, column k
// belonging to LIST(k). Side-constraint flags per variable: 0 free, -1 at the
// lower bound, 1 at the upper bound, 2 at both; NSIDE counts bounds (a 2
// counts twice).
//
// Packed symmetric matrices here store the upper triangle by columns: element
// (i, j), i <= j, at position j*(j-1)/2 + i.
#pragma once

#include "KepActiveSet.h"
#include "KepReal.h"

namespace kep {

// Selection: every constraint with G(j) >= CT, counted active (G <= CTB) or
// violated; when IGMAX != 0 the most nearly active others are appended up to
// min(NCAP, NDV + 5, NCON) entries.
void kep203_(int NDV, int NCON, int NCAP, int& NGT, RVec G, IVec LIST, real CT, real CTB, int& NAC,
             int& NVC, int IGMAX);

// Removes zero and mutually dependent gradients from the NAC + NVC head
// entries, compacting LIST, A and SC. IERR = 1 when a violated constraint had
// a zero gradient.
void kep220_(int NDV, RVec A, int& NGT, IVec LIST, int& NAC, int& NVC, RVec G, int IWRITE, int IPRINT,
             real CTMIN, RVec SC, int& IERR);

// Cuts the list to K entries, dropping the smallest constraint values first.
// The gradient columns are not moved (the cut precedes a gradient request).
void kep221_(int& NGT, IVec LIST, RVec G, int K, int& NAC, int& NVC, real CT, real CTMIN);

// Packed Gram matrix of the followed constraints among LIST(1..NT) (those
// whose slope SLOPE(LIST(i)) >= -0.001); NF is their number.
void kep222_(int NDV, int NT, RVec A, RVec H, IVec LIST, RVec SLOPE, int& NF);

// Factors the packed N x N matrix in place (H = U' D^-1 U); pivots below the
// tolerance are replaced by a large value and counted in NFIX.
void kep213_(int N, RVec H, int& NFIX);

// Solves with the factor of kep213_ for NRHS right-hand sides, column r at
// B(1 + (r-1)*LDB); the solutions overwrite B.
void kep214_(int N, int LDB, int NRHS, RVec H, RVec B);

// Correction move DX = -A_f (A_f' A_f)^-1 R from the factored Gram matrix and
// the values R(1..NF) of the followed constraints (R is overwritten).
void kep205_(int NDV, int NT, int NF, RVec A, RVec H, RVec DX, RVec R, IVec LIST, RVec SLOPE);

// In-place inverse of the N x N matrix A (leading dimension LDA) by
// elimination on the diagonal without row exchanges; a pivot not above 1.0E-9
// in magnitude is not used and its row and column become zero.
void kep204_(int N, RVec A, int LDA);

// C = scalar products of all pairs of the M columns of the N-row matrix A,
// packed column after column of the upper triangle.
void kep207_(int N, int M, RVec A, RVec C);

} // namespace kep
