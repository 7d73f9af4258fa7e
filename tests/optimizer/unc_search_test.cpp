// One-dimensional searches, finite differences, scaling, bound flags and the
// direction of the unconstrained methods, called directly.
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "KepActiveSet.h"
#include "kep_driver.h"
#include "KepFiniteDiff.h"
#include "KepLayout.h"
#include "KepSearch.h"
#include "KepUnconstrained.h"
#include "support/test_support.h"

namespace {

using namespace kep;

// Work arrays laid out for NDV variables and NCON constraints, with S, the
// scale factors and the bounds of a search along one direction.
struct SearchBed {
  int ndv, ncon;
  // Holds one-based positions into wk and iwk, so each use below subtracts 1 to get a vector
  // index. Entries 30 and 40 serve as the lengths of the two arrays.
  KepLayout p;
  std::vector<real> wk;
  std::vector<int> iwk;
  std::vector<real> x, xl, xu, g;
  std::vector<real> rprm = std::vector<real>(20, 0);
  std::vector<int> iprm = std::vector<int>(20, 0);

  SearchBed(int n, int m, real lo, real hi) : ndv(n), ncon(m) {
    // The layout has to be filled first, because the sizes of wk and iwk and the place of the
    // scale factors are read from it.
    kep002_(p, n, m, m > 0 ? 10 * n : 0, 0, 0);
    wk.assign(static_cast<size_t>(p(30)), 0);
    iwk.assign(static_cast<size_t>(p(40)), 0);
    // Scale factors of 1 keep scaled and plain variables equal, so the tests can state bounds and
    // steps in plain values.
    for (int i = 0; i < n; ++i) wk[static_cast<size_t>(p(20) + i - 1)] = 1;
    // The start is the origin, so with S(1) = 1 the trial point of a one-variable search equals
    // the step alpha.
    x.assign(static_cast<size_t>(n), 0);
    xl.assign(static_cast<size_t>(n), lo);
    xu.assign(static_cast<size_t>(n), hi);
    // One element is kept even without constraints, so that a real address can be passed on.
    g.assign(static_cast<size_t>(std::max(m, 1)), 0);
    rprm[1] = 0.003f;
    iprm[4] = 6;
  }
  // One-based like the engine's own arrays: s(1) is the element at position p(6), index p(6) - 1.
  real& s(int i) { return wk[static_cast<size_t>(p(6) + i - 2)]; }

  // Runs a whole search; f and gfun evaluate at x. Returns the trial steps.
  int trace = 0; // IPRNT2 of the search
  // Drives kep100_ by reverse communication: the search never calls f itself but returns with a
  // new x and a nonzero igoto, and is called again with the values found there. On return alpha,
  // obj and x hold the accepted point, which need not be the last trial.
  std::vector<real> run(const std::function<real(const std::vector<real>&)>& f,
                        const std::function<void(const std::vector<real>&, std::vector<real>&)>& gfun,
                        real& alpha, real alpmax, real slope, real& obj) {
    std::vector<real> trials;
    int igoto = 0;
    // The search needs the objective and constraints at the start before its first call, as the
    // reference for every trial. This evaluation is not among the returned steps.
    obj = f(x);
    if (gfun) gfun(x, g);
    // The cap keeps a search that never finishes from hanging the test. Running into it raises no
    // error here, so the caller's checks have to notice it.
    for (int guard = 0; guard < 100; ++guard) {
      kep100_(igoto, ndv, ncon, obj, RVec(x.data()), RVec(xl.data()), RVec(xu.data()),
              RVec(g.data()), RVec(wk.data()), IVec(iwk.data()), alpha, alpmax, RVec(rprm.data()),
              IVec(iprm.data()), p, trace, slope, 0, ncon);
      // igoto = 0 means "start" going in and "finished" coming out, so the test must follow the
      // call.
      if (igoto == 0) break;
      trials.push_back(alpha);
      obj = f(x);
      if (gfun) gfun(x, g);
    }
    return trials;
  }
};

// The slope passed is the derivative at the start, 2 * (0 - 1) = -2.
TEST(UncSearch, UnconstrainedBracketAndCubicRefinement) {
  SearchBed b(1, 0, -1.0e30f, 1.0e30f);
  b.s(1) = 1;
  real alpha = 0.2f, obj;
  const auto trials = b.run([](const std::vector<real>& x) { return (x[0] - 1) * (x[0] - 1) + 1; },
                            nullptr, alpha, 1000, -2, obj);
  // While the objective falls the step grows by 2.618: 0.2, 0.5236, 1.3708, 3.5889. The objective
  // goes 1.64, 1.23, 1.14, 7.70, so the last step brackets the minimum, and the fit then lands on
  // 1.0.
  const double want[5] = {0.2, 0.5236068, 1.3708204, 3.5889, 1.0};
  ASSERT_EQ(trials.size(), 5u);
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(trials[static_cast<size_t>(k)], want[k], 2e-4) << k;
  EXPECT_NEAR(alpha, 1.0, kepdrv::Tol(1e-3, 1e-6));
  EXPECT_NEAR(obj, 1.0, 1e-6);
  EXPECT_NEAR(b.x[0], alpha, 1e-6);
}

// The start x = 0 is already the minimum, so every trial rises. The step is cut to a tenth each
// time, and the search must finally give back the start itself with alpha = 0.
TEST(UncSearch, UnconstrainedFirstTrialRises) {
  SearchBed b(1, 0, -1.0e30f, 1.0e30f);
  b.s(1) = 1;
  real alpha = 1, obj;
  const auto trials =
      b.run([](const std::vector<real>& x) { return x[0] * x[0]; }, nullptr, alpha, 1000, 0, obj);
  ASSERT_GE(trials.size(), 3u);
  EXPECT_NEAR(trials[0], 1, 1e-7);
  EXPECT_NEAR(trials[1], 0.1, 1e-7);
  EXPECT_NEAR(trials[2], 0.01, 1e-7);
  EXPECT_EQ(alpha, 0);
  EXPECT_EQ(obj, 0);
  EXPECT_EQ(b.x[0], 0); // never worse than the start
}

// The objective falls all the way to x = 5, so only the limit of 2 stops the search. The proposed
// 3 must be cut before the first evaluation, not after it.
TEST(UncSearch, ProposedStepAboveTheLargest) {
  SearchBed b(1, 0, 0, 2);
  b.s(1) = 1;
  real alpha = 3, obj;
  const auto trials = b.run([](const std::vector<real>& x) { return (x[0] - 5) * (x[0] - 5); },
                            nullptr, alpha, 2, -10, obj);
  ASSERT_FALSE(trials.empty());
  EXPECT_EQ(trials[0], 2);
  EXPECT_EQ(alpha, 2);
  for (real t : trials) EXPECT_LE(t, 2);
}

// The constraint is -0.5 at the start and 0.5 at the first trial, so a straight line through both
// crosses zero at 0.5. The objective alone would favour the longest step.
TEST(UncSearch, ConstrainedCrossingLimitsTheStep) {
  SearchBed b(1, 1, -1.0e30f, 1.0e30f);
  b.s(1) = 1;
  real alpha = 1, obj;
  auto f = [](const std::vector<real>& x) { return -x[0]; };
  auto gf = [](const std::vector<real>& x, std::vector<real>& g) { g[0] = x[0] - 0.5f; };
  const auto trials = b.run(f, gf, alpha, 10, -1, obj);
  ASSERT_GE(trials.size(), 2u);
  EXPECT_EQ(trials[0], 1);                   // the first trial violates
  EXPECT_NEAR(trials[1], 0.5, 1e-6);         // the crossing of the fit limits the next
  EXPECT_NEAR(alpha, 0.5, 1e-6);             // nothing beyond the crossing is accepted
  EXPECT_NEAR(obj, -0.5, 1e-6);
  EXPECT_LE(b.g[0], 0.003f);
}

// The full trace of a constrained search (IPRNT2 = 2).
TEST(UncSearch, ConstrainedSearchTrace) {
  morvtest::TempDir dir(false);
  const std::string path = dir.file("trace.txt");
  ASSERT_EQ(OpenFortFile(37, path.c_str()), 0);
  SearchBed b(1, 1, -1.0e30f, 1.0e30f);
  b.s(1) = 1;
  // Sends the search's output to unit 37, which must already be open when the run starts.
  b.iprm[4] = 37;
  b.trace = 2;
  real alpha = 1, obj;
  b.run([](const std::vector<real>& x) { return 2 - x[0]; },
        [](const std::vector<real>& x, std::vector<real>& g) { g[0] = x[0] - 0.5f; }, alpha, 10, -1,
        obj);
  EXPECT_NEAR(alpha, 0.5, 1e-6);
  // The unit is closed before the file is read, so that the whole trace has been written out.
  ASSERT_EQ(CloseFortFile(37), 0);
  EXPECT_TRUE(morvtest::MatchesGolden("optimizer/unc_search_constrained_trace.txt",
                                      morvtest::ReadFile(path)));
}

TEST(UncSearch, LargestStepAndTrialPoint) {
  struct Case {
    real x, s, lo, hi, want;
  };
  // In turn: (1 - 0.5) / 1 = 0.5; a direction component as small as 1.0E-7 gives 0; bounds of
  // 1.0E30 give 1000 instead of a huge step; and a negative component runs to the lower bound, (0
  // - 0.5) / -2 = 0.25.
  for (Case c : {Case{0.5f, 1, 0, 1, 0.5f}, Case{0.5f, 1.0e-7f, 0, 1, 0},
                 Case{0.5f, 1, -1.0e30f, 1.0e30f, 1000}, Case{0.5f, -2, 0, 1, 0.25f}}) {
    real amax, one = 1;
    kep112_(1, RVec(&c.x), RVec(&c.s), RVec(&c.lo), RVec(&c.hi), amax, RVec(&one));
    EXPECT_FLOAT_EQ(amax, c.want);
  }
  real x0 = 0.9f, s = 1, lo = 0, hi = 1, x = 0, one = 1;
  // The plain step would reach 0.9 + 0.5 = 1.4; the point is put back on the upper bound 1.
  kep114_(1, 0.5f, RVec(&x0), RVec(&s), RVec(&lo), RVec(&hi), RVec(&x), RVec(&one));
  EXPECT_EQ(x, 1.0f);
  // Bounds in scaled variables: SCALE*XU.
  real half = 0.5f;
  kep114_(1, 5, RVec(&x0), RVec(&s), RVec(&lo), RVec(&hi), RVec(&x), RVec(&half));
  EXPECT_EQ(x, 0.5f);
}

TEST(UncSearch, GoldenSection) {
  int iflag = 0, iter = 0, iside = 0, niter = 0;
  real a1 = 0, a2 = 0, a3 = 0, a4 = 1, p1, p2 = 0, p3 = 0, p4, alpha = 0, phi = 0;
  auto merit = [](real a) { return (a - 0.3f) * (a - 0.3f); };
  // The merits at both ends of the interval are supplied by the caller before the first call; only
  // interior points are asked for in the loop.
  p1 = merit(a1);
  p4 = merit(a4);
  int evaluations = 0;
  for (int guard = 0; guard < 100; ++guard) {
    kep126_(iflag, phi, alpha, 1000, 0.001f, 0, a1, a2, a3, a4, p1, p2, p3, p4, iter, iside, niter);
    if (iflag == 0) break;
    phi = merit(alpha);
    ++evaluations;
  }
  EXPECT_EQ(niter, 14);
  // Two interior points open the section, then each of the 14 reductions needs just one new point.
  // The interval shrinks to 0.618^14 = 0.0012 of its length, which the tolerance of 2e-3 on alpha
  // allows for.
  EXPECT_EQ(evaluations, 2 + 14);
  EXPECT_NEAR(alpha, 0.3, 2e-3);
  EXPECT_NEAR(phi, merit(alpha), 1e-7);
}

// One finite-difference gradient of f at x0, driven like the entry does.
std::vector<real> FdGradient(const std::function<real(const std::vector<real>&)>& f,
                             std::vector<real> x, std::vector<real> xl, std::vector<real> xu,
                             int igrad, real fdchm, std::vector<real>* points = nullptr) {
  const int n = static_cast<int>(x.size());
  std::vector<real> rprm(20, 0), df(static_cast<size_t>(n), 0), g(1, 0), g0(1, 0), a(1, 0);
  // The step relative to |x|; fdchm below is the smallest absolute step, which takes over when x
  // is near 0.
  rprm[8] = 0.001f;
  rprm[9] = fdchm;
  int state = 0, index = 0, none = 0;
  real obj = f(x), xsave = 0, obj0 = 0, dx = 0;
  for (int guard = 0; guard < 100; ++guard) {
    kep003_(state, obj, n, RVec(x.data()), RVec(xl.data()), RVec(xu.data()), 0, IVec(&none),
            RVec(g.data()), RVec(g0.data()), RVec(df.data()), RVec(a.data()), xsave, index, obj0,
            dx, igrad, RVec(rprm.data()));
    if (state == 0) break;
    // Only the first variable is recorded, so the list describes the steps fully just for
    // functions of one variable.
    if (points) points->push_back(x[0]);
    obj = f(x);
  }
  return df;
}

TEST(UncSearch, FiniteDifferenceSteps) {
  struct Case {
    const char* name;
    real x, lo, hi, fdchm;
    int igrad;
    std::vector<real> wantPoints;
  };
  // Forward at 0 uses the minimum step, central twice that. At 5 the step is 0.005, and 5.005
  // exceeds 5.002, so it goes down to 4.995. When neither side fits, the upward step is kept
  // although it passes the bound. In the last case 0.0001 - 0.0002 is below 0, so the second point
  // is 0.0001 + 2 * 0.0002 = 0.0005.
  const Case cases[] = {
      {"at 0, forward", 0, -1, 1, 0.0001f, 0, {0.0001f}},
      {"at 0, central", 0, -1, 1, 0.0001f, -1, {0.0002f, -0.0002f}},
      {"near the upper bound", 5, 0, 5.002f, 0.0001f, 0, {4.995f}},
      {"bounds closer than the step", 0.0005f, 0, 0.001f, 0.001f, 0, {0.0015f}},
      {"central, lower side blocked", 0.0001f, 0, 1, 0.0001f, -1, {0.0003f, 0.0005f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<real> pts;
    FdGradient([](const std::vector<real>& x) { return x[0]; }, {c.x}, {c.lo}, {c.hi}, c.igrad,
               c.fdchm, &pts);
    ASSERT_EQ(pts.size(), c.wantPoints.size());
    for (size_t k = 0; k < pts.size(); ++k)
      EXPECT_NEAR(pts[k], c.wantPoints[k], 1e-7 * std::max(1.0, std::abs(double(pts[k]))));
  }
}

TEST(UncSearch, FiniteDifferenceValues) {
  auto cube = [](const std::vector<real>& x) { return x[0] * x[0] * x[0] + 2 * x[1]; };
  // Central differences inside the bounds: (f(x+h) - f(x-h))/(2h), h = 2*FDCH*|x|.
  auto df = FdGradient(cube, {2, 1}, {-10, -10}, {10, 10}, -1, 0.0001f);
  // For the first variable, 2 * 0.001 * 2.
  const double h = 0.004;
  EXPECT_NEAR(df[0], (std::pow(2 + h, 3) - std::pow(2 - h, 3)) / (2 * h), kepdrv::Tol(2e-2, 1e-6));
  EXPECT_NEAR(df[1], 2, kepdrv::Tol(1e-2, 1e-6));
  // The lower side blocked: second point at x + 2h,
  // DF = 4*(f(x+h) - f0)/h - 1.5*(f(x+2h) - f0)/h.
  df = FdGradient(cube, {2, 1}, {1.999f, -10}, {10, 10}, -1, 0.0001f);
  // The lower point 2 - 0.004 = 1.996 would pass the bound 1.999, so the points used are 2.004 and
  // 2.008.
  const double f0 = 8, f1 = std::pow(2 + h, 3), f2 = std::pow(2 + 2 * h, 3);
  EXPECT_NEAR(df[0], 4 * (f1 - f0) / h - 1.5 * (f2 - f0) / h, kepdrv::Tol(5e-2, 1e-5));
  // A difference below 1.0E-10 after division gives exactly 0.
  df = FdGradient([](const std::vector<real>& x) { return 1 + 1.0e-16f * x[0]; }, {1}, {0}, {2}, 0,
                  0.0001f);
  EXPECT_EQ(df[0], 0);
}

// The first argument picks the operation: 1 computes the factors, 2 scales X, 3 divides the
// gradient by the factors, 4 turns scaled variables back. The later calls rely on the factors from
// the first: 1 for x = 0, otherwise 1/|x|, but not under 0.01, so 250 gives 0.01 and not 0.004.
TEST(UncSearch, ScaleFactors) {
  real x[3] = {0, 3, -250}, scale[3], df[3] = {1, 1, 1}, xs[3], a[1] = {0};
  kep004_(1, 3, 0, RVec(x), RVec(df), RVec(a), RVec(scale), 0, RVec(xs), 6);
  EXPECT_EQ(scale[0], 1);
  EXPECT_NEAR(scale[1], 1.0 / 3, 1e-7);
  EXPECT_EQ(scale[2], real(0.01));
  kep004_(2, 3, 0, RVec(x), RVec(df), RVec(a), RVec(scale), 0, RVec(xs), 6);
  EXPECT_NEAR(xs[2], -2.5, 1e-6);
  kep004_(3, 3, 0, RVec(x), RVec(df), RVec(a), RVec(scale), 0, RVec(xs), 6);
  EXPECT_NEAR(df[2], 100, 1e-4);
  xs[1] = 2;
  kep004_(4, 3, 0, RVec(x), RVec(df), RVec(a), RVec(scale), 0, RVec(xs), 6);
  EXPECT_NEAR(x[1], 6, 1e-5);
}

// The floor of the scale factors compares with the 4-byte value of 0.01: in
// the double build a factor just below 0.01 (but above that value) stands.
TEST(UncSearch, ScaleFloorComparesWithTheWidenedConstant) {
  // In double, 1/100.000001 = 0.0099999999 lies above the 4-byte 0.01, which is about
  // 0.00999999978. In single precision the value rounds to 100.
  real x[2] = {real(100.000001), 1000}, scale[2], none[1] = {0};
  kep004_(1, 2, 0, RVec(x), RVec(none), RVec(none), RVec(scale), 0, RVec(none), 6);
#ifdef KEP_DOUBLE
  EXPECT_EQ(scale[0], 1 / real(100.000001));
  EXPECT_LT(scale[0], 0.01);
#else
  EXPECT_EQ(scale[0], real(0.01));
#endif
  EXPECT_EQ(scale[1], real(0.01)); // below the floor: exactly 0.01
}

TEST(UncSearch, BoundFlags) {
  struct Case {
    real x, lo, hi;
    int flag;
  };
  // Closeness is relative to the bound: 10.005 is 0.0005 away from 10 and counts as on it, 10.02
  // is 0.002 away and does not. At a bound of 0 even 1.0e-12 is off it. Equal bounds give 2.
  const Case cases[] = {{0, 0, 5, -1},         {1.0e-12f, 0, 5, 0}, {10.005f, 10, 20, -1},
                        {10.02f, 10, 20, 0},   {5, 0, 5, 1},       {3, 3, 3, 2}};
  for (const Case& c : cases) {
    // The flag starts at a value no case expects, so a result of 0 shows that it was really
    // written.
    int nside = 0, flag = 9;
    real one = 1;
    kep212_(1, nside, RVec(const_cast<real*>(&c.x)), RVec(const_cast<real*>(&c.lo)),
            RVec(const_cast<real*>(&c.hi)), IVec(&flag), RVec(&one));
    EXPECT_EQ(flag, c.flag) << c.x;
    EXPECT_EQ(nside, c.flag == 0 ? 0 : (c.flag == 2 ? 2 : 1));
  }
}

// Constraint 1 (0.0) lies between -0.03 and 0.003 and counts as active, constraint 2 (0.01) is
// above 0.003 and counts as violated, and constraint 4 (-0.5) is neither and ends last. The
// gradient columns must move with their list entries.
TEST(UncSearch, ResortOfTheRetainedList) {
  int list[3] = {4, 1, 2}, nac = 0, nvc = 0;
  real g[4] = {0.0f, 0.01f, -1, -0.5f};
  real a[6] = {40, 41, 10, 11, 20, 21}; // column k belongs to list[k]
  kep202_(2, RVec(a), 3, IVec(list), RVec(g), -0.03f, 0.003f, nac, nvc);
  EXPECT_EQ(list[0], 1);
  EXPECT_EQ(list[1], 2);
  EXPECT_EQ(list[2], 4);
  EXPECT_EQ(nac, 1);
  EXPECT_EQ(nvc, 1);
  EXPECT_EQ(a[0], 10);
  EXPECT_EQ(a[2], 20);
  EXPECT_EQ(a[4], 40);
}

TEST(UncSearch, DirectionAtBoundsAndFirstStep) {
  // Variable 1 at its upper bound with DF < 0: held (S = 0) and left out of
  // the Fletcher-Reeves measure.
  real df[2] = {-3, 4}, dx[2] = {}, dg[2] = {}, h[3] = {}, s[2] = {0.5f, 1}, smax = 2, gg = 0;
  int flag[2] = {1, 0}, rc = 1;
  kep218_(2, rc, RVec(df), RVec(dx), RVec(dg), RVec(h), RVec(s), smax, IVec(flag), 2, gg);
  EXPECT_EQ(gg, 16);
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(s[1], -1);
  EXPECT_EQ(smax, 4);
  // A conjugate step: BETA = SMAX*GG'/GG.
  rc = 2;
  // SMAX and GG carry over from the first call. The stored S = -1 was divided by 4, so SMAX
  // restores -4, and -4 * 4/16 adds -1 to the new -2.
  real df2[2] = {-3, 2};
  kep218_(2, rc, RVec(df2), RVec(dx), RVec(dg), RVec(h), RVec(s), smax, IVec(flag), 2, gg);
  EXPECT_EQ(gg, 4);
  EXPECT_NEAR(s[1], (-2 + 4 * 4.0 / 16 * -1) / 3, 1e-6); // (-2 - 1) / |.| = -1
  EXPECT_EQ(rc, 2);

  // BFGS: a vanishing s.y skips the update and restarts.
  real dfb[2] = {1, 1}, dxb[2] = {0, 0}, dgb[2] = {1, 1}, hb[3] = {5, 5, 5}, sb[2];
  int free2[2] = {0, 0};
  rc = 3;
  kep218_(2, rc, RVec(dfb), RVec(dxb), RVec(dgb), RVec(hb), RVec(sb), smax, IVec(free2), 0, gg);
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(hb[0], 1);
  EXPECT_EQ(hb[1], 0);
  EXPECT_EQ(sb[0], -1);

  // First step: OBJ = -50 with DOBJ1 = 0.1 raises t to 0.01 (not 5).
  real x[1] = {100}, sd[1] = {1}, alpha;
  kep219_(-50, -1, 0.1f, 1000, 1, 1, 1000, RVec(x), RVec(sd), alpha);
  EXPECT_NEAR(alpha, 0.01, 1e-8);
  // X = (0, 0), DX2 = 0: the variable limit gives 0.
  real x0[2] = {0, 0}, s2[2] = {1, 1};
  // A relative limit on variables that are all 0 allows no move, and DX2 adds nothing. The routine
  // itself returns this 0; the floor of 0.001 appears only in a whole run.
  kep219_(2, -4, 0.1f, 0.4f, 2, 0.01f, 0, RVec(x0), RVec(s2), alpha);
  EXPECT_EQ(alpha, 0);
}

} // namespace
