// The constrained methods of the engine: the modified method of feasible
// directions (kep201_, the default), sequential linear programming (kep300_)
// and sequential quadratic programming (kep310_). The dispatch kep200_ calls
// kepConstrained for NCON > 0.
//
// All three minimize (the entry has already negated a maximization), work on
// the scaled design variables the entry passes (bounds of variable i in
// working units: SCALE(i)*XL(i), SCALE(i)*XU(i)), treat constraint j as
// satisfied when G(j) <= 0, and never evaluate anything themselves: they
// return INFO = 1 (evaluate OBJ and G at X) or INFO = 2 (gradients wanted for
// the constraints LIST(1..NGT)) and continue at their re-entry point (integer
// slot 23 of the saved state, KepMethodState.h) at the next call; a re-entry
// point of 0 after a call ends the run.
//
// The sequential methods run the feasible-directions method entirely inside
// the library on their approximate sub-problems (linear or quadratic), with
// the sub-problem's bounds, gradient and retained list in the places of the
// real problem's (MfdProblem, KepConMethod.h).
//
// Where the pieces live (all in constrained/ but kep202_, kep212_, kep208_):
//   KepConMethod.h      the problem view, the base of the method classes
//                       (ConMethod) and runStates
//   KepConstrained.cpp  kepConstrained (the dispatch's constrained branch),
//                       report lines shared by the three methods
//   KepMfd.cpp          class Mfd: kep201_ feasible directions; kep206_
//                       gradient scales
//   KepSlp.cpp          class Slp: kep300_ linear programming steps and the
//                       LP by feasible directions; kep302_ retained list
//   KepSqp.cpp          class Sqp: kep310_ and the QP by feasible directions;
//                       kep372_..kep374_ merit and its models, kep377_ Hessian
//   KepSeqCommon.*      SeqMethod, what the two sequential methods share
//                       (retained list within the block, sub-problem runs,
//                       multipliers, temporary parameter values)
//   KepDirection.*      kep209_..kep211_ direction-finding sub-problem
//   KepConSets.*        kep203_, kep220_..kep222_ constraint sets, kep213_,
//                       kep214_, kep205_ correction, kep204_, kep207_
//   (kep202_, kep212_: KepActiveSet; kep208_: KepDispatch)
#pragma once

#include "KepLayout.h"
#include "KepMethodState.h"
#include "KepReal.h"
#include "constrained/KepConMethod.h"

namespace kep {

// One step of the modified method of feasible directions. S holds the
// method's saved slots (real 25..41, integer 15..28, KepMethodState.h); INFO is
// set to 1 or 2 when the caller must evaluate or supply gradients.
void kep201_(int& INFO, real& OBJ, int& NGT, int& NAC, int& NVC, const MfdProblem& pb,
             KepMethodState& S);

// SCL(k) = 1 / max(1.0E-10, largest abs(A(i,k))) for the N columns of the
// NDV-row matrix A (leading dimension LDA).
void kep206_(int NDV, int N, RVec A, int LDA, RVec SCL);

// Sequential linear programming: one step (re-entry point in S.i[23]).
void kep300_(int& INFO, real& OBJ, int& NGT, int& NAC, int& NVC, const MfdProblem& pb,
             KepMethodState& S);

// Selection of the sequential methods' retained list: at most NMAX
// constraints with G(j) >= THR, by decreasing value.
void kep302_(int NCON, real THR, int NMAX, RVec G, IVec LIST, int& NGT);

// Sequential quadratic programming: one step (re-entry point in S.i[23]).
void kep310_(int& INFO, real& OBJ, int& NGT, int& NAC, int& NVC, const MfdProblem& pb,
             KepMethodState& S);

// Merit function PHI = OBJ + sum R(j)*max(G(j), 0).
void kep372_(int NCON, real OBJ, RVec G, RVec R, real& PHI);
// Merit of the constraint models after one trial (value G0 and slope SL at 0,
// G1 at ALPHA1), at step ALPHA.
void kep373_(int NCON, real OBJ, RVec G0, RVec G1, RVec SL, real ALPHA, real ALPHA1, RVec R,
             real& PHI);
// Merit of the constraint models after two trials (G1 at ALPHA1, G2 at ALPHA2).
void kep374_(int NCON, real OBJ, RVec G0, RVec G1, RVec G2, RVec SL, real ALPHA, real ALPHA1,
             real ALPHA2, RVec R, real& PHI);
// Powell's damped BFGS revision of the packed matrix H (rows of the lower
// triangle) with step S and gradient change Y; W is work of N words.
// IFAIL = 1 when H was left unchanged.
void kep377_(int N, RVec Y, RVec S, RVec H, RVec W, real EPS, int& IFAIL);

// The constrained branch of the dispatch (NCON > 0) on the real problem PB:
// METHOD 2 runs kep300_, METHOD 3 kep310_, any other kep201_.
void kepConstrained(KepMethodState& st, int& INFO, real& OBJ, int& NGT, int& NAC, int& NVC,
                    const MfdProblem& pb);

// Lines shared by the methods' reports.
namespace detail {
// Integers in lines of PERLINE, each line at indent 2, each value [int 10].
void putIntList(int IWRITE, IVec V, int N, int PERLINE);
// "THERE ARE n ACTIVE CONSTRAINTS AND m VIOLATED CONSTRAINTS" and, when
// n + m > 0, "CONSTRAINT NUMBERS" with LIST(1..n+m).
void putActiveCounts(int IWRITE, int NAC, int NVC, IVec LIST);
// "THERE ARE n ACTIVE SIDE CONSTRAINTS" and, when n > 0, the variable
// numbers (-i lower bound, i upper bound) built into WORK.
void putSideList(int IWRITE, int NDV, int NSIDE, IVec FLAGS, IVec WORK);
// Value shown to the caller: the objective with the caller's sign.
inline real shown(real OBJ, int MINMAX) { return MINMAX > 0 ? -OBJ : OBJ; }
} // namespace detail

} // namespace kep
