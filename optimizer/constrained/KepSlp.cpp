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

#include "KepDispatch.h"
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

// The states of one call and where the caller re-enters (re-entry point in
// brackets; "out" returns to the caller):
//
//   [0] Start -> Iteration
//   Iteration --(gradients at X0: INFO 2, [1])--> out
//   [1] Gradients --(the linear program's solution: INFO 1, [2])--> out
//                 --(the linear program failed: X0 restored, [0])--> out
//                 --(nothing moved)--> End
//   [2] Solution --(worse: half way back, INFO 1, [3])--> out
//                --> EndIteration
//   [3] Half --(still worse: a quarter of the step, INFO 1, [4])--> out
//            --> EndIteration
//   [4] Quarter -> EndIteration
//   EndIteration -> Iteration | End
//   End --([0], INFO 0)--> out
enum class State { Start, Iteration, Gradients, Solution, Half, Quarter, EndIteration, End, Out };

class Slp : SeqMethod {
public:
  using SeqMethod::SeqMethod;

  void call() {
    static constexpr State points[] = {State::Start, State::Gradients, State::Solution,
                                       State::Half, State::Quarter};
    using Step = State (Slp::*)();
    static constexpr Step steps[] = {&Slp::start, &Slp::iteration, &Slp::gradients, &Slp::solution,
                                     &Slp::half, &Slp::quarter, &Slp::endIteration, &Slp::end};
    runStates(*this, steps, reentry(points));
  }

private:
  State start() {
    if (IPRINT > 1) {
      blank(IWRITE, 2);
      put(IWRITE, sp(2) + "-- BEGIN CONSTRAINED OPTIMIZATION: SLP METHOD");
    }
    RMVLM = RPRM(11);
    KSEQ = NABS = NREL = 0;
    for (int i = 1; i <= NDV; ++i) HIST(i) = 0;
    if (JWRITE > 0) kep506_(0, NDV, NCON, JWRITE, OBJ, X, SCALE, G);
    kep402_(NCON, G, 0, GMAX, JGMAX);
    GMAXP = GMAX;
    return State::Iteration;
  }

  State iteration() {
    OBJST = OBJ;
    ++KSEQ;
    if (IPRINT > 2) {
      blank(IWRITE);
      put(IWRITE, sp(2) + "-- BEGIN SLP ITERATION" + fI(KSEQ, 5) + sp(5) + "RELATIVE MOVE LIMIT =" +
                      fixed85(RMVLM));
    }
    // With finite differences every gradient costs the same, so the most
    // critical constraints are retained whatever their values.
    askRetainedGradients(IGRAD != 0 ? -0.5_r : -10000.0_r, CT);
    return State::Out;
  }

  State gradients() {
    keepRetainedGradients("GRADIENT OF RETAINED CONSTRAINT NUMBER", 10);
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
    moveLimits();
    real objLp = 0;
    linearProgram(C0, objLp);
    if (IPRM(18) > 0) {
      // The linear program failed: end at the last evaluated design.
      backToX0();
      IGOTO = 0;
      INFO = 0;
      return State::Out;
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
      return State::End;
    }
    IGOTO = 2;
    INFO = 1;
    return State::Out;
  }

  State solution() {
    const real so = shown(OBJ, MINMAX);
    if (IPRINT == 2) {
      blank(IWRITE);
      put(IWRITE, sp(2) + "ITERATION" + fI(KSEQ, 5) + sp(5) + "OBJ =" + fE(so, 12, 5));
    }
    designLines(IPRINT > 2);
    kep402_(NCON, G, 0, GMAX, JGMAX);
    // A step without a finite objective is worse than any finite one, also
    // in the first iterations that take every step as it comes.
    const bool lost = !std::isfinite(OBJ);
    if (KSEQ <= 5 && !lost) return State::EndIteration;
    const bool f1 = GMAX > CTMIN && GMAX > GMAXP;
    const bool f2 = lost || (GMAX <= CTMIN && GMAXP <= CTMIN && GMAX > GMAXP && OBJ > OBJST);
    if (!worse(f1 && !lost, f2)) return State::EndIteration;
    RMVLM = std::fmax(0.5_r * RMVLM, 0.002_r);
    return halfWayBack(3);
  }

  State half() {
    designLines(IPRINT >= 2);
    kep402_(NCON, G, 0, GMAX, JGMAX);
    const bool lost = !std::isfinite(OBJ);
    const bool f1 = GMAX > CTMIN && GMAX >= GMAXP;
    const bool f2 = lost || (GMAX < CTMIN && GMAXP <= CTMIN && OBJ > OBJST);
    if (!worse(f1 && !lost, f2)) return State::EndIteration;
    return halfWayBack(4);
  }

  State quarter() {
    designLines(IPRINT >= 2);
    // Still no finite objective a quarter of the way: the iteration ends
    // where it started, at X0.
    if (!std::isfinite(OBJ)) backToX0();
    kep402_(NCON, G, 0, GMAX, JGMAX);
    return State::EndIteration;
  }

  State endIteration() {
    if (JWRITE > 0) kep506_(KSEQ, NDV, NCON, JWRITE, OBJ, X, SCALE, G);
    if (IPRINT > 1) gmaxLine();
    if (KSEQ >= JTMAX) return State::End;
    kep208_(OBJ, OBJST, DELSTR, DABSTR, NREL, NABS);
    if (GMAX > CTMIN) {
      NREL = NABS = 0;
    } else if (NREL >= ITRMST || NABS >= ITRMST) {
      return State::End;
    }
    if (NREL > 0 || NABS > 0) RMVLM *= 0.5_r;
    RMVLM = std::fmax(RMVLM, 0.002_r);
    GMAXP = GMAX;
    return State::Iteration;
  }

  State end() {
    CT = RPRM(1);
    CTMIN = RPRM(2);
    finalMultipliers(CT, CTMIN);
    if (IPRINT != 0) {
      seqReportHead(CT);
      auto line = [&](const std::string& t) { printCriterion(IWRITE, t); };
      if (KSEQ >= JTMAX) line("NUMBER OF ITERATIONS = JTMAX");
      printConvergence(IWRITE, NREL, NABS, ITRMST);
      if (noChange) line("SUB-PROBLEM PRODUCED NO CHANGE");
    }
    IGOTO = 0;
    INFO = 0;
    return State::Out;
  }

  // Bounds of the linear program around X0: the relative move limit, widened
  // or narrowed by each variable's history, never inside +-0.00101 in the
  // caller's units and never past the variable's own bounds.
  void moveLimits() {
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
  }

  // The linear program
  //   minimize C0 + DF.x  subject to  C(k) + GS(k).x <= 0, k = 1..NGT,
  //                                   SCALE(i)*LO(i) <= x(i) <= SCALE(i)*UP(i),
  // solved from x = X by a fresh run of the feasible-directions method. On
  // return X is the solution, OBJLP its linear objective and G(1..NGT) the
  // linear constraint values in list order.
  void linearProgram(real C0, real& OBJLP) {
    RVec DFW = WK.from(P(4)); // the working copy of DF the method may modify
    const MfdProblem sub = subProblem(NGT, DFW);
    RprmOverride keep(RPRM, {{1, -0.001_r}, {2, 0.0005_r}});
    auto linear = [&]() {
      OBJLP = C0 + dotv(NDV, DF, X);
      for (int k = 1; k <= NGT; ++k) G(k) = C(k) + dotv(NDV, GS.from((k - 1) * NDV + 1), X);
    };
    const KepMethodState st = solveSub(sub, CT, OBJLP, [&](int info, int ngt) {
      linear();
      if (info < 2) return;
      // The gradients of the linear functions are constant; the method gets
      // a fresh copy of DF each time because its penalty direction adds to it.
      for (int i = 1; i <= NDV; ++i) DFW(i) = DF(i);
      for (int k = 1; k <= ngt; ++k) copyColumn(NDV, GS, LIST2(k), A, k);
    });
    linear();
    CT = st.r[ms::CT];
    NSIDE = st.i[ms::NSide];
    S.i[ms::NFollowed] = st.i[ms::NFollowed];
    S.r[ms::KtResidual] = st.r[ms::KtResidual];
    S.r[ms::KtTol] = st.r[ms::KtTol];
  }

  void gmaxLine() {
    blank(IWRITE);
    put(IWRITE, sp(2) + "GMAX =" + fE(GMAX, 12, 4) + "  JGMAX =" + fI(JGMAX, 10));
  }

  void designLines(bool objLine) {
    if (objLine) {
      blank(IWRITE);
      put(IWRITE, sp(2) + "OBJ =" + fE(shown(OBJ, MINMAX), 12, 5));
    }
    if (IPRINT > 1) kep502_(1, X, NDV, IWRITE, 1, SCALE);
    if (IPRINT > 2) kep502_(4, G, NCON, IWRITE, 0, SCALE);
  }

  // Halving test after an evaluated step; true when the design must move
  // half way back to X0.
  bool worse(bool f1, bool f2) {
    if (!f1 && !f2) return false;
    if (IPRINT >= 3) gmaxLine();
    if (IPRINT > 1) {
      blank(IWRITE);
      put(IWRITE, sp(2) + (f1 ? "CONSTRAINT VIOLATION IS INCREASED.  MOVE HALF WAY"
                              : "OBJECTIVE FUNCTION IS INCREASED.  MOVE HALF WAY"));
    }
    return true;
  }

  // The design half way back to X0, to be evaluated; the call re-enters at
  // POINT.
  State halfWayBack(int POINT) {
    for (int i = 1; i <= NDV; ++i) X(i) = (X(i) + X0(i)) * 0.5_r;
    IGOTO = POINT;
    INFO = 1;
    return State::Out;
  }

  void backToX0() {
    for (int i = 1; i <= NDV; ++i) X(i) = X0(i);
    for (int j = 1; j <= NCON; ++j) G(j) = G0(j);
    OBJ = OBJST;
  }

  // Blocks: the constraint values at X0 (so that a run that ends without
  // accepting the linear program's solution ends at an evaluated design) and
  // each variable's move-limit history code.
  RVec G0 = WK.from(P(28));
  IVec HIST = IWK.from(P(37));

  // Saved slots.
  real& OBJST = S.r[ms::Obj0];
  real& RMVLM = S.r[37];
  real& GMAXP = S.r[38];

  // Parameters (CT follows the linear programs' tolerance within a call).
  real CT = RPRM(1), CTMIN = RPRM(2);
  const int IGRAD = IPRM(1);

  // Values of this call only.
  real GMAX = 0;
  int JGMAX = 0;
  bool noChange = false;
};

} // namespace

void kep300_(int& INFO, real& OBJ, int& NGT, int& NAC, int& NVC, const MfdProblem& pb,
             KepMethodState& S) {
  Slp(pb, S, INFO, OBJ, NGT, NAC, NVC).call();
}

} // namespace kep
