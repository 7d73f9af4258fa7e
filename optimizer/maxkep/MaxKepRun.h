// Internal view of one call of the large-scale penalty optimizer maxkep_:
// the caller's arguments, the blocks of the work arrays and the saved state.
//
// Work-array layout (table P(1..40), all 1-based; NG = NGMAX, 0 when
// NCON = 0; M = max(NDV, NCON)):
//
//   WK   entry  start              length        contents
//         1     1                  NDV           objective gradient; after the
//                                                collection the gradient of PHI
//         2     NDV+1              NDV*NG        constraint-gradient blocks
//         3     P2 + NDV*NG        NDV           copy of X during a collection
//         4     P3 + NDV           NDV           objective gradient kept across
//                                                the passes of one collection
//         5     P4 + NDV           NDV           accumulator of the collection
//         6     P5 + NDV           NDV           search direction S
//       7 = 8   P6 + NDV           NDV           start point of the search
//         9     P7 + NDV           NDV+NCON      constraint values of the best
//                                                point of the search (NCON words
//                                                used; 0 words when NCON = 0)
//        10     P9 + NDV + NCON    NCON          copy of G during a collection
//        19     P10 + NCON         NDV           best point of the search
//        20     P19 + NDV          NDV           scale multipliers SCAL
//        21     P20 + NDV          NCON          individual penalties PEN
//        22     P21 + NCON         NDV           scaled design XS = SCAL*X
//        23     P22 + NDV          NDV           XDL, lower limits of the cycle
//        24     P23 + NDV          NDV           XDU, upper limits of the cycle
//      25 = 27  P24 + NDV          40            saved reals (RS below)
//      28 = 29  P27 + 40                         end mark; P30 = P29 - 1 = the
//                                                WK length required
//   IWK  31     1                  NCON          constraint list
//        32     NCON+1             NDV           side-constraint flags / marks
//        33     P32 + NDV          2*M           scratch (discrete-move order)
//        34     P33 + 2*M          40            copy of the table
//        35     P34 + 40           40            saved integers (SI below)
//      36 = 40  P35 + 40                         the IWK length required
//
// Entries 11..18, 26 and 37..39 are 0. IWK(NRIWK) = P34, so every later call
// finds the table from the last word of IWK. Storage is linear in NDV and
// NCON except the NDV*NG block.
#pragma once

#include "KepLayout.h"
#include "KepPoly.h"
#include "KepReal.h"

namespace kep {
namespace mkp {

constexpr int kSaved = 40;

// Saved reals: WK(P27 + offset). 0..15 the one-dimensional search, 20..28 the
// entry, outer loop and sub-problem, 29.. further values of the same.
// Between searches the search's best point (XBEST, BestObj, GBEST) holds the
// last design whose values were all finite.
namespace rs {
enum : int {
  A1 = 0, A2, A3, A4, F1, F2, F3, F4, // bracket steps and their PHI
  BestAlpha = 8, BestPhi, BestObj, Phi0, Slope0, AlpMax, Trial,
  Rp = 20, Rd, ObjKeep, Alpha, PrevAlpha, Slope, Qold, DirFactor, SubAlpMax,
  ObjIterStart = 29, PhiIterStart, DfNorm,
};
}

// Saved integers: IWK(P35 + offset). 0..4 the search, 6 NGT, 10..31 the
// entry, outer loop, sub-problem and gradient collection, 32, 33 the check of
// the saved layout, 34 the record of a non-finite constraint value at a
// trial point of a search (the run ends at the next gradient).
namespace si {
enum : int {
  NEval = 0, NFit, SState, Bracketing, FitTrial,
  NGT = 6,
  FunCalls = 10, GradCalls, Phase, Outer, Sub, Coll, Iter, Cycle, NAct, NViol, NSide,
  Passes, Pass, Total, KtRel, KtAbs, SubIter, SubKRel, SubKAbs, ICG, CollSum, SubEnd,
  LayoutNg = 32, Mark, NonFinite,
};
}

// Value of si::Mark while a run's state is in the arrays.
constexpr int kRunMark = 0x4D4B5031;

struct Run {
  int ndv = 0, ncon = 0, iprint = 0, minmax = 0, iwrite = 6, jwrite = 0;
  int nrwk = 0, nriwk = 0;
  real* obj = nullptr;
  RVec X, XL, XU, G, RPRM, WK, DSCRT;
  IVec IPRM, IWK, IDSCRT;
  KepLayout P;

  // Blocks of WK and IWK.
  RVec DF, GB, XC, DFK, ACC, S, X0, GBEST, GC, XBEST, SCAL, PEN, XS, XDL, XDU;
  IVec LIST, FLAG, SCR;

  void bind(); // sets the blocks from P

  real& r(int off) const { return WK(P(27) + off); }
  int& i(int off) const { return IWK(P(35) + off); }

  // Parameters as the caller holds them now.
  real ctmin() const { return RPRM(3); }
  int ngmax() const { return i(si::LayoutNg); }
  int igrad() const { return IPRM(11); }
  int iscal() const { return IPRM(2); }
  int ndiscr() const { return IPRM(10); }
  int cycle() const { return i(si::Cycle); }
  // Objective in the caller's sign (the engine always minimizes).
  real callerSign(real v) const { return minmax > 0 ? -v : v; }
};

// Layout table of maxkep_ for NG stored constraint gradients.
void mkp002_(KepLayout& P, int NDV, int NCON, int NG);

// Reads the saved table back and checks that it belongs to a run of this
// problem inside both arrays.
bool mkpLoadLayout(KepLayout& P, IVec IWK, int NRIWK, int NRWK, int NDV, int NCON);

// Design-variable scaling, MODE 1 set-up, 2 XS = SCAL*X, 3 DF = DF/SCAL,
// 4 X = XS/SCAL.
void mkp003_(const Run& R, int MODE);

// ---- Penalty method (MaxKepPenalty.cpp) ----
// One step of the outer loop; INFO in: what arrived (0 start, 1 values,
// 2 gradients); out: 1 values wanted, 2 gradients of IWK(1..NGT), 0 end.
void mkp300_(const Run& R, int& INFO);
void mkp302_(const Run& R, real& PHI, real& PD, real& PDMAX);
void mkp201_(real A, real B, real DEL, real DAB, int& KREL, int& KABS);
void mkp301_(int NCON, real THRESH, RVec G, IVec LIST, int& N);
void mkp200_(int NCON, int& N, RVec G, IVec LIST, real CT, real CTMIN, int& NACT, int& NVIOL);
void mkp202_(int NDV, int& NB, int& NV, RVec XS, RVec LOW, RVec UPP, IVec FLAG, RVec SCAL);
void mkp204_(const Run& R);
void mkp205_(real PHI, real SLOPE, real DOBJ1, real DOBJ2, int NDV, real DX1, real XMAX, RVec XS,
             RVec S, real& ALPHA);
void mkp105_(const Run& R, real& ALPMAX);
// Derivative of the discrete penalty rd*P(I) with respect to X(I), added to
// DF for the discrete variables (discrete cycles only).
void mkpAddDiscreteGradient(const Run& R, RVec DF);

// ---- Discrete variables (MaxKepDiscrete.cpp) ----
void mkp005_(const Run& R);
void mkp506_(int I, real x, int NDV, IVec IDSCRT, RVec DSCRT, real& XN, real& XB, real& XA,
             real& XB2, real& XA2, real XLI, real XUI);
// Bounds XL, XU tightened to admissible values for a discrete variable.
void mkpTightBounds(int I, int NDV, IVec IDSCRT, RVec DSCRT, real XLI, real XUI, real& DL,
                    real& DU);
void mkpRound(const Run& R);
// True when every admissible value the set variables name in DSCRT is
// finite (list members, or a progression's minimum, maximum and increment).
bool mkpSetsFinite(int NDV, IVec IDSCRT, RVec DSCRT);
void mkp007_(const Run& R, RVec A, RVec DF, real GMAX);

// ---- One-dimensional search and vectors (MaxKepSearch.cpp) ----
// One step; STATE in/out: 0 start / finished, otherwise a trial is out.
void mkp100_(const Run& R, int& STATE, real& ALPHA, real ALPMAX, real& PHI, real SLOPE, int LEVEL);
void mkp101_(int NCASE, real X1, real F1, real D1, real X2, real F2, real X3, real F3, real& A0,
             real& A1, real& A2);
void mkp102_(int NCASE, real X1, real F1, real D1, real X2, real F2, real X3, real F3, real X4,
             real F4, real& A0, real& A1, real& A2, real& A3);
// Minimum of A0 + A1*x + A2*x^2 + A3*x^3 (NORD 2 or 3); -1.0E20 when none.
real mkp103_(int NORD, real A0, real A1, real A2, real A3);
void mkp104_(int N, RVec C, real x, real& P);
// The copy, largest value, normalization and dot product of real vectors are
// the engine's kep401_..kep404_ (KepPoly.h); what they lack is here.
void mkp404_(int N, IVec A, IVec B);
void mkp405_(int N, RVec X, real ALPHA, RVec S, RVec Y);

// ---- Gradient collection (MaxKepGradFile.cpp) ----
// One step of the collection. Returns 0 when the gradient is ready, 2 when
// the caller is asked (NGT constraints at IWK(1..NGT)), or the error code 6
// or 7 of the gradient file. START begins a collection; SUM collects the plain
// sum of the listed constraint gradients into ACC (the discrete move) instead
// of the gradient of the pseudo-objective.
int mkp004_(const Run& R, bool START, bool SUM);
void mkp008_(RVec GRAD, int NDV, int ID, int UNIT, int IWRITE, int IPRINT, int& IERR);
// mkp008_ without clearing GRAD first; the ranges read are stored as pairs in
// RANGES (room for CAP pairs) and counted in NR, or NR = -1 when they were not
// ascending and disjoint or did not fit.
void mkpReadGradient(RVec GRAD, int NDV, int ID, int UNIT, int IWRITE, int& IERR, IVec RANGES,
                     int CAP, int& NR);

// ---- Printed output (MaxKepPrint.cpp) ----
void mkp500_(RVec V, int N, int IWRITE, int MODE, RVec SCAL);
void mkp501_(int CODE, RVec V, int N, int IWRITE, int MODE, RVec SCAL);
void mkp502_(const Run& R);
void mkp503_(const Run& R);
void mkp505_(const Run& R, int ITER, real OBJ, int NCNT);
void mkp006_(const Run& R);
void mkpBanner(const Run& R);
// "MAXIMUM CONSTRAINT VALUE ..." style line helpers.
void mkpPrintList(int IWRITE, IVec LIST, int N);

} // namespace mkp
} // namespace kep
