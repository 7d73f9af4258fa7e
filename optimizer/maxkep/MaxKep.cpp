// Entry of the large-scale penalty optimizer: first-call set-up (defaults,
// storage, layout, scaling, bounds), the phases of the reverse communication
// and the end of each cycle. The method itself is MaxKepPenalty.cpp, the
// discrete machinery MaxKepDiscrete.cpp, the gradient collection
// MaxKepGradFile.cpp.
#include "maxkep/MaxKep.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Kep.h"
#include "KepActiveSet.h"
#include "KepFormat.h"
#include "KepPoly.h"
#include "KepPrint.h"
#include "KepUnits.h"
#include "maxkep/MaxKepRun.h"

namespace kep {

namespace {
using i64 = long long;
}

void mkp507_(int NDV, int NCON, int& NG, int& NWK, int& NIWK, int& MAXINT) {
  if (MAXINT < 1) MAXINT = kDefaultMaxInt;
  NWK = NIWK = MAXINT;
  if (NDV < 1 || NCON < 0) return; // nothing can be laid out
  if (!(NDV < MAXINT - 81 && MAXINT / 12 >= NDV + 40)) return;
  const i64 n = NDV, m = NCON;
  i64 wk = 12 * n + 40;
  const i64 iwk = n + m + 2 * std::max(n, m) + 81;
  NIWK = iwk > MAXINT ? MAXINT : static_cast<int>(iwk);
  if (NCON == 0) {
    // Without constraints the layout has no entry-9 block and no gradient
    // blocks: 11*NDV + 40 words, which is what the run checks against.
    NG = 0;
    NWK = static_cast<int>(wk - n);
    return;
  }
  if ((MAXINT - wk) / 3 >= m) {
    wk += 3 * m;
    if ((MAXINT - wk) / n >= NG) {
      NWK = static_cast<int>(wk + n * std::max(NG, 0));
      return;
    }
  }
  NWK = MAXINT;
}

namespace mkp {

void mkp002_(KepLayout& P, int NDV, int NCON, int NG) {
  const i64 n = NDV, m = NCON, M = std::max(NDV, NCON);
  const i64 ng = NCON > 0 ? NG : 0;
  i64 q[kLayoutSize + 1] = {};
  q[1] = 1;
  q[2] = n + 1;
  q[3] = q[2] + n * ng;
  q[4] = q[3] + n;
  q[5] = q[4] + n;
  q[6] = q[5] + n;
  q[7] = q[6] + n;
  q[8] = q[7];
  q[9] = q[7] + n;
  q[10] = q[9] + (m > 0 ? n + m : 0);
  q[19] = q[10] + m;
  q[20] = q[19] + n;
  q[21] = q[20] + n;
  q[22] = q[21] + m;
  q[23] = q[22] + n;
  q[24] = q[23] + n;
  q[25] = q[24] + n;
  q[27] = q[25];
  q[28] = q[27] + kSaved;
  q[29] = q[28];
  q[30] = q[29] - 1;
  q[31] = 1;
  q[32] = m + 1;
  q[33] = q[32] + n;
  q[34] = q[33] + 2 * M;
  q[35] = q[34] + kSaved;
  q[36] = q[35] + kSaved;
  q[40] = q[36];
  setLayout(P, q);
}

bool mkpLoadLayout(KepLayout& P, IVec IWK, int NRIWK, int NRWK, int NDV, int NCON) {
  if (NRIWK < 1 || NDV < 1 || NCON < 0) return false;
  const i64 p34 = IWK(NRIWK);
  const i64 expect34 = 1 + static_cast<i64>(NCON) + NDV + 2 * static_cast<i64>(std::max(NDV, NCON));
  if (p34 != expect34 || p34 + kLayoutSize - 1 >= NRIWK) return false;
  KepLayout saved;
  for (int k = 1; k <= kLayoutSize; ++k) saved(k) = IWK(static_cast<int>(p34) + k - 1);
  const int span = saved(3) - saved(2);
  if (span < 0 || span % NDV != 0) return false;
  const int ng = span / NDV;
  mkp002_(P, NDV, NCON, ng);
  for (int k = 1; k <= kLayoutSize; ++k)
    if (P(k) != saved(k)) return false;
  if (P(30) > NRWK || P(40) > NRIWK) return false;
  const int p35 = P(35);
  return IWK(p35 + si::Mark) == kRunMark && IWK(p35 + si::LayoutNg) == ng;
}

void Run::bind() {
  DF = WK.from(P(1));
  GB = WK.from(P(2));
  XC = WK.from(P(3));
  DFK = WK.from(P(4));
  ACC = WK.from(P(5));
  S = WK.from(P(6));
  X0 = WK.from(P(7));
  GBEST = WK.from(P(9));
  GC = WK.from(P(10));
  XBEST = WK.from(P(19));
  SCAL = WK.from(P(20));
  PEN = WK.from(P(21));
  XS = WK.from(P(22));
  XDL = WK.from(P(23));
  XDU = WK.from(P(24));
  LIST = IWK.from(P(31));
  FLAG = IWK.from(P(32));
  SCR = IWK.from(P(33));
}

void mkp003_(const Run& R, int MODE) {
  const int n = R.ndv;
  switch (MODE) {
  case 1:
    for (int i = 1; i <= n; ++i)
      R.SCAL(i) = std::max(1.0_r / std::max(std::abs(R.X(i)), 1.0_r), 0.01_r);
    if (R.iprint >= 7) {
      blank(R.iwrite, 2);
      put(R.iwrite, sp(2) + "SCALING INFORMATION");
      blank(R.iwrite);
      put(R.iwrite, sp(2) + "DESIGN VARIABLE SCALE FACTORS");
      mkp500_(R.SCAL, n, R.iwrite, 0, R.SCAL);
    }
    break;
  case 2:
    for (int i = 1; i <= n; ++i) R.XS(i) = R.SCAL(i) * R.X(i);
    break;
  case 3:
    for (int i = 1; i <= n; ++i) {
      R.DF(i) /= R.SCAL(i);
      if (std::abs(R.DF(i)) < 1.0e-10_r) R.DF(i) = 0.0_r;
    }
    break;
  case 4:
    for (int i = 1; i <= n; ++i) R.X(i) = R.XS(i) / R.SCAL(i);
    break;
  default:
    break;
  }
}

namespace {

void printTooSmall(int iw, int nrwk, int needWk, int nriwk, int needIwk) {
  blank(iw);
  put(iw, sp(2) + "DIMENSIONED SIZE OF WK OR IWK IS TOO SMALL");
  blank(iw);
  put(iw, sp(2) + "ARRAY  DIMENSIONED  REQUIRED");
  put(iw, sp(2) + "  WK" + fI(nrwk, 12) + fI(needWk, 12));
  put(iw, sp(2) + " IWK" + fI(nriwk, 12) + fI(needIwk, 12));
  blank(iw);
  put(iw, sp(6) + "<<DISASTER ERROR>>");
  put(iw, sp(4) + "OPTIMIZATION TERMINATED");
}

// Defaults of the parameter slots and the storage check; returns NGMAX.
int mkp001_(Run& R, int* IPRINT) {
  if (*IPRINT > 7) *IPRINT = 7;
  R.iprint = *IPRINT;
  static const real kRealDefaults[10] = {0.0_r,  1.0_r,   5.0_r, 0.003_r, 0.0_r,
                                         0.001_r, 0.0_r, 0.001_r, 0.01_r, 5.0_r};
  for (int k = 1; k <= 9; ++k)
    if (std::abs(R.RPRM(k)) < 1.0e-20_r) R.RPRM(k) = kRealDefaults[k];
  if (R.RPRM(3) < 1.0e-6_r) R.RPRM(3) = 1.0e-6_r;

  const int ncon = R.ncon, ndv = R.ndv, iw = R.iwrite;
  int ng = ncon;
  if (R.IPRM(11) > 0) ng = 1;
  if (R.IPRM(1) > 0 && ncon > 0) ng = R.IPRM(1);
  int maxint = R.IPRM(9);
  int nwk = 0, niwk = 0;
  mkp507_(ndv, ncon, ng, nwk, niwk, maxint);
  // Fewer gradient blocks in memory are the only way to shrink WK, so the
  // adjustment is tried when WK (not IWK) is short and there are constraints.
  if (R.nrwk < nwk && ncon > 0 && ndv > 0) {
    if (R.iprint >= 1) {
      blank(iw, 2);
      put(iw, sp(2) + "* * * REQUIRED STORAGE EXCEEDS USER INPUT VALUE" + " FOR NRWK OR NRIWK");
      blank(iw);
      put(iw, sp(2) + "STORAGE       INPUT     DESIRED");
      put(iw, sp(2) + "NRWK   " + fI(R.nrwk, 10) + fI(nwk, 12) + " +");
      put(iw, sp(2) + "NRIWK  " + fI(R.nriwk, 10) + fI(niwk, 12));
      blank(iw);
      put(iw, sp(2) + "* * * NGMAX WILL BE ADJUSTED IF POSSIBLE");
      put(iw, sp(2) + "INPUT OR DEFAULT VALUE OF NGMAX = " + fI(ng, 10));
    }
    const i64 left = static_cast<i64>(R.nrwk) - 12 * static_cast<i64>(ndv) - 40 - 3 * static_cast<i64>(ncon);
    ng = static_cast<int>(std::max<i64>(left / ndv, 0));
    R.IPRM(1) = ng;
    mkp507_(ndv, ncon, ng, nwk, niwk, maxint);
    if (ng < 1) {
      if (R.iprint > 0) {
        blank(iw);
        put(iw, sp(2) + "* * * UNABLE TO ADJUST STORAGE ENOUGH TO TRY" + " OPTIMIZATION");
      }
    } else if (R.iprint >= 1) {
      blank(iw);
      put(iw, sp(2) + "* * * WILL TRY OPTIMIZATION WITH NGMAX =" + fI(ng, 10));
    }
  }
  static const int kIntDefaults[12] = {0, 0, 1, 50, 2, 100, 2, 6, 0, kDefaultMaxInt, 0, 0};
  if (R.IPRM(1) <= 0) R.IPRM(1) = ng;
  for (int k = 2; k <= 11; ++k)
    if (R.IPRM(k) == 0) R.IPRM(k) = kIntDefaults[k];
  return ng;
}

// Brings X inside its bounds; a correction larger than 1e-5 is reported.
void intoBounds(const Run& R) {
  const int iw = R.iwrite;
  for (int i = 1; i <= R.ndv; ++i) {
    putOntoBound(iw, i, R.X, R.X(i) - R.XL(i), R.XL(i), "LESS THAN ITS LOWER", "XL");
    // maxkep_'s upper-bound warning prints the variable number as [int 10],
    // wider than kep_'s; kept as its listing has it.
    putOntoBound(iw, i, R.X, R.XU(i) - R.X(i), R.XU(i), "GREATER THAN ITS UPPER", "XU", 10);
  }
}

bool boundsCrossed(const Run& R) {
  bool any = false;
  const int iw = R.iwrite;
  for (int i = 1; i <= R.ndv; ++i) {
    if (R.XL(i) - R.XU(i) > 1.0e-6_r) {
      any = true;
      blank(iw, 2);
      put(iw, sp(2) + "XL(I) IS GREATER THAN XU(I) FOR I =" + fI(i, 5));
      blank(iw);
      put(iw, sp(2) + "XL(I) =" + fG(R.XL(i), 11, 4) + "  XU(I) =" + fG(R.XU(i), 11, 4) + "  I =" +
                  fI(i, 5));
    }
  }
  if (any) {
    blank(iw);
    put(iw, sp(2) + "* * DISASTER ERROR - OPTIMIZATION TERMINATED * *");
  }
  return any;
}

void firstCall(Run& R, int* INFO, int* IPRINT) {
  if (R.iprint > 0) {
    mkpBanner(R);
    const int iw = R.iwrite;
    blank(iw, 5);
    put(iw, sp(2) + "CONTROL PARAMETERS");
    blank(iw);
    put(iw, sp(2) + "NUMBER OF DECISION VARIABLES,          NDV =" + fI(R.ndv, 10));
    put(iw, sp(2) + "NUMBER OF CONSTRAINTS,                NCON =" + fI(R.ncon, 10));
    put(iw, sp(2) + "PRINT CONTROL PARAMETER,            IPRINT =" + fI(R.iprint, 10));
    blank(iw);
    put(iw, sp(2) + (R.minmax > 0 ? "THE OBJECTIVE FUNCTION WILL BE MAXIMIZED"
                                  : "THE OBJECTIVE FUNCTION WILL BE MINIMIZED"));
  }
  for (int k = 1; k <= R.nrwk; ++k) R.WK(k) = 0.0_r;
  for (int k = 1; k <= R.nriwk; ++k) R.IWK(k) = 0;

  const int ng = mkp001_(R, IPRINT);
  R.iwrite = R.IPRM(7) <= 0 ? 6 : R.IPRM(7);
  // With constraints at least one gradient block is needed; a smaller NGMAX
  // cannot run and shows as the storage failure below.
  const int ngLayout = R.ncon > 0 ? std::max(ng, 1) : 0;
  mkp002_(R.P, R.ndv, R.ncon, ngLayout);
  if (R.ndv < 1 || R.ncon < 0 || R.nrwk < R.P(30) || R.nriwk < R.P(40)) {
    printTooSmall(R.iwrite, R.nrwk, R.P(30), R.nriwk, R.P(40));
    *INFO = 0;
    R.IPRM(18) = 1;
    return;
  }
  R.IWK(R.nriwk) = R.P(34);
  for (int k = 1; k <= kLayoutSize; ++k) R.IWK(R.P(34) + k - 1) = R.P(k);
  R.bind();
  R.i(si::LayoutNg) = ngLayout;
  R.r(rs::Rp) = R.RPRM(1);

  if (R.iscal() >= 0)
    mkp003_(R, 1);
  else
    for (int i = 1; i <= R.ndv; ++i) R.SCAL(i) = 1.0_r;

  if (const char* what = !allFinite(R.ndv, R.X)    ? "X"
                         : !allFinite(R.ndv, R.XL) ? "XL"
                         : !allFinite(R.ndv, R.XU) ? "XU"
                         : !allFinite(9, R.RPRM)   ? "RPRM"
                         : !mkpSetsFinite(R.ndv, R.IDSCRT, R.DSCRT) ? "DSCRT"
                                                                    : nullptr) {
    printNonFinite(R.iwrite, what);
    *INFO = 0;
    R.IPRM(18) = kStatusNonFinite;
    return;
  }
  if (boundsCrossed(R)) {
    *INFO = 0;
    R.IPRM(18) = 2;
    return;
  }
  intoBounds(R);
  for (int j = 1; j <= R.ncon; ++j) R.PEN(j) = 1.0_r;

  R.i(si::Mark) = kRunMark;
  R.i(si::Cycle) = 0;
  mkp005_(R);
  R.i(si::FunCalls) = 1;
  R.i(si::Phase) = 1;
  R.IPRM(20) = 0;
  *INFO = 1;
}

// End of a cycle: reports, then either the end of the run or the next
// discrete cycle. Returns the INFO for the caller.
void report(const Run& R) {
  if (R.iprint <= 0) return;
  const int iw = R.iwrite;
  mkp503_(R);
  blank(iw);
  put(iw, sp(2) + "FUNCTION CALLS =" + fI(R.i(si::FunCalls), 8));
  blank(iw);
  put(iw, sp(2) + "GRADIENT CALLS =" + fI(R.i(si::GradCalls), 8));
}

// The design whose values were all finite last: kept at every evaluation
// outside a search (a search keeps its own best point in the same place).
void keepLastFinite(const Run& R) {
  kep401_(R.ndv, R.XS, R.XBEST);
  R.r(rs::BestObj) = *R.obj;
  if (R.ncon > 0) kep401_(R.ncon, R.G, R.GBEST);
}

// Ends the run on a non-finite value (status 8), at the last design whose
// values were all finite when BACK (X, OBJ and G as they are otherwise).
// Returns the INFO for the caller.
int endNonFinite(const Run& R, const char* what, bool back) {
  if (back) {
    kep401_(R.ndv, R.XBEST, R.XS);
    mkp003_(R, 4);
    *R.obj = R.r(rs::BestObj);
    if (R.ncon > 0) kep401_(R.ncon, R.GBEST, R.G);
  }
  printNonFinite(R.iwrite, what);
  R.IPRM(18) = kStatusNonFinite;
  report(R);
  R.IPRM(19) = R.i(si::Iter);
  return 0;
}

// Gradients collected: a run that met a non-finite constraint value at a
// trial point ends at the design the gradients belong to (the one the
// method accepted), and so does one whose gradients are not finite. True
// when the run ended.
bool gradientsEndRun(const Run& R, bool sum) {
  if (R.i(si::NonFinite) != 0) return endNonFinite(R, "G", false) == 0;
  if (!allFinite(R.ndv, sum ? R.ACC : R.DF)) return endNonFinite(R, "THE GRADIENTS", false) == 0;
  return false;
}

int endCycle(const Run& R) {
  report(R);
  if (R.i(si::NonFinite) != 0 && R.IPRM(18) != kStatusNonFinite) {
    printNonFinite(R.iwrite, "G");
    R.IPRM(18) = kStatusNonFinite;
  }
  if (R.cycle() == 0) R.RPRM(1) = R.r(rs::Rp);
  if (R.ndiscr() <= R.cycle()) {
    R.IPRM(19) = R.i(si::Iter);
    return 0;
  }
  R.i(si::Cycle) += 1;
  mkp005_(R);
  R.i(si::FunCalls) += 1;
  R.i(si::Phase) = 1;
  R.IPRM(19) = R.cycle() == 1 ? -2 : -1;
  return 1;
}

// Runs the outer loop with what arrived and turns its answer into the
// caller's request. Returns the INFO for the caller.
int runOuter(const Run& R, int info) {
  for (;;) {
    mkp003_(R, 2);
    mkp300_(R, info);
    mkp003_(R, 4);
    if (info == 1) {
      R.i(si::FunCalls) += 1;
      R.i(si::Phase) = 2;
      return 1;
    }
    if (info == 0) return endCycle(R);
    // Gradients: of the discrete move (outer state 3) or of the pseudo-objective.
    const bool sum = R.i(si::Outer) == 3;
    R.i(si::GradCalls) += 1;
    R.i(si::Phase) = sum ? 4 : 3;
    const int c = mkp004_(R, true, sum);
    if (c == 2) return 2;
    if (c != 0) return -c;
    if (gradientsEndRun(R, sum)) return 0;
    if (!sum && R.iscal() >= 1) mkp003_(R, 3);
    info = 2;
  }
}

// Values arrived. At a trial point of a search a non-finite objective is the
// search's to judge; a non-finite constraint value is recorded and handed on
// as a non-finite objective, so that the trial is never accepted. Anywhere
// else the design is the base of what follows: a non-finite value there ends
// the run at the last finite design.
int valuesArrived(const Run& R) {
  const bool trial = R.i(si::Outer) == 1 && R.i(si::Sub) == 3;
  if (trial) {
    if (!allFinite(R.ncon, R.G)) {
      R.i(si::NonFinite) = 1;
      *R.obj = std::numeric_limits<real>::quiet_NaN();
    }
    return runOuter(R, 1);
  }
  if (!std::isfinite(*R.obj)) return endNonFinite(R, "OBJ", true);
  if (!allFinite(R.ncon, R.G)) return endNonFinite(R, "G", true);
  keepLastFinite(R);
  return runOuter(R, 1);
}

void step(int* INFO, int* IPRINT, int* NDV, int* NCON, real* X, real* XL, real* XU, real* OBJ,
          int* MINMAX, real* G, real* RPRM, int* IPRM, real* WK, int* NRWK, int* IWK, int* NRIWK,
          int* IDSCRT, real* DSCRT) {
  Run R;
  R.ndv = *NDV;
  R.ncon = *NCON;
  R.iprint = *IPRINT;
  R.minmax = *MINMAX;
  R.nrwk = *NRWK;
  R.nriwk = *NRIWK;
  R.obj = OBJ;
  R.X = RVec(X);
  R.XL = RVec(XL);
  R.XU = RVec(XU);
  R.G = RVec(G);
  R.RPRM = RVec(RPRM);
  R.IPRM = IVec(IPRM);
  R.WK = RVec(WK);
  R.IWK = IVec(IWK);
  R.IDSCRT = IVec(IDSCRT);
  R.DSCRT = RVec(DSCRT);

  R.IPRM(19) = -1;
  R.iwrite = R.IPRM(7) <= 0 ? 6 : R.IPRM(7);
  R.jwrite = R.IPRM(8);

  if (*INFO == 0) {
    firstCall(R, INFO, IPRINT);
    flushUnit(R.iwrite);
    return;
  }

  if (!mkpLoadLayout(R.P, R.IWK, R.nriwk, R.nrwk, R.ndv, R.ncon)) {
    // No run of this problem in these arrays (never started, overwritten, or
    // ended by a gradient-file error): refuse instead of using a bad layout.
    int ng = R.IPRM(1), nwk = 0, niwk = 0, maxint = R.IPRM(9);
    mkp507_(R.ndv, R.ncon, ng, nwk, niwk, maxint);
    printTooSmall(R.iwrite, R.nrwk, nwk, R.nriwk, niwk);
    *INFO = 0;
    R.IPRM(18) = 1;
    flushUnit(R.iwrite);
    return;
  }
  R.bind();
  if (R.minmax > 0) *OBJ = -*OBJ;

  const int iterBefore = R.i(si::Iter);
  const int cycleBefore = R.cycle();
  const int phase = R.i(si::Phase);
  int out = 0;
  switch (phase) {
  case 1:
    // The start of a cycle: nothing can be compared with a non-finite value.
    // A later cycle ends at the final design of the cycle before it.
    if (!std::isfinite(*OBJ) || !allFinite(R.ncon, R.G)) {
      out = endNonFinite(R, std::isfinite(*OBJ) ? "G" : "OBJ", R.cycle() > 0);
      break;
    }
    for (int k : {4, 6})
      if (std::abs(R.RPRM(k)) < 1.0e-20_r)
        R.RPRM(k) = std::max(1.0e-4_r * std::abs(*OBJ), 1.0e-10_r);
    mkp006_(R);
    mkp003_(R, 2);
    keepLastFinite(R);
    R.i(si::Outer) = 0;
    out = runOuter(R, 0);
    break;
  case 2:
    mkp003_(R, 2);
    out = valuesArrived(R);
    break;
  case 3:
  case 4: {
    const int c = mkp004_(R, false, phase == 4);
    if (c == 2) {
      out = 2;
    } else if (c != 0) {
      out = -c;
    } else if (gradientsEndRun(R, phase == 4)) {
      out = 0;
    } else {
      if (phase == 3 && R.iscal() >= 1) mkp003_(R, 3);
      out = runOuter(R, 2);
    }
    break;
  }
  default:
    out = -1;
    break;
  }

  if (out < 0) {
    // A gradient-file error (or a damaged phase word): the run ends at once
    // and cannot be resumed.
    R.IPRM(18) = out == -1 ? 1 : -out;
    R.i(si::Mark) = 0;
    *INFO = 0;
  } else {
    *INFO = out;
    const bool signalled = out == 0 || R.IPRM(19) == -2;
    if (!signalled && R.cycle() == cycleBefore && R.i(si::Iter) == iterBefore + 1 &&
        !(phase == 1 && R.cycle() > 0))
      R.IPRM(19) = R.i(si::Iter) - 1;
  }
  R.IPRM(20) = R.i(si::NGT);
  if (R.minmax > 0) *OBJ = -*OBJ;
  flushUnit(R.iwrite);
}

} // namespace
} // namespace mkp
} // namespace kep

extern "C" void maxkep_(int* INFO, int* IPRINT, int* NDV, int* NCON, kep::real* X, kep::real* XL,
                        kep::real* XU, kep::real* OBJ, int* MINMAX, kep::real* G, kep::real* RPRM,
                        int* IPRM, kep::real* WK, int* NRWK, int* IWK, int* NRIWK, int* IDSCRT,
                        kep::real* DSCRT) {
  kep::mkp::step(INFO, IPRINT, NDV, NCON, X, XL, XU, OBJ, MINMAX, G, RPRM, IPRM, WK, NRWK, IWK,
                 NRIWK, IDSCRT, DSCRT);
}
