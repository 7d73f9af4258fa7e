// The building blocks of the constrained methods on small fixtures: the
// retained-list bookkeeping, the correction's factor and move, the
// direction-finding sub-problem, the SQP merit models and Hessian revision.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Kep.h"
#include "kep_driver.h"
#include "constrained/KepConSets.h"
#include "constrained/KepConstrained.h"
#include "constrained/KepDirection.h"

namespace {

using kep::IVec;
using kep::real;
using kep::RVec;
using RV = std::vector<real>;
using IV = std::vector<int>;

RVec V(RV& v) { return RVec(v.data()); }
IVec V(IV& v) { return IVec(v.data()); }

const double kTol = kepdrv::Tol(1e-5, 1e-12);

TEST(ConSets, SelectionActiveViolatedAndNearlyActive) {
  RV g = {-0.05f, -0.02f, 0.0f, 0.01f};
  struct Case {
    int igmax, ncap;
    IV list;
    int nac, nvc;
  };
  const Case cases[] = {{0, 10, {2, 3, 4}, 2, 1},     // G >= CT only
                        {1, 10, {2, 3, 4, 1}, 2, 1},  // the nearly active one appended
                        {1, 3, {2, 3, 4}, 2, 1}};     // no room for it
  for (const Case& c : cases) {
    IV list(4, 0);
    int ngt = 0, nac = 0, nvc = 0;
    kep::kep203_(2, 4, c.ncap, ngt, V(g), V(list), -0.03f, 0.003f, nac, nvc, c.igmax);
    list.resize(ngt);
    EXPECT_EQ(list, c.list);
    EXPECT_EQ(nac, c.nac);
    EXPECT_EQ(nvc, c.nvc);
  }
}

TEST(ConSets, SequentialSelectionByDecreasingValue) {
  RV g = {-0.7f, 0.2f, -0.1f, -20000.0f, 0.5f};
  struct Case {
    real thr;
    int nmax;
    IV list;
  };
  const Case cases[] = {{-0.5f, 10, {5, 2, 3}}, {-10000.0f, 10, {5, 2, 3, 1}}, {-10000.0f, 2, {5, 2}}};
  for (const Case& c : cases) {
    IV list(5, 0);
    int ngt = 0;
    kep::kep302_(5, c.thr, c.nmax, V(g), V(list), ngt);
    list.resize(ngt);
    EXPECT_EQ(list, c.list);
  }
}

// Zero gradients leave the list (a violated one raises IERR), dependent pairs
// lose the smaller constraint value; the survivors keep their columns.
TEST(ConSets, CleanUpZeroAndDependentGradients) {
  struct Case {
    RV g;       // constraint values by number
    RV a;       // 2 rows per column, columns in list order
    int nac, nvc;
    IV list;    // expected survivors
    int ierr;
  };
  const Case cases[] = {
      {{-0.01f, 0.0f}, {1, 2, 2, 4}, 2, 0, {2}, 0},           // same direction: -0.01 goes
      {{0.0f, 0.0f}, {1, 2, 1, 2}, 2, 0, {1}, 0},             // equal values: the later goes
      {{0.0f, 0.0f}, {1, 0, 0, 1}, 2, 0, {1, 2}, 0},          // independent
      {{0.0f, 0.5f}, {1, 0, 0, 0}, 1, 1, {1}, 1},             // violated with zero gradient
      {{0.0f, 0.001f}, {0, 0, 3, 1}, 2, 0, {2}, 0}};          // active zero gradient: silent
  for (const Case& c : cases) {
    RV g = c.g, a = c.a, sc(2);
    IV list = {1, 2};
    int ngt = 2, nac = c.nac, nvc = c.nvc, ierr = -1;
    kep::kep206_(2, 2, V(a), 2, V(sc));
    kep::kep220_(2, V(a), ngt, V(list), nac, nvc, V(g), 6, 0, 0.003f, V(sc), ierr);
    list.resize(ngt);
    EXPECT_EQ(list, c.list);
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_EQ(nac + nvc, ngt);
    // The surviving first column is the gradient of the surviving constraint.
    const int j = list[0];
    EXPECT_EQ(a[0], c.a[(j - 1) * 2]);
    EXPECT_EQ(a[1], c.a[(j - 1) * 2 + 1]);
  }
}

TEST(ConSets, CutToStorageDropsLeastCriticalFirst) {
  RV g = {0.5f, 0.0f, -0.01f, -0.2f, -0.1f};
  struct Case {
    IV list;
    int nac, nvc, k;
    IV kept;
    int nacAfter, nvcAfter;
  };
  const Case cases[] = {{{1, 2, 3, 5, 4}, 2, 1, 3, {1, 2, 3}, 2, 1},  // extras go first
                        {{1, 2, 3}, 2, 1, 2, {1, 2}, 1, 1},           // then the active ones
                        {{1, 2, 3}, 2, 1, 3, {1, 2, 3}, 2, 1}};       // fits already
  for (const Case& c : cases) {
    IV list = c.list;
    int ngt = static_cast<int>(list.size()), nac = c.nac, nvc = c.nvc;
    kep::kep221_(ngt, V(list), V(g), c.k, nac, nvc, -0.03f, 0.003f);
    list.resize(ngt);
    EXPECT_EQ(list, c.kept);
    EXPECT_EQ(nac, c.nacAfter);
    EXPECT_EQ(nvc, c.nvcAfter);
  }
}

// The correction move is the least-norm step that zeroes the linearized
// followed constraints: A' dx = -g, dx in the span of A.
TEST(ConCorrection, MinimumNormMoveOntoFollowedConstraints) {
  const int ndv = 3;
  RV a = {1, 2, 0, 0, 1, 1, 1, 0, 1};   // three gradients, columns of 3
  RV slope = {0.5f, -0.5f, 0.0f};        // constraint 2 is left (slope < -0.001)
  IV list = {1, 2, 3};
  RV h(10), dx(3), r = {0.2f, -0.1f};
  int nf = 0, nfix = 0;
  kep::kep222_(ndv, 3, V(a), V(h), V(list), V(slope), nf);
  ASSERT_EQ(nf, 2);
  kep::kep213_(nf, V(h), nfix);
  EXPECT_EQ(nfix, 0);
  kep::kep205_(ndv, 3, nf, V(a), V(h), V(dx), V(r), V(list), V(slope));
  const real g1 = 0.2f, g3 = -0.1f;
  EXPECT_NEAR(a[0] * dx[0] + a[1] * dx[1] + a[2] * dx[2], -g1, kTol);
  EXPECT_NEAR(a[6] * dx[0] + a[7] * dx[1] + a[8] * dx[2], -g3, kTol);
  // In the span of the followed gradients: orthogonal to their normal (2,-1,-2).
  EXPECT_NEAR(2 * dx[0] - dx[1] - 2 * dx[2], 0, kTol);
}

TEST(ConCorrection, FactorReplacesZeroPivot) {
  // Gram matrix of (1,0) and (0,0): the second row is zero.
  RV h = {1, 0, 0};
  int nfix = 0;
  kep::kep213_(2, V(h), nfix);
  EXPECT_EQ(nfix, 1);
  EXPECT_GT(h[2], 0);
}

TEST(ConCorrection, InverseAndPairProducts) {
  RV a = {4, 2, 0, 2, 5, 1, 0, 1, 3}; // symmetric, column-major
  const RV orig = a;
  kep::kep204_(3, V(a), 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      real s = 0;
      for (int k = 0; k < 3; ++k) s += orig[k * 3 + i] * a[j * 3 + k];
      EXPECT_NEAR(s, i == j ? 1 : 0, kepdrv::Tol(1e-5, 1e-12));
    }
  RV m = {1, 2, 3, 4}, c(3);
  kep::kep207_(2, 2, V(m), V(c));
  EXPECT_EQ(c, (RV{5, 11, 25}));
}

TEST(ConDirection, PushOffFactors) {
  RV g = {0.03f, 0.0f};
  IV list = {1, 2};
  RV theta(2);
  kep::kep211_(2, -0.03f, 0.003f, V(g), V(list), V(theta), 0);
  EXPECT_NEAR(theta[0], 1.0, kTol); // c = 2, THETA = 2, divided by the largest
  EXPECT_NEAR(theta[1], 0.0, kTol);
  RV g2 = {0.0f, -0.01f};
  kep::kep211_(2, -0.03f, 0.003f, V(g2), V(list), V(theta), 0);
  EXPECT_EQ(theta, (RV{0, 0}));
}

TEST(ConDirection, PivotingWithoutNegativeRightHandSide) {
  RV b = {-2, 0, 0, -1}, x = {0.5f, 0};
  IV iw(2);
  kep::kep210_(2, V(b), 2, V(x), V(iw));
  EXPECT_EQ(x, (RV{0, 0}));
}

// Only bounds active: S is minus the gradient with the components that would
// leave an active bound removed; a variable at both bounds never moves.
TEST(ConDirection, OnlySideConstraintsActive) {
  struct Case {
    IV flags;
    RV df;
    RV s; // expected S (normalized)
  };
  const Case cases[] = {{{-1, 0}, {1, -2}, {0, 1}},    // lower bound holds x1
                        {{-1, 0}, {-1, -2}, {0.5f, 1}}, // x1 may leave its lower bound
                        {{2, 0}, {-1, 2}, {0, -1}},     // both bounds: x1 fixed
                        {{1, 1}, {1, 1}, {-1, -1}}};    // upper bounds, moving down
  for (const Case& c : cases) {
    IV flags = c.flags, iw(6);
    RV df = c.df, s(2), b(36), theta(1), x(6), sc(1, 1), g(1, 0), a(2, 0);
    IV list(1, 0);
    int nside = 0;
    for (int f : flags) nside += f == 2 ? 2 : (f != 0 ? 1 : 0);
    const int n = nside + 1;
    real beta = 0, kt = 0;
    real fs[1];
    kep::kep206_(2, 1, V(df), 2, RVec(fs));
    kep::kep209_(2, 0, 0, nside, -0.03f, 0.003f, 1, V(sc), V(g), V(df), V(a), V(list), V(flags),
                 V(iw), V(b), n, fs[0], V(s), V(theta), V(x), beta, kt, 0);
    EXPECT_NEAR(s[0], c.s[0], kTol);
    EXPECT_NEAR(s[1], c.s[1], kTol);
    EXPECT_GT(beta, 0);
  }
}

// At a Kuhn-Tucker point the sub-problem returns a null direction, BETA 0 and
// the multipliers of the active constraints in the caller's units.
TEST(ConDirection, MultipliersAtKuhnTuckerPoint) {
  // DF = (-1, -2) = -(1 * (1, 0) + 2 * (0, 1)): multipliers 1 and 2.
  RV df = {-1, -2}, a = {1, 0, 0, 1}, g = {0, 0}, sc(2), s(2), b(9), theta(2), x(3);
  IV list = {1, 2}, flags = {0, 0}, iw(3);
  real fs[1], beta = 1, kt = 1;
  kep::kep206_(2, 1, V(df), 2, RVec(fs));
  kep::kep206_(2, 2, V(a), 2, V(sc));
  kep::kep209_(2, 2, 0, 0, -0.03f, 0.003f, 1, V(sc), V(g), V(df), V(a), V(list), V(flags), V(iw),
               V(b), 3, fs[0], V(s), V(theta), V(x), beta, kt, 0);
  EXPECT_EQ(beta, 0);
  EXPECT_EQ(s, (RV{0, 0}));
  EXPECT_NEAR(x[0], 1.0, kepdrv::Tol(1e-4, 1e-10));
  EXPECT_NEAR(x[1], 2.0, kepdrv::Tol(1e-4, 1e-10));
  EXPECT_NEAR(x[2], 1.0, kepdrv::Tol(1e-4, 1e-10)); // the objective's own multiplier
}

TEST(ConSqp, MeritFunctionAndModels) {
  RV g = {0.5f, -1.0f}, r = {10, 10};
  real phi = 0;
  kep::kep372_(2, 1, V(g), V(r), phi);
  EXPECT_NEAR(phi, 6.0, kTol);

  // One constraint with G0 = 0 at 0 and G1 = 1 at ALPHA1 = 1, every merit
  // weight 1, evaluated at ALPHA = 0.5.
  struct Case {
    double sl, alpha2, expected; // ALPHA2 0: the one-trial model
  };
  const Case cases[] = {{0.5, 0, 0.375},      // parabola through value and slope
                        {0.0, 0, 0.5},        // no slope: the line
                        {0.0, 0.6, 0.25},     // parabola through three values (G2 = 0.36)
                        {0.5, 0.2, 0.25},     // short trial, positive slope: that parabola
                        {-0.5, 0.2, 0.4375}}; // negative slope: the cubic -a/2 + 4a^2 - 2.5a^3
  for (const Case& c : cases) {
    const real a2 = static_cast<real>(c.alpha2);
    RV g0 = {0}, g1 = {1}, sl = {static_cast<real>(c.sl)}, one = {1};
    if (c.alpha2 == 0) {
      kep::kep373_(1, 0, V(g0), V(g1), V(sl), 0.5f, 1, V(one), phi);
    } else {
      RV g2 = {a2 * a2}; // on g = ALPHA**2
      kep::kep374_(1, 0, V(g0), V(g1), V(g2), V(sl), 0.5f, 1, a2, V(one), phi);
    }
    EXPECT_NEAR(phi, c.expected, kepdrv::Tol(1e-5, 1e-12)) << c.sl << " " << c.alpha2;
  }
}

// The penalty weights of the merit function start at min(abs(OBJ)/NDV + 0.1,
// 100) for every constraint; read from the method's block (after the R
// weights' place: G copy NCON words, packed H) when it first asks for
// gradients.
TEST(ConSqp, InitialPenaltyWeights) {
  struct Case {
    int ndv;
    real obj;
    double r0;
  };
  const Case cases[] = {{4, 10, 2.6}, {2, 1000, 100}, {3, 0, 0.1}, {2, -7, 3.6}};
  for (const Case& c : cases) {
    int ndv = c.ndv, ncon = 2, method = 3, iprint = 0, minmax = 0, info = 0, zero = 0;
    int wkmin = 0, wkdes = 0, wkmax = 0, niwk = 0, nstore = 0, ngmax = 0, maxint = 0, spare = 0,
        flag = 0;
    RV x(ndv, 0), xl(ndv, -1), xu(ndv, 1), g(2, -1), rprm(20, 0);
    IV iprm(20, 0);
    iprm[0] = 1;
    kepstr_(&ndv, &ncon, &method, &zero, &wkmin, &wkdes, &wkmax, &niwk, &nstore, &ngmax, xl.data(),
            xu.data(), &maxint, &spare, &flag);
    RV wk(wkdes, 0);
    IV iwk(niwk, 0);
    real obj = 0;
    for (int call = 0; call < 2; ++call) {
      kep_(&info, &method, &iprint, &ndv, &ncon, x.data(), xl.data(), xu.data(), &obj, &minmax,
           g.data(), rprm.data(), iprm.data(), wk.data(), &wkdes, iwk.data(), &niwk);
      obj = c.obj; // the evaluation the first call asks for
    }
    ASSERT_EQ(info, 2);
    const int p34 = iwk[niwk - 1], p28 = iwk[p34 - 1 + 27];
    const int r = p28 + ncon + ndv * (ndv + 1) / 2; // 1-based start of R
    EXPECT_NEAR(wk[r - 1], c.r0, kTol * 100);
    EXPECT_NEAR(wk[r], c.r0, kTol * 100);
  }
}

TEST(ConSqp, DampedHessianRevision) {
  struct Case {
    double s, y, h;
    int ifail;
  };
  const Case cases[] = {{1, 2, 2, 0},         // plain BFGS
                        {1, 0.1, 0.2, 0},     // damped to S.Y = 0.2 S.H.S
                        {1.0e-6, 2, 1, 1}};   // S.H.S below EPS: unchanged
  for (const Case& c : cases) {
    RV h = {1}, s = {static_cast<real>(c.s)}, y = {static_cast<real>(c.y)}, w(1);
    int ifail = -1;
    kep::kep377_(1, V(y), V(s), V(h), V(w), static_cast<real>(1.0e-10), ifail);
    EXPECT_NEAR(h[0], c.h, kepdrv::Tol(1e-5, 1e-12));
    EXPECT_EQ(ifail, c.ifail);
  }
}

} // namespace
