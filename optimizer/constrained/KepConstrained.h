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
// slot 23 of the saved state, KepDispatch.h) at the next call; a re-entry
// point of 0 after a call ends the run.
//
// The sequential methods run the feasible-directions method entirely inside
// the library on their approximate sub-problems (linear or quadratic), with
// the sub-problem's bounds, gradient and retained list in the places of the
// real problem's (MfdProblem below).
//
// Where the pieces live:
//   KepConstrained.cpp  kepConstrained (the dispatch's constrained branch),
//                       report lines shared by the three methods
//   KepMfd.cpp          kep201_ feasible directions, kep206_ gradient scales
//   KepSlp.cpp          kep300_ linear programming steps, kep301_ (the LP by
//                       feasible directions), kep302_ retained list
//   KepSqp.cpp          kep310_, kep371_ (the QP by feasible directions),
//                       kep372_..kep374_ merit and its models, kep377_ Hessian
//   KepSeqCommon.*      what the two sequential methods share (final
//                       multipliers, report head, retained list within the
//                       block, temporary parameter values)
//   KepDirection.*      kep209_..kep211_ direction-finding sub-problem
//   KepConSets.*        kep203_, kep220_..kep222_ constraint sets, kep213_,
//                       kep214_, kep205_ correction, kep204_, kep207_
//   (kep202_, kep212_: KepActiveSet; kep208_: KepDispatch)
#pragma once

#include "KepDispatch.h"
#include "KepLayout.h"
#include "KepReal.h"

namespace kep {

// What the feasible-directions method works on: the real problem (from the
// dispatch) or a sub-problem of the sequential methods. Arrays are views into
// the caller's X, XL, XU, G and into WK/IWK; all 1-based.
struct MfdProblem {
  int NDV = 0;
  int NCON = 0;      // constraints of this problem (the sub-problem: its rows)
  int IPRINT = 0;    // print level of this run
  int METHOD = 0;    // below 2: designs go to unit JWRITE
  int MINMAX = 0;    // only for printing objectives with the caller's sign
  int SCALECOUNT = 0; // the entry's scaling counter (1: scale factors just renewed)
  RVec X, XL, XU;    // design in working units; bounds in the caller's units
  RVec G;            // constraint values, NCON
  RVec DF;           // objective gradient
  RVec A;            // constraint-gradient block WK(P2 ...), NDV words per list entry
  IVec LIST;         // retained list, NGT entries
  RVec SCALE;        // design-variable scale factors WK(P20 ...)
  RVec RPRM;
  IVec IPRM;
  RVec WK;
  IVec IWK;
  const KepLayout* P = nullptr;
};

// One step of the modified method of feasible directions. S holds the
// method's saved slots (real 25..41, integer 15..28, KepDispatch.h); INFO is
// set to 1 or 2 when the caller must evaluate or supply gradients.
void kep201_(int& INFO, real& OBJ, int& NGT, int& NAC, int& NVC, MfdProblem& pb, KepMethodState& S);

// SCL(k) = 1 / max(1.0E-10, largest abs(A(i,k))) for the N columns of the
// NDV-row matrix A (leading dimension LDA).
void kep206_(int NDV, int N, RVec A, int LDA, RVec SCL);

// Sequential linear programming: one step (re-entry point in S.i[23]).
void kep300_(int& INFO, real& OBJ, int& NGT, int& NAC, int& NVC, MfdProblem& pb, KepMethodState& S);

// Selection of the sequential methods' retained list: at most NMAX
// constraints with G(j) >= THR, by decreasing value.
void kep302_(int NCON, real THR, int NMAX, RVec G, IVec LIST, int& NGT);

// Sequential quadratic programming: one step (re-entry point in S.i[23]).
void kep310_(int& INFO, real& OBJ, int& NGT, int& NAC, int& NVC, MfdProblem& pb, KepMethodState& S);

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

// The constrained branch of the dispatch (NCON > 0): METHOD 2 runs kep300_,
// METHOD 3 kep310_, any other kep201_.
void kepConstrained(KepMethodState& st, int& INFO, int NDV, int NCON, int IPRINT, real& OBJ, RVec X,
                    RVec XL, RVec XU, RVec G, RVec RPRM, IVec IPRM, const KepLayout& P, RVec WK,
                    IVec IWK, RVec DF, RVec A, IVec LIST, int& NGT, int MINMAX, RVec SCALE,
                    int SCALECOUNT, int& NAC, int& NVC, int METHOD);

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
