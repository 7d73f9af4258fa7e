// One-dimensional search of maxkep_ along S from the start point X0 inside
// [XDL, XDU] (scaled): brackets the minimum of PHI by expanding steps
// (factor 2.618034), then refines it with at most three polynomial-fit
// trials. A reverse-communication state machine: 0 idle or finished,
// 1 a bracketing trial is out, 2 a fitting trial is out. Also the two vector
// routines the engine's kep401_..kep404_ (KepPoly.h) do not cover.
#include <algorithm>
#include <cmath>
#include <limits>

#include "KepFormat.h"
#include "KepPoly.h"
#include "KepUnits.h"
#include "maxkep/MaxKepRun.h"

namespace kep {
namespace mkp {

namespace {

constexpr real kXMult = 2.618034_r;
// What a trial with a non-finite PHI is taken as: worse than every finite
// value, so that it is never the best point and the bracket closes below it.
constexpr real kWorse = std::numeric_limits<real>::infinity();

// Trial design XS = X0 + ALPHA*S, held inside the limits.
void mkp106_(const Run& R, real ALPHA) {
  for (int i = 1; i <= R.ndv; ++i) {
    real xs = R.X0(i) + ALPHA * R.S(i);
    const real lo = R.XDL(i) * R.SCAL(i), up = R.XDU(i) * R.SCAL(i);
    if (xs - lo <= 0.0_r) xs = lo;
    if (up - xs <= 0.0_r) xs = up;
    R.XS(i) = xs;
  }
}

bool inside(real a, real lo, real hi) { return a > lo && a < hi; }
bool awayFrom(real a, real p) { return std::abs(a - p) > 1.0e-6_r; }

// Puts the trial at ALPHA out; returns the new search state.
int evaluate(const Run& R, real& ALPHA, int state) {
  R.r(rs::Trial) = ALPHA;
  mkp106_(R, ALPHA);
  return state;
}

// One bracketing step (mkp108_). FIRST starts the bracket. Returns true while
// a trial is out.
bool mkp108_(const Run& R, bool FIRST, real& ALPHA, real PHI) {
  real &A1 = R.r(rs::A1), &A2 = R.r(rs::A2), &A3 = R.r(rs::A3), &A4 = R.r(rs::A4);
  real &F1 = R.r(rs::F1), &F2 = R.r(rs::F2), &F3 = R.r(rs::F3), &F4 = R.r(rs::F4);
  const real alpmax = R.r(rs::AlpMax);
  if (FIRST) {
    A1 = A2 = A3 = 0.0_r;
    F1 = F2 = F3 = R.r(rs::Phi0);
  } else {
    F4 = PHI;
    if (A4 >= 0.99999_r * alpmax || F4 >= F3) return false;
    ALPHA = A4 * kXMult;
    A1 = A2;
    A2 = A3;
    A3 = A4;
    F1 = F2;
    F2 = F3;
    F3 = F4;
  }
  ALPHA = std::min(ALPHA, alpmax);
  A4 = ALPHA;
  evaluate(R, ALPHA, 1);
  return true;
}

// One fitting step (mkp109_) with NFIT points known. Returns true while a
// trial is out.
bool mkp109_(const Run& R, real& ALPHA) {
  const real A1 = R.r(rs::A1), A2 = R.r(rs::A2), A3 = R.r(rs::A3), A4 = R.r(rs::A4);
  const real F1 = R.r(rs::F1), F2 = R.r(rs::F2), F3 = R.r(rs::F3), F4 = R.r(rs::F4);
  const real slope = R.r(rs::Slope0);
  const int nfit = R.i(si::NFit);
  real a0 = 0, a1 = 0, a2 = 0, a3 = 0;
  if (nfit == 2) {
    ALPHA = F4 > F1 + 2.0_r * std::abs(F1) ? 0.1_r * A4 : 0.5_r * A4;
    mkp101_(1, A1, F1, slope, A4, F4, 0.0_r, 0.0_r, a0, a1, a2);
    const real m = mkp103_(2, a0, a1, a2, 0.0_r);
    if (inside(m, A1, A4)) ALPHA = m;
    evaluate(R, ALPHA, 2);
    return true;
  }
  if (nfit == 3) {
    real m;
    if (slope < -0.01_r) {
      mkp102_(1, A1, F1, slope, A2, F2, A4, F4, 0.0_r, 0.0_r, a0, a1, a2, a3);
      m = mkp103_(3, a0, a1, a2, a3);
    } else {
      mkp101_(2, A1, F1, 0.0_r, A2, F2, A4, F4, a0, a1, a2);
      m = mkp103_(2, a0, a1, a2, 0.0_r);
    }
    ALPHA = (A4 + A2) / 2.0_r;
    if (F2 >= F1) ALPHA = F2 > F1 + 2.0_r * std::abs(F1) ? A1 + 0.1_r * (A2 - A1) : (A1 + A2) / 2.0_r;
    if (inside(m, A1, A4)) ALPHA = m;
    if (!(awayFrom(ALPHA, A1) && awayFrom(ALPHA, A2) && awayFrom(ALPHA, A4))) return false;
    evaluate(R, ALPHA, 2);
    return true;
  }
  if (nfit == 4) {
    mkp102_(2, A1, F1, 0.0_r, A2, F2, A3, F3, A4, F4, a0, a1, a2, a3);
    const real m = mkp103_(3, a0, a1, a2, a3);
    if (!inside(m, A1, A4) || !(awayFrom(m, A1) && awayFrom(m, A2) && awayFrom(m, A3) &&
                                awayFrom(m, A4)))
      return false;
    ALPHA = m;
    evaluate(R, ALPHA, 2);
    return true;
  }
  return false;
}

// The search logic (mkp107_); STATE as mkp100_.
void mkp107_(const Run& R, int& STATE, real& ALPHA, real ALPMAX, real& PHI, real SLOPE, int LEVEL) {
  int& count = R.i(si::NEval);
  int& nfit = R.i(si::NFit);
  real& bestAlpha = R.r(rs::BestAlpha);
  real& bestPhi = R.r(rs::BestPhi);
  real& bestObj = R.r(rs::BestObj);
  const int n = R.ndv;
  auto keepBest = [&](real alpha) {
    bestAlpha = alpha;
    bestPhi = PHI;
    bestObj = *R.obj;
    kep401_(n, R.XS, R.XBEST);
    // The constraint values of the best point go with it, so that the next
    // gradient of PHI is formed from the values of the design it is taken at.
    if (R.ncon > 0) kep401_(R.ncon, R.G, R.GBEST);
  };

  bool more = false;
  if (STATE > 0) {
    ++count;
    if (!std::isfinite(PHI)) PHI = kWorse;
    if (PHI <= bestPhi) keepBest(R.r(rs::Trial));
  }
  if (STATE == 0) {
    count = 1;
    keepBest(0.0_r);
    kep401_(n, R.XS, R.X0);
    R.r(rs::Phi0) = PHI;
    R.r(rs::Slope0) = SLOPE;
    R.r(rs::AlpMax) = ALPMAX;
    if (LEVEL > 1) {
      blank(R.iwrite);
      put(R.iwrite, sp(2) + "FIND BRACKETS ON MINIMUM");
    }
    more = mkp108_(R, true, ALPHA, PHI);
    STATE = 1;
  } else if (STATE == 1) {
    more = mkp108_(R, false, ALPHA, PHI);
    if (!more) {
      if (LEVEL > 1)
        put(R.iwrite, sp(2) + "BRACKETS, XL =" + fE(R.r(rs::A1), 13, 5) + "  XU =" +
                          fE(R.r(rs::A4), 13, 5));
      nfit = std::min(count, 4);
      if (nfit == 3) {
        R.r(rs::A2) = R.r(rs::A3);
        R.r(rs::F2) = R.r(rs::F3);
      }
      more = mkp109_(R, ALPHA);
      STATE = 2;
    }
  } else {
    // A fitting value arrived: it becomes the next fit point.
    if (nfit == 2) {
      R.r(rs::A2) = R.r(rs::Trial);
      R.r(rs::F2) = PHI;
      nfit = 3;
      more = mkp109_(R, ALPHA);
    } else if (nfit == 3) {
      R.r(rs::A3) = R.r(rs::Trial);
      R.r(rs::F3) = PHI;
      nfit = 4;
      more = mkp109_(R, ALPHA);
    }
  }
  if (more) return;
  // End: the best point found.
  ALPHA = bestAlpha;
  PHI = bestPhi;
  *R.obj = bestObj;
  kep401_(n, R.XBEST, R.XS);
  if (R.ncon > 0) kep401_(R.ncon, R.GBEST, R.G);
  STATE = 0;
}

} // namespace

void mkp100_(const Run& R, int& STATE, real& ALPHA, real ALPMAX, real& PHI, real SLOPE, int LEVEL) {
  const int iw = R.iwrite;
  const bool print = LEVEL > 1;
  if (print && STATE == 0) {
    blank(iw, 2);
    put(iw, sp(2) + "* * * * * BEGIN ONE-DIMENSIONAL SEARCH * * * * *");
    blank(iw);
    put(iw, sp(2) + "ALPHA =" + fE(0.0_r, 13, 5) + "  ALPMAX =" + fE(ALPMAX, 13, 5));
    put(iw, sp(2) + "OBJ =" + fE(R.callerSign(PHI), 13, 5));
    mkp501_(1, R.XS, R.ndv, iw, 1, R.SCAL);
  } else if (print && STATE == 1) {
    put(iw, sp(2) + "OBJ =" + fE(R.callerSign(PHI), 13, 5));
  }
  mkp107_(R, STATE, ALPHA, ALPMAX, PHI, SLOPE, LEVEL);
  if (print) {
    blank(iw);
    put(iw, sp(2) + "ALPHA =" + fE(ALPHA, 13, 5));
    mkp501_(1, R.XS, R.ndv, iw, 1, R.SCAL);
    if (STATE == 0) {
      blank(iw);
      put(iw, sp(2) + "--- RESULTS OF ONE-DIMENSIONAL SEARCH");
      put(iw, sp(2) + "OBJ =" + fE(R.callerSign(PHI), 13, 5));
      put(iw, sp(2) + "* * * * * END OF ONE-DIMENSIONAL SEARCH * * * * *");
    }
  }
  R.i(si::SState) = STATE;
}

void mkp101_(int NCASE, real X1, real F1, real D1, real X2, real F2, real X3, real F3, real& A0,
             real& A1, real& A2) {
  kep103_(NCASE == 1 ? 1 : 2, X1, F1, D1, X2, F2, X3, F3, A0, A1, A2);
}

void mkp102_(int NCASE, real X1, real F1, real D1, real X2, real F2, real X3, real F3, real X4,
             real F4, real& A0, real& A1, real& A2, real& A3) {
  kep104_(NCASE == 1 ? 1 : 2, X1, F1, D1, X2, F2, X3, F3, X4, F4, A0, A1, A2, A3);
}

real mkp103_(int NORD, real A0, real A1, real A2, real A3) {
  (void)A0; // the place of the minimum does not depend on the constant term
  if (NORD < 3) A3 = 0.0_r;
  const real s = std::max({std::abs(A1), std::abs(A2), std::abs(A3)});
  if (!(s > 0.0_r) || !std::isfinite(s)) return -1.0e20_r;
  const real a1 = A1 / s, a2 = A2 / s, a3 = A3 / s;
  if (NORD >= 3 && std::abs(a3) >= 1.0e-5_r) {
    real d = a2 * a2 - 3.0_r * a1 * a3;
    if (d < -1.0e-6_r) return -1.0e20_r;
    d = std::max(d, 1.0e-10_r);
    return (-a2 + std::sqrt(d)) / (3.0_r * a3);
  }
  if (std::abs(a2) < 1.0e-6_r || a2 <= 0.0_r) return -1.0e20_r;
  return -a1 / (2.0_r * a2);
}

void mkp104_(int N, RVec C, real x, real& P) {
  P = C(1);
  real pw = 1.0_r;
  for (int k = 1; k <= N; ++k) {
    if (x != 0.0_r && pw != 0.0_r &&
        std::log10(std::abs(x)) + std::log10(std::abs(pw)) > 30.0_r)
      break;
    pw *= x;
    P += C(k + 1) * pw;
  }
}

void mkp404_(int N, IVec A, IVec B) {
  for (int i = 1; i <= N; ++i) B(i) = A(i);
}

void mkp405_(int N, RVec X, real ALPHA, RVec S, RVec Y) {
  for (int i = 1; i <= N; ++i) Y(i) = X(i) + ALPHA * S(i);
}

} // namespace mkp
} // namespace kep
