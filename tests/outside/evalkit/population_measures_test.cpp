// The penalised ranking value and the convergence test of the population
// methods.
#include <cmath>
#include <limits>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "evalkit/ConvergenceCheck.h"
#include "evalkit/Fitness.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMax = std::numeric_limits<double>::max();

TEST(Fitness, PenalisesOnlyViolationsBeyondTheTolerance) {
  // small 0.001, penalty 1e6, tolerance 0.003 (the modules' values).
  struct Case {
    int nCon;
    double obj, con;
    double expected;
  };
  const Case cases[] = {
      {0, 5.0, 10.0, 5.0},                               // no constraints: con ignored
      {2, 5.0, -1.0, 5.0},                               // feasible
      {2, 5.0, 0.003, 5.0},                              // on the tolerance
      {2, 5.0, 0.013, 5.0 + 1e6 * 0.01 * 5.001},         // violated
      {2, -5.0, 0.013, -5.0 + 1e6 * 0.01 * 5.001},       // |obj| scales the penalty
      {2, 0.0, 0.103, 1e6 * 0.1 * 0.001},                // small keeps a zero objective penalised
      {2, 1e30, 1e30, 1e30 + 1e6 * (1e30 - 0.003) * (1e30 + 0.001)}, // failed member, finite
      {0, 1e30, -1e30, 1e30},                            // failed member without constraints
      {2, 1e303, 1.0, kMax},                             // overflow ranks last, finite
      {2, kNaN, -1.0, kMax},                             // not a number ranks last
      {2, 1.0, kNaN, kMax},                              // a NaN constraint is no feasible member
  };
  for (const Case& c : cases) {
    double f = 0.0;
    fitness(1, c.nCon, 0.001, 1e6, 0.003, &c.obj, &c.con, &f);
    EXPECT_DOUBLE_EQ(f, c.expected) << c.obj << " " << c.con;
    EXPECT_TRUE(std::isfinite(f));
  }
}

TEST(Fitness, EachMemberByItself) {
  // A member's value does not depend on the others: the value of a member
  // evaluated with a generation is that of the member alone.
  const double obj[] = {3.0, -2.0, 1e30, 7.0};
  const double con[] = {0.5, -1.0, 1e30, 0.0};
  double together[4], alone[4];
  fitness(4, 1, 0.001, 1e6, 0.003, obj, con, together);
  for (int p = 0; p < 4; ++p)
    fitness(1, 1, 0.001, 1e6, 0.003, obj + p, con + p, alone + p);
  for (int p = 0; p < 4; ++p)
    EXPECT_EQ(together[p], alone[p]) << p;
  EXPECT_LT(together[1], together[3]); // feasible -2 beats feasible 7
  EXPECT_LT(together[3], together[0]); // a violation ranks behind a feasible member
  EXPECT_LT(together[0], together[2]); // the failed member ranks last
}

struct Offer {
  double obj, con;
  std::valarray<double> x;
  int code; // expected answer
};

struct ConvCase {
  const char* what;
  int itrmop, window;
  bool feasibleOnly;
  std::vector<Offer> offers;
};

TEST(ConvergenceCheck, DecidesOverTheLastEntries) {
  // ctmin 0.003, delobj 0.001, dabobj 0.0001, delx 0.001, dabx 0.0001.
  const ConvCase cases[] = {
      {"absolute hard after itrmop entries", 3, 15, true,
       {{1.0, 0.0, {0.0}, 0}, {1.00005, 0.0, {1.0}, 0}, {1.00009, 0.0, {2.0}, kStopAbsHardConv}}},
      {"only the last itrmop entries count", 2, 10, true,
       {{9.0, 0.0, {0.0}, 0}, {1.0, 0.0, {1.0}, 0}, {1.00005, 0.0, {2.0}, kStopAbsHardConv}}},
      {"relative hard: 0.001 times the largest |f|", 2, 10, true,
       {{1000.0, 0.0, {0.0}, 0}, {1000.9, 0.0, {5.0}, kStopRelHardConv},
        {1002.0, 0.0, {9.0}, 0}}},
      {"relative by the largest magnitude of negative objectives", 2, 10, true,
       {{-1000.0, 0.0, {0.0}, 0}, {-1000.9, 0.0, {5.0}, kStopRelHardConv}}},
      {"soft: every variable within the absolute criterion", 2, 10, true,
       {{1.0, 0.0, {0.5, 3.0}, 0}, {2.0, 0.0, {0.50005, 3.00002}, kStopSoftConv}}},
      {"soft: or within the relative criterion of that variable", 2, 10, true,
       {{1.0, 0.0, {100.0, 0.0}, 0}, {2.0, 0.0, {100.05, 0.00005}, kStopSoftConv}}},
      {"soft needs every variable", 2, 10, true,
       {{1.0, 0.0, {100.0, 0.0}, 0}, {2.0, 0.0, {100.05, 0.01}, 0}}},
      {"an infeasible best never converges", 2, 10, true,
       {{1.0, 0.0, {0.0}, 0}, {1.0, 0.5, {0.0}, 0}, {1.0, 0.0, {0.0}, kStopAbsHardConv}}},
      {"without the feasibility demand it converges", 2, 10, false,
       {{1.0, 0.5, {0.0}, 0}, {1.0, 0.5, {0.0}, kStopAbsHardConv}}},
      {"a failed member's values are not convergence", 2, 10, true,
       {{kNaN, 0.0, {0.0}, 0}, {kNaN, 0.0, {0.0}, 0}, {1.0, 0.0, {0.0}, 0},
        {1.0, 0.0, {0.0}, kStopAbsHardConv}}},
      {"a window below itrmop keeps itrmop entries", 3, 1, true,
       {{1.0, 0.0, {0.0}, 0}, {1.0, 0.0, {0.0}, 0}, {1.0, 0.0, {0.0}, kStopAbsHardConv}}},
      {"designs of different length are no soft convergence", 2, 10, true,
       {{1.0, 0.0, {0.0}, 0}, {2.0, 0.0, {0.0, 1.0}, 0}}},
  };
  for (const ConvCase& c : cases) {
    ResetConvergenceCheck();
    int k = 0;
    for (const Offer& o : c.offers) {
      EXPECT_EQ(ConvergenceCheck(o.obj, o.con, o.x, 0.003, 0.001, 0.0001, 0.001, 0.0001,
                                 c.itrmop, c.window, c.feasibleOnly),
                o.code)
          << c.what << ", offer " << k;
      ++k;
    }
  }
}

TEST(ConvergenceCheck, ResetForgetsTheEarlierRun) {
  const std::valarray<double> x = {1.0};
  ResetConvergenceCheck();
  EXPECT_EQ(ConvergenceCheck(2.0, 0.0, x, 0.003, 0.001, 0.0001, 0.001, 0.0001, 2, 10, true), 0);
  ResetConvergenceCheck();
  // The entry of the run before does not make a pair with the first of this run.
  EXPECT_EQ(ConvergenceCheck(2.0, 0.0, x, 0.003, 0.001, 0.0001, 0.001, 0.0001, 2, 10, true), 0);
  EXPECT_EQ(ConvergenceCheck(2.0, 0.0, x, 0.003, 0.001, 0.0001, 0.001, 0.0001, 2, 10, true),
            kStopAbsHardConv);
}

} // namespace
