// Sequential linear programming.
//
// Each iteration linearizes the objective and the retained constraints at the
// present design X0, solves the linear program inside relative move limits
// with the feasible-directions method (run wholly inside the library on the
// linear functions), has the caller evaluate the solution, backs up half way
// (then a quarter) when the step made the design worse, adapts each
// variable's move limits by its history and tests convergence. At the end the
// Lagrange multipliers of the active constraints go to WK(1..NCON).
//
// Saved state (KepMethodState):
//   reals  33 objective at the start of the iteration   37 RMVLM, the relative move limit
//          38 largest constraint value of the previous iteration   40, 41 K-T residual, tolerance
//   ints   15, 16 absolute and relative convergence counters   21 NSIDE
//          23 re-entry point (0 start, 1 gradients, 2 LP solution, 3 half way,
//             4 quarter way evaluated)   25 order of the multiplier sub-problem
//          26 SLP iteration count   28 the sub-problem's followed-constraint count
// Vectors: WK(P18) linearization constants in list order; WK(P23) X0;
// WK(P24), WK(P25) the linear program's bounds (caller's units); WK(P26) the
// retained gradients; WK(P28) the constraint values at X0 (so that a run that
// ends without accepting the linear program's solution ends at an evaluated
// design); WK(P4) the working copy of DF the sub-problem may modify;
// IWK(P36) the sub-problem's retained list, at the end the active positions;
// IWK(P37) each variable's move-limit history code.
#include <cmath>
#include <cstdio>

#include "KepFormat.h"
#include "KepPoly.h"
#include "KepPrint.h"
#include "KepUnits.h"
#include "constrained/KepConSets.h"
#include "constrained/KepConstrained.h"
#include "constrained/KepSeqCommon.h"

namespace kep {

void kep302_(int NCON, real THR, int NMAX, RVec G, IVec LIST, int& NGT) {
  NGT = 0;
  for (int n = 0; n < NMAX; ++n) {
    int best = 0;
    real gb = -1.0e15_r;
    for (int j = 1; j <= NCON; ++j) {
      if (G(j) <= gb) continue;
      bool taken = false;
      for (int k = 1; k <= NGT && !taken; ++k) taken = LIST(k) == j;
      if (taken) continue;
      gb = G(j);
      best = j;
    }
    if (best == 0 || gb < THR) return;
    LIST(++NGT) = best;
  }
}

namespace {

using detail::shown;

// Fixed notation, 5 decimals in 8 columns; a value too wide shows as
// asterisks, as the other fields do.
std::string fixed85(real v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%8.5f", static_cast<double>(v));
  std::string s = buf;
  return s.size() > 8 ? std::string(8, '*') : s;
}

// New move-limit history code of a variable from its old code h and whether
// its lower or upper move limit was reached (the upper wins when both).
int nextHistory(int h, bool atLower, bool atUpper) {
  int c = 0;
  if (atLower) {
    if (h >= -9 && h <= 0) c = h - 1;
    else if (h >= 1 && h <= 9) c = -10;
    else if (h <= -10) c = -1;
    else c = -10 - h;
  }
  if (atUpper) {
    if (h >= 0 && h <= 9) c = h + 1;
    else if (h >= -9 && h <= -1) c = 10;
    else if (h >= 10) c = 1;
    else c = 10 - h;
  }
  if (c > 20) c = 20;
  else if (c >= 3 && c <= 9) c = 2;
  else if (c < -20) c = -20;
  else if (c >= -9 && c <= -3) c = -2;
  return c;
}

// The linear program
//   minimize C0 + DF.x  subject to  C(k) + GS(k).x <= 0, k = 1..NGT,
//                                   SCALE(i)*LO(i) <= x(i) <= SCALE(i)*UP(i),
// solved from x = X by a fresh run of the feasible-directions method. On
// return X is the solution, OBJ its linear objective and G(1..NGT) the linear
// constraint values in list order.
void kep301_(int NGT, real C0, real& OBJ, MfdProblem& pb, KepMethodState& S, real& CT) {
  const KepLayout& P = *pb.P;
  const int NDV = pb.NDV;
  RVec WK = pb.WK, X = pb.X, G = pb.G;
  IVec IWK = pb.IWK, IPRM = pb.IPRM;
  RVec DF = WK.from(P(1));
  RVec DFW = WK.from(P(4));
  RVec C = WK.from(P(18));
  RVec GS = WK.from(P(26));
  IVec LIST2 = IWK.from(P(36));

  MfdProblem sub = pb;
  sub.NCON = NGT;
  sub.IPRINT = IPRM(10) > 0 ? pb.IPRINT : 0;
  sub.XL = WK.from(P(24));
  sub.XU = WK.from(P(25));
  sub.DF = DFW;
  sub.A = WK.from(P(2));
  sub.LIST = LIST2;

  KepMethodState st{};
  st.i[islot::LayoutNgmax] = S.i[islot::LayoutNgmax];
  st.i[ms::NSide] = S.i[ms::NSide];
  st.i[ms::NFollowed] = S.i[ms::NFollowed];
  st.r[ms::CT] = CT;
  int info = 0, ngt = 0, nac = 0, nvc = 0;

  RprmOverride keep(pb.RPRM, {{1, -0.001_r}, {2, 0.0005_r}});
  auto linear = [&]() {
    OBJ = C0 + dotv(NDV, DF, X);
    for (int k = 1; k <= NGT; ++k) G(k) = C(k) + dotv(NDV, GS.from((k - 1) * NDV + 1), X);
  };
  do {
    linear();
    if (info >= 2) {
      // The gradients of the linear functions are constant; the method gets
      // a fresh copy of DF each time because its penalty direction adds to it.
      for (int i = 1; i <= NDV; ++i) DFW(i) = DF(i);
      for (int k = 1; k <= ngt; ++k) copyColumn(NDV, GS, LIST2(k), sub.A, k);
    }
    kep201_(info, OBJ, ngt, nac, nvc, sub, st);
  } while (st.i[ms::Reentry] > 0);
  linear();

  CT = st.r[ms::CT];
  S.i[ms::NSide] = st.i[ms::NSide];
  S.i[ms::NFollowed] = st.i[ms::NFollowed];
  S.r[ms::KtResidual] = st.r[ms::KtResidual];
  S.r[ms::KtTol] = st.r[ms::KtTol];
}

enum class Step { Start, Iteration, Gradients, Solution, Half, Quarter, EndIteration, End };

} // namespace

void kep300_(int& INFO, real& OBJ, int& NGT, int& NAC, int& NVC, MfdProblem& pb, KepMethodState& S) {
  const KepLayout& P = *pb.P;
  const int NDV = pb.NDV, NCON = pb.NCON, IPRINT = pb.IPRINT, MINMAX = pb.MINMAX;
  RVec X = pb.X, XL = pb.XL, XU = pb.XU, G = pb.G, SCALE = pb.SCALE, RPRM = pb.RPRM, WK = pb.WK;
  IVec LIST = pb.LIST, IPRM = pb.IPRM, IWK = pb.IWK;
  RVec DF = WK.from(P(1));
  RVec C = WK.from(P(18));
  RVec X0 = WK.from(P(23));
  RVec LO = WK.from(P(24));
  RVec UP = WK.from(P(25));
  RVec GS = WK.from(P(26));
  RVec G0 = WK.from(P(28));
  IVec HIST = IWK.from(P(37));

  real& OBJST = S.r[ms::Obj0];
  real& RMVLM = S.r[37];
  real& GMAXP = S.r[38];
  int& NABS = S.i[ms::AbsCount];
  int& NREL = S.i[ms::RelCount];
  int& IGOTO = S.i[ms::Reentry];
  int& KSLP = S.i[ms::SeqIter];
  const int NGMAXL = S.i[islot::LayoutNgmax];

  real CT = RPRM(1), CTMIN = RPRM(2);
  const real DABSTR = RPRM(12), DELSTR = RPRM(13);
  const int IGRAD = IPRM(1), IWRITE = IPRM(5), IGMAX = IPRM(7), JTMAX = IPRM(8), ITRMST = IPRM(9),
            JWRITE = IPRM(13);

  real GMAX = 0;
  int JGMAX = 0;
  bool noChange = false;
  auto gmaxLine = [&]() {
    blank(IWRITE);
    put(IWRITE, sp(2) + "GMAX =" + fE(GMAX, 12, 4) + "  JGMAX =" + fI(JGMAX, 10));
  };
  auto designLines = [&](bool objLine) {
    if (objLine) {
      blank(IWRITE);
      put(IWRITE, sp(2) + "OBJ =" + fE(shown(OBJ, MINMAX), 12, 5));
    }
    if (IPRINT > 1) kep502_(1, X, NDV, IWRITE, 1, SCALE);
    if (IPRINT > 2) kep502_(4, G, NCON, IWRITE, 0, SCALE);
  };
  // Halving test after an evaluated step; returns true when the design must
  // move half way back to X0.
  auto worse = [&](bool f1, bool f2) {
    if (!f1 && !f2) return false;
    if (IPRINT >= 3) gmaxLine();
    if (IPRINT > 1) {
      blank(IWRITE);
      put(IWRITE, sp(2) + (f1 ? "CONSTRAINT VIOLATION IS INCREASED.  MOVE HALF WAY"
                              : "OBJECTIVE FUNCTION IS INCREASED.  MOVE HALF WAY"));
    }
    return true;
  };
  auto backToX0 = [&]() {
    for (int i = 1; i <= NDV; ++i) X(i) = X0(i);
    for (int j = 1; j <= NCON; ++j) G(j) = G0(j);
    OBJ = OBJST;
  };

  Step step;
  switch (IGOTO) {
  case 1: step = Step::Gradients; break;
  case 2: step = Step::Solution; break;
  case 3: step = Step::Half; break;
  case 4: step = Step::Quarter; break;
  default: step = Step::Start; break;
  }

  for (;;) {
    switch (step) {
    case Step::Start:
      if (IPRINT > 1) {
        blank(IWRITE, 2);
        put(IWRITE, sp(2) + "-- BEGIN CONSTRAINED OPTIMIZATION: SLP METHOD");
      }
      RMVLM = RPRM(11);
      KSLP = NABS = NREL = 0;
      for (int i = 1; i <= NDV; ++i) HIST(i) = 0;
      if (JWRITE > 0) kep506_(0, NDV, NCON, JWRITE, OBJ, X, SCALE, G);
      kep402_(NCON, G, 0, GMAX, JGMAX);
      GMAXP = GMAX;
      step = Step::Iteration;
      break;

    case Step::Iteration:
      OBJST = OBJ;
      ++KSLP;
      if (IPRINT > 2) {
        blank(IWRITE);
        put(IWRITE, sp(2) + "-- BEGIN SLP ITERATION" + fI(KSLP, 5) + sp(5) + "RELATIVE MOVE LIMIT =" +
                        fixed85(RMVLM));
      }
      // With finite differences every gradient costs the same, so the most
      // critical constraints are retained whatever their values.
      seqRetainedList(pb, IGRAD != 0 ? -0.5_r : -10000.0_r, NGMAXL, CT, NGT);
      IGOTO = 1;
      INFO = 2;
      return;

    case Step::Gradients: {
      for (int k = 1; k <= NGT; ++k) copyColumn(NDV, WK.from(P(2)), k, GS, k);
      if (IPRINT >= 4) printRetained(IWRITE, NDV, NCON, NGT, LIST, DF, GS, SCALE,
                                     "GRADIENT OF RETAINED CONSTRAINT NUMBER", 10);
      const real C0 = OBJ - dotv(NDV, DF, X);
      for (int j = 1; j <= NCON; ++j) {
        C(j) = G(j);
        G0(j) = G(j);
      }
      for (int k = 1; k <= NGT; ++k) {
        const int j = LIST(k);
        C(k) = G(j) - dotv(NDV, GS.from((k - 1) * NDV + 1), X);
        if (G(j) > 1.0e-10_r) {
          // A violated constraint is asked to reach -min(CTMIN, G) instead of
          // 0, except one half of an equality written as two inequalities.
          bool paired = false;
          for (int m = 1; m <= NGT && !paired; ++m) {
            real gm = G(LIST(m));
            paired = m != k && std::fabs(G(j) + gm) / (std::fabs(G(j)) + 1) < 1.0e-10_r && G(j) * gm < 0;
          }
          if (!paired) C(k) += std::fmin(CTMIN, G(j));
        }
      }
      for (int i = 1; i <= NDV; ++i) X0(i) = X(i);
      for (int i = 1; i <= NDV; ++i) {
        const real s = SCALE(i), x = X0(i) / s;
        const real d = RMVLM * std::fmax(1.0_r, std::fabs(x));
        real lo = -d, hi = d;
        const int h = HIST(i);
        if (h != 0) {
          const int k = std::abs(h);
          if (k <= 9) {
            const real f = static_cast<real>(k + 1);
            if (h < 0) lo *= f;
            else hi *= f;
          } else {
            const real f = 1 / (1 + static_cast<real>(k / 10));
            lo *= f;
            hi *= f;
          }
        }
        const real b = 0.00101_r / s;
        lo = std::fmin(lo, -b);
        hi = std::fmax(hi, b);
        LO(i) = x + std::fmax(XL(i) - x, lo);
        UP(i) = x + std::fmin(XU(i) - x, hi);
      }
      real objLp = 0;
      kep301_(NGT, C0, objLp, pb, S, CT);
      if (IPRM(18) > 0) {
        // The linear program failed: end at the last evaluated design.
        backToX0();
        IGOTO = 0;
        INFO = 0;
        return;
      }
      int negligible = 0;
      for (int i = 1; i <= NDV; ++i) {
        if (std::fabs(X(i) - X0(i)) / std::fmax(0.001_r, std::fabs(X(i))) < 1.0e-10_r) ++negligible;
        const bool atLower = X(i) - SCALE(i) * LO(i) <= 0.001_r;
        const bool atUpper = SCALE(i) * UP(i) - X(i) <= 0.001_r;
        HIST(i) = nextHistory(HIST(i), atLower, atUpper);
      }
      if (IPRINT > 1) {
        blank(IWRITE);
        put(IWRITE, sp(2) + "APPROXIMATE OBJ =" + fE(shown(objLp, MINMAX), 12, 5));
      }
      if (negligible == NDV) {
        // Nothing moved: the run ends at X0, whose values are known (the
        // linear program's X, OBJ and G were never evaluated).
        noChange = true;
        backToX0();
        step = Step::End;
        break;
      }
      IGOTO = 2;
      INFO = 1;
      return;
    }

    case Step::Solution: {
      const real so = shown(OBJ, MINMAX);
      if (IPRINT == 2) {
        blank(IWRITE);
        put(IWRITE, sp(2) + "ITERATION" + fI(KSLP, 5) + sp(5) + "OBJ =" + fE(so, 12, 5));
      }
      designLines(IPRINT > 2);
      kep402_(NCON, G, 0, GMAX, JGMAX);
      if (KSLP <= 5) {
        step = Step::EndIteration;
        break;
      }
      const bool f1 = GMAX > CTMIN && GMAX > GMAXP;
      const bool f2 = GMAX <= CTMIN && GMAXP <= CTMIN && GMAX > GMAXP && OBJ > OBJST;
      if (!worse(f1, f2)) {
        step = Step::EndIteration;
        break;
      }
      RMVLM = std::fmax(0.5_r * RMVLM, 0.002_r);
      for (int i = 1; i <= NDV; ++i) X(i) = (X(i) + X0(i)) * 0.5_r;
      IGOTO = 3;
      INFO = 1;
      return;
    }

    case Step::Half: {
      designLines(IPRINT >= 2);
      kep402_(NCON, G, 0, GMAX, JGMAX);
      const bool f1 = GMAX > CTMIN && GMAX >= GMAXP;
      const bool f2 = GMAX < CTMIN && GMAXP <= CTMIN && OBJ > OBJST;
      if (!worse(f1, f2)) {
        step = Step::EndIteration;
        break;
      }
      for (int i = 1; i <= NDV; ++i) X(i) = (X(i) + X0(i)) * 0.5_r;
      IGOTO = 4;
      INFO = 1;
      return;
    }

    case Step::Quarter:
      designLines(IPRINT >= 2);
      kep402_(NCON, G, 0, GMAX, JGMAX);
      step = Step::EndIteration;
      break;

    case Step::EndIteration:
      if (JWRITE > 0) kep506_(KSLP, NDV, NCON, JWRITE, OBJ, X, SCALE, G);
      if (IPRINT > 1) gmaxLine();
      if (KSLP >= JTMAX) {
        step = Step::End;
        break;
      }
      kep208_(OBJ, OBJST, DELSTR, DABSTR, NREL, NABS);
      if (GMAX > CTMIN) {
        NREL = NABS = 0;
      } else if (NREL >= ITRMST || NABS >= ITRMST) {
        step = Step::End;
        break;
      }
      if (NREL > 0 || NABS > 0) RMVLM *= 0.5_r;
      RMVLM = std::fmax(RMVLM, 0.002_r);
      GMAXP = GMAX;
      step = Step::Iteration;
      break;

    case Step::End: {
      CT = RPRM(1);
      CTMIN = RPRM(2);
      finalMultipliers(NGT, NAC, NVC, pb, S, CT, CTMIN, IGMAX);
      if (IPRINT != 0) {
        SeqReport rep{"NUMBER OF CONSTRAINED MINIMIZATIONS =", KSLP, CT, NAC, NVC, S.i[ms::NSide]};
        reportHead(IWRITE, rep, pb);
        auto line = [&](const std::string& t) { printCriterion(IWRITE, t); };
        if (KSLP >= JTMAX) line("NUMBER OF ITERATIONS = JTMAX");
        printConvergence(IWRITE, NREL, NABS, ITRMST);
        if (noChange) line("SUB-PROBLEM PRODUCED NO CHANGE");
      }
      IGOTO = 0;
      INFO = 0;
      return;
    }
    }
  }
}

} // namespace kep
