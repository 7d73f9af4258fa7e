// The modified method of feasible directions.
//
// Each iteration: gradients of the objective and of the retained constraints;
// a search direction (the direction-finding sub-problem when constraints or
// bounds are active, a conjugate direction when nothing is, an exterior-
// penalty direction when more constraints are violated than there are
// variables); a step estimate; the one-dimensional search along S, each trial
// point pulled back onto the followed constraints by up to ten minimum-norm
// corrections; then the convergence tests and the reduction of the working
// constraint tolerance CT.
//
// Saved state (KepMethodState, slots of the work arrays):
//   reals  25 ALPHA             26 largest possible move   27 previous step
//          30 conjugate-gradient measure                   31 penalty weight
//          32 largest followed violation of the previous correction
//          33 objective at the start of the iteration      34 slope DF.S
//          35 CT                39 largest component of the previous direction
//          40 K-T residual      41 K-T tolerance (both reset at every call)
//   ints   15, 16 absolute and relative convergence counters   17 ITER
//          19 corrections at the present trial point   20 search state word
//          21 NSIDE   23 re-entry point (0 start, 1 gradients, 2 evaluation)
//          24 NGMAX of the layout   27 conjugate restart counter
//          28 number of followed constraints
// The direction-finding matrix (N x N, N = IPRM(16)) and its two vectors sit
// at the end of the constraint-gradient block, right before P3: matrix at
// WK(P3 - 2N - N*N), push-off factors at WK(P3 - 2N), multipliers at
// WK(P3 - N); the packed Gram matrix of the correction uses the matrix place.
#include <cmath>

#include "KepActiveSet.h"
#include "KepDispatch.h"
#include "KepFormat.h"
#include "KepPoly.h"
#include "KepPrint.h"
#include "KepSearch.h"
#include "KepUnconstrained.h"
#include "KepUnits.h"
#include "constrained/KepConSets.h"
#include "constrained/KepConstrained.h"
#include "constrained/KepDirection.h"

namespace kep {

void kep206_(int NDV, int N, RVec A, int LDA, RVec SCL) {
  for (int k = 1; k <= N; ++k) {
    real m = 1.0e-10_r;
    for (int i = 1; i <= NDV; ++i) {
      real v = std::fabs(A((k - 1) * LDA + i));
      if (v > m) m = v;
    }
    SCL(k) = 1 / m;
  }
}

namespace {

using detail::putActiveCounts;
using detail::putIntList;
using detail::putSideList;
using detail::shown;

real dot(int n, RVec a, RVec b) {
  real s = 0;
  kep404_(n, a, b, s);
  return s;
}

// The states of one call and where the caller re-enters (re-entry point in
// brackets; "out" returns to the caller, which evaluates or supplies what
// INFO asks and calls again):
//
//   [0] Start -> Iteration
//   Iteration --(needs gradients: INFO 2, [1])--> out
//             --(gradients of the last iteration still valid)--> Gradients
//   [1] Gradients -> Conjugate (nothing active) | Penalty (NVC > NDV)
//                 | Finding (direction-finding sub-problem) | out (status 5, [0])
//   Conjugate -> Estimate
//   Penalty   -> Estimate | End (K-T residual small)
//   Finding   -> Estimate | EndIteration (no usable direction) | End
//   Estimate  -> Search | End (no move possible)
//   Search --(trial point: INFO 1, [2])--> out
//          --(search ended)--> EndIteration
//   [2] Trial --(corrected trial point, INFO 1 again)--> out
//             --> Search
//   EndIteration -> Iteration | End
//   End --([0])--> out
//
// Iteration also leaves with [0] when not one constraint gradient fits the
// storage (status 3).
enum class State { Start, Iteration, Gradients, Conjugate, Penalty, Finding, Estimate, Search,
                   Trial, EndIteration, End, Out };

class Mfd : ConMethod {
public:
  using ConMethod::ConMethod;

  void call() {
    KTRES = 1;
    KTTOL = 1.0e-4_r;
    static constexpr State points[] = {State::Start, State::Gradients, State::Trial};
    using Step = State (Mfd::*)();
    static constexpr Step steps[] = {&Mfd::start, &Mfd::iteration, &Mfd::gradients,
                                     &Mfd::conjugateDirection, &Mfd::penaltyDirection,
                                     &Mfd::finding, &Mfd::estimate, &Mfd::search, &Mfd::trial,
                                     &Mfd::endIteration, &Mfd::end};
    runStates(*this, steps, reentry(points));
  }

private:
  State start() {
    if (IPRINT > 1) {
      blank(IWRITE, 2);
      put(IWRITE, sp(2) + "-- BEGIN CONSTRAINED OPTIMIZATION: MFD METHOD");
    }
    ITER = 0;
    FRRC = 0;
    PEN = 5;
    NABS = NREL = 0;
    needGrad = 1;
    OBJ0 = OBJ;
    for (int i = 1; i <= NDV; ++i) {
      FLAGS(i) = 0;
      Sv(i) = 0;
    }
    if (METHOD < 2 && JWRITE > 0) kep506_(0, NDV, NCON, JWRITE, OBJ, X, SCALE, G);
    return State::Iteration;
  }

  State iteration() {
    ++ITER;
    if (IPRINT > 2) {
      blank(IWRITE, 2);
      put(IWRITE, sp(2) + "-- ITERATION NUMBER" + fI(ITER, 5));
    }
    if (needGrad == 0) return State::Gradients;
    kep203_(NDV, NCON, NGMAXL, NGT, G, LIST, CT, CTMIN, NAC, NVC, IGMAX);
    kep212_(NDV, NSIDE, X, XL, XU, FLAGS, SCALE);
    // Columns that fit beside the direction-finding matrix of order
    // k + NSIDE + 1 and its two vectors: NDV*k + n*(n+2) <= NSTORE.
    long long a = NDV + 2LL * NSIDE + 4;
    long long d = a * a - 4 * (1LL * NSIDE * NSIDE + 4LL * NSIDE + 3 - NSTORE);
    long long K = -1;
    if (d > 0) K = (static_cast<long long>(std::sqrt(static_cast<double>(d))) - a) / 2;
    IPRM(16) = NAC + NVC + NSIDE + 1;
    if (NGT > K) {
      IPRM(18) = 3;
      if (IPRINT > 0) {
        blank(IWRITE, 2);
        put(IWRITE, sp(2) + "***** THE NUMBER OF ACTIVE/VIOLATED");
        put(IWRITE, sp(7) + " CONSTRAINTS EXCEEDS AVAILABLE STORAGE");
        put(IWRITE, "    ITERATION NUMBER                           =" + fI(ITER, 10));
        put(IWRITE, "    NUMBER OF ACTIVE/VIOLATED CONSTRAINTS, NGT =" + fI(NGT, 10));
        put(IWRITE, "    COLUMNS AVAILABLE FOR CONSTRAINT GRADIENTS =" + fI(K, 10));
        put(IWRITE, K < 1 ? "  ***** OPTIMIZATION CANNOT CONTINUE"
                          : "  ***** OPTIMIZATION WILL CONTINUE BUT MAY NOT BE RELIABLE");
      }
      if (K < 1) {
        IGOTO = 0;
        return State::Out;
      }
      if (IPRINT >= 3) {
        blank(IWRITE);
        put(IWRITE, sp(2) + "* * * BEFORE MODIFICATION * * *");
        putActiveCounts(IWRITE, NAC, NVC, LIST);
        blank(IWRITE);
        put(IWRITE, sp(2) + "* * * AFTER MODIFICATION * * *");
      }
      kep221_(NGT, LIST, G, static_cast<int>(K), NAC, NVC, CT, CTMIN);
      IPRM(16) = NAC + NVC + NSIDE + 1;
    }
    IGOTO = 1;
    INFO = 2;
    OBJ = OBJ0;
    return State::Out;
  }

  State gradients() {
    count = NAC + NVC;
    if (IPRINT >= 3) putActiveCounts(IWRITE, NAC, NVC, LIST);
    if (IPRINT >= 4) {
      kep502_(3, DF, NDV, IWRITE, 1, SCALE);
      if (NCON > 0 && NGT > 0)
        for (int k = 1; k <= count; ++k) {
          blank(IWRITE);
          put(IWRITE, sp(2) + "GRADIENT OF CONSTRAINT NUMBER" + fI(LIST(k), 8));
          kep501_(A.from((k - 1) * NDV + 1), NDV, IWRITE, -1, SCALE);
        }
    }
    {
      real fs[1];
      kep206_(NDV, 1, DF, NDV, RVec(fs));
      FS = fs[0];
    }
    if (count > 0) {
      kep206_(NDV, count, A, NDV, SC);
      int ierr = 0;
      kep220_(NDV, A, NGT, LIST, NAC, NVC, G, IWRITE, IPRINT, CTMIN, SC, ierr);
      count = NAC + NVC;
      IPRM(16) = count + 1 + NSIDE;
      if (ierr != 0) {
        if (IPRINT >= 1) {
          blank(IWRITE, 2);
          put(IWRITE, sp(2) + "**** ONE OR MORE VIOLATED CONSTRAINTS HAS A ZERO GRADIENT ****");
          put(IWRITE, sp(21) + "NO PROGRESS IS POSSIBLE");
          put(IWRITE, sp(20) + " OPTIMIZATION TERMINATED");
        }
        IPRM(18) = 5;
        IGOTO = 0;
        return State::Out;
      }
    }
    if (IPRINT >= 3) putSideList(IWRITE, NDV, NSIDE, FLAGS, FINAL);
    if (count + NSIDE == 0) return State::Conjugate;
    FRRC = 0;
    if (NVC == 0) PEN = 5;
    PEN = 10 * PEN < 1000 ? 10 * PEN : 1000;
    return NVC > NDV ? State::Penalty : State::Finding;
  }

  State conjugateDirection() { return descend(false); }

  State penaltyDirection() {
    // No direction-finding sub-problem here: the multipliers' place holds
    // no multipliers of this list (the entry spreads it at the end).
    for (int k = 1; k <= IPRM(16); ++k) WK(P(3) - k) = 0;
    // DF becomes the gradient of OBJ + PEN * sum of max(G, 0)**2.
    for (int k = 1; k <= count; ++k) {
      real gj = G(LIST(k));
      if (gj <= 0) continue;
      for (int i = 1; i <= NDV; ++i) DF(i) += 2 * PEN * gj * A((k - 1) * NDV + i);
    }
    return descend(true);
  }

  // The conjugate direction, restarted as steepest descent once when it is
  // no descent direction. With RESIDUAL (the penalty direction) a direction
  // below the K-T tolerance ends the run.
  State descend(bool RESIDUAL) {
    restartCounter();
    for (;;) {
      conjugate();
      if (RESIDUAL) {
        KTRES = 0;
        for (int i = 1; i <= NDV; ++i)
          if (std::fabs(Sv(i)) > KTRES) KTRES = std::fabs(Sv(i));
        if (KTRES <= KTTOL) return State::End;
        BETA = 1;
      }
      kep403_(NDV, Sv, SMAXP);
      SLOPE = dot(NDV, DF, Sv);
      if (SLOPE < -1.0e-6_r || FRRC == 1) return State::Estimate;
      FRRC = 1;
    }
  }

  State finding() {
    const int n = IPRM(16);
    kep209_(NDV, NAC, NVC, NSIDE, CT, CTMIN, PEN, SC, G, DF, A, LIST, FLAGS, FINAL,
            WK.from(matrixPlace(n)), n, FS, Sv, WK.from(P(3) - 2 * n), WK.from(P(3) - n), BETA,
            KTRES, THETA0);
    if (IPRNT2 > 0) {
      blank(IWRITE);
      put(IWRITE, sp(2) + "K-T PARAMETERS, BETA =" + fE(BETA, 13, 5) + "  MAX. RESIDUAL =" +
                      fE(KTRES, 13, 5));
    }
    OBJST = OBJ;
    if ((NVC > 0 && BETA > 0.01_r) ||
        (!(NSIDE == NDV && BETA <= 0.01_r) && KTRES > KTTOL && BETA > 1.0e-5_r)) {
      SLOPE = dot(NDV, DF, Sv);
      return State::Estimate;
    }
    if (NSIDE == NDV && BETA <= 0.01_r) return State::End;
    // No usable direction.
    ALPHA = 0;
    bool kt = true;
    for (int k = 1; k <= count; ++k)
      if (std::fabs(G(LIST(k))) > CTMIN) kt = false;
    if (!kt) return State::EndIteration;
    KTRES = 0;
    return State::End;
  }

  State estimate() {
    if (IPRINT > 4) kep502_(2, Sv, NDV, IWRITE, 1, SCALE);
    for (int j = 1; j <= NCON; ++j) SLOPES(j) = 0;
    for (int k = 1; k <= NGT; ++k) {
      real s = dot(NDV, A.from((k - 1) * NDV + 1), Sv);
      SLOPES(LIST(k)) = s;
      LISTV(k) = s;
    }
    if (IPRINT > 6 && count > 0) {
      blank(IWRITE);
      put(IWRITE, sp(2) + "RETAINED ACTIVE/VIOLATED CONSTRAINT NUMBERS");
      putIntList(IWRITE, LIST, count, 5);
      kep502_(7, LISTV, count, IWRITE, 0, SCALE);
    }
    if (NVC <= 0 && count > 0) {
      RVec H = WK.from(matrixPlace(IPRM(16)));
      kep222_(NDV, count, A, H, LIST, SLOPES, NFOL);
      if (NFOL > 0) {
        int nfix = 0;
        kep213_(NFOL, H, nfix);
      }
    }
    if (ITER == 1) {
      kep219_(OBJ, SLOPE, DOBJ1, DOBJ2, NDV, DX1, DX2, X, Sv, ALPHA);
      APREV = ALPHA;
    }
    OBJST = OBJ;
    {
      real t = ALPHA;
      ALPHA = (ALPHA + APREV) * 0.5_r;
      APREV = t;
      if (ALPHA < 1.0e-4_r) ALPHA = 1.0e-4_r;
    }
    kep112_(NDV, X, Sv, XL, XU, ALPMAX, SCALE);
    if (ALPMAX <= 1.0e-6_r) return State::End;
    if (NVC > 0) {
      // With violated constraints the objective may rise along S; cap the
      // rise at about max(1, abs(OBJ)).
      real d = std::fabs(SLOPE) < 1.0e-6_r ? 1.0e-6_r : SLOPE;
      real r = std::fmax(1.0_r, std::fabs(OBJ)) / d;
      if (r > 0 && r < ALPMAX) ALPMAX = r;
    }
    if (ALPHA > ALPMAX) ALPHA = ALPMAX;
    real amax = 5 * ALPHA < ALPMAX ? 5 * ALPHA : ALPMAX;
    // Linear estimate of where the retained constraints cross zero.
    real ac = 0;
    bool crossing = false;
    for (int k = 1; k <= NGT; ++k) {
      real sj = SLOPES(LIST(k));
      if (std::fabs(sj) <= 0.005_r) continue;
      real a = -G(LIST(k)) / sj;
      crossing = true;
      if (k <= count) {
        if (a > ac) ac = a;
      } else if (a > 1.0e-4_r && a < amax) {
        amax = a;
      }
    }
    if (crossing) {
      if (ac > 1.0e-4_r && ac < amax) amax = ac;
      ALPHA = amax;
    }
    real ab = 1.0e20_r;
    for (int i = 1; i <= NDV; ++i) {
      if (std::fabs(Sv(i)) <= 1.0e-6_r) continue;
      for (real b : {SCALE(i) * XL(i), SCALE(i) * XU(i)}) {
        real a = (b - X(i)) / Sv(i);
        if (a > 1.0e-6_r && a < ab) ab = a;
      }
    }
    if (ab < ALPHA) ALPHA = ab;
    ISRCH = 0;
    NCORR = 0;
    if (APREV < 1.0e-6_r) ALPHA *= 0.5_r;
    if (IPRNT2 > 0) {
      blank(IWRITE);
      put(IWRITE, sp(2) + "PROPOSED ALPHA =" + fE(ALPHA, 13, 5));
    }
    VPREV = 1.0e20_r;
    return State::Search;
  }

  State search() {
    OBJ0 = OBJ;
    VPREV = 1.0e20_r;
    int nwatch = NCON;
    const bool penalized = NVC > NDV;
    if (penalized) {
      nwatch = 0;
      OBJ += PEN * penaltySum();
    }
    kep100_(ISRCH, NDV, nwatch, OBJ, X, XL, XU, G, WK, IWK, ALPHA, ALPMAX, RPRM, IPRM, P, IPRNT2,
            SLOPE, MINMAX, NCON);
    if (ISRCH != 0) {
      NCORR = 0;
      IGOTO = 2;
      INFO = 1;
      OBJ = OBJ0;
      return State::Out;
    }
    // The search compared penalized values; the design keeps its own
    // objective (G is the accepted point's).
    if (penalized) OBJ -= PEN * penaltySum();
    return State::EndIteration;
  }

  State trial() {
    // A trial point without a finite objective is not corrected: the search
    // backs off from it.
    if (NVC > 0 || NFOL == 0 || !std::isfinite(OBJ)) return State::Search;
    ++NCORR;
    if (NCORR >= 11) return State::Search;
    real m = 0;
    bool off = false;
    int n = 0;
    for (int k = 1; k <= count; ++k) {
      int j = LIST(k);
      if (SLOPES(j) < -0.001_r) continue;
      LISTV(++n) = G(j);
      real v = std::fabs(G(j));
      if (v > CTMIN) off = true;
      if (v > m) m = v;
    }
    if (IPRINT >= 7) {
      blank(IWRITE);
      put(IWRITE, sp(2) + "OBJECTIVE =" + fE(shown(OBJ, MINMAX), 12, 5));
      kep502_(10, LISTV, NFOL, IWRITE, 0, SCALE);
    }
    if (!(m <= VPREV && off)) return State::Search;
    VPREV = m;
    kep205_(NDV, count, NFOL, A, WK.from(matrixPlace(IPRM(16))), DXC, LISTV, LIST, SLOPES);
    if (IPRINT >= 7) kep502_(9, DXC, NDV, IWRITE, 1, SCALE);
    real big = 0;
    for (int i = 1; i <= NDV; ++i) {
      real l = std::fabs(ALPHA * Sv(i));
      if (l < 1.0e-6_r) l = 1.0e-6_r;
      if (DXC(i) > l) DXC(i) = l;
      if (DXC(i) < -l) DXC(i) = -l;
      if (std::fabs(DXC(i)) > big) big = std::fabs(DXC(i));
    }
    if (big <= 1.0e-6_r) return State::Search;
    for (int i = 1; i <= NDV; ++i) {
      X(i) += DXC(i);
      real lo = SCALE(i) * XL(i), hi = SCALE(i) * XU(i);
      if (X(i) < lo) X(i) = lo;
      if (X(i) > hi) X(i) = hi;
    }
    if (IPRINT >= 7 && INFO == 1) kep502_(8, X, NDV, IWRITE, 1, SCALE);
    return State::Out; // the caller evaluates the corrected design
  }

  State endIteration() {
    OBJ0 = OBJ;
    const real shownObj = shown(OBJ, MINMAX);
    if (IPRNT2 > 0) {
      blank(IWRITE);
      put(IWRITE, sp(2) + "CALCULATED ALPHA =" + fE(ALPHA, 13, 5));
    }
    if (IPRINT == 2) {
      blank(IWRITE, 2);
      put(IWRITE, sp(2) + "-- ITERATION" + fI(ITER, 5) + sp(5) + "OBJ =" + fE(shownObj, 12, 5));
    }
    if (IPRINT > 2) {
      blank(IWRITE);
      put(IWRITE, sp(2) + "OBJECTIVE =" + fE(shownObj, 12, 5));
    }
    if (IPRINT >= 2) kep502_(1, X, NDV, IWRITE, 1, SCALE);
    if (IPRINT > 2) kep502_(4, G, NCON, IWRITE, 0, SCALE);
    if (METHOD < 2 && JWRITE > 0) kep506_(ITER, NDV, NCON, JWRITE, OBJ, X, SCALE, G);
    needGrad = 1;
    kep208_(OBJ, OBJST, DELOBJ, DABOBJ, NREL, NABS);
    if (ITER >= ITMAX || (NVC > 0 && ITER > 20)) return State::End;
    if (NREL > 0 || NABS > 0 || (NVC > 0 && ITER > 5)) {
      CT *= 0.25_r;
      if (CT > -CTMIN) CT = -CTMIN;
    }
    const int l = NVC == 0 ? ITRMOP : 4 * ITRMOP;
    if (NREL >= l || NABS >= l) return State::End;
    if (ALPHA <= 1.0e-6_r && (NVC > 0 || count > 0)) {
      kep202_(NDV, A, NGT, LIST, G, CT, CTMIN, NAC, NVC);
      needGrad = 0;
    }
    return State::Iteration;
  }

  State end() {
    int ngtf = 0, nacf = 0, nvcf = 0;
    kep203_(NDV, NCON, NGMAXL, ngtf, G, FINAL, CT, CTMIN, nacf, nvcf, IGMAX);
    kep212_(NDV, NSIDE, X, XL, XU, FLAGS, SCALE);
    if (IPRINT != 0) {
      reportHead("NUMBER OF ITERATIONS =", ITER, 13, CT, nacf, nvcf, FINAL);
      auto line = [&](const std::string& t) { printCriterion(IWRITE, t); };
      if (ITER >= ITMAX) line("NUMBER OF ITERATIONS = ITMAX");
      if (NVC > 0) {
        line(fI(ITER, 4) + " ITERATIONS FAILED TO PRODUCE A FEASIBLE DESIGN");
        put(IWRITE, sp(2) + "OPTIMIZATION TERMINATED");
      }
      printConvergence(IWRITE, NREL, NABS, ITRMOP);
      if (ALPMAX <= 1.0e-6_r)
        line("MAXIMUM POSSIBLE MOVE =" + fE(ALPMAX, 13, 5) + " IS LESS THAN" + fE(1.0e-6_r, 13, 5));
      if (KTRES <= KTTOL)
        line("MAXIMUM K-T RESIDUAL =" + fE(KTRES, 13, 5) + " IS LESS THAN" + fE(KTTOL, 13, 5));
      if (BETA <= 1.0e-5_r && NAC + NVC + NSIDE > 0)
        line("MAXIMUM K-T RESIDUAL =" + fE(BETA, 13, 5) + " IS LESS THAN" + fE(1.0e-5_r, 13, 5));
    }
    IGOTO = 0;
    return State::Out;
  }

  int matrixPlace(int n) const { return P(3) - 2 * n - n * n; }

  real penaltySum() const {
    real s = 0;
    for (int j = 1; j <= NCON; ++j)
      if (G(j) > 0) s += G(j) * G(j);
    return s;
  }

  void restartCounter() {
    if (SCALECOUNT == 1) FRRC = 0;
    ++FRRC;
    if (NREL == 1 || NABS == 1) FRRC = 1;
    if (FRRC > NDV) FRRC = 1;
  }

  // Steps 2-4 of the conjugate direction: S = BETA*S - DF on the free
  // components.
  void conjugate() {
    if (FRRC == 1) {
      SMAXP = 0;
      GG = 1;
    }
    real q = 0;
    for (int i = 1; i <= NDV; ++i) {
      int f = FLAGS(i);
      if (((f == 1 || f == 2) && DF(i) >= 0) || (f == -1 && DF(i) <= 0)) continue;
      q += DF(i) * DF(i);
    }
    real beta = SMAXP * q / GG;
    GG = q;
    for (int i = 1; i <= NDV; ++i) {
      Sv(i) = beta * Sv(i) - DF(i);
      int f = FLAGS(i);
      if ((f == -1 && Sv(i) < 0) || (f == 1 && Sv(i) > 0) || f == 2) Sv(i) = 0;
    }
  }

  // Blocks of the work arrays.
  RVec Sv = WK.from(P(6));      // search direction
  RVec SLOPES = WK.from(P(14)); // DG(j)/DALPHA by constraint number
  RVec LISTV = WK.from(P(9));   // slopes, then followed values, in list order
  RVec DXC = WK.from(P(3));     // correction move
  RVec SC = WK.from(P(10));     // gradient scales
  IVec FLAGS = IWK.from(P(32));
  IVec FINAL = IWK.from(P(33));

  // Saved slots.
  real& ALPHA = S.r[ms::Alpha];
  real& ALPMAX = S.r[ms::AlpMax];
  real& APREV = S.r[ms::PrevAlpha];
  real& GG = S.r[ms::FrGG];
  real& PEN = S.r[ms::Penalty];
  real& VPREV = S.r[ms::CorrViol];
  real& OBJST = S.r[ms::Obj0];
  real& SLOPE = S.r[ms::Slope];
  real& CT = S.r[ms::CT];
  real& SMAXP = S.r[ms::SMax];
  real& KTRES = S.r[ms::KtResidual];
  real& KTTOL = S.r[ms::KtTol];
  int& ITER = S.i[ms::Iter];
  int& NCORR = S.i[ms::CorrCount];
  int& ISRCH = S.i[ms::SearchFlag];
  int& FRRC = S.i[ms::RestartCount];
  int& NFOL = S.i[ms::NFollowed];

  // Parameters.
  const real CTMIN = RPRM(2), DABOBJ = RPRM(3), DELOBJ = RPRM(4), DOBJ1 = RPRM(5),
             DOBJ2 = RPRM(6), DX1 = RPRM(7), DX2 = RPRM(8), THETA0 = RPRM(14);
  const int ITMAX = IPRM(3), ITRMOP = IPRM(4), IPRNT2 = IPRM(12);
  const int NSTORE = P(3) - P(2);

  // Values of this call only.
  int needGrad = 1;
  real OBJ0 = OBJ;
  real FS = 1;
  real BETA = 1;
  int count = NAC + NVC;
};

} // namespace

void kep201_(int& INFO, real& OBJ, int& NGT, int& NAC, int& NVC, const MfdProblem& pb,
             KepMethodState& S) {
  Mfd(pb, S, INFO, OBJ, NGT, NAC, NVC).call();
}

} // namespace kep
