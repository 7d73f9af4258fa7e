// The particle swarm core and its operators, by harness: the parameter
// replacements, the bounds and snapping, the bookkeeping of bests, the
// velocity, inertia and craziness rules, and whole swarms that must keep
// discrete coordinates whole and every coordinate within its bounds.
#include <cmath>
#include <limits>
#include <valarray>

#include <gtest/gtest.h>

#include "swarmo/PSOCore.h"

namespace {

using V = std::valarray<double>;
using B = std::valarray<bool>;

TEST(PSOParams, ReplacesValuesOutsideTheirRange) {
  struct Case {
    const char* what;
    std::valarray<int> ints;
    V reals;
    std::valarray<int> settledInts;
    V settledReals;
  };
  const Case cases[] = {
      {"negative reals take the replacements, the tolerance keeps its value",
       {1, 0, 1, 0, 30, 7},
       {-1, -1, -1, -1, -0.5, -1, -1, -1, -1, -1, -1, -1},
       {1, 0, 1, 0, 30, 7},
       {1.4, 0.75, 1.25, 0.1, -0.5, 0.35, 0.2, 0.975, 0.1, 1.0, 1e6, 0.001}},
      {"a zero stays zero (no inertia, no trust)",
       {1, 1, 1, 1, 2, 0},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {1, 1, 1, 1, 2, 0},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"flags other than 0 and 1 are on, P below 1 is 20, s below 0 is 1",
       {5, -1, 2, 0, 0, -4},
       {0.729, 1.49445, 1.49445, 0.1, 0.003, 0.35, 0.2, 0.975, 0.1, 1.0, 1e6, 0.001},
       {1, 1, 1, 0, 20, 1},
       {0.729, 1.49445, 1.49445, 0.1, 0.003, 0.35, 0.2, 0.975, 0.1, 1.0, 1e6, 0.001}},
  };
  for (const Case& c : cases) {
    std::valarray<int> ints = c.ints;
    V reals = c.reals;
    bool f[4];
    int P = 0, s = 0;
    double r[12];
    PSOParams(ints, reals, &f[0], &f[1], &f[2], &f[3], &P, &s, &r[0], &r[1], &r[2], &r[3], &r[4],
              &r[5], &r[6], &r[7], &r[8], &r[9], &r[10], &r[11]);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(f[i], c.settledInts[std::size_t(i)] == 1) << c.what << " flag " << i;
    EXPECT_EQ(P, c.settledInts[4]) << c.what;
    EXPECT_EQ(s, c.settledInts[5]) << c.what;
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(r[i], c.settledReals[std::size_t(i)]) << c.what << " real " << i;
      EXPECT_EQ(reals[std::size_t(i)], c.settledReals[std::size_t(i)]) << c.what << " slot " << i;
    }
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(ints[std::size_t(i)], c.settledInts[std::size_t(i)]) << c.what << " slot " << i;
  }
  std::valarray<int> shortInts(1, 5);
  V reals(0.0, 12);
  bool f;
  int P, s;
  double r;
  EXPECT_ANY_THROW(PSOParams(shortInts, reals, &f, &f, &f, &f, &P, &s, &r, &r, &r, &r, &r, &r, &r,
                             &r, &r, &r, &r, &r));
}

TEST(CheckBoundZeroVelocity, LimitsAndResets) {
  struct Case {
    bool round;
    int reset;
    double x, v;
    double xAfter, vAfter;
  };
  const Case cases[] = {
      {false, 1, 0.5, 3.0, 0.5, 3.0},  // inside: untouched
      {false, 1, -2.0, 3.0, -1.0, 0.0}, // below, reset on
      {false, 1, 4.0, 3.0, 2.0, 0.0},   // above, reset on
      {false, 0, 4.0, 3.0, 2.0, 3.0},   // above, reset off keeps v
      {false, 1, 2.0, 3.0, 2.0, 3.0},   // exactly on the bound is inside
      {true, 1, 1.5, 3.0, 2.0, 3.0},    // a half goes away from zero
      {true, 1, -0.5, 3.0, -1.0, 3.0},
      {true, 1, 1.7, 3.0, 2.0, 3.0},
      {true, 1, 2.6, 3.0, 2.0, 0.0},    // rounds to 3, then limited
      {true, 0, -1.6, 3.0, -1.0, 3.0},
  };
  for (const Case& c : cases) {
    double x = c.x, v = c.v;
    if (c.round)
      RoundCheckBoundZeroVelocity(-1.0, 2.0, c.reset, &x, &v);
    else
      CheckBoundZeroVelocity(-1.0, 2.0, c.reset, &x, &v);
    EXPECT_EQ(x, c.xAfter) << c.x << " round " << c.round;
    EXPECT_EQ(v, c.vAfter) << c.x << " round " << c.round;
  }
}

TEST(UpdateHistory, KeepsOwnGlobalAndWorstBests) {
  // Two members of one variable.
  V positions = {1.0, 2.0};
  V bestFit = {5.0, 0.5};
  V bestPositions = {9.0, 8.0};
  V global = {8.0};
  double globalFit = 0.5, worst = 6.0;
  int k = -1;
  struct Step {
    V x, fit;
    V bestFit, bestPositions, global;
    double globalFit, worst;
    int k;
  };
  const Step steps[] = {
      // member 0 improves its own best, not the global one
      {{1.0, 2.0}, {3.0, 7.0}, {3.0, 0.5}, {1.0, 8.0}, {8.0}, 0.5, 7.0, 0},
      // member 1 improves both; the first of equal lowest values is the generation best
      {{4.0, 5.0}, {0.25, 0.25}, {0.25, 0.25}, {4.0, 5.0}, {4.0}, 0.25, 7.0, 0},
      // nothing better
      {{6.0, 7.0}, {9.0, 1.0}, {0.25, 0.25}, {4.0, 5.0}, {4.0}, 0.25, 9.0, 1},
  };
  for (const Step& s : steps) {
    positions = s.x;
    V fit = s.fit;
    UpdateHistory(2, 1, positions, fit, bestFit, bestPositions, global, &globalFit, &worst, &k);
    for (std::size_t p = 0; p < 2; ++p) {
      EXPECT_EQ(bestFit[p], s.bestFit[p]);
      EXPECT_EQ(bestPositions[p], s.bestPositions[p]);
    }
    EXPECT_EQ(global[0], s.global[0]);
    EXPECT_EQ(globalFit, s.globalFit);
    EXPECT_EQ(worst, s.worst);
    EXPECT_EQ(k, s.k);
  }
}

TEST(UpdateVelocity, SocialTermFollowsTheGenerationBest) {
  // A single member: its own best is where it stands and it is the
  // generation best, so only the inertia remains.
  V x = {0.3, -0.7}, best = {0.3, -0.7}, v = {2.0, -4.0};
  UpdateVelocity(1, 2, 0.5, 1.5, 2.5, 0, 1, x, best, v);
  EXPECT_EQ(v[0], 1.0);
  EXPECT_EQ(v[1], -2.0);
  // Two members, no inertia, no own-best pull: the velocity points from
  // each member towards member k (a fraction r of c2 times the distance).
  x = {0.0, 10.0};
  best = x;
  v = {100.0, 100.0};
  UpdateVelocity(2, 1, 0.0, 1.0, 2.0, 1, 1, x, best, v);
  EXPECT_GT(v[0], 0.0);
  EXPECT_LT(v[0], 20.0);
  EXPECT_EQ(v[1], 0.0); // the generation best itself does not move
  // UpdatePosition adds the velocity.
  V lower = {-100.0}, upper = {100.0};
  B discrete = {false};
  V moved = x, vel = {1.5, -2.5};
  UpdatePosition(2, 1, 1, lower, upper, discrete, vel, moved);
  EXPECT_EQ(moved[0], 1.5);
  EXPECT_EQ(moved[1], 7.5);
}

TEST(UpdateInertia, ShrinksWhenTheBestLieTogether) {
  struct Case {
    const char* what;
    int P;
    double fraction;
    V fit;
    double w, lowest;
    double expected;
  };
  const Case cases[] = {
      {"spread of the best fifth small: w shrinks", 5, 0.4, {10.0, 1.0, 1.0, 50.0, 7.0}, 1.0, 0.35,
       0.975},
      {"best spread out: w stays", 4, 1.0, {1.0, 10.0, 100.0, 1000.0}, 1.0, 0.35, 1.0},
      {"m = 0 (P * fraction below 0.5): mean and spread 0, w shrinks", 2, 0.2, {1.0, 100.0}, 1.0,
       0.35, 0.975},
      {"never below the lowest weight", 2, 0.2, {1.0, 100.0}, 0.355, 0.35, 0.35},
      {"a small mean divides by 1: absolute spread", 2, 1.0, {0.01, 0.05}, 1.0, 0.35, 0.975},
      {"a negative small mean divides by -1", 2, 1.0, {-0.25, -0.15}, 1.0, 0.35, 0.975},
  };
  for (const Case& c : cases) {
    V fit = c.fit;
    double w = c.w;
    UpdateInertia(c.P, c.lowest, c.fraction, 0.975, 0.1, fit, &w);
    EXPECT_DOUBLE_EQ(w, c.expected) << c.what;
    for (std::size_t i = 0; i < fit.size(); ++i)
      EXPECT_EQ(fit[i], c.fit[i]) << c.what << ": the fitness is sorted in a copy";
  }
}

TEST(MeanAndSpread, EdgeCases) {
  struct Case {
    V x;
    int m;
    double mean, spread;
  };
  const Case cases[] = {
      {{2.0, 4.0}, 2, 3.0, 1.0},
      {{2.0, 4.0}, 0, 0.0, 0.0},
      {{2.0, 4.0}, -1, 0.0, 0.0},
      {{1.0, 2.0, 3.0, 4.0}, 4, 2.5, std::sqrt(1.25)},
      {{0.1, 0.1, 0.1}, 3, 0.1, 0.0}, // rounding never makes a NaN spread
  };
  for (const Case& c : cases) {
    V x = c.x;
    EXPECT_DOUBLE_EQ(MeanValue(&x[0], c.m), c.mean);
    const double spread = StdDevValue(&x[0], c.m);
    EXPECT_FALSE(std::isnan(spread));
    EXPECT_NEAR(spread, c.spread, 1e-8);
  }
}

TEST(UpdateCrazy, ThrowsTheWorstMembersWhenTheSwarmStands) {
  // Four members of one variable; fitness close together (spread / mean
  // below 1): the members above mean + spread / 2 are thrown around the
  // swarm's mean coordinate, possibly outside the bounds, and the bounds
  // pass pulls them back.
  V x = {0.0, 0.0, 0.0, 1.0};
  V best = x, v = {0.0, 0.0, 0.0, 0.0};
  V fit = {10.0, 10.0, 10.0, 14.0};
  V lower = {0.0}, upper = {0.5};
  UpdateCrazy(4, 1, 1.0, 1, 1, fit, lower, upper, best, x, v);
  EXPECT_EQ(x[0], 0.0);
  EXPECT_EQ(x[1], 0.0);
  EXPECT_EQ(x[2], 0.0);
  // mu 0.25, sigma 0.433: x in (mu - sigma, mu + sigma)
  EXPECT_GT(x[3], 0.25 - 0.4331);
  EXPECT_LT(x[3], 0.25 + 0.4331);
  EXPECT_NE(x[3], 1.0);
  // Spread out fitness: nobody moves.
  V y = {0.0, 0.0, 0.0, 1.0}, w = {0.0, 0.0, 0.0, 0.0};
  V spread = {1.0, 10.0, 100.0, 1000.0};
  UpdateCrazy(4, 1, 1.0, 1, 1, spread, lower, upper, best, y, w);
  EXPECT_EQ(y[3], 1.0);
  // A fitness that is not finite throws nobody either.
  V huge = {1.0, 1.0, 1.0, std::numeric_limits<double>::max()};
  UpdateCrazy(4, 1, 1.0, 1, 1, huge, lower, upper, best, y, w);
  EXPECT_EQ(y[3], 1.0);
  // The bounds pass: continuous limited with the velocity reset, discrete
  // snapped afterwards with its velocity kept.
  V z = {-0.2, 0.7, 2.4}, vz = {1.0, 1.0, 1.0};
  V lo = {0.0, 0.0, 0.0}, hi = {0.5, 0.5, 3.0};
  B discrete = {false, false, true};
  UpdateCheckBound(1, 3, 1, lo, hi, discrete, vz, z);
  EXPECT_EQ(z[0], 0.0);
  EXPECT_EQ(vz[0], 0.0);
  EXPECT_EQ(z[1], 0.5);
  EXPECT_EQ(vz[1], 0.0);
  EXPECT_EQ(z[2], 2.0);
  EXPECT_EQ(vz[2], 1.0);
}

TEST(MorvPSO, SwarmsStayWholeAndWithinTheirBounds) {
  // One continuous and one discrete variable (search bounds 0 .. 6).
  struct Case {
    const char* what;
    std::valarray<int> ints;
    double w;
  };
  const Case cases[] = {
      {"every rule on", {1, 1, 1, 1, 6, 1}, 1.2},
      {"no initial velocity, no craziness", {0, 0, 1, 0, 6, 1}, 0.729},
      {"no velocity reset", {1, 1, 0, 1, 6, 1}, 1.2},
  };
  for (const Case& c : cases) {
    std::valarray<int> ints = c.ints;
    V reals = {c.w, 1.5, 2.5, 0.1, 0.003, 0.35, 0.2, 0.975, 0.1, 1.0, 1e6, 0.001};
    V lower = {-3.0, 0.0}, upper = {2.0, 6.0};
    B discrete = {false, true};
    V obj(0.0, 6), con(0.0, 6), positions;
    int status = 0;
    MorvPSO(&status, 2, 1, ints, reals, lower, upper, discrete, obj, con, positions);
    ASSERT_EQ(status, 2);
    ASSERT_EQ(positions.size(), 12u);
    for (int step = 0; step < 30; ++step) {
      for (int p = 0; p < 6; ++p) {
        const double x = positions[std::size_t(2 * p)], d = positions[std::size_t(2 * p + 1)];
        EXPECT_GE(x, -3.0) << c.what;
        EXPECT_LE(x, 2.0) << c.what;
        EXPECT_EQ(d, std::round(d)) << c.what << ": a discrete coordinate is whole";
        EXPECT_GE(d, 0.0) << c.what;
        EXPECT_LE(d, 6.0) << c.what;
        obj[std::size_t(p)] = x * x + (d - 4.0) * (d - 4.0);
        con[std::size_t(p)] = p == 0 ? 1.0 : -1.0; // member 0 violates
      }
      status = 1;
      MorvPSO(&status, 2, 1, ints, reals, lower, upper, discrete, obj, con, positions);
      EXPECT_EQ(status, 2);
    }
  }
  // A step with arrays that do not fit the swarm is refused.
  std::valarray<int> ints = {1, 1, 1, 1, 4, 1};
  V reals(0.5, 12), lower = {0.0}, upper = {1.0}, obj(0.0, 4), con(0.0, 4), positions;
  B discrete = {false};
  int status = 0;
  MorvPSO(&status, 1, 0, ints, reals, lower, upper, discrete, obj, con, positions);
  V few(0.0, 2);
  status = 2;
  EXPECT_ANY_THROW(MorvPSO(&status, 1, 0, ints, reals, lower, upper, discrete, few, con, positions));
}

} // namespace
