#include "KepSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "KepFormat.h"
#include "KepPoly.h"
#include "KepPrint.h"
#include "KepUnits.h"

namespace kep {

namespace {

constexpr real kExpand = 2.618034_r;   // bracketing step growth
constexpr real kGoldenCut = 0.38196601_r;
constexpr real kUnset = -10.0_r;       // step of an empty stored point
constexpr real kClose = 1.0e-6_r;      // trial steps closer than this are not evaluated
// What a trial point with a non-finite objective (or a non-finite watched
// constraint) is stored as: worse than every finite value, so that the search
// never accepts it and brackets below it, backing off toward its base design.
constexpr real kWorse = std::numeric_limits<real>::infinity();

// The search's saved state: reals 5..24 and integers 10..14 of the save blocks.
//   reals  5..8  A(1..4) steps of the stored points, 9..12 F(1..4) objectives,
//          13..16 GM(1..4) largest constraint value (constrained search),
//          17 best step, 18 best objective, 19 best GMAX, 20 current trial step
//   ints   10 stage (0 idle, 1 bracketing, 2..4 unconstrained refinement
//          waiting for the point A2 / A3 / the last cubic minimum, 5 constrained
//          refinement), 11 points evaluated, 12 stored points, 13 refinement
//          evaluations made, 14 refinement evaluations allowed
struct Search {
  Search(RVec WK, IVec IWK, const KepLayout& P)
      : A(&savedReal(WK, P, 4)), F(&savedReal(WK, P, 8)), GM(&savedReal(WK, P, 12)),
        bestStep(savedReal(WK, P, 17)), bestObj(savedReal(WK, P, 18)),
        bestG(savedReal(WK, P, 19)), trial(savedReal(WK, P, 20)), stage(savedInt(IWK, P, 10)),
        count(savedInt(IWK, P, 11)), np(savedInt(IWK, P, 12)), nref(savedInt(IWK, P, 13)),
        maxref(savedInt(IWK, P, 14)) {}
  real* A; // A[1..4]
  real* F;
  real* GM;
  real& bestStep;
  real& bestObj;
  real& bestG;
  real& trial;
  int& stage;
  int& count;
  int& np;
  int& nref;
  int& maxref;
};

// Everything a search step needs besides its saved state.
struct Ctx {
  int NDV, NCOLA, NCSAVE, IWRITE, IPRNT2;
  real& OBJ;
  RVec X, XL, XU, G, WK;
  const KepLayout& P;
  real ALPMAX, SLOPE, CTMIN;
  RVec S() const { return WK.from(P(6)); }
  RVec X0() const { return WK.from(P(7)); }
  RVec Best() const { return WK.from(P(19)); }
  RVec Scale() const { return WK.from(P(20)); }
  // Constraint vector of stored point k (1..4), WK(P10 ...) ... WK(P13 ...).
  RVec Vec(int k) const { return WK.from(P(10) + (k - 1) * (P(11) - P(10))); }
  void moveTo(real alpha) const { kep114_(NDV, alpha, X0(), S(), XL, XU, X, Scale()); }
  void print(const std::string& s) const { put(IWRITE, s); }
};

void copyVec(int n, RVec from, RVec to) { kep401_(n, from, to); }

// ---- unconstrained search ------------------------------------------------

bool uncEnd(Search& s, Ctx& c, real& ALPHA) {
  ALPHA = s.bestStep;
  c.OBJ = s.bestObj;
  copyVec(c.NDV, c.Best(), c.X);
  if (c.NCSAVE > 0) copyVec(c.NCSAVE, c.WK.from(c.P(11)), c.G);
  s.stage = 0;
  return false;
}

bool uncAsk(Search& s, Ctx& c, real alpha, int stage) {
  s.trial = alpha;
  c.moveTo(alpha);
  s.stage = stage;
  return true;
}

bool uncRefineFour(Search& s, Ctx& c, real& ALPHA) {
  real* A = s.A;
  real* F = s.F;
  real xmin = 0, fmin = 0;
  kep108_(4, A[1], F[1], 0.0_r, A[2], F[2], A[3], F[3], A[4], F[4], xmin, fmin);
  if (xmin > A[1] && xmin < A[4]) {
    bool apart = true;
    for (int k = 1; k <= 4; ++k) apart = apart && std::abs(xmin - A[k]) > kClose;
    if (apart) return uncAsk(s, c, xmin, 4);
  }
  return uncEnd(s, c, ALPHA);
}

// Points A1, A2, A4 known.
bool uncRefineThree(Search& s, Ctx& c, real& ALPHA) {
  real* A = s.A;
  real* F = s.F;
  real xmin = 0, fmin = 0;
  if (c.SLOPE < -0.01_w)
    kep108_(3, A[1], F[1], c.SLOPE, A[2], F[2], A[4], F[4], 0.0_r, 0.0_r, xmin, fmin);
  else
    kep108_(2, A[1], F[1], 0.0_r, A[2], F[2], A[4], F[4], 0.0_r, 0.0_r, xmin, fmin);
  real t = 0.5_r * (A[2] + A[4]);
  if (F[2] >= F[1])
    t = F[2] > F[1] + 2.0_r * std::abs(F[1]) ? A[1] + 0.1_r * (A[2] - A[1]) : 0.5_r * (A[1] + A[2]);
  if (xmin > A[1] && xmin < A[4]) t = xmin;
  if (std::abs(t - A[1]) <= kClose || std::abs(t - A[2]) <= kClose ||
      std::abs(t - A[4]) <= kClose)
    return uncEnd(s, c, ALPHA);
  A[3] = t;
  return uncAsk(s, c, t, 3);
}

bool uncBracketFound(Search& s, Ctx& c, real& ALPHA) {
  real* A = s.A;
  real* F = s.F;
  if (c.IPRNT2 > 1) {
    blank(c.IWRITE);
    c.print(sp(2) + "BRACKETS, XL =" + fE(A[1], 13, 5) + sp(2) + "XU =" + fE(A[4], 13, 5));
  }
  s.np = std::min(s.count, 4);
  if (s.np == 2) {
    real t = F[4] > F[1] + 2.0_r * std::abs(F[1]) ? 0.1_r * A[4] : 0.5_r * A[4];
    real xmin = 0, fmin = 0;
    kep108_(1, A[1], F[1], c.SLOPE, A[4], F[4], 0.0_r, 0.0_r, 0.0_r, 0.0_r, xmin, fmin);
    if (xmin > A[1] && xmin < A[4]) t = xmin;
    A[2] = t;
    return uncAsk(s, c, t, 2);
  }
  if (s.np == 3) {
    A[2] = A[3];
    F[2] = F[3];
    return uncRefineThree(s, c, ALPHA);
  }
  return uncRefineFour(s, c, ALPHA);
}

bool unconstrained(int IGOTO, Search& s, Ctx& c, real& ALPHA) {
  real* A = s.A;
  real* F = s.F;
  if (IGOTO == 0) {
    s.count = 1;
    s.bestStep = 0.0_r;
    s.bestObj = c.OBJ;
    copyVec(c.NDV, c.X, c.Best());
    if (c.NCSAVE > 0) copyVec(c.NCSAVE, c.G, c.WK.from(c.P(11)));
    copyVec(c.NDV, c.X, c.X0());
    if (c.IPRNT2 > 1) {
      blank(c.IWRITE);
      c.print(sp(2) + "FIND BRACKETS ON MINIMUM");
    }
    A[1] = A[2] = A[3] = 0.0_r;
    F[1] = F[2] = F[3] = c.OBJ;
    A[4] = std::min(ALPHA, c.ALPMAX);
    return uncAsk(s, c, A[4], 1);
  }

  ++s.count;
  if (!std::isfinite(c.OBJ)) c.OBJ = kWorse;
  if (!(c.OBJ > s.bestObj)) { // ties go to the newer point
    s.bestStep = s.trial;
    s.bestObj = c.OBJ;
    copyVec(c.NDV, c.X, c.Best());
    if (c.NCSAVE > 0) copyVec(c.NCSAVE, c.G, c.WK.from(c.P(11)));
  }
  switch (s.stage) {
  case 1: {
    F[4] = c.OBJ;
    if (A[4] >= 0.99999_r * c.ALPMAX || F[4] >= F[3]) return uncBracketFound(s, c, ALPHA);
    const real next = std::min(kExpand * A[4], c.ALPMAX);
    A[1] = A[2];
    A[2] = A[3];
    A[3] = A[4];
    F[1] = F[2];
    F[2] = F[3];
    F[3] = F[4];
    A[4] = next;
    return uncAsk(s, c, next, 1);
  }
  case 2:
    F[2] = c.OBJ;
    return uncRefineThree(s, c, ALPHA);
  case 3:
    F[3] = c.OBJ;
    return uncRefineFour(s, c, ALPHA);
  default:
    return uncEnd(s, c, ALPHA);
  }
}

// ---- constrained search --------------------------------------------------

real largestConstraint(const Ctx& c) {
  real gmax = 0;
  int jmax = 0;
  kep402_(c.NCOLA, c.G, c.CTMIN, gmax, jmax);
  return gmax;
}

void storePoint(Search& s, const Ctx& c, int k, real step) {
  s.A[k] = step;
  s.F[k] = c.OBJ;
  s.GM[k] = c.OBJ == kWorse ? kWorse : largestConstraint(c);
  copyVec(c.NCSAVE, c.G, c.Vec(k));
}

void movePoint(Search& s, const Ctx& c, int from, int to) {
  s.A[to] = s.A[from];
  s.F[to] = s.F[from];
  s.GM[to] = s.GM[from];
  copyVec(c.NCSAVE, c.Vec(from), c.Vec(to));
  s.A[from] = kUnset;
}

bool conEnd(Search& s, Ctx& c, real& ALPHA) {
  copyVec(c.NDV, c.Best(), c.X);
  c.OBJ = s.bestObj;
  ALPHA = s.bestStep;
  // G of the stored point nearest to the best step (the later one on a tie).
  int nearest = 0;
  real dist = 0;
  for (int k = 1; k <= 4; ++k) {
    if (s.A[k] == kUnset || s.F[k] == kWorse) continue;
    const real d = std::abs(s.A[k] - s.bestStep);
    if (nearest == 0 || d <= dist) {
      nearest = k;
      dist = d;
    }
  }
  if (nearest > 0) copyVec(c.NCSAVE, c.Vec(nearest), c.G);
  s.stage = 0;
  return false;
}

bool conChoose(Search& s, Ctx& c, real& ALPHA) {
  // The stored points in slot order.
  int n = 0;
  real a[5] = {}, f[5] = {}, gm[5] = {};
  RVec v[5];
  for (int k = 1; k <= 4; ++k) {
    if (s.A[k] == kUnset) continue;
    ++n;
    a[n] = s.A[k];
    f[n] = s.F[k];
    gm[n] = s.GM[k];
    v[n] = c.Vec(k);
  }
  for (int k = n + 1; k <= 4; ++k) {
    a[k] = a[1];
    f[k] = f[1];
    gm[k] = gm[1];
    v[k] = v[1];
  }
  real alow = a[1], aup = a[n];
  real t = 0.2_r * a[n];
  bool feasible = false;
  for (int k = 1; k <= n; ++k) feasible = feasible || gm[k] <= 0.0_r;
  real xmin = 0, fmin = 0;
  if (feasible) {
    kep111_(c.NCOLA, n, c.CTMIN, a[1], a[2], a[3], a[4], v[1], v[2], v[3], v[4], alow, aup);
    if (aup < a[n]) t = aup;
    const real slope = a[1] < 1.0e-6_r ? 0.0_r : c.SLOPE;
    const int code = n == 2 ? 1 : (n == 3 ? 3 : 4);
    kep108_(code, a[1], f[1], slope, a[2], f[2], a[3], f[3], a[4], f[4], xmin, fmin);
    if (xmin > alow && xmin < aup) t = xmin;
    if (f[n] > f[1] && gm[1] > 0.0_r) t = alow;
    if (alow > aup) t = 0.5_r * (alow + aup);
  } else if (n >= 3) {
    kep108_(n == 3 ? 2 : 4, a[1], gm[1], 0.0_r, a[2], gm[2], a[3], gm[3], a[4], gm[4], xmin, fmin);
    if (xmin > a[1] && xmin < a[n]) t = xmin;
  }
  for (int k = 1; k <= n; ++k)
    if (std::abs(t - a[k]) <= kClose) return conEnd(s, c, ALPHA);
  s.trial = t;
  c.moveTo(t);
  s.stage = 5;
  return true;
}

bool conBracketFound(Search& s, Ctx& c, real& ALPHA) {
  // The last trial always becomes point 4, the bracket's upper end.
  if (s.np == 2) movePoint(s, c, 2, 4);
  if (s.np == 3) movePoint(s, c, 3, 4);
  if (c.IPRNT2 > 1) {
    blank(c.IWRITE);
    c.print(sp(2) + "BRACKETS, XL =" + fE(s.A[1], 13, 5) + sp(2) + "XU =" + fE(s.A[4], 13, 5));
  }
  s.maxref = 5 - s.np;
  s.nref = 0;
  return conChoose(s, c, ALPHA);
}

bool constrained(int IGOTO, Search& s, Ctx& c, real& ALPHA) {
  if (IGOTO == 0) {
    copyVec(c.NDV, c.X, c.X0());
    copyVec(c.NDV, c.X, c.Best());
    for (int k = 2; k <= 4; ++k) s.A[k] = kUnset;
    storePoint(s, c, 1, 0.0_r);
    s.np = 1;
    s.bestStep = 0.0_r;
    s.bestObj = c.OBJ;
    s.bestG = s.GM[1];
    if (c.IPRNT2 > 1) {
      blank(c.IWRITE);
      c.print(sp(2) + "FIND BRACKETS ON MINIMUM");
    }
    s.trial = std::min(ALPHA, c.ALPMAX);
    c.moveTo(s.trial);
    s.stage = 1;
    return true;
  }

  if (!std::isfinite(c.OBJ) || !allFinite(c.NCOLA, c.G)) c.OBJ = kWorse;
  const bool worst = c.OBJ == kWorse;
  const real gmax = worst ? kWorse : largestConstraint(c);
  const bool better = !worst && (
      (s.bestG > 0.0_r && gmax < s.bestG - 1.0e-6_r) ||
      (s.bestG > 0.0_r && gmax <= s.bestG + 1.0e-6_r && s.trial > s.bestStep) ||
      (gmax <= 0.0_r && !(c.OBJ > s.bestObj)));
  if (better) {
    s.bestStep = s.trial;
    s.bestObj = c.OBJ;
    s.bestG = gmax;
    copyVec(c.NDV, c.X, c.Best());
  }

  if (s.stage == 1) {
    if (s.np < 4) {
      ++s.np;
    } else {
      for (int k = 2; k <= 4; ++k) movePoint(s, c, k, k - 1);
    }
    storePoint(s, c, s.np, s.trial);
    const real fp = s.F[s.np - 1], gp = s.GM[s.np - 1];
    bool goOn;
    if (worst || s.trial >= 0.999999_r * c.ALPMAX)
      goOn = false;
    else if (gmax <= 0.0_r && gp <= 0.0_r)
      goOn = !(c.OBJ > fp);
    else if (gmax > gp)
      goOn = false;
    else
      goOn = gmax > 0.0_r || !(c.OBJ > fp);
    if (!goOn) return conBracketFound(s, c, ALPHA);
    s.trial = std::min(s.trial * kExpand, c.ALPMAX);
    c.moveTo(s.trial);
    return true;
  }

  // A refinement point came back: it takes the place of point 3 while three
  // or fewer points are stored, else of point 4.
  const int slot = s.np <= 3 ? 3 : 4;
  if (s.A[slot] == kUnset) ++s.np;
  storePoint(s, c, slot, s.trial);
  ++s.nref;
  if (s.nref >= s.maxref) return conEnd(s, c, ALPHA);
  return conChoose(s, c, ALPHA);
}

} // namespace

void kep112_(int NDV, RVec X, RVec S, RVec XL, RVec XU, real& ALPMAX, RVec SCALE) {
  ALPMAX = 0.0_r;
  for (int i = 1; i <= NDV; ++i) {
    if (!(std::abs(S(i)) > 1.0e-6_r)) continue;
    ALPMAX = std::max(ALPMAX, (SCALE(i) * XL(i) - X(i)) / S(i));
    ALPMAX = std::max(ALPMAX, (SCALE(i) * XU(i) - X(i)) / S(i));
  }
  ALPMAX = std::min(ALPMAX, 1000.0_r);
}

void kep114_(int NDV, real ALPHA, RVec X0, RVec S, RVec XL, RVec XU, RVec X, RVec SCALE) {
  for (int i = 1; i <= NDV; ++i) {
    X(i) = X0(i) + ALPHA * S(i);
    if (X(i) - SCALE(i) * XL(i) <= 0.0_r) X(i) = SCALE(i) * XL(i);
    if (SCALE(i) * XU(i) - X(i) <= 0.0_r) X(i) = SCALE(i) * XU(i);
  }
}

void kep100_(int& IGOTO, int NDV, int NCOLA, real& OBJ, RVec X, RVec XL, RVec XU, RVec G, RVec WK,
             IVec IWK, real& ALPHA, real ALPMAX, RVec RPRM, IVec IPRM, const KepLayout& P,
             int IPRNT2, real SLOPE, int MINMAX, int NCSAVE) {
  Search s(WK, IWK, P);
  Ctx c{NDV, NCOLA, NCSAVE, IPRM(5), IPRNT2, OBJ, X, XL, XU, G, WK, P, ALPMAX, SLOPE, RPRM(2)};
  const bool trace = IPRNT2 > 1;
  const int iw = c.IWRITE;
  auto shown = [&](real v) { return MINMAX > 0 ? -v : v; };
  auto line = [&](const std::string& text) {
    blank(iw);
    put(iw, sp(2) + text);
  };
  if (IGOTO == 0) s.stage = 0;
  if (trace) {
    if (IGOTO == 0) {
      blank(iw);
      line("* * * * * BEGIN ONE-DIMENSIONAL SEARCH * * * * *");
      line(NCOLA == 0 ? "UNCONSTRAINED FUNCTION" : "CONSTRAINED FUNCTION");
      line("ALPHA =" + fE(0.0, 13, 5) + sp(4) + "ALPMAX =" + fE(ALPMAX, 13, 5));
      line("OBJ =" + fE(shown(OBJ), 13, 5));
      kep502_(1, X, NDV, iw, 1, c.Scale());
    } else {
      line("OBJ =" + fE(shown(OBJ), 13, 5));
    }
    if (NCOLA > 0) kep502_(4, G, NCOLA, iw, 0, G);
  }

  const bool ask = NCOLA == 0 ? unconstrained(IGOTO, s, c, ALPHA) : constrained(IGOTO, s, c, ALPHA);
  if (ask) ALPHA = s.trial;
  IGOTO = ask ? 1 : 0;

  if (trace) {
    if (!ask) line("--- RESULTS OF ONE-DIMENSIONAL SEARCH");
    line("ALPHA =" + fE(ALPHA, 13, 5));
    if (!ask) line("OBJ =" + fE(shown(OBJ), 13, 5));
    kep502_(1, X, NDV, iw, 1, c.Scale());
    if (!ask && NCOLA > 0) kep502_(4, G, NCOLA, iw, 0, G);
    if (!ask) line("* * * * * END OF ONE-DIMENSIONAL SEARCH * * * * *");
  }
  if (!ask) kep401_(NDV, X, WK.from(P(19)));
}

void kep111_(int NCOLA, int NP, real CTMIN, real A1, real A2, real A3, real A4, RVec V1, RVec V2,
             RVec V3, RVec V4, real& ALOW, real& AUP) {
  const real alowIn = ALOW, aupIn = AUP;
  if (NP >= 2) {
    const int ncase = std::min(2 * NP - 2, 6);
    for (int j = 1; j <= NCOLA; ++j) {
      const real v1 = V1(j);
      if (!(std::abs(v1) > CTMIN)) continue;
      real r[3], fr[3], dr[3];
      kep109_(ncase, A1, v1, 0.0_r, A2, V2(j), A3, V3(j), A4, V4(j), r[0], fr[0], dr[0], r[1],
              fr[1], dr[1], r[2], fr[2], dr[2]);
      for (int k = 0; k < 3; ++k) {
        if (std::abs(r[k]) > 9.0e19_w) continue;
        if (v1 < -CTMIN && r[k] >= alowIn && dr[k] > 0.0_r && r[k] < AUP) AUP = r[k];
        if (v1 > CTMIN && dr[k] < 0.0_r && r[k] > ALOW) ALOW = r[k];
      }
    }
  }
  ALOW = std::min(ALOW, aupIn);
}

void kep126_(int& IFLAG, real& PHI, real& ALPHA, real ALPMAX, real RTOL, real ATOL, real& A1,
             real& A2, real& A3, real& A4, real& P1, real& P2, real& P3, real& P4, int& ITER,
             int& ISIDE, int& NITER) {
  // IFLAG: 1 waiting for PHI at A2, 2 at A3, 3 at an expansion point,
  // 4 at a golden step's new point (ISIDE 1: A2, 2: A3).
  auto ask = [&](real at, int flag) {
    ALPHA = at;
    IFLAG = flag;
  };
  auto expandOrStart = [&]() {
    if (P4 < P3 && A4 < ALPMAX) {
      const real next = A3 + 2.618034_r * (A4 - A3);
      A1 = A2;
      A2 = A3;
      A3 = A4;
      A4 = next;
      P1 = P2;
      P2 = P3;
      P3 = P4;
      ask(next, 3);
      return;
    }
    const real width = A4 - A1;
    real w = std::max(RTOL * width, ATOL);
    if (w < 1.0e-6_w) w = 1.0e-6_r;
    NITER = width > 0.0_r && w < width ? static_cast<int>(-std::log(w / width) * 2.0780869_r) : 0;
    ITER = 0;
    IFLAG = 5; // golden steps follow
  };
  auto goldenStep = [&]() {
    if (ITER >= NITER) {
      ALPHA = A1;
      PHI = P1;
      const real a[3] = {A2, A3, A4}, p[3] = {P2, P3, P4};
      for (int k = 0; k < 3; ++k)
        if (p[k] < PHI) {
          PHI = p[k];
          ALPHA = a[k];
        }
      IFLAG = 0;
      return;
    }
    if (P3 > P2) {
      A4 = A3;
      P4 = P3;
      A3 = A2;
      P3 = P2;
      A2 = A1 + kGoldenCut * (A4 - A1);
      ISIDE = 1;
      ask(A2, 4);
    } else {
      A1 = A2;
      P1 = P2;
      A2 = A3;
      P2 = P3;
      A3 = A4 - kGoldenCut * (A4 - A1);
      ISIDE = 2;
      ask(A3, 4);
    }
  };

  switch (IFLAG) {
  case 0:
    A2 = A1 + kGoldenCut * (A4 - A1);
    A3 = A4 - kGoldenCut * (A4 - A1);
    ask(A2, 1);
    return;
  case 1:
    P2 = PHI;
    ask(A3, 2);
    return;
  case 2:
    P3 = PHI;
    break;
  case 3:
    P4 = PHI;
    break;
  case 4:
    if (ISIDE == 1)
      P2 = PHI;
    else
      P3 = PHI;
    ++ITER;
    goldenStep();
    return;
  default:
    return;
  }
  expandOrStart();
  if (IFLAG == 5) goldenStep();
}

} // namespace kep
