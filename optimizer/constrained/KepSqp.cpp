// Sequential quadratic programming.
//
// Each iteration asks for gradients at the base design X0, revises the
// quasi-Newton approximation H of the Hessian of the Lagrangian (Powell's
// damped BFGS), solves the quadratic sub-problem (model objective, linearized
// constraints, bounds) with the feasible-directions method inside the
// library, takes its solution as the direction S and its multipliers as
// estimates U, updates a penalty weight R(j) per constraint, and searches
// along S on the exact-penalty merit PHI = OBJ + sum R(j)*max(G(j), 0): the
// full step, then one or two steps chosen by golden-section searches on
// polynomial models of the objective and the constraints.
//
// Saved state (KepMethodState):
//   reals  25 ALPHA   26 ALPHA1 (1.0)   27 ALPHA2   28 last trial step that
//          reduced the largest violation of an infeasible base design
//          29 GMAX at the end of the iteration   30 OBJ2   31 PHI0
//          32 GMAX at the latest trial   33 OBJ1   34 SL = DF.S   35 OBJ0
//          38 GMAX0   39 merit at the latest trial   40 K-T residual
//          41 null-direction tolerance (1.0E-4, set at every call)
//   ints   15, 16 absolute and relative convergence counters   18 NT
//          20 second-search flag   21 NSIDE   23 re-entry point (0 start,
//          1 gradients, 2 full step, 3 second step, 4 chosen step evaluated)
//          25 order of the multiplier sub-problem   26 SQP iteration count
//          28 the sub-problem's followed-constraint count
// Vectors: WK(P6) S; WK(P10) G at ALPHA1 (and gradient scales); WK(P14) the
// slopes GS.S by constraint number; WK(P18) the sub-problem constants C(j)
// by constraint number; WK(P23) X0 (the step X - X0 during the revision);
// WK(P24) the Lagrangian's gradient at the previous base, then the step's
// lower bounds LO; WK(P25) its upper bounds UP; WK(P26) the retained
// gradients; WK(P28) block: G at X0 (NCON), H (NDV*(NDV+1)/2, packed by rows
// of the lower triangle), R (NCON), the sub-problem's gradient DFQ and
// afterwards U (max(NDV, NCON)), work W (NDV).
#include <cmath>

#include "KepActiveSet.h"
#include "KepDispatch.h"
#include "KepFormat.h"
#include "KepPoly.h"
#include "KepPrint.h"
#include "KepSearch.h"
#include "KepUnits.h"
#include "constrained/KepConSets.h"
#include "constrained/KepConstrained.h"
#include "constrained/KepDirection.h"
#include "constrained/KepSeqCommon.h"

namespace kep {

void kep372_(int NCON, real OBJ, RVec G, RVec R, real& PHI) {
  PHI = OBJ;
  for (int j = 1; j <= NCON; ++j)
    if (G(j) > 0) PHI += R(j) * G(j);
}

void kep373_(int NCON, real OBJ, RVec G0, RVec G1, RVec SL, real ALPHA, real ALPHA1, RVec R, real& PHI) {
  const real t = ALPHA / ALPHA1;
  PHI = OBJ;
  for (int j = 1; j <= NCON; ++j) {
    real g;
    if (std::fabs(SL(j)) >= 1.0e-4_w)
      g = G0(j) + (SL(j) + ((G1(j) - G0(j)) / ALPHA1 - SL(j)) * t) * ALPHA;
    else
      g = G0(j) + (G1(j) - G0(j)) * t;
    if (g > 0) PHI += R(j) * g;
  }
}

void kep374_(int NCON, real OBJ, RVec G0, RVec G1, RVec G2, RVec SL, real ALPHA, real ALPHA1,
             real ALPHA2, RVec R, real& PHI) {
  PHI = OBJ;
  for (int j = 1; j <= NCON; ++j) {
    real g;
    const real d1 = (G1(j) - G0(j)) / ALPHA1;
    if (std::fabs(SL(j)) < 1.0e-4_w || (ALPHA2 < 0.3_w && SL(j) >= 1.0e-4_w)) {
      const real q2 = ((G2(j) - G0(j)) / ALPHA2 - d1) / (ALPHA2 - ALPHA1);
      const real q1 = d1 - q2 * ALPHA1;
      g = G0(j) + q1 * ALPHA + q2 * ALPHA * ALPHA;
    } else {
      const real c3 = (G2(j) - G0(j)) / ((ALPHA2 - ALPHA1) * ALPHA2 * ALPHA2) -
                      (G1(j) - G0(j)) / ((ALPHA2 - ALPHA1) * ALPHA1 * ALPHA1) + SL(j) / (ALPHA1 * ALPHA2);
      const real c2 = (d1 - SL(j)) / ALPHA1 - c3 * ALPHA1;
      g = G0(j) + SL(j) * ALPHA + c2 * ALPHA * ALPHA + c3 * ALPHA * ALPHA * ALPHA;
    }
    if (g > 0) PHI += R(j) * g;
  }
}

void kep377_(int N, RVec Y, RVec S, RVec H, RVec W, real EPS, int& IFAIL) {
  kep405_(N, H, S, W);
  const real sHs = dotv(N, S, W);
  real sy = dotv(N, S, Y);
  if (sy < 0.2_r * sHs) {
    // Damping keeps the revised matrix positive definite: afterwards
    // S.Y = 0.2 * S.H.S.
    const real t = 0.8_r * sHs / (sHs - sy);
    for (int i = 1; i <= N; ++i) Y(i) = t * Y(i) + (1 - t) * W(i);
  }
  IFAIL = 1;
  sy = dotv(N, S, Y);
  if (std::fabs(sy) < EPS || std::fabs(sHs) < EPS) return;
  int k = 0;
  for (int i = 1; i <= N; ++i)
    for (int j = 1; j <= i; ++j) H(++k) += Y(i) * Y(j) / sy - W(i) * W(j) / sHs;
  IFAIL = 0;
}

namespace {

using detail::shown;

// Places of the method's block at P28.
struct SqpBlock {
  RVec G0, H, R, U, W;
  SqpBlock(RVec WK, const KepLayout& P, int NDV, int NCON) {
    const int m = NDV > NCON ? NDV : NCON;
    int p = P(28);
    G0 = WK.from(p);
    p += NCON;
    H = WK.from(p);
    p += NDV * (NDV + 1) / 2;
    R = WK.from(p);
    p += NCON;
    U = WK.from(p);
    p += m;
    W = WK.from(p);
  }
};

// X = X0 + ALPHA*S, kept within the bounds.
void stepTo(int NDV, real ALPHA, RVec X, RVec X0, RVec Sv, RVec XL, RVec XU, RVec SCALE) {
  for (int i = 1; i <= NDV; ++i) {
    real x = X0(i) + ALPHA * Sv(i);
    const real lo = SCALE(i) * XL(i), hi = SCALE(i) * XU(i);
    if (x < lo) x = lo;
    if (x > hi) x = hi;
    X(i) = x;
  }
}

// The states of one call and where the caller re-enters (re-entry point in
// brackets; "out" returns to the caller):
//
//   [0] Start -> Iteration
//   Iteration --(gradients at the base design X0: INFO 2, [1])--> out
//   [1] Gradients --(the full step ALPHA = 1: INFO 1, [2])--> out
//                 --(the sub-problem failed, or its direction is null)--> End
//   [2] FullStep --(the second step ALPHA2: INFO 1, [3])--> out
//   [3] SecondStep --(the chosen step ALPHA: INFO 1, [4])--> out
//                  --(no second search)--> EndIteration
//   [4] EndIteration -> Iteration | End
//   End --([0], INFO 0)--> out
enum class State { Start, Iteration, Gradients, FullStep, SecondStep, EndIteration, End, Out };

class Sqp : SeqMethod {
public:
  using SeqMethod::SeqMethod;

  void call() {
    NULLTOL = 1.0e-4_r;
    static constexpr State points[] = {State::Start, State::Gradients, State::FullStep,
                                       State::SecondStep, State::EndIteration};
    using Step = State (Sqp::*)();
    static constexpr Step steps[] = {&Sqp::start, &Sqp::iteration, &Sqp::gradients, &Sqp::fullStep,
                                     &Sqp::secondStep, &Sqp::endIteration, &Sqp::end};
    runStates(*this, steps, reentry(points));
  }

private:
  State start() {
    KSEQ = NABS = NREL = 0;
    if (IPRINT > 1) {
      blank(IWRITE, 2);
      put(IWRITE, sp(2) + "-- BEGIN CONSTRAINED OPTIMIZATION: SQP METHOD");
    }
    if (JWRITE > 0) kep506_(0, NDV, NCON, JWRITE, OBJ, X, SCALE, G);
    kep406_(NDV, blk.H);
    real r0 = std::fabs(OBJ) / static_cast<real>(NDV) + 0.1_r;
    if (r0 > 100) r0 = 100;
    for (int j = 1; j <= NCON; ++j) {
      blk.R(j) = r0;
      blk.U(j) = 0;
    }
    return State::Iteration;
  }

  State iteration() {
    ++KSEQ;
    if (IPRINT > 1) {
      blank(IWRITE, 2);
      put(IWRITE, sp(2) + "-- BEGIN SQP ITERATION" + fI(KSEQ, 5));
    }
    if (KSEQ > 1) {
      // Gradient of the Lagrangian at the previous base design.
      for (int i = 1; i <= NDV; ++i) {
        real l = DF(i);
        for (int k = 1; k <= NGT; ++k) l += blk.U(LIST(k)) * GS((k - 1) * NDV + i);
        LAG(i) = l;
      }
    }
    askRetainedGradients(-100000.0_r, CT);
    IPRM(20) = NGT;
    return State::Out;
  }

  State gradients() {
    keepRetainedGradients("GRADIENT OF CONSTRAINT NUMBER", 8);
    if (KSEQ > 1) reviseHessian();
    if (IPRINT >= 4) kep511_(NDV, blk.H, IWRITE);
    OBJ0 = OBJ;
    for (int i = 1; i <= NDV; ++i) X0(i) = X(i);
    for (int j = 1; j <= NCON; ++j) blk.G0(j) = G(j);
    for (int j = 1; j <= NCON; ++j) {
      C(j) = G(j);
      if (G(j) <= 1.0e-10_r) continue;
      // Tightened (tightening); the two halves of an equality are found here.
      bool paired = false;
      for (int m = 1; m <= NCON && !paired; ++m)
        paired = m != j && std::fabs(G(j) + G(m)) / (std::fabs(G(j)) + 1) < 1.0e-10_r && G(j) * G(m) < 0;
      C(j) = G(j) + tightening(G(j), paired);
    }
    for (int i = 1; i <= NDV; ++i) {
      const real x = X(i) / SCALE(i);
      LO(i) = XL(i) - x;
      UP(i) = XU(i) - x;
    }
    for (int j = 1; j <= NCON; ++j) blk.R(j) = std::fmin(2 * blk.R(j), 1.0e9_r);

    quadraticProgram();
    if (IPRM(18) > 0) {
      // The sub-problem failed: end at the last evaluated design.
      for (int i = 1; i <= NDV; ++i) X(i) = X0(i);
      for (int j = 1; j <= NCON; ++j) G(j) = blk.G0(j);
      return State::End;
    }
    for (int j = 1; j <= NCON; ++j) blk.U(j) = 0;
    {
      const real a = KSEQ == 1 ? 0 : 0.25_r, b = KSEQ == 1 ? 1 : 0.5_r;
      const int n = NT + NSIDE + 1;
      for (int m = 1; m <= NT; ++m) {
        const int j = LIST(LIST2(m));
        const real u = WK(P(3) - n + m - 1);
        blk.U(j) = u;
        blk.R(j) = static_cast<real>(KSEQ) * std::fmax(std::fabs(u), a * blk.R(j) + b * std::fabs(u));
      }
    }
    for (int j = 1; j <= NCON; ++j) G(j) = blk.G0(j);
    if (IPRINT > 3) {
      blank(IWRITE);
      put(IWRITE, sp(2) + "Q.P. IS SOLVED");
    }
    ALPHA = 1;
    SMAX = 0;
    for (int i = 1; i <= NDV; ++i) {
      Sv(i) = X(i);
      if (std::fabs(Sv(i)) > SMAX) SMAX = std::fabs(Sv(i));
    }
    stepTo(NDV, ALPHA, X, X0, Sv, XL, XU, SCALE);
    kep402_(NCON, G, 0, GMAX0, JGMAX);
    // A short step is convergence only from a design feasible within CTMIN;
    // from one that violates CTMIN it is the step that restores feasibility
    // (on the linearization) and is taken.
    if (SMAX <= NULLTOL && (GMAX0 <= CTMIN || SMAX <= 0)) {
      if (IPRINT > 1) {
        blank(IWRITE);
        put(IWRITE, sp(2) + "Q.P. SUB-PROBLEM GAVE NULL SEARCH DIRECTION.  CONVERGENCE ASSUMED.");
      }
      // The run ends at the evaluated base design.
      for (int i = 1; i <= NDV; ++i) X(i) = X0(i);
      return State::End;
    }
    if (IPRINT > 3) kep502_(2, Sv, NDV, IWRITE, 1, SCALE);
    SL = dotv(NDV, DF, Sv);
    for (int j = 1; j <= NCON; ++j) SL14(j) = 0;
    for (int k = 1; k <= NGT; ++k) SL14(LIST(k)) = dotv(NDV, GS.from((k - 1) * NDV + 1), Sv);
    kep372_(NCON, OBJ, G, blk.R, PHI0);
    if (trace) {
      blank(IWRITE, 2);
      put(IWRITE, sp(2) + " BEGIN ONE-DIMENSIONAL SEARCH");
      traceLine(0, OBJ, PHI0);
    }
    IGOTO = 2;
    INFO = 1;
    return State::Out;
  }

  State fullStep() {
    if (!std::isfinite(OBJ)) {
      // No finite objective at the full step: nothing to fit a model to.
      // The one further trial is a fifth of the step, and the iteration
      // ends with it.
      ALPHA1 = ALPHA;
      ALPHA2 = ALPHA = 0.2_r * ALPHA1;
      FLAG2 = 0;
      return trialAt(ALPHA2, 3);
    }
    kep402_(NCON, G, 0, GMAXT, JGMAX);
    AGOOD = 0;
    if (GMAX0 > CTMIN && GMAXT < GMAX0) AGOOD = ALPHA;
    OBJ1 = OBJ;
    kep372_(NCON, OBJ, G, blk.R, PHIT);
    if (trace) {
      blank(IWRITE, 2);
      traceLine(ALPHA, OBJ, PHIT);
    }
    ALPHA1 = ALPHA;
    const real c = ((OBJ1 - OBJ0) / ALPHA1 - SL) / ALPHA1;
    ALPHA = golden(PHIT, [&](real a) {
      const real oa = OBJ0 + SL * a + c * a * a;
      real phi = 0;
      kep373_(NCON, oa, C, G, SL14, a, ALPHA1, blk.R, phi);
      if (trace) traceLine(a, oa, phi);
      return phi;
    });
    ALPHA2 = ALPHA;
    FLAG2 = 0;
    if (std::fabs(ALPHA - ALPHA1) > 0.1_w) {
      FLAG2 = 1;
      ALPHA2 = 0.8_r * ALPHA1;
      if (ALPHA < 0.6_r * ALPHA1) ALPHA2 = 0.6_r * ALPHA1;
      if (ALPHA < 0.4_r * ALPHA1) ALPHA2 = 0.4_r * ALPHA1;
      if (ALPHA < 0.2_r * ALPHA1) ALPHA2 = 0.2_r * ALPHA1;
      for (int j = 1; j <= NCON; ++j) G1(j) = G(j);
    }
    return trialAt(ALPHA2, 3);
  }

  State secondStep() {
    if (!std::isfinite(OBJ)) {
      if (FLAG2 == 0) return State::EndIteration; // ends at the base design
      // The chosen step goes below the second trial, toward the base.
      ALPHA = 0.5_r * ALPHA2;
      return trialAt(ALPHA, 4);
    }
    kep372_(NCON, OBJ, G, blk.R, PHIT);
    if (trace) {
      blank(IWRITE, 2);
      traceLine(ALPHA2, OBJ, PHIT);
    }
    kep402_(NCON, G, 0, GMAXT, JGMAX);
    if (GMAX0 > CTMIN && GMAXT < GMAX0) AGOOD = ALPHA2;
    if (FLAG2 == 0) return State::EndIteration;
    OBJ2 = OBJ;
    real q0 = 0, q1 = 0, q2 = 0, q3 = 0;
    const real d1 = (OBJ1 - OBJ0) / ALPHA1;
    if (ALPHA2 < 0.3_w) {
      q2 = ((OBJ2 - OBJ0) / ALPHA2 - d1) / (ALPHA2 - ALPHA1);
      q1 = d1 - q2 * ALPHA1;
    } else {
      q3 = (OBJ2 - OBJ0) / ((ALPHA2 - ALPHA1) * ALPHA2 * ALPHA2) -
           (OBJ1 - OBJ0) / ((ALPHA2 - ALPHA1) * ALPHA1 * ALPHA1) + SL / (ALPHA1 * ALPHA2);
      q2 = (d1 - SL) / ALPHA1 - q3 * ALPHA1;
      q1 = SL;
    }
    q0 = OBJ0;
    // The merit at ALPHA1 is that of the first trial.
    real phi1 = 0;
    kep372_(NCON, OBJ1, G1, blk.R, phi1);
    ALPHA = golden(phi1, [&](real a) {
      const real oa = q0 + q1 * a + q2 * a * a + q3 * a * a * a;
      real phi = 0;
      kep374_(NCON, oa, C, G1, G, SL14, a, ALPHA1, ALPHA2, blk.R, phi);
      return phi;
    });
    if (GMAX0 > CTMIN && ALPHA < 1.0e-5_w) ALPHA = AGOOD;
    return trialAt(ALPHA, 4);
  }

  State endIteration() {
    if (!std::isfinite(OBJ)) {
      // The last trial has no finite objective either: the run cannot move
      // from the base design and ends there ("UNABLE TO MAKE PROGRESS").
      for (int i = 1; i <= NDV; ++i) X(i) = X0(i);
      for (int j = 1; j <= NCON; ++j) G(j) = blk.G0(j);
      OBJ = OBJ0;
      ALPHA = 0;
    }
    kep402_(NCON, G, 0, GMAX, JGMAX);
    GMAXE = GMAX;
    if (IPRINT > 3) {
      blank(IWRITE);
      put(IWRITE, sp(2) + "ALPHA =" + fE(ALPHA, 12, 5));
    }
    if (IPRINT > 1) {
      blank(IWRITE);
      put(IWRITE, sp(2) + "OBJ =" + fE(shown(OBJ, MINMAX), 12, 5));
      kep502_(1, X, NDV, IWRITE, 1, SCALE);
    }
    if (IPRINT > 2) kep502_(4, G, NCON, IWRITE, 0, SCALE);
    if (IPRINT > 1) {
      blank(IWRITE);
      put(IWRITE, sp(2) + "GMAX =" + fE(GMAX, 12, 4) + "  JGMAX =" + fI(JGMAX, 10));
    }
    if (JWRITE > 0) kep506_(KSEQ, NDV, NCON, JWRITE, OBJ, X, SCALE, G);
    kep208_(OBJ, OBJ0, DELSTR, DABSTR, NREL, NABS);
    if (GMAX > CTMIN) NREL = NABS = 0;
    if (ALPHA <= 0 || KSEQ >= JTMAX || NREL >= ITRMST || NABS >= ITRMST) return State::End;
    return State::Iteration;
  }

  State end() {
    NT = finalMultipliers(CT, CTMIN);
    if (IPRINT != 0) {
      seqReportHead(CT);
      auto line = [&](const std::string& t) { printCriterion(IWRITE, t); };
      if (KSEQ >= JTMAX) line("NUMBER OF ITERATIONS = JTMAX");
      printConvergence(IWRITE, NREL, NABS, ITRMST);
      if (ALPHA <= 0) line("UNABLE TO MAKE PROGRESS");
      if (SMAX <= 1.0e-4_r)
        line("MAXIMUM S-VECTOR COMPONENT =" + fE(SMAX, 12, 5) + " IS LESS THAN" + fE(1.0e-4_r, 12, 5));
      if (NVC > 0) line(" * * * THE FINAL DESIGN VIOLATES CONSTRAINTS");
    }
    IGOTO = 0;
    INFO = 0;
    return State::Out;
  }

  // How much the sub-problem tightens a violated constraint G: min(CTMIN, G),
  // so that its linearization must reach -min(CTMIN, G) + QPTOL; nothing for
  // either half of an equality (both tightened would exclude each other).
  // With CTMIN below the sub-problem's tolerance QPTOL a violation just
  // above CTMIN (CTMIN < G <= QPTOL - CTMIN) would pass there as satisfied,
  // the step would be null and the run would end "converged" at a design
  // that violates CTMIN: such a constraint is tightened by QPTOL, so that its
  // linearization must reach 0, and the violated half of an equality by
  // QPTOL - CTMIN, so that its linearization must come within CTMIN (the
  // other half still allows that).
  real tightening(real g, bool paired) const {
    if (CTMIN < QPTOL && g > CTMIN) return paired ? QPTOL - CTMIN : QPTOL;
    return paired ? 0 : std::fmin(CTMIN, g);
  }

  // The trial X0 + STEP*S, to be evaluated; the call re-enters at POINT.
  State trialAt(real STEP, int POINT) {
    stepTo(NDV, STEP, X, X0, Sv, XL, XU, SCALE);
    IGOTO = POINT;
    INFO = 1;
    return State::Out;
  }

  // Powell's damped BFGS revision of H with the step X - X0 and the change
  // of the Lagrangian's gradient; a step of 0.05 or less starts H afresh.
  void reviseHessian() {
    if (ALPHA <= 0.05_w) {
      kep406_(NDV, blk.H);
      return;
    }
    RVec y = blk.W;
    for (int i = 1; i <= NDV; ++i) {
      real v = DF(i);
      for (int k = 1; k <= NGT; ++k) v += blk.U(LIST(k)) * GS((k - 1) * NDV + i);
      y(i) = v - LAG(i);
      X0(i) = X(i) - X0(i);
    }
    int ifail = 0;
    kep377_(NDV, y, X0, blk.H, LAG, 1.0e-10_r, ifail);
    if (ifail == 1 && IPRINT > 2) {
      blank(IWRITE);
      put(IWRITE, sp(2) + "REVISION OF HESSIAN FAILED");
    }
  }

  // The quadratic sub-problem
  //   minimize OBJ0 + DF.D + 0.5*D.H.D  subject to  C(LIST(k)) + GS(k).D <= 0,
  //            SCALE(i)*LO(i) <= D(i) <= SCALE(i)*UP(i),
  // solved from D = 0 (D is the design array X) by a fresh run of the
  // feasible-directions method; then the multipliers of its active
  // constraints by the direction-finding sub-problem (at WK(P3 - N),
  // N = NT + NSIDE + 1). G(1..NGT) returns the linearized values in list
  // order; LIST2 the positions of the active and violated ones; NT their
  // number.
  void quadraticProgram() {
    RVec D = X;
    RVec DFQ = blk.U; // the sub-problem's gradient DF + H.D
    for (int i = 1; i <= NDV; ++i) D(i) = 0;
    MfdProblem sub = subProblem(NGT, DFQ);
    sub.METHOD = 1;
    sub.SCALECOUNT = IPRM(2);

    real obj = 0;
    auto model = [&]() {
      kep405_(NDV, blk.H, D, blk.W);
      obj = OBJ0 + dotv(NDV, DF, D) + 0.5_r * dotv(NDV, D, blk.W);
      for (int k = 1; k <= NGT; ++k) G(k) = C(LIST(k)) + dotv(NDV, GS.from((k - 1) * NDV + 1), D);
    };
    KepMethodState st;
    {
      RprmOverride keep(RPRM, {{2, QPTOL}, {3, 0.001_r}, {4, 0.001_r}});
      st = solveSub(sub, RPRM(1), obj, [&](int info, int ngt) {
        model();
        if (info == 1) return;
        for (int i = 1; i <= NDV; ++i) DFQ(i) = DF(i) + blk.W(i);
        for (int k = 1; k <= ngt; ++k) copyColumn(NDV, GS, LIST2(k), A, k);
      });
    }
    model();
    for (int i = 1; i <= NDV; ++i) DFQ(i) = DF(i) + blk.W(i);

    S.i[ms::NFollowed] = st.i[ms::NFollowed];
    S.r[ms::KtResidual] = st.r[ms::KtResidual];

    int ngt = 0, nac = 0, nvc = 0;
    kep203_(NDV, NGT, NGMAXL, ngt, G, LIST2, RPRM(1), QPTOL, nac, nvc, 0);
    NT = nac + nvc;
    kep212_(NDV, NSIDE, D, sub.XL, sub.XU, IWK.from(P(32)), SCALE);
    if (NT == 0 && NSIDE == 0) return;
    activeMultipliers(NT, G, LIST2, DFQ);
  }

  void traceLine(real a, real o, real phi) {
    put(IWRITE, sp(2) + "ALPHA =" + fZ(a, 12, 5) + "  OBJ =" + fZ(o, 12, 5) + "  PHI =" + fZ(phi, 12, 5));
  }

  // Golden-section search on [0, ALPHA1] of the merit MERIT(a), whose value
  // at ALPHA1 is P4; returns the best step.
  template <class Merit>
  real golden(real p4, Merit merit) {
    int iflag = 0, iter = 0, iside = 0, niter = 0;
    real phi = 0, a = 0, a1 = 0, a2 = 0, a3 = 0, a4 = ALPHA1, p1 = PHI0, p2 = 0, p3 = 0;
    real alpmax = ALPHA1;
    for (;;) {
      kep126_(iflag, phi, a, alpmax, 1.0e-5_r, 1.0e-6_r, a1, a2, a3, a4, p1, p2, p3, p4, iter, iside,
              niter);
      if (iflag <= 0) return a;
      phi = merit(a);
    }
  }

  // Blocks.
  RVec Sv = WK.from(P(6));
  RVec G1 = WK.from(P(10));   // G at ALPHA1
  RVec SL14 = WK.from(P(14)); // slopes GS.S by constraint number
  RVec LAG = WK.from(P(24));  // the Lagrangian's gradient at the previous base
  SqpBlock blk{WK, P, NDV, NCON};

  // Saved slots.
  real& ALPHA = S.r[25];
  real& ALPHA1 = S.r[26];
  real& ALPHA2 = S.r[27];
  real& AGOOD = S.r[28];
  real& GMAXE = S.r[29];
  real& OBJ2 = S.r[30];
  real& PHI0 = S.r[31];
  real& GMAXT = S.r[32];
  real& OBJ1 = S.r[33];
  real& SL = S.r[34];
  real& OBJ0 = S.r[35];
  real& GMAX0 = S.r[38];
  real& PHIT = S.r[39];
  real& NULLTOL = S.r[41];
  int& NT = S.i[18];
  int& FLAG2 = S.i[20];

  // Parameters.
  const real CT = RPRM(1), CTMIN = RPRM(2);
  // The feasibility tolerance the quadratic sub-problem works to.
  static constexpr real QPTOL = 0.0005_r;
  const bool trace = JPRINT > 0 && IPRINT > 6;

  // Values of this call only.
  real SMAX = 1;
  real GMAX = 0;
  int JGMAX = 0;
};

} // namespace

void kep310_(int& INFO, real& OBJ, int& NGT, int& NAC, int& NVC, const MfdProblem& pb,
             KepMethodState& S) {
  Sqp(pb, S, INFO, OBJ, NGT, NAC, NVC).call();
}

} // namespace kep
