// The entry kep_: first-call set-up, the calling protocol shared by every
// method (evaluations, gradients from the caller or by finite differences,
// scaling, maximization by sign change) and the end-of-run report.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Kep.h"
#include "KepActiveSet.h"
#include "KepDispatch.h"
#include "KepFiniteDiff.h"
#include "KepFormat.h"
#include "KepLayout.h"
#include "KepPoly.h"
#include "KepPrint.h"
#include "KepUnits.h"

namespace kep {

namespace {

// Entry phase (saved integer slot 3).
enum Phase : int { kStarted = 1, kMethodEval = 2, kGradients = 3, kFdEval = 4 };

// The entry's own state between calls: saved integers 1..9 and saved reals
// 1, 3, 4 (finite differences).
struct EntryState {
  int funCalls = 0, gradCalls = 0, phase = 0, nac = 0, fdState = 0, ngt = 0, scaleCount = 0,
      nvc = 0, fdIndex = 0;
  real fdObj0 = 0, fdXSave = 0, fdDx = 0;

  void load(RVec WK, IVec IWK, const KepLayout& P) {
    int* v[9] = {&funCalls, &gradCalls, &phase, &nac, &fdState, &ngt, &scaleCount, &nvc, &fdIndex};
    for (int s = 0; s < 9; ++s) *v[s] = savedInt(IWK, P, s + 1);
    fdObj0 = savedReal(WK, P, rslot::FdObj0);
    fdXSave = savedReal(WK, P, rslot::FdXSave);
    fdDx = savedReal(WK, P, rslot::FdDx);
  }
  void save(RVec WK, IVec IWK, const KepLayout& P) const {
    const int v[9] = {funCalls, gradCalls, phase, nac, fdState, ngt, scaleCount, nvc, fdIndex};
    for (int s = 0; s < 9; ++s) savedInt(IWK, P, s + 1) = v[s];
    savedReal(WK, P, rslot::FdObj0) = fdObj0;
    savedReal(WK, P, rslot::FdXSave) = fdXSave;
    savedReal(WK, P, rslot::FdDx) = fdDx;
  }
};

struct StorageSizes {
  int wkmin = 0, wkdes = 0, wkmax = 0, niwk = 0, status = 0;
};

void line(int iw, const std::string& s) { put(iw, sp(2) + s); }

void printDisaster(int iw) {
  blank(iw);
  put(iw, sp(6) + "<<DISASTER ERROR>>");
  put(iw, sp(4) + "OPTIMIZATION TERMINATED");
}

void printTooSmall(int iw, int nrwk, int wkNeed, int wkDesired, int nriwk, int iwkNeed) {
  blank(iw);
  line(iw, "DIMENSIONED SIZE OF WK OR IWK IS TOO SMALL");
  blank(iw);
  line(iw, "ARRAY   DIMENSIONED  MINIMUM   DESIRED");
  put(iw, sp(4) + "  WK" + fI(nrwk, 10) + fI(wkNeed, 10) + fI(wkDesired, 10));
  put(iw, sp(4) + " IWK" + fI(nriwk, 10) + fI(iwkNeed, 10) + fI(iwkNeed, 10));
  printDisaster(iw);
}

void printHeading(int iw, int METHOD, int NDV, int NCON, int IPRINT, int IGRAD, int MINMAX) {
  static const char* const banner[5] = {
      "K    K   EEEEEE   PPPPP ",
      "K   K    E        P    P",
      "KKKK     EEEEE    PPPPP ",
      "K   K    E        P     ",
      "K    K   EEEEEE   P     "};
  blank(iw, 7);
  for (const char* b : banner) put(iw, sp(18) + b);
  blank(iw);
  put(iw, sp(21) + "GRADIENT OPTIMIZER ENGINE");
  blank(iw);
  put(iw, sp(27) + "VERSION 5.7");
  blank(iw, 5);
  line(iw, "CONTROL PARAMETERS");
  blank(iw);
  line(iw, "OPTIMIZATION METHOD,                METHOD =" + fI(METHOD, 8));
  line(iw, "NUMBER OF DECISION VARIABLES,          NDV =" + fI(NDV, 8));
  line(iw, "NUMBER OF CONSTRAINTS,                NCON =" + fI(NCON, 8));
  line(iw, "PRINT CONTROL PARAMETER,            IPRINT =" + fI(IPRINT, 8));
  line(iw, "GRADIENT PARAMETER,                  IGRAD =" + fI(IGRAD, 8));
  if (IGRAD > 0)
    line(iw, "  GRADIENTS ARE SUPPLIED BY THE USER");
  else if (IGRAD == 0)
    line(iw, "  FORWARD DIFFERENCE GRADIENTS ARE CALCULATED BY KEP");
  else
    line(iw, "  CENTRAL DIFFERENCE GRADIENTS ARE CALCULATED BY KEP");
  line(iw, MINMAX > 0 ? "THE OBJECTIVE FUNCTION WILL BE MAXIMIZED"
                      : "THE OBJECTIVE FUNCTION WILL BE MINIMIZED");
}

// Out-of-range METHOD values are corrected only together with their caution.
void correctMethod(int iw, int& METHOD, int NCON) {
  auto caution = [&](const std::string& why, int use) {
    blank(iw);
    line(iw, "* * CAUTION: METHOD =" + fI(METHOD, 2) + why);
    line(iw, "             METHOD = " + std::to_string(use) + " WILL BE USED");
    METHOD = use;
  };
  if (METHOD < 0) caution(" IS LESS THAN 0", 1);
  if (METHOD > 3 && NCON > 0) caution(" IS GREATER THAN 3", 3);
  if (METHOD > 2 && NCON <= 0) caution(" IS GREATER THAN 2, AND NCON = 0", 2);
}

struct RealDefault {
  int slot;
  real value;
};

// First-call set-up of the parameters and the storage sizing. Returns the
// sizing; a status other than 0 leaves the IPRM defaults unset.
StorageSizes kep001_(int& IPRINT, int METHOD, int NDV, int NCON, RVec XL, RVec XU, RVec RPRM,
                     IVec IPRM, int NRWK, int NRIWK, int iw) {
  if (IPRINT > 7) IPRINT = 7;
  if (IPRINT > 5 && (IPRM(10) > 0 || METHOD < 2 || NCON <= 0)) {
    IPRM(11) = 1;
    IPRM(12) = IPRINT - 5;
  }
  // Slots 3, 6, 8 and 12 take their defaults at the first evaluation.
  static const RealDefault defaults[] = {
      {1, -0.03_r}, {2, 0.003_r},  {4, 0.001_r}, {5, 0.1_r},   {7, 0.01_r},  {9, 0.001_r},
      {10, 0.0001_r}, {11, 0.4_r}, {13, 0.001_r}, {14, 0.0_r}, {15, 0.0_r}, {16, 0.0_r},
      {17, 0.0_r},  {18, 0.0_r},  {19, 0.0_r},   {20, 0.0_r}};
  for (const RealDefault& d : defaults)
    if (std::abs(RPRM(d.slot)) < 1.0e-20_w) RPRM(d.slot) = d.value;
  if (RPRM(2) < 1.0e-6_w) RPRM(2) = 1.0e-6_r;

  StorageSizes z;
  int nstore = 0, ngmax = IPRM(6);
  const int maxint = IPRM(14) > 0 ? IPRM(14) : kDefaultMaxInt;
  kep510_(NDV, NCON, METHOD, NRWK, z.wkmin, z.wkdes, z.wkmax, z.niwk, nstore, ngmax, XL, XU, maxint,
          z.status);
  if (z.status == 0 && (NRWK < z.wkmin || NRIWK < z.niwk)) z.status = -1;
  if (z.status != 0) return z;

  if ((NRWK < z.wkdes || NRIWK < z.niwk) && IPRINT >= 1) {
    blank(iw, 2);
    line(iw, "* * * DESIRED STORAGE EXCEEDS USER INPUT VALUE FOR NRWK OR NRIWK");
    blank(iw);
    line(iw, "STORAGE     INPUT   DESIRED   MINIMUM");
    put(iw, sp(3) + "NRWK " + fI(NRWK, 10) + fI(z.wkdes, 10) + fI(z.wkmin, 10));
    put(iw, sp(3) + "NRIWK" + fI(NRIWK, 10) + fI(z.niwk, 10) + fI(z.niwk, 10));
    blank(iw);
    line(iw, "WILL ATTEMPT TO OPTIMIZE WITH AVAILABLE STORAGE");
  }

  const int idefaults[16] = {0,      0, NDV, 100, 2, 6,  ngmax, 0, 50, 2, 0,
                             0, 0, 0, kDefaultMaxInt, nstore};
  for (int k = 1; k <= 15; ++k)
    if (IPRM(k) == 0) IPRM(k) = idefaults[k];
  if (METHOD == 3 && IPRM(2) > 0) IPRM(2) = 1000;
  return z;
}

// Bounds check of the first call: true when some XL(i) exceeds XU(i).
bool boundsCrossed(int iw, int NDV, RVec XL, RVec XU) {
  bool crossed = false;
  for (int i = 1; i <= NDV; ++i) {
    if (!(XL(i) - XU(i) > 1.0e-6_r)) continue;
    crossed = true;
    blank(iw, 2);
    line(iw, "XL(I) IS GREATER THAN XU(I) FOR I =" + fI(i, 5));
    blank(iw);
    line(iw, "XL(I) =" + fG(XL(i), 11, 4) + "  XU(I) =" + fG(XU(i), 11, 4) + "  I =" + fI(i, 5));
  }
  if (crossed) {
    blank(iw);
    line(iw, "* * DISASTER ERROR - OPTIMIZATION TERMINATED * *");
  }
  return crossed;
}

// The first input array that holds a NaN or an infinity, or nullptr.
const char* nonFiniteInput(int NDV, RVec X, RVec XL, RVec XU, RVec RPRM) {
  if (!allFinite(NDV, X)) return "X";
  if (!allFinite(NDV, XL)) return "XL";
  if (!allFinite(NDV, XU)) return "XU";
  if (!allFinite(20, RPRM)) return "RPRM";
  return nullptr;
}

void bringIntoBounds(int iw, int NDV, RVec X, RVec XL, RVec XU) {
  for (int i = 1; i <= NDV; ++i) {
    putOntoBound(iw, i, X, X(i) - XL(i), XL(i), "LESS THAN ITS LOWER", "XL");
    putOntoBound(iw, i, X, XU(i) - X(i), XU(i), "GREATER THAN ITS UPPER", "XU");
  }
}

class Entry {
public:
  Entry(int& INFO, int& METHOD, int& IPRINT, int NDV, int NCON, RVec X, RVec XL, RVec XU,
        real& OBJ, int MINMAX, RVec G, RVec RPRM, IVec IPRM, RVec WK, int NRWK, IVec IWK,
        int NRIWK)
      : INFO(INFO), METHOD(METHOD), IPRINT(IPRINT), NDV(NDV), NCON(NCON), X(X), XL(XL), XU(XU),
        OBJ(OBJ), MINMAX(MINMAX), G(G), RPRM(RPRM), IPRM(IPRM), WK(WK), NRWK(NRWK), IWK(IWK),
        NRIWK(NRIWK) {}

  void call() {
    IPRM(19) = -1;
    if (INFO <= 0)
      firstCall();
    else
      laterCall();
  }

private:
  void firstCall() {
    iw = IPRM(5) < 1 ? kStdoutUnit : IPRM(5);
    if (IPRINT > 0) {
      printHeading(iw, METHOD, NDV, NCON, IPRINT, IPRM(1), MINMAX);
      correctMethod(iw, METHOD, NCON);
    }
    OBJ = 0.0_r;
    for (int k = 1; k <= NRWK; ++k) WK(k) = 0.0_r;
    for (int k = 1; k <= NRIWK; ++k) IWK(k) = 0;

    const StorageSizes z = kep001_(IPRINT, METHOD, NDV, NCON, XL, XU, RPRM, IPRM, NRWK, NRIWK, iw);
    if (z.status != 0) {
      INFO = 0;
      IPRM(18) = 1;
      if (z.status == -1) {
        printTooSmall(iw, NRWK, z.wkmin, z.wkdes, NRIWK, z.niwk);
      } else {
        blank(iw);
        line(iw, "STORAGE REQUIREMENTS EXCEED MAXIMUM INTEGER SIZE");
        line(iw, "NOT POSSIBLE TO OPTIMIZE");
        line(iw, "OPTIMIZATION TERMINATED");
        printDisaster(iw);
      }
      return;
    }

    // The layout is checked against both arrays before anything is written
    // into them (a caller's NSTORE or NGMAX may exceed what the sizing allowed).
    const int ngmax = IPRM(6);
    kep002_(P, NDV, NCON, NCON > 0 ? IPRM(15) : 0, ngmax, METHOD);
    if (NRWK < P(30) || NRIWK < P(40)) {
      printTooSmall(iw, NRWK, P(30), z.wkdes, NRIWK, P(40));
      INFO = 0;
      IPRM(18) = 1;
      return;
    }
    IWK(NRIWK) = P(34);
    savedInt(IWK, P, islot::LayoutNgmax) = ngmax;

    kep401_(NDV, X, WK.from(P(19)));
    for (int i = 1; i <= NDV; ++i) WK(P(20) + i - 1) = 1.0_r;

    if (const char* what = nonFiniteInput(NDV, X, XL, XU, RPRM)) {
      printNonFinite(iw, what);
      INFO = 0;
      IPRM(18) = kStatusNonFinite;
      return;
    }
    if (boundsCrossed(iw, NDV, XL, XU)) {
      INFO = 0;
      IPRM(18) = 2;
      return;
    }
    bringIntoBounds(iw, NDV, X, XL, XU);

    es.scaleCount = 0;
    es.funCalls = 1;
    es.phase = kStarted;
    INFO = 1;
    save(false);
  }

  void laterCall() {
    iw = IPRM(5);
    if (!loadLayout(P, IWK, NRIWK, NRWK, NDV, NCON, METHOD)) return refuseUnstarted();
    es.load(WK, IWK, P);
    igrad = IPRM(1);
    iscal = IPRM(2);
    if (es.phase < kStarted || es.phase > kFdEval) return refuseUnstarted();
    if (MINMAX > 0) OBJ = -OBJ;

    switch (es.phase) {
    case kStarted: return firstEvaluation();
    case kMethodEval: return trialEvaluated();
    case kFdEval: return finiteDifference();
    case kGradients: return gradientsArrived();
    default: return refuseUnstarted();
    }
  }

  // A later call on arrays that hold no run of these arguments (never
  // started, or overwritten): end with the storage message rather than read
  // or write outside the arrays.
  void refuseUnstarted() {
    if (iw < 1) iw = kStdoutUnit;
    StorageSizes z;
    int nstore = 0, ngmax = IPRM(6);
    kep510_(NDV, NCON, METHOD, 0, z.wkmin, z.wkdes, z.wkmax, z.niwk, nstore, ngmax, XL, XU,
            IPRM(14) > 0 ? IPRM(14) : kDefaultMaxInt, z.status);
    printTooSmall(iw, NRWK, z.wkmin, z.wkdes, NRIWK, z.niwk);
    INFO = 0;
    IPRM(18) = 1;
  }

  void firstEvaluation() {
    // The start design is the base of everything after it: nothing can be
    // compared with a non-finite value there.
    if (!std::isfinite(OBJ)) return endNonFinite("OBJ");
    if (!allFinite(NCON, G)) return endNonFinite("G");
    const real absObj = std::abs(OBJ);
    if (std::abs(RPRM(3)) < 1.0e-20_w) RPRM(3) = std::max(1.0e-4_r * absObj, 1.0e-10_r);
    if (std::abs(RPRM(12)) < 1.0e-20_w) RPRM(12) = std::max(1.0e-4_r * absObj, 1.0e-10_r);
    if (std::abs(RPRM(8)) < 1.0e-20_w) {
      real xmax = 0.0_r;
      for (int i = 1; i <= NDV; ++i) xmax = std::max(xmax, std::abs(X(i)));
      RPRM(8) = 0.2_r * xmax;
    }
    if (std::abs(RPRM(6)) < 1.0e-20_w) RPRM(6) = std::max(0.2_r * absObj, 0.2_r);

    if (IPRINT >= 2) {
      StorageSizes z;
      int nstore = 0, ngmax = IPRM(6);
      kep510_(NDV, NCON, METHOD, NRWK, z.wkmin, z.wkdes, z.wkmax, z.niwk, nstore, ngmax, XL, XU,
              IPRM(14) > 0 ? IPRM(14) : kDefaultMaxInt, z.status);
      kep503_(RPRM, IPRM, NRWK, NRIWK, P, z.wkmin, z.wkdes, z.wkmax);
    }
    RVec scale = WK.from(P(20));
    if (IPRINT > 0) {
      blank(iw, 2);
      line(iw, "-- INITIAL VARIABLES AND BOUNDS");
      kep502_(5, XL, NDV, iw, 1, scale);
      kep502_(1, X, NDV, iw, 1, scale);
      kep502_(6, XU, NDV, iw, 1, scale);
      blank(iw, 2);
      line(iw, "-- INITIAL FUNCTION VALUES");
      blank(iw);
      line(iw, "OBJ =" + fG(MINMAX > 0 ? -OBJ : OBJ, 13, 5));
      if (NCON > 0) kep502_(4, G, NCON, iw, 0, scale);
    }
    if (NCON > 0) {
      real m = 0.0_r;
      for (int j = 1; j <= NCON; ++j) m = std::max(m, std::abs(G(j)));
      if (m > 10.0_r && IPRINT > 3) {
        blank(iw, 2);
        line(iw, "***** WARNING - ONE OR MORE CONSTRAINT VALUES EXCEEDS 10.0 IN MAGNITUDE.");
        put(iw, sp(4) + "MAXIMUM MAGNITUDE =" + fG(m, 12, 5));
        put(iw, sp(4) + "IT IS SUGGESTED TO DIVIDE ALL G VALUES WITH AN ABSOLUTE VALUE");
        put(iw, sp(4) + "GREATER THAN 1.0 BY A CONSTANT OF THAT ORDER OF MAGNITUDE.");
        put(iw, sp(4) + "E.G. IF ABS(G(1)) = 70.3, DIVIDE G(1) BY 10.0 OR 100.0");
        put(iw, sp(4) + "THIS SHOULD IMPROVE EFFICIENCY AND RELIABILITY OF THE OPTIMIZATION.");
      }
    }
    INFO = 0;
    callMethod();
  }

  // Every evaluation a method asks for is a trial point. A non-finite
  // objective there is the method's to judge (worse than every finite
  // value). A non-finite constraint value is recorded and handed on as a
  // non-finite objective, so that the trial is never accepted; the run then
  // ends at the next design the method accepts, whose values are finite.
  void trialEvaluated() {
    if (!allFinite(NCON, G)) {
      savedInt(IWK, P, islot::NonFinite) = 1;
      OBJ = std::numeric_limits<real>::quiet_NaN();
    }
    callMethod();
  }

  // Ends the run with status 8 at the design X, OBJ and G now hold.
  void endNonFinite(const char* what) {
    printNonFinite(iw, what);
    IPRM(18) = kStatusNonFinite;
    endOfRun();
  }

  void finiteDifference() {
    kep003_(es.fdState, OBJ, NDV, X, XL, XU, es.ngt, IWK.from(P(31)), G, WK.from(P(10)),
            WK.from(P(1)), WK.from(P(2)), es.fdXSave, es.fdIndex, es.fdObj0, es.fdDx, igrad, RPRM);
    if (es.fdState == 1) {
      INFO = 1;
      es.phase = kFdEval;
      ++es.funCalls;
      return save(true);
    }
    INFO = 2;
    gradientsArrived();
  }

  void gradientsArrived() {
    RVec df = WK.from(P(1)), a = WK.from(P(2)), scale = WK.from(P(20));
    IVec list = IWK.from(P(31));
    if (NCON > 0) kep401_(NCON, WK.from(P(10)), G);
    // The gradients belong to the design the method accepted last: a run
    // that met a non-finite constraint value ends there, and so does one
    // whose gradients (the caller's or the finite differences) are not finite.
    if (savedInt(IWK, P, islot::NonFinite) != 0) return endNonFinite("G");
    if (!allFinite(NDV, df) || !allFinite(NDV * es.ngt, a)) return endNonFinite("THE GRADIENTS");
    if (MINMAX > 0 && igrad > 0)
      for (int i = 1; i <= NDV; ++i) df(i) = -df(i);
    ++es.scaleCount;
    if (es.scaleCount == 1 && iscal > 0) {
      kep004_(1, NDV, es.ngt, X, df, a, scale, IPRM(11), WK.from(P(22)), iw);
      kep202_(NDV, a, es.ngt, list, G, RPRM(1), RPRM(2), es.nac, es.nvc);
    }
    if (es.scaleCount > iscal) es.scaleCount = 0;
    if (iscal > 0) kep004_(3, NDV, es.ngt, X, df, a, scale, IPRM(11), WK.from(P(22)), iw);
    INFO = 2;
    callMethod();
  }

  void callMethod() {
    RVec scale = WK.from(P(20)), xs = WK.from(P(22)), df = WK.from(P(1)), a = WK.from(P(2));
    IVec list = IWK.from(P(31));
    if (iscal > 0) {
      kep004_(2, NDV, es.ngt, X, df, a, scale, IPRM(11), xs, iw);
      kep200_(INFO, NDV, NCON, IPRINT, OBJ, xs, XL, XU, G, RPRM, IPRM, P, WK, IWK, df, a, list,
              es.ngt, MINMAX, scale, es.scaleCount, es.nac, es.nvc, METHOD);
      kep004_(4, NDV, es.ngt, X, df, a, scale, IPRM(11), xs, iw);
    } else {
      kep200_(INFO, NDV, NCON, IPRINT, OBJ, X, XL, XU, G, RPRM, IPRM, P, WK, IWK, df, a, list,
              es.ngt, MINMAX, scale, es.scaleCount, es.nac, es.nvc, METHOD);
    }
    IPRM(20) = es.ngt;

    if (INFO == 1) {
      es.phase = kMethodEval;
      ++es.funCalls;
      return save(true);
    }
    if (INFO == 0) return endOfRun();

    if (NCON > 0) kep401_(NCON, G, WK.from(P(10)));
    es.phase = kGradients;
    if (igrad > 0) {
      ++es.gradCalls;
      INFO = 2;
      return save(true);
    }
    es.fdState = 0;
    kep003_(es.fdState, OBJ, NDV, X, XL, XU, es.ngt, list, G, WK.from(P(10)), df, a, es.fdXSave,
            es.fdIndex, es.fdObj0, es.fdDx, igrad, RPRM);
    INFO = 1;
    es.phase = kFdEval;
    ++es.funCalls;
    save(true);
  }

  void endOfRun() {
    if (savedInt(IWK, P, islot::NonFinite) != 0 && IPRM(18) != kStatusNonFinite) {
      printNonFinite(iw, "G");
      IPRM(18) = kStatusNonFinite;
    }
    if (METHOD <= 1 && NCON > 0) {
      // Spread the multipliers that the feasible-directions method left at
      // the end of the constraint-gradient block to the constraints' numbers.
      // They are first gathered into the work vector at P9 (NDV + NCON words,
      // free at the end of a run): with many constraints their place can lie
      // inside WK(1 ... NCON), which is cleared before they are spread.
      const int first = P(3) - IPRM(16);
      const int count = std::min(es.nac + es.nvc, NCON);
      RVec held = WK.from(P(9));
      for (int i = 1; i <= count; ++i) {
        const int from = first + i - 1;
        held(i) = (from >= 1 && from <= NRWK) ? WK(from) : 0.0_r;
      }
      for (int j = 1; j <= NCON; ++j) WK(j) = 0.0_r;
      for (int i = 1; i <= count; ++i) {
        const int j = IWK(i);
        if (j >= 1 && j <= NCON) WK(j) = held(i);
      }
    }
    if (IPRINT > 0) {
      kep504_(NDV, NCON, WK, X, XL, XU, G, OBJ, MINMAX, iw, IPRM(18));
      blank(iw);
      line(iw, "FUNCTION CALLS =" + fI(es.funCalls, 8));
      if (igrad > 0) {
        blank(iw);
        line(iw, "GRADIENT CALLS =" + fI(es.gradCalls, 8));
      }
    }
    INFO = 0;
    save(true);
  }

  void save(bool signTurned) {
    for (int k = 1; k <= kLayoutSize; ++k) IWK(P(34) + k - 1) = P(k);
    es.save(WK, IWK, P);
    if (signTurned && MINMAX > 0) OBJ = -OBJ;
  }

  int& INFO;
  int& METHOD;
  int& IPRINT;
  const int NDV, NCON;
  RVec X, XL, XU;
  real& OBJ;
  const int MINMAX;
  RVec G, RPRM;
  IVec IPRM;
  RVec WK;
  const int NRWK;
  IVec IWK;
  const int NRIWK;
  KepLayout P;
  EntryState es;
  int iw = kStdoutUnit, igrad = 0, iscal = 0;
};

} // namespace

} // namespace kep

using namespace kep;

extern "C" void kep_(int* INFO, int* METHOD, int* IPRINT, int* NDV, int* NCON, real* X, real* XL,
                     real* XU, real* OBJ, int* MINMAX, real* G, real* RPRM, int* IPRM, real* WK,
                     int* NRWK, int* IWK, int* NRIWK) {
  Entry(*INFO, *METHOD, *IPRINT, *NDV, *NCON, RVec(X), RVec(XL), RVec(XU), *OBJ, *MINMAX, RVec(G),
        RVec(RPRM), IVec(IPRM), RVec(WK), *NRWK, IVec(IWK), *NRIWK)
      .call();
}
