// The penalty method of maxkep_: the outer loop (one cycle = a sequence of
// unconstrained minimizations of the pseudo-objective PHI with growing
// penalty parameters) and the bound-constrained Fletcher-Reeves sub-problem.
// Both are reverse-communication state machines whose state words live in
// the saved integers of IWK; they work on the scaled design XS.
//
//   PHI = OBJ + rp * sum_j PEN(j)*max(0, G(j))^2 + rd * sum_I P(I)
//   P(I) = (1 - sin(2*pi*(x - (l+3u)/4)/(u - l + 1e-6)))/2  (discrete cycles,
//          discrete variables, x = XS/SCAL in [l, u] = [XDL, XDU])
#include <algorithm>
#include <cmath>

#include "KepFormat.h"
#include "KepUnits.h"
#include "maxkep/MaxKepRun.h"

namespace kep {
namespace mkp {

namespace {

constexpr real kTwoPi = 6.2831854_r;
constexpr real kCT = -0.05_r; // tolerance of the final classification

// Angle of the discrete penalty of variable i, or false when its window is shut.
bool discreteAngle(const Run& R, int i, real x, real& theta, real& width) {
  const real l = R.XDL(i), u = R.XDU(i);
  // A window this narrow, such as a variable already fixed, has no inner point to penalize. THETA
  // and WIDTH stay unset, so callers must test the result before using them.
  if (u - l < 1.0e-7_r) return false;
  width = u - l + 1.0e-6_r;
  // The phase makes the penalty vanish at both ends. At x = l the angle is about -3*pi/2 and at x
  // = u about pi/2, both with sine 1 and P = 0; midway it is about -pi/2, where P peaks at 1.
  theta = kTwoPi * (x - (l + 3.0_r * u) / 4.0_r) / width;
  return true;
}

// Without constraints the result is value 0 at index 0, so callers can use both outputs without
// testing NCON themselves.
void largestG(const Run& R, real& gmax, int& jmax) {
  gmax = 0.0_r;
  jmax = 0;
  if (R.ncon > 0) kep402_(R.ncon, R.G, 0.0_r, gmax, jmax);
}

void printMaxConstraint(const Run& R, const char* label, const char* tail) {
  real gmax;
  int jmax;
  largestG(R, gmax, jmax);
  put(R.iwrite, sp(2) + label + fE(gmax, 13, 5) + tail + fI(jmax, 5));
}

// The iteration limit (named LIMIT) and convergence criteria met, one line
// each, indented by four (the sub-problems' and the whole run's report).
void putCriteria(int iw, bool atLimit, const char* limit, int krel, int kabs, int itrm) {
  if (atLimit) put(iw, sp(4) + "NUMBER OF ITERATIONS = " + limit);
  if (krel >= itrm)
    put(iw, sp(4) + "RELATIVE CONVERGENCE CRITERION WAS MET FOR" + fI(itrm, 3) +
                " CONSECUTIVE ITERATIONS");
  if (kabs >= itrm)
    put(iw, sp(4) + "ABSOLUTE CONVERGENCE CRITERION WAS MET FOR" + fI(itrm, 3) +
                " CONSECUTIVE ITERATIONS");
}

void printVectorX(const Run& R) { mkp501_(1, R.XS, R.ndv, R.iwrite, 1, R.SCAL); }

// ---- Unconstrained sub-problem (mkp203_) ----

int subEnd(const Run& R, int level) {
  if (level > 0) {
    const int iw = R.iwrite;
    blank(iw, 2);
    put(iw, sp(2) + "--- SUB-PROBLEM OPTIMIZATION IS COMPLETE");
    blank(iw);
    put(iw, sp(2) + "TERMINATION CRITERIA");
    putCriteria(iw, R.i(si::SubIter) >= R.IPRM(5), "ITMAX", R.i(si::SubKRel), R.i(si::SubKAbs),
                R.IPRM(6));
    // A step limit of zero is the mark for this line: subDirection sets it when every variable
    // sits on a bound, and mkp105_ returns it when no direction component is large enough to move.
    if (R.r(rs::SubAlpMax) <= 1.0e-10_r) put(iw, sp(4) + "KUHN-TUCKER CONDITIONS ARE SATISFIED");
  }
  // Back to state 0, so the next call of mkp203_ opens a fresh sub-problem.
  R.i(si::Sub) = 0;
  return 0;
}

int subNewIteration(const Run& R, int level) {
  int& it = R.i(si::SubIter);
  int& icg = R.i(si::ICG);
  it += 1;
  // ICG counts directions since the last restart, and mkp204_ takes steepest descent while it is
  // below 2. With three variables it runs 1, 2, 3, 1, so conjugacy is dropped after NDV
  // directions.
  if (icg >= R.ndv) icg = 0;
  icg += 1;
  if (level > 0) {
    blank(R.iwrite, 2);
    put(R.iwrite, sp(2) + "-- BEGIN ITERATION" + fI(it, 5));
  }
  if (it > 1 && R.r(rs::Alpha) <= 1.0e-10_r) {
    // After a zero step the old gradient still holds: only values.
    R.i(si::Sub) = 4;
    return 1;
  }
  R.i(si::Sub) = 1;
  return 2;
}

// Builds the search direction and starts the line search. The order matters: mkp202_ sets the
// bound flags that mkp204_ reads, and the slope must be taken from the finished direction, after
// kep403_ has worked on it.
int subDirection(const Run& R, real phi, int level) {
  const int n = R.ndv, iw = R.iwrite;
  real& slope = R.r(rs::Slope);
  real& alpha = R.r(rs::Alpha);
  real& alpmax = R.r(rs::SubAlpMax);
  int nb = 0, nv = 0;
  mkp202_(n, nb, nv, R.XS, R.XDL, R.XDU, R.FLAG, R.SCAL);
  mkp204_(R);
  kep404_(n, R.DF, R.S, slope);
  // A conjugate direction that no longer descends is replaced by steepest descent, unless all
  // variables are on a bound, which ends the sub-problem. With ICG = 1 the direction is already
  // steepest descent, so a retry would change nothing.
  if (slope >= -1.0e-10_r && R.i(si::ICG) != 1) {
    if (nv == n) {
      alpmax = 0.0_r;
      return subEnd(R, level);
    }
    R.i(si::ICG) = 0;
    mkp204_(R);
    kep404_(n, R.DF, R.S, slope);
  }
  if (level > 0) {
    mkp501_(12, R.DF, n, iw, 0, R.SCAL);
    mkp501_(2, R.S, n, iw, 0, R.SCAL);
  }
  // Only the first iteration has to estimate a step; later ones start from the step the previous
  // search accepted.
  if (R.i(si::SubIter) == 1) {
    real xmax = 0.0_r;
    for (int i = 1; i <= n; ++i) xmax = std::max(xmax, std::abs(R.XS(i)));
    mkp205_(phi, slope, 0.1_r, std::max(0.2_r * std::abs(phi), 0.2_r), n, 0.01_r, xmax, R.XS, R.S,
            alpha);
  } else {
    alpha = R.r(rs::PrevAlpha);
  }
  // The previous step may have been zero, so a floor is needed to get the search moving. The cap
  // by ALPMAX comes afterwards, so it wins even when the limit is below 0.001.
  alpha = std::max(alpha, 0.001_r);
  mkp105_(R, alpmax);
  if (alpmax <= 1.0e-10_r) return subEnd(R, level);
  alpha = std::min(alpha, alpmax);
  if (level > 1) {
    blank(iw);
    put(iw, sp(2) + "PROPOSED ALPHA =" + fE(alpha, 13, 5));
  }
  // State 3 must be set before returning, so that the next values go to the running search. The
  // search begins with state 0 here; later calls resume from the saved SState.
  R.i(si::Sub) = 3;
  int state = 0;
  real p = phi;
  mkp100_(R, state, alpha, alpmax, p, slope, level);
  return 1;
}

int subAfterSearch(const Run& R, real phi, int level) {
  const int iw = R.iwrite;
  real& alpha = R.r(rs::Alpha);
  // After a zero step the gradient is not asked for again, so the next try must differ in
  // direction: clearing ICG makes it steepest descent.
  if (alpha <= 1.0e-10_r) R.i(si::ICG) = 0;
  R.r(rs::PrevAlpha) = alpha;
  const int it = R.i(si::SubIter);
  if (level > 0) {
    blank(iw);
    put(iw, sp(2) + "CALCULATED ALPHA =" + fE(alpha, 13, 5));
    blank(iw);
    put(iw, sp(2) + "OBJECTIVE =" + fE(R.callerSign(phi), 13, 5));
    printVectorX(R);
  }
  if (R.jwrite > 0) mkp505_(R, it, phi, 0);
  int& krel = R.i(si::SubKRel);
  int& kabs = R.i(si::SubKAbs);
  mkp201_(phi, R.r(rs::PhiIterStart), R.RPRM(7), R.RPRM(6), krel, kabs);
  if (it >= R.IPRM(5)) return subEnd(R, level);
  // The first small change in PHI may only mean a poor conjugate direction. The restart gives
  // steepest descent a chance before further small changes count as convergence.
  if (krel == 1 || kabs == 1) R.i(si::ICG) = 0;
  const int itrmop = R.IPRM(6);
  if (krel >= itrmop || kabs >= itrmop) return subEnd(R, level);
  return subNewIteration(R, level);
}

// One step of the sub-problem with PHI at the current XS. Returns 1 (values
// wanted), 2 (gradient wanted) or 0 (finished).
int mkp203_(const Run& R, real phi, int level) {
  // Usual path: 0 start, 1 gradient asked for, 2 values asked for again at the same design, 3 line
  // search, then 1 again, or 4 after a zero step. PHI is ignored in state 1; states 2 and 4 take
  // it as the reference value of the iteration.
  switch (R.i(si::Sub)) {
  case 0:
    if (level > 0) {
      blank(R.iwrite, 2);
      put(R.iwrite, sp(2) + "--- BEGIN UNCONSTRAINED OPTIMIZATION SUB-PROBLEM");
    }
    R.i(si::SubIter) = R.i(si::SubKRel) = R.i(si::SubKAbs) = 0;
    R.i(si::ICG) = 0;
    R.r(rs::Alpha) = 0.0_r;
    R.r(rs::SubAlpMax) = 1.0_r;
    if (R.jwrite > 0) mkp505_(R, 0, phi, 0);
    return subNewIteration(R, level);
  case 1:
    R.i(si::Sub) = 2;
    return 1;
  case 2:
  case 4:
    R.r(rs::PhiIterStart) = phi;
    return subDirection(R, phi, level);
  default: {
    int state = R.i(si::SState);
    real p = phi;
    mkp100_(R, state, R.r(rs::Alpha), R.r(rs::SubAlpMax), p, R.r(rs::Slope), level);
    if (state != 0) return 1;
    return subAfterSearch(R, p, level);
  }
  }
}

// ---- Outer loop ----

void beginIteration(const Run& R) {
  const int iw = R.iwrite;
  R.i(si::Iter) += 1;
  R.r(rs::ObjIterStart) = *R.obj;
  int ncrit = 0;
  // LIST is only scratch here, since just the count is printed. State 1 of mkp300_ rebuilds the
  // list before it asks for gradients.
  mkp301_(R.ncon, 0.0_r, R.G, R.LIST, ncrit);
  if (R.iprint >= 2) {
    blank(iw, 2);
    put(iw, sp(2) + (R.cycle() == 0 ? "-- BEGIN CONTINUOUS CYCLE" : "-- BEGIN DISCRETE CYCLE") +
                fI(R.i(si::Iter), 5));
    if (R.ncon > 0) {
      blank(iw);
      printMaxConstraint(R, "MAXIMUM CONSTRAINT VALUE   =", " IS CONSTRAINT");
      put(iw, sp(2) + "NUMBER OF CRITICAL CONSTRAINTS =" + fI(ncrit, 5));
    }
  }
  if (R.iprint >= 7 && R.ncon > 0) mkp501_(11, R.PEN, R.ncon, iw, 0, R.SCAL);
  R.i(si::Sub) = 0;
  R.i(si::Outer) = 1;
}

// End-of-iteration tests; true when the cycle ends (final values asked).
bool endOfIteration(const Run& R) {
  const int iw = R.iwrite;
  real phi, pd, pdmax;
  mkp302_(R, phi, pd, pdmax);
  real gmax;
  int jmax;
  largestG(R, gmax, jmax);
  if (R.iprint >= 2) {
    blank(iw, 2);
    put(iw, sp(2) + "AT END OF UNCONSTRAINED MINIMIZATION SUB-PROBLEM");
    put(iw, sp(2) + "PSEUDO-OBJECTIVE = " + fE(R.callerSign(phi), 13, 5) + "   OBJECTIVE = " +
                fE(R.callerSign(*R.obj), 13, 5));
    if (R.ncon > 0) printMaxConstraint(R, "MAXIMUM CONSTRAINT VALUE   =", " IS CONSTRAINT");
    if (R.cycle() > 0) {
      int nb = 0, nv = 0;
      mkp202_(R.ndv, nb, nv, R.XS, R.XDL, R.XDU, R.FLAG, R.SCAL);
      put(iw, sp(2) + "THERE ARE" + fI(nv, 5) + " DISCRETE VALUES");
    }
  }
  if (R.iprint >= 4) {
    printVectorX(R);
    if (R.ncon > 0) mkp501_(4, R.G, R.ncon, iw, 0, R.SCAL);
  }
  int& ktrel = R.i(si::KtRel);
  int& ktabs = R.i(si::KtAbs);
  mkp201_(R.r(rs::ObjIterStart), *R.obj, R.RPRM(5), R.RPRM(4), ktrel, ktabs);
  R.r(rs::ObjIterStart) = *R.obj;
  const real ctmin = R.ctmin();
  // A steady objective does not count as convergence while a constraint or the largest discrete
  // term is above CTMIN, so the consecutive counts start over.
  if (gmax > ctmin || pdmax > ctmin) ktrel = ktabs = 0;
  // Both penalty parameters grow geometrically up to a cap: with Rp = 10 and RPRM(2) = 5 the next
  // sub-problem uses 50. This comes after mkp302_, so the values reported above belong to the old
  // parameters.
  R.r(rs::Rp) = std::min(1.0e10_r, R.r(rs::Rp) * R.RPRM(2));
  R.r(rs::Rd) = std::min(1.0e12_r, R.r(rs::Rd) * R.RPRM(9));
  const int itrmst = R.IPRM(4);
  // With no constraints in the continuous cycle PHI equals OBJ, so growing penalties would change
  // nothing and one minimization is enough.
  return (R.ncon == 0 && R.cycle() == 0) || R.i(si::Iter) >= R.IPRM(3) || ktrel >= itrmst ||
         ktabs >= itrmst;
}

void finalReport(const Run& R) {
  const int iw = R.iwrite, n = R.ndv;
  int nlist = 0, nact = 0, nviol = 0;
  if (R.ncon > 0) mkp200_(R.ncon, nlist, R.G, R.LIST, kCT, R.ctmin(), nact, nviol);
  R.i(si::NAct) = nact;
  R.i(si::NViol) = nviol;
  int nside = 0, nvside = 0;
  // Side constraints are judged against XL and XU, not the discrete window. The later mkp202_ call
  // overwrites FLAG with window results, so the signed list must be printed before it.
  mkp202_(n, nside, nvside, R.XS, R.XL, R.XU, R.FLAG, R.SCAL);
  R.i(si::NSide) = nside;
  // The counts above are saved at every print level; only the report is skipped.
  if (R.iprint <= 0) return;
  blank(iw, 2);
  put(iw, sp(2) + "-- OPTIMIZATION IS COMPLETE");
  blank(iw);
  put(iw, sp(2) + "NUMBER OF UNCONSTRAINED MINIMIZATIONS =" + fI(R.i(si::Iter), 5));
  if (R.ncon > 0) {
    blank(iw);
    put(iw, sp(2) + "CONSTRAINT TOLERANCE, CT =" + fE(kCT, 13, 5) + "  CTMIN =" + fE(R.ctmin(), 13, 5));
    blank(iw);
    put(iw, sp(2) + "THERE ARE" + fI(nact, 5) + " ACTIVE CONSTRAINTS AND" + fI(nviol, 5) +
                " VIOLATED CONSTRAINTS");
    if (nact + nviol > 0 && R.iprint >= 3) {
      put(iw, sp(2) + "CONSTRAINT NUMBERS");
      mkpPrintList(iw, R.LIST, nlist);
    }
  }
  blank(iw);
  put(iw, sp(2) + "THERE ARE" + fI(nside, 5) + " ACTIVE SIDE CONSTRAINTS");
  if (nside > 0 && R.iprint >= 3) {
    put(iw, sp(2) + "VARIABLE NUMBERS (MINUS INDICATES LOWER BOUND)");
    // Signed variable numbers, built in the scratch block (2*NDV words).
    int m = 0;
    for (int i = 1; i <= n; ++i) {
      const int f = R.FLAG(i);
      // A variable with both bounds active is listed twice: flag 2 on variable 4 gives -4 and 4.
      if (f == -1 || f == 2) R.SCR(++m) = -i;
      if (f == 1 || f == 2) R.SCR(++m) = i;
    }
    mkpPrintList(iw, R.SCR, m);
  }
  if (R.cycle() > 0) {
    int nb = 0, nv = 0;
    mkp202_(n, nb, nv, R.XS, R.XDL, R.XDU, R.FLAG, R.SCAL);
    blank(iw);
    put(iw, sp(2) + "THERE ARE" + fI(nv, 5) + " DISCRETE VALUES");
  }
  blank(iw);
  put(iw, sp(2) + "TERMINATION CRITERIA");
  putCriteria(iw, R.i(si::Iter) >= R.IPRM(3), "JTMAX", R.i(si::KtRel), R.i(si::KtAbs), R.IPRM(4));
  if (nviol > 0) {
    blank(iw);
    put(iw, sp(2) + " * * * THE FINAL DESIGN VIOLATES CONSTRAINTS");
  }
}

} // namespace

// Needs OBJ and G evaluated at the current XS. PD includes the factor Rd, but PDMAX is the bare
// largest term between 0 and 1, so its test against CTMIN does not depend on how far Rd has grown.
void mkp302_(const Run& R, real& PHI, real& PD, real& PDMAX) {
  PHI = *R.obj;
  if (R.ncon > 0) {
    real sum = 0.0_r;
    for (int j = 1; j <= R.ncon; ++j) {
      const real g = std::max(R.G(j), 0.0_r);
      sum += R.PEN(j) * g * g;
    }
    PHI += R.r(rs::Rp) * sum;
  }
  PD = PDMAX = 0.0_r;
  if (R.cycle() > 0) {
    real sum = 0.0_r;
    for (int i = 1; i <= R.ndv; ++i) {
      if (R.IDSCRT(i) == 0) continue;
      real theta, width;
      if (!discreteAngle(R, i, R.XS(i) / R.SCAL(i), theta, width)) continue;
      const real p = 0.5_r * (1.0_r - std::sin(theta));
      sum += p;
      PDMAX = std::max(PDMAX, p);
    }
    PD = R.r(rs::Rd) * sum;
    PHI += PD;
  }
}

// Adds the derivative of the discrete term with respect to the unscaled X, so X must hold the base
// design; mkp004_ restores it first. With l = 0, u = 1 and x = 0.25 the angle is about -pi and the
// term about +3.14*rd, so descent moves x toward l; at 0.75 the sign flips and x moves toward u.
void mkpAddDiscreteGradient(const Run& R, RVec DF) {
  if (R.cycle() <= 0) return;
  const real rd = R.r(rs::Rd);
  for (int i = 1; i <= R.ndv; ++i) {
    if (R.IDSCRT(i) == 0) continue;
    real theta, width;
    if (!discreteAngle(R, i, R.X(i), theta, width)) continue;
    DF(i) += rd * (-0.5_r * std::cos(theta) * kTwoPi / width);
  }
}

// Counts consecutive small changes: one change above its tolerance sets that counter back to 0.
// For A = 10, B = 10.05 and DEL = 0.01 the relative change is about 0.005, so KREL goes up by one.
void mkp201_(real A, real B, real DEL, real DAB, int& KREL, int& KABS) {
  const real rel = 1.0_r - std::abs(A) / std::max(1.0e-10_r, std::abs(B));
  const real dabs = std::abs(B) - std::abs(A);
  KREL = std::abs(rel) > DEL ? 0 : KREL + 1;
  KABS = std::abs(dabs) > DAB ? 0 : KABS + 1;
}

// The list comes out in ascending order, which the one-way read of the gradient file relies on. A
// value equal to THRESH is included.
void mkp301_(int NCON, real THRESH, RVec G, IVec LIST, int& N) {
  N = 0;
  for (int j = 1; j <= NCON; ++j)
    if (G(j) >= THRESH) LIST(++N) = j;
}

// Values below CT are left out of the list. With CT = -0.05 and CTMIN = 0.003, G = -0.02 is active
// and G = 0.3 violated; a value equal to CTMIN still counts as active.
void mkp200_(int NCON, int& N, RVec G, IVec LIST, real CT, real CTMIN, int& NACT, int& NVIOL) {
  N = NACT = NVIOL = 0;
  for (int j = 1; j <= NCON; ++j) {
    const real g = G(j);
    if (g < CT) continue;
    LIST(++N) = j;
    if (g > CTMIN)
      ++NVIOL;
    else
      ++NACT;
  }
}

// NB counts bounds and NV variables, so a variable pinned between equal bounds adds 2 to NB but 1
// to NV.
void mkp202_(int NDV, int& NB, int& NV, RVec XS, RVec LOW, RVec UPP, IVec FLAG, RVec SCAL) {
  NB = NV = 0;
  for (int i = 1; i <= NDV; ++i) {
    // The offset keeps the divisions below defined when a bound is 0. The tolerance is relative:
    // for a bound of 100 a distance up to about 0.001 counts as on it, and so does a point beyond
    // it.
    const real e = SCAL(i) > 0.9999_r ? 1.0e-10_r : 0.001_r;
    const real lo = LOW(i) * SCAL(i), up = UPP(i) * SCAL(i);
    const bool atLow = (XS(i) - lo) / (std::abs(lo) + e) <= 1.0e-5_r;
    const bool atUp = (up - XS(i)) / (std::abs(up) + e) <= 1.0e-5_r;
    FLAG(i) = atLow && atUp ? 2 : atLow ? -1 : atUp ? 1 : 0;
    NB += (atLow ? 1 : 0) + (atUp ? 1 : 0);
    if (atLow || atUp) ++NV;
  }
}

// Fletcher-Reeves direction under bounds. S holds the previous direction on entry, so it must not
// be used as scratch between iterations.
void mkp204_(const Run& R) {
  const int n = R.ndv;
  RVec DF = R.DF, S = R.S;
  IVec F = R.FLAG;
  real q = 0.0_r;
  for (int i = 1; i <= n; ++i) {
    // A variable on a bound whose descent step would leave the window cannot move, so its
    // component is kept out of the squared norm that sets beta.
    const bool blocked = (F(i) >= 1 && DF(i) <= 0.0_r) || (F(i) < 0 && DF(i) >= 0.0_r);
    if (!blocked) q += DF(i) * DF(i);
  }
  int& icg = R.i(si::ICG);
  real& qold = R.r(rs::Qold);
  if (icg < 2) {
    for (int i = 1; i <= n; ++i) S(i) = DF(i);
    icg = 1;
  } else {
    // Beta is the ratio of new to old squared norm times DirFactor, the value shared with kep403_
    // for the stored direction. A zero old norm gives beta 0, which is steepest descent, instead
    // of a division by zero.
    const real beta = qold > 0.0_r ? R.r(rs::DirFactor) * q / qold : 0.0_r;
    for (int i = 1; i <= n; ++i) S(i) = DF(i) - beta * S(i);
  }
  qold = q;
  for (int i = 1; i <= n; ++i) {
    real s = -S(i);
    if ((F(i) == -1 && s < 0.0_r) || (F(i) == 1 && s > 0.0_r) || F(i) == 2 || s == 0.0_r) s = 0.0_r;
    S(i) = s; // never -0: the listing shows the direction
  }
  kep403_(n, S, R.r(rs::DirFactor));
}

// First step length from a linear model, limited by how far the variables may move. With
// subDirection's arguments, PHI = 10 and slope -2 give min(1/2, 2/2) = 0.5 before the move limit.
void mkp205_(real PHI, real SLOPE, real DOBJ1, real DOBJ2, int NDV, real DX1, real XMAX, RVec XS,
             RVec S, real& ALPHA) {
  const real s = std::abs(SLOPE) < 1.0e-10_r ? 1.0e-10_r : SLOPE;
  ALPHA = std::min(std::abs(std::max(0.01_r, std::abs(DOBJ1 * PHI)) / s), std::abs(DOBJ2 / s));
  for (int i = 1; i <= NDV; ++i) {
    const real sigma = std::max(std::abs(S(i)), 1.0e-10_r);
    // XMAX is the largest scaled magnitude, so no component is meant to move by more than that. If
    // all variables are 0 the estimate is 0, and the floor in subDirection supplies the step.
    ALPHA = std::min(ALPHA, std::max(std::abs(XS(i) * DX1 / sigma), std::abs(XMAX / sigma)));
  }
}

// Takes the largest, not the smallest, of the steps to the bounds: if one variable reaches its
// bound at 2 and another at 5, ALPMAX is 5. Some variables can therefore hit their bounds well
// inside the allowed range.
void mkp105_(const Run& R, real& ALPMAX) {
  real amax = 0.0_r;
  for (int i = 1; i <= R.ndv; ++i) {
    const real s = R.S(i);
    if (std::abs(s) <= 1.0e-6_r) continue;
    const real up = (R.XDU(i) * R.SCAL(i) - R.XS(i)) / s;
    const real lo = (R.XDL(i) * R.SCAL(i) - R.XS(i)) / s;
    // Inside the window one quotient is positive or zero and the other negative or zero, so the
    // maximum picks the bound lying ahead whatever the sign of s.
    amax = std::max(amax, std::max(up, lo));
  }
  ALPMAX = std::min(amax, 1000.0_r);
}

// Runs until it needs the caller: INFO = 1 asks for values at XS, 2 for gradients, 0 ends the
// cycle. States: 0 start, 1 sub-problem, 2 minimization done, 3 gradients for the discrete move, 4
// design moved, 5 final values. A break inside the switch goes straight on to the next state
// without returning.
void mkp300_(const Run& R, int& INFO) {
  const int iw = R.iwrite;
  int& st = R.i(si::Outer);
  int& ngt = R.i(si::NGT);
  const real ctmin = R.ctmin();
  for (;;) {
    switch (st) {
    case 0:
      R.i(si::Iter) = 0;
      R.i(si::KtRel) = R.i(si::KtAbs) = 0;
      if (R.iprint >= 2 && R.cycle() == 0) {
        blank(iw, 2);
        put(iw, sp(2) + "-- BEGIN OPTIMIZATION");
      }
      if (R.jwrite > 0) mkp505_(R, 0, *R.obj, R.ncon);
      // Each cycle starts again from the initial discrete penalty, whereas Rp is not touched here.
      R.r(rs::Rd) = R.RPRM(8);
      beginIteration(R);
      break;
    case 1: {
      real phi, pd, pdmax;
      mkp302_(R, phi, pd, pdmax);
      if (R.i(si::Sub) == 0 && R.iprint >= 2) {
        blank(iw, 2);
        put(iw, sp(2) + "AT START OF UNCONSTRAINED MINIMIZATION SUB-PROBLEM");
        put(iw, sp(2) + "PSEUDO-OBJECTIVE = " + fE(R.callerSign(phi), 13, 5) + " OBJECTIVE = " +
                    fE(R.callerSign(*R.obj), 13, 5));
      }
      const int req = mkp203_(R, phi, R.iprint - 4);
      if (req == 2) {
        ngt = 0;
        if (R.ncon > 0) mkp301_(R.ncon, 0.0_r, R.G, R.LIST, ngt);
        INFO = 2;
        return;
      }
      ngt = 0;
      if (req == 0) {
        // Rounding waits for the third iteration of a discrete cycle, so the sine penalty first
        // has two sub-problems to pull variables toward the window ends. XS changes here, which is
        // why values are requested before state 2 judges the design.
        if (R.cycle() > 0 && R.i(si::Iter) >= 3) mkpRound(R);
        st = 2;
      }
      INFO = 1;
      return;
    }
    case 2: {
      real gmax;
      int jmax;
      largestG(R, gmax, jmax);
      // Only a rounded design that violates a constraint needs the move; the tests on cycle and
      // iteration mirror the rounding condition in state 1.
      if (gmax <= ctmin || R.cycle() == 0 || R.i(si::Iter) < 3) {
        if (endOfIteration(R)) {
          st = 5;
          INFO = 1;
          return;
        }
        beginIteration(R);
        break;
      }
      // The rounded design violates a constraint: ask for the gradients of
      // the violated ones, whose sum drives the discrete move.
      mkp301_(R.ncon, ctmin, R.G, R.LIST, ngt);
      st = 3;
      INFO = 2;
      return;
    }
    case 3: {
      real gmax;
      int jmax;
      largestG(R, gmax, jmax);
      // ACC holds the summed gradients of the violated constraints and DF the objective gradient,
      // which weighs gain in feasibility against cost. The moved design has no values yet, hence
      // the request that follows.
      mkp007_(R, R.ACC, R.DF, gmax);
      ngt = 0;
      st = 4;
      INFO = 1;
      return;
    }
    // The moved design is accepted without another feasibility test, so there is at most one move
    // per iteration; a remaining violation is left to the next sub-problem.
    case 4:
      if (endOfIteration(R)) {
        st = 5;
        INFO = 1;
        return;
      }
      beginIteration(R);
      break;
    default:
      finalReport(R);
      // State 0 lets the same saved words serve the next cycle from its start.
      st = 0;
      ngt = 0;
      INFO = 0;
      return;
    }
  }
}

} // namespace mkp
} // namespace kep
