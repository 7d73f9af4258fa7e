/*
 * Minimizes an objective within variable bounds by BFGS or Fletcher-Reeves directions, one
 * resumable step per call. A run alternates between asking for a gradient, turning it into a
 * direction with kep218_, and letting kep100_ search along it, which asks for evaluations until it
 * settles on a step. The convergence counters and the iteration limit then decide whether another
 * iteration begins. The Unconstrained object lives for a single call, so what must survive sits in
 * st and the work arrays, and the caller has to hand back the same ones until the step flag is 0.
 */
#include "KepUnconstrained.h"

#include <algorithm>
#include <cmath>

#include "KepActiveSet.h"
#include "KepFormat.h"
#include "KepPoly.h"
#include "KepPrint.h"
#include "KepSearch.h"
#include "KepUnits.h"

namespace kep {

namespace {

constexpr real kEps = 1.0e-10_r;

// Step flag values (the method's re-entry slot).
enum Step : int { kIdle = 0, kWantGradient = 2, kInSearch = 3 };

class Unconstrained {
public:
  Unconstrained(KepMethodState& st, int& INFO, int NDV, int NCON, real& OBJ, RVec X, RVec XL,
                RVec XU, int IPRINT, RVec WK, IVec IWK, RVec G, RVec RPRM, IVec IPRM,
                const KepLayout& P, int MINMAX, RVec SCALE, int SCALECOUNT, int METHOD)
      : st(st), INFO(INFO), NDV(NDV), NCON(NCON), OBJ(OBJ), X(X), XL(XL), XU(XU), IPRINT(IPRINT),
        WK(WK), IWK(IWK), G(G), RPRM(RPRM), IPRM(IPRM), P(P), MINMAX(MINMAX), SCALE(SCALE),
        SCALECOUNT(SCALECOUNT), METHOD(METHOD), step(st.i[ms::Reentry]), iter(st.i[ms::Iter]),
        rc(st.i[ms::RestartCount]), icrel(st.i[ms::RelCount]), icabs(st.i[ms::AbsCount]),
        search(st.i[ms::SearchFlag]), alpha(st.r[ms::Alpha]), alpmax(st.r[ms::AlpMax]),
        prev(st.r[ms::PrevAlpha]), obj0(st.r[ms::Obj0]), slope(st.r[ms::Slope]),
        gg(st.r[ms::FrGG]), smax(st.r[ms::SMax]), iw(IPRM(5)), iprnt2(IPRM(12)),
        jwrite(IPRM(13)), DF(WK.from(P(1))), DX(WK.from(P(4))), DG(WK.from(P(5))),
        S(WK.from(P(6))), H(WK.from(P(8))), FLAG(IWK.from(P(32))) {}

  void run() {
    switch (step) {
    case kWantGradient: return afterGradient();
    case kInSearch: return continueSearch();
    default: return start();
    }
  }

private:
  void line(const std::string& s) { put(iw, sp(2) + s); }
  real shown(real v) const { return MINMAX > 0 ? -v : v; }

  void start() {
    if (IPRINT > 1) {
      blank(iw, 3);
      line(METHOD < 2 ? "--- BEGIN UNCONSTRAINED OPTIMIZATION: BFGS METHOD"
                      : "--- BEGIN UNCONSTRAINED OPTIMIZATION: FLETCHER-REEVES METHOD");
    }
    iter = rc = icrel = icabs = 0;
    alpha = prev = 0.0_r;
    if (jwrite > 0) kep506_(0, NDV, NCON, jwrite, OBJ, X, SCALE, G);
    iterate();
  }

  void iterate() {
    ++iter;
    // After NDV directions, or when the scale factors were just renewed, the count falls to 0 and
    // becomes 1 below, which makes kep218_ restart. With NDV = 3 the count runs 1, 2, 3, 1.
    if (rc >= NDV || SCALECOUNT == 1) rc = 0;
    ++rc;
    if (IPRINT > 2) {
      blank(iw, 2);
      line("-- BEGIN ITERATION" + fI(iter, 3));
    }
    // After a search that did not move the gradient is still the one held.
    if (!(iter > 1 && alpha <= kEps)) {
      step = kWantGradient;
      INFO = 2;
      return;
    }
    afterGradient();
  }

  void afterGradient() {
    obj0 = OBJ;
    int nside = 0;
    kep212_(NDV, nside, X, XL, XU, FLAG, SCALE);
    if (IPRINT >= 4) kep502_(3, DF, NDV, iw, 1, SCALE);
    for (;;) {
      // DX and DG still hold the design and gradient from the start of the last search and become
      // differences in place. A second pass of the loop comes with rc = 0, so the subtraction
      // cannot run twice.
      if (rc > 1 && METHOD < 2)
        for (int i = 1; i <= NDV; ++i) {
          DX(i) = X(i) - DX(i);
          DG(i) = DF(i) - DG(i);
        }
      kep218_(NDV, rc, DF, DX, DG, H, S, smax, FLAG, METHOD, gg);
      if (IPRINT > 4) kep502_(2, S, NDV, iw, 1, SCALE);
      kep404_(NDV, DF, S, slope);
      if (!(slope >= -kEps && rc != 1)) break;
      // An updated direction that does not descend: restart, unless every
      // variable is held at a bound.
      rc = 0;
      bool allHeld = true;
      for (int i = 1; i <= NDV; ++i) allHeld = allHeld && FLAG(i) != 0;
      if (allHeld) return finish();
    }
    if (iter == 1) {
      kep219_(OBJ, slope, RPRM(5), RPRM(6), NDV, RPRM(7), RPRM(8), X, S, alpha);
      prev = alpha;
    }
    alpha = prev;
    // The floor comes before the cap at alpmax, so a close bound still wins: a previous step of
    // 0.0002 with alpmax 0.0005 is raised to 0.001 and then cut to 0.0005.
    if (alpha < 0.001_w) alpha = 0.001_r;
    kep112_(NDV, X, S, XL, XU, alpmax, SCALE);
    if (alpmax <= kEps) return finish();
    if (alpha > alpmax) alpha = alpmax;
    // Must precede the search, which overwrites X; the next iteration forms its differences from
    // these two.
    kep401_(NDV, X, DX);
    kep401_(NDV, DF, DG);
    if (iprnt2 >= 1) {
      blank(iw);
      line("PROPOSED ALPHA =" + fE(alpha, 12, 5));
    }
    search = 0;
    continueSearch();
  }

  void continueSearch() {
    kep100_(search, NDV, NCON, OBJ, X, XL, XU, G, WK, IWK, alpha, alpmax, RPRM, IPRM, P, iprnt2,
            slope, MINMAX, NCON);
    if (search != 0) {
      step = kInSearch;
      INFO = 1;
      return;
    }
    afterSearch();
  }

  void afterSearch() {
    prev = alpha;
    // With no move, iterate() reuses the held gradient, and rc = 0 makes it try steepest descent
    // instead of repeating the failed direction.
    if (alpha <= kEps) rc = 0;
    if (IPRINT == 2) {
      blank(iw, 2);
      line("-- ITERATION" + fI(iter, 5) + sp(3) + "OBJ =" + fE(shown(OBJ), 12, 5));
    }
    if (IPRINT >= 3) {
      blank(iw);
      line("OBJECTIVE =" + fE(shown(OBJ), 12, 5));
    }
    if (iprnt2 > 0) {
      blank(iw);
      line("CALCULATED ALPHA =" + fE(alpha, 12, 5));
      blank(iw);
      line("OBJECTIVE =" + fE(shown(OBJ), 12, 5));
    }
    if (IPRINT >= 2) kep502_(1, X, NDV, iw, 1, SCALE);
    if (jwrite > 0) kep506_(iter, NDV, NCON, jwrite, OBJ, X, SCALE, G);
    kep208_(OBJ, obj0, RPRM(4), RPRM(3), icrel, icabs);
    if (iter >= IPRM(3)) return finish();
    // The first pass of a convergence test only forces a restart. With IPRM(4) = 2, a count of 1
    // leads to one more iteration from steepest descent and a count of 2 ends the run.
    if (icrel == 1 || icabs == 1) rc = 0;
    if (icrel >= IPRM(4) || icabs >= IPRM(4)) return finish();
    iterate();
  }

  void finish() {
    if (IPRINT != 0) {
      blank(iw, 4);
      line("-- OPTIMIZATION IS COMPLETE");
      blank(iw);
      line("TERMINATION CRITERIA");
      const int itrmop = IPRM(4);
      if (iter >= IPRM(3)) {
        blank(iw);
        line("NUMBER OF ITERATIONS = ITMAX");
      }
      printConvergence(iw, icrel, icabs, itrmop);
      if (alpmax <= kEps) {
        blank(iw);
        line("KUHN-TUCKER CONDITIONS ARE SATISFIED");
      }
    }
    step = kIdle;
  }

  KepMethodState& st;
  int& INFO;
  const int NDV, NCON;
  real& OBJ;
  RVec X, XL, XU;
  const int IPRINT;
  RVec WK;
  IVec IWK;
  RVec G, RPRM;
  IVec IPRM;
  const KepLayout& P;
  const int MINMAX;
  RVec SCALE;
  const int SCALECOUNT, METHOD;
  int& step;
  int& iter;
  int& rc;
  int& icrel;
  int& icabs;
  int& search;
  real& alpha;
  real& alpmax;
  real& prev;
  real& obj0;
  real& slope;
  real& gg;
  real& smax;
  const int iw, iprnt2, jwrite;
  RVec DF, DX, DG, S, H;
  IVec FLAG;
};

} // namespace

void kep217_(KepMethodState& st, int& INFO, int NDV, int NCON, real& OBJ, RVec X, RVec XL, RVec XU,
             int IPRINT, RVec WK, IVec IWK, RVec G, RVec RPRM, IVec IPRM, const KepLayout& P,
             int MINMAX, RVec SCALE, int SCALECOUNT, int METHOD) {
  Unconstrained(st, INFO, NDV, NCON, OBJ, X, XL, XU, IPRINT, WK, IWK, G, RPRM, IPRM, P, MINMAX,
                SCALE, SCALECOUNT, METHOD)
      .run();
}

void kep218_(int NDV, int& RC, RVec DF, RVec DX, RVec DG, RVec H, RVec S, real& SMAX, IVec FLAG,
             int METHOD, real& GG) {
  // A component pushed outwards at its bound is left out of the gradient
  // measure of Fletcher-Reeves.
  auto freeMeasure = [&] {
    real sum = 0.0_r;
    for (int i = 1; i <= NDV; ++i) {
      const int f = FLAG(i);
      if ((f == 1 || f == 2) && DF(i) <= 0.0_r) continue;
      if (f == -1 && DF(i) >= 0.0_r) continue;
      sum += DF(i) * DF(i);
    }
    return sum;
  };
  bool restart = RC <= 1;
  if (!restart && METHOD >= 2) {
    const real measure = freeMeasure();
    // S was divided by SMAX at the end of the previous call, and the factor undoes that: SMAX = 4,
    // measure = 2 and GG = 8 give beta = 1. A vanishing GG gives beta = 0, plain steepest descent.
    const real beta = GG > 1.0e-10_r ? SMAX * measure / GG : 0.0_r;
    GG = measure;
    for (int i = 1; i <= NDV; ++i) S(i) = -DF(i) + beta * S(i);
  } else if (!restart) {
    // S serves as the work vector H*y before it receives the direction.
    RVec hy = S;
    kep405_(NDV, H, DG, hy);
    real sy = 0.0_r;
    kep404_(NDV, DX, DG, sy);
    if (std::abs(sy) >= 1.0e-10_r) {
      real yhy = 0.0_r;
      kep404_(NDV, DG, hy, yhy);
      const real r = 1.0_r / sy;
      // Inverse BFGS update, arranged so that the new H maps DG onto DX. For one variable with H =
      // 1, DX = 2 and DG = 1: sy = 2, r = 0.5, c = 0.75, and H becomes 1 + 3 - 2 = 2, which is DX
      // / DG.
      const real c = (yhy * r + 1.0_r) * r;
      for (int j = 1; j <= NDV; ++j)
        for (int i = 1; i <= j; ++i) {
          real& h = H(j * (j - 1) / 2 + i);
          h += c * DX(i) * DX(j) - r * (hy(i) * DX(j) + hy(j) * DX(i));
        }
      kep405_(NDV, H, DF, S);
      for (int i = 1; i <= NDV; ++i) S(i) = -S(i);
    } else {
      restart = true;
    }
  }
  if (restart) {
    if (METHOD >= 2)
      GG = freeMeasure();
    else
      kep406_(NDV, H);
    for (int i = 1; i <= NDV; ++i) S(i) = -DF(i);
    // Tells afterGradient() that this is already steepest descent, which ends its retry loop.
    RC = 1;
  }
  // Runs before the scaling so that a component blocked by a bound cannot set SMAX.
  for (int i = 1; i <= NDV; ++i) {
    const int f = FLAG(i);
    if ((f == -1 && S(i) < 0.0_r) || (f == 1 && S(i) > 0.0_r) || f == 2) S(i) = 0.0_r;
  }
  kep403_(NDV, S, SMAX);
}

void kep219_(real OBJ, real SLOPE, real DOBJ1, real DOBJ2, int NDV, real DX1, real DX2, RVec X,
             RVec S, real& ALPHA) {
  const real s = std::abs(SLOPE) < 1.0e-10_r ? 1.0e-10_r : SLOPE;
  // With OBJ = 10, DOBJ1 = 0.1, DOBJ2 = 0.2 and SLOPE = -2, the relative change of 1 gives a step
  // of 0.5 and the absolute one 0.1, and the smaller is kept.
  real t = DOBJ1 * OBJ;
  if (t < 0.01_w) t = 0.01_r;
  ALPHA = std::min(std::abs(t / s), std::abs(DOBJ2 / s));
  for (int i = 1; i <= NDV; ++i) {
    const real si = std::max(std::abs(S(i)), 1.0e-10_r);
    // Each variable may move by the larger of DX1*|X| and DX2, and the tightest variable limits
    // the step. A nonzero DX2 keeps a variable at 0 from forcing the step to 0.
    ALPHA = std::min(ALPHA, std::max(std::abs(X(i) * DX1 / si), std::abs(DX2 / si)));
  }
}

} // namespace kep
