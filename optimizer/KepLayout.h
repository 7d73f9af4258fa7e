// Layout of the caller's work arrays WK (reals) and IWK (integers).
//
// Everything a run remembers between two calls lives in WK and IWK. The
// layout table P(1..40) gives where each block starts: P1..P30 index WK,
// P31..P40 index IWK (all 1-based). A block ends just before the next
// block's start. With M = max(NDV, NCON), A = constraint-gradient block length
// (0 when NCON = 0), B = NGMAX, H = NDV*(NDV+1)/2, "MFD" = METHOD <= 1:
//
//   WK                                              length
//   P1  = 1            objective gradient DF        NDV
//   P2  = NDV+1        constraint gradients, then   A
//                      the method's matrices
//   P3  = P2+A         constrained methods' vector  M
//   P4, P5             method work vectors          NDV each
//   P6                 search direction S           NDV
//   P7                 start design of a search     NDV
//   P8                 packed BFGS matrix           H if NCON=0 and METHOD<2, else 0
//   P9                 method work vector           NDV+NCON
//   P10..P14           constraint vectors           NCON each
//   P15 = P16 = P17    (empty, empty)               0, 0
//   P17                method work vector           NDV
//   P18                sequential methods           NCON if METHOD>1, else 0
//   P19                first design / best design   NDV
//   P20                scale factors                NDV
//   P21 = P22          scaled design                NDV
//   P23..P25           sequential methods           NDV each if METHOD>1 and NCON>0
//   P26                their retained gradients     NDV*B   (same condition)
//   P27                50 saved reals (slots below)
//   P28                sequential methods' block    NCON (METHOD 2), H+NDV+2*NCON+M
//                                                    (METHOD 3, NCON>0), else 0
//   P29                first unused word
//   P30 = P29-1        WK words required (NRWK >= P30)
//
//   IWK
//   P31 = 1            retained constraint list     NCON
//   P32 = NCON+1       method vector (bound flags)  NDV
//   P33                method vector                NCON+1+2*NDV
//   P34                copy of this table           40
//   P35 = P34+40       30 saved integers (slots below)
//   P36                sequential methods           B if METHOD>1 and NCON>0, else 0
//   P37                linear programming           NDV if METHOD=2 and NCON>0, else 0
//   P38                first unused word; P39 = 0; P40 = P38 (NRIWK >= P40)
//
// Invariants: P34 = 3*NDV + 2*NCON + 2 always, and IWK(NRIWK) = P34, so the
// table is found again from the last word of IWK. The sizing kep510_ and the
// layout agree: P30 = sizing base + A, and P40 = the sizing's NIWK.
#pragma once

#include "KepReal.h"

namespace kep {

constexpr int kLayoutSize = 40;
constexpr int kSavedReals = 50;
constexpr int kSavedInts = 30;
constexpr int kDefaultMaxInt = 2000000000;

// The layout table P(1..40); entry 0 unused so that P(k) reads as written.
struct KepLayout {
  int p[kLayoutSize + 1] = {};
  int operator()(int k) const { return p[k]; }
  int& operator()(int k) { return p[k]; }
  IVec table() { return IVec(p + 1); }
};

// Fills P from the offsets Q(1..kLayoutSize) computed in 64 bits (Q[0]
// unused), each capped at INT_MAX: a layout that long fails every storage
// check instead of wrapping. kep002_ and maxkep_'s layout both end here.
void setLayout(KepLayout& P, const long long* Q);

// Saved reals WK(P27 + s - 1) and saved integers IWK(P35 + s - 1), by slot s.
// Reals: 1, 3, 4 the entry's finite differences; 5..24 the one-dimensional
// search; 25..41 the method dispatch and the methods.
// Integers: 1..9 the entry; 10..14 the search; 15..23, 26..28 the methods;
// 24 the NGMAX used for the layout; 25 scratch of the sequential methods;
// 29 the entry's record of a non-finite constraint value at a trial point
// (the run ends at the next design the method accepts).
namespace rslot {
enum : int { FdObj0 = 1, FdXSave = 3, FdDx = 4, SearchFirst = 5, SearchLast = 24,
             MethodFirst = 25, MethodLast = 41 };
}
namespace islot {
enum : int { FunCalls = 1, GradCalls = 2, Phase = 3, NAC = 4, FdState = 5, NGT = 6,
             ScaleCount = 7, NVC = 8, FdIndex = 9, SearchFirst = 10, SearchLast = 14,
             MethodFirst = 15, LayoutNgmax = 24, SeqOrder = 25, MethodLast = 28,
             NonFinite = 29 };
}

inline real& savedReal(RVec WK, const KepLayout& P, int s) { return WK(P(27) + s - 1); }
inline int& savedInt(IVec IWK, const KepLayout& P, int s) { return IWK(P(35) + s - 1); }

// The layout table from NDV, NCON, the constraint-gradient block length
// NSTORE, NGMAX and METHOD. Checks nothing.
void kep002_(KepLayout& P, int NDV, int NCON, int NSTORE, int NGMAX, int METHOD);

// Storage sizing. NRWK <= 0 only computes the sizes; NGMAX <= 0 asks for the
// default. STATUS: 0 fits, 1 a length would exceed MAXINT (or NDV < 1 or
// NCON < 0: nothing can be laid out), -1 NRWK is below the minimum.
void kep510_(int NDV, int NCON, int METHOD, int NRWK, int& WKMIN, int& WKDES, int& WKMAX,
             int& NIWK, int& NSTORE, int& NGMAX, RVec XL, RVec XU, int MAXINT, int& STATUS);

// Reads the layout table saved in IWK back and checks that it is the table a
// run of this problem laid out and that it lies inside both arrays. False when
// IWK holds no run of these arguments (never started, or overwritten).
bool loadLayout(KepLayout& P, IVec IWK, int NRIWK, int NRWK, int NDV, int NCON, int METHOD);

} // namespace kep
