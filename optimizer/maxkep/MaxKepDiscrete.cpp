// Discrete variables of maxkep_: admissible values, the window [XDL, XDU] of
// each variable in a cycle, rounding at the end of a minimization and the
// greedy move that restores feasibility after rounding.
//
// IDSCRT(I) = 0 continuous, < 0 integer, k > 0 a set in DSCRT from index k:
// IDSCRT(NDV+I) = m >= 1 the ascending list DSCRT(k..m) (a list of one member
// when m <= k), m <= 0 the progression DSCRT(k) (min), DSCRT(k+1) (max),
// DSCRT(k+2) (increment). Whole numbers are taken with floor, so negative
// bounds and values have admissible neighbours too.
#include <algorithm>
#include <cmath>

#include "maxkep/MaxKepRun.h"

namespace kep {
namespace mkp {

namespace {

enum class Kind { Continuous, Integer, List, Progression };

Kind kindOf(int I, int NDV, IVec IDSCRT) {
  const int k = IDSCRT(I);
  if (k == 0) return Kind::Continuous;
  if (k < 0) return Kind::Integer;
  return IDSCRT(NDV + I) >= 1 ? Kind::List : Kind::Progression;
}

// Index of the last member of a list set starting at k.
int listEnd(int I, int NDV, IVec IDSCRT) { return std::max(IDSCRT(NDV + I), IDSCRT(I)); }

real near(real v) { return std::round(v); } // halves away from zero

} // namespace

bool mkpSetsFinite(int NDV, IVec IDSCRT, RVec DSCRT) {
  for (int I = 1; I <= NDV; ++I) {
    const Kind kind = kindOf(I, NDV, IDSCRT);
    if (kind != Kind::List && kind != Kind::Progression) continue;
    const int k = IDSCRT(I), m = kind == Kind::List ? listEnd(I, NDV, IDSCRT) : k + 2;
    for (int j = k; j <= m; ++j)
      if (!std::isfinite(DSCRT(j))) return false;
  }
  return true;
}

void mkpTightBounds(int I, int NDV, IVec IDSCRT, RVec DSCRT, real XLI, real XUI, real& DL,
                    real& DU) {
  DL = XLI;
  DU = XUI;
  switch (kindOf(I, NDV, IDSCRT)) {
  case Kind::Continuous:
    break;
  case Kind::Integer:
    DL = std::floor(XLI - 0.001_r) + 1.0_r;
    DU = std::floor(XUI - 0.999_r) + 1.0_r;
    break;
  case Kind::List: {
    const int k = IDSCRT(I), m = listEnd(I, NDV, IDSCRT);
    for (int j = k; j <= m; ++j)
      if (DSCRT(j) >= XLI) {
        DL = DSCRT(j);
        break;
      }
    bool found = false;
    for (int j = k; j <= m && DSCRT(j) <= XUI; ++j) {
      DU = DSCRT(j);
      found = true;
    }
    if (!found) DU = XUI;
    break;
  }
  case Kind::Progression: {
    const int k = IDSCRT(I);
    const real m0 = DSCRT(k), m1 = DSCRT(k + 1), d = DSCRT(k + 2);
    DL = m0;
    DU = m1;
    if (d <= 0.0_r) break; // no step: the set is its end points
    if (XLI > m0) {
      DL = m0 + std::floor(std::abs((XLI - m0) / d)) * d;
      if (DL < XLI) DL += d;
    }
    if (XUI < m1) {
      DU = m1 - std::floor(std::abs((m1 - XUI) / d)) * d;
      if (DU > XUI) DU -= d;
    }
    break;
  }
  }
}

void mkp506_(int I, real x, int NDV, IVec IDSCRT, RVec DSCRT, real& XN, real& XB, real& XA,
             real& XB2, real& XA2, real XLI, real XUI) {
  switch (kindOf(I, NDV, IDSCRT)) {
  case Kind::Continuous:
    XN = XB = XA = XB2 = XA2 = x;
    break;
  case Kind::Integer:
    XB = std::max(std::floor(x - 1.0e-4_r), XLI);
    XN = std::min(std::max(near(x + 1.0e-4_r), XLI), XUI);
    XA = std::min(XN + 1.0_r, XUI);
    XB2 = std::max(XB - 1.0_r, XLI);
    XA2 = std::min(XA + 1.0_r, XUI);
    break;
  case Kind::Progression: {
    const int k = IDSCRT(I);
    const real m0 = DSCRT(k), m1 = DSCRT(k + 1), d = DSCRT(k + 2);
    if (d <= 0.0_r) {
      XN = XB = XA = XB2 = XA2 = m0;
      break;
    }
    const real n = std::floor((x - m0) / d);
    const real v = m0 + n * d;
    XN = (x - v < v + d - x) ? v : v + d;
    XB = std::max(XN - d, m0);
    XA = std::min(XN + d, m1);
    XB2 = std::max(XB - d, m0);
    XA2 = std::min(XA + d, m1);
    break;
  }
  case Kind::List: {
    const int k = IDSCRT(I), m = listEnd(I, NDV, IDSCRT);
    int best = k;
    real bestDist = -1.0_r;
    for (int j = k; j <= m; ++j) {
      const real v = DSCRT(j);
      if (v < XLI || v > XUI) continue;
      const real dist = std::abs(v - x);
      if (bestDist < 0.0_r || dist < bestDist) {
        bestDist = dist;
        best = j;
      }
    }
    XN = DSCRT(best);
    XB = DSCRT(std::max(best - 1, k));
    XA = DSCRT(std::min(best + 1, m));
    XB2 = DSCRT(std::max(best - 2, k));
    XA2 = DSCRT(std::min(best + 2, m));
    break;
  }
  }
}

void mkp005_(const Run& R) {
  const int n = R.ndv, cycle = R.cycle();
  const bool discrete = R.ndiscr() > 0;
  for (int i = 1; i <= n; ++i) {
    const bool isDiscrete = R.IDSCRT(i) != 0;
    if (!discrete || !isDiscrete) {
      R.XDL(i) = R.XL(i);
      R.XDU(i) = R.XU(i);
      continue;
    }
    real dl, du;
    mkpTightBounds(i, n, R.IDSCRT, R.DSCRT, R.XL(i), R.XU(i), dl, du);
    if (cycle == 0) {
      R.XDL(i) = dl;
      R.XDU(i) = du;
      continue;
    }
    const real x = R.X(i);
    real xn, xb, xa, xb2, xa2;
    mkp506_(i, x, n, R.IDSCRT, R.DSCRT, xn, xb, xa, xb2, xa2, R.XL(i), R.XU(i));
    if (cycle == 1) {
      if (xn < x || std::abs(xn - xb) < 1.0e-5_r) {
        R.XDL(i) = xn;
        R.XDU(i) = xa;
      } else {
        R.XDL(i) = xb;
        R.XDU(i) = xn;
      }
    } else if (std::abs(x - R.XDL(i)) < 1.0e-4_r) {
      R.XDL(i) = xb;
      R.XDU(i) = xn;
    } else if (std::abs(R.XDU(i) - x) < 1.0e-4_r) {
      R.XDL(i) = xn;
      R.XDU(i) = xa;
    }
    R.XDL(i) = std::max(dl, R.XDL(i));
    R.XDU(i) = std::min(du, R.XDU(i));
  }
}

void mkpRound(const Run& R) {
  for (int i = 1; i <= R.ndv; ++i) {
    if (R.IDSCRT(i) == 0) continue;
    const real x = R.XS(i) / R.SCAL(i);
    R.XS(i) = (x - R.XDL(i) > R.XDU(i) - x ? R.XDU(i) : R.XDL(i)) * R.SCAL(i);
  }
}

void mkp007_(const Run& R, RVec A, RVec DF, real GMAX) {
  const int n = R.ndv;
  const real ctmin = R.ctmin();
  // The variables in the order the greedy choice takes them: largest
  // |A/(|DF| + 1e-4)| first, the lower number first on ties. The scratch block
  // holds the order, the flags block the marks.
  IVec order = R.SCR;
  auto key = [&](int i) {
    const real v = std::abs(A(i) / (std::abs(DF(i)) + 1.0e-4_r));
    return std::isnan(v) ? 0.0_r : v;
  };
  for (int i = 1; i <= n; ++i) {
    order(i) = i;
    R.FLAG(i) = 0;
  }
  std::sort(order.ptr(), order.ptr() + n, [&](int a, int b) {
    const real ka = key(a), kb = key(b);
    return ka > kb || (ka == kb && a < b);
  });
  real ge = GMAX;
  for (int k = 1; k <= n && !(ge < ctmin); ++k) {
    const int i = order(k);
    R.FLAG(i) = 1;
    const real x = R.XS(i) / R.SCAL(i);
    const real el = A(i) * (R.XDL(i) - x);
    const real eu = A(i) * (R.XDU(i) - x);
    if (el < eu) {
      R.XS(i) = R.XDL(i) * R.SCAL(i);
      ge += el;
    } else {
      R.XS(i) = R.XDU(i) * R.SCAL(i);
      ge += eu;
    }
  }
}

} // namespace mkp
} // namespace kep
