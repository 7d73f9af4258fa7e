// Rounding design points to discrete values on the execution study: X0 and
// X1 made integer-valued or restricted to discrete sets in the task's
// tables, their bounds those of the problem copy. Design columns: X0, C, L,
// X1 with L = 1 + 2*X0 - X1 recomputed after rounding.
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "doe_task_fixture.h"
#include "expgen/DOEErrors.h"
#include "evalkit/Synthetic.h"
#include "expgen/DiscreteRounding.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"

namespace {

using doetest::DOESpec;
using doetest::kTask;

// Prepare stores both sets under these ids, and a case picks one by putting its id into ref0 or
// ref1. An id stored by no set, such as kSetA + 5, is how the missing-set case is made.
constexpr int kSetA = 12, kSetB = 13;
// Row positions inside one design point; a matrix holds one point per column.
constexpr std::size_t kX0 = 0, kC = 1, kL = 2, kX1 = 3;

// Cases fill this by position, so a case that changes a bound must spell out both sets first, and
// a new field in the middle would shift the values after it. An explicit {} gives an empty set,
// not the default one. A ref of 0 leaves that variable continuous.
struct Discretes {
  int ref0, ref1;
  std::vector<double> setA = {0.5, 1.0, 2.0}, setB = {4.0};
  double lo0 = -10, hi0 = 10, lo1 = -10, hi1 = 10;
};

class DiscreteRounding : public doetest::DOETaskTest {
protected:
  // Define has to run first: the variable row read here and the problem copy whose bounds are
  // replaced both come from it. The bounds are set only on the returned problem copy, not written
  // to a table.
  CDB& Prepare(const Discretes& s) {
    CDB& db = Define(DOESpec{});
    CDVar vars(m_pod);
    vars.TaskID = kTask;
    // An ASSERT macro returns void from the enclosing function, so it would not compile in one
    // that returns a reference.
    EXPECT_TRUE(vars.GetObject());
    vars.SetDiscreteRef(std::valarray<int>{s.ref0, s.ref1});
    vars.PutObject();
    CDSet sets(m_pod);
    sets.TaskID = kTask;
    sets.AddSet(tablestest::Aux{kSetA, "A", "", "", s.setA});
    sets.AddSet(tablestest::Aux{kSetB, "B", "", "", s.setB});
    sets.PutObject();
    db.m_valdLower = {s.lo0, s.lo1};
    db.m_valdUpper = {s.hi0, s.hi1};
    return db;
  }
};

// The closest admissible value of X0; X1 is continuous and kept.
TEST_F(DiscreteRounding, ClosestValue) {
  // Bounds outrank closeness: 0.6 is nearer to 0.5, but with a lower bound of 0.8 it becomes 1.0.
  // If the whole set lies outside the bounds, its end nearest to them is taken. Integer ties go
  // towards plus infinity, so -2.5 gives -2, where std::round would give -3. A whole 12 above the
  // bound 10 stays, while 12.5 is brought to 10.
  struct Case {
    const char* what;
    Discretes setup;
    double v, expect;
  } cases[] = {
      {"set, halfway goes up", {kSetA, 0}, 1.5, 2.0},
      {"set, below the middle", {kSetA, 0}, 0.74, 0.5},
      {"set, above the middle", {kSetA, 0}, 0.76, 1.0},
      {"set, below every value", {kSetA, 0}, -3.0, 0.5},
      {"set, above every value", {kSetA, 0}, 9.0, 2.0},
      {"set, a value already", {kSetA, 0}, 1.0, 1.0},
      {"set wholly below the lower bound", {kSetA, 0, {0.5, 1, 2}, {4}, 5, 10}, 7.0, 2.0},
      {"set wholly above the upper bound", {kSetA, 0, {20, 30}, {4}, 0, 10}, 7.0, 20.0},
      {"set, the closest value outside the bounds", {kSetA, 0, {0.5, 1, 2}, {4}, 0.8, 10}, 0.6, 1.0},
      {"set of one value", {kSetB, 0}, -100.0, 4.0},
      {"integer tie goes up", {kIntegerDVar, 0}, 2.5, 3.0},
      {"negative integer tie goes up", {kIntegerDVar, 0}, -2.5, -2.0},
      {"integer rounds down", {kIntegerDVar, 0}, 2.4, 2.0},
      {"whole value outside the bounds kept", {kIntegerDVar, 0, {}, {}, 0, 10}, 12.0, 12.0},
      {"non-whole above the bounds", {kIntegerDVar, 0, {}, {}, 0, 10}, 12.5, 10.0},
      {"non-whole below the bounds", {kIntegerDVar, 0, {}, {}, 0.5, 8}, -3.7, 1.0},
      {"continuous untouched", {kContinuousDVar, 0}, 2.345, 2.345},
  };
  for (const Case& k : cases) {
    Prepare(k.setup);
    // 0.123 is neither whole nor in a set, so any rounding of the continuous X1 would show.
    std::valarray<double> x{k.v, 0.123};
    RoundPointToClosestDiscr(kTask, x);
    EXPECT_EQ(x[0], k.expect) << k.what;
    EXPECT_EQ(x[1], 0.123) << k.what;
  }
}

// One step of discrete variable k (X0 is variable 0, X1 variable 1).
TEST_F(DiscreteRounding, OneStep) {
  // The index k counts discrete variables only: with X0 continuous, k = 0 moves X1 from 5 to 4. A
  // set step goes to the neighbouring value, from 1 to 2 or to 0.5. A step that would leave the
  // set or the bounds changes nothing.
  struct Case {
    const char* what;
    Discretes setup;
    int k;
    bool up;
    double x0, x1, expect0, expect1;
  } cases[] = {
      {"integer up", {kIntegerDVar, kIntegerDVar}, 0, true, 3, 5, 4, 5},
      {"integer down", {kIntegerDVar, kIntegerDVar}, 0, false, 3, 5, 2, 5},
      {"integer up at the upper bound", {kIntegerDVar, 0, {}, {}, 0, 3}, 0, true, 3, 5, 3, 5},
      {"integer down at the upper bound", {kIntegerDVar, 0, {}, {}, 0, 3}, 0, false, 3, 5, 2, 5},
      {"the second discrete variable", {kIntegerDVar, kIntegerDVar}, 1, true, 3, 5, 3, 6},
      {"only discrete variables count", {0, kIntegerDVar}, 0, false, 3.5, 5, 3.5, 4},
      {"set up", {kSetA, 0}, 0, true, 1, 0, 2, 0},
      {"set down", {kSetA, 0}, 0, false, 1, 0, 0.5, 0},
      {"set up from the last value", {kSetA, 0}, 0, true, 2, 0, 2, 0},
      {"set down from the first value", {kSetA, 0}, 0, false, 0.5, 0, 0.5, 0},
      {"set up beyond the upper bound", {kSetA, 0, {0.5, 1, 2}, {4}, 0, 1.5}, 0, true, 1, 0, 1, 0},
      {"set of one value", {kSetB, 0}, 0, true, 4, 0, 4, 0},
  };
  for (const Case& k : cases) {
    Prepare(k.setup);
    std::valarray<double> x{k.x0, k.x1};
    PerturbDiscrVar(kTask, x, k.k, k.up);
    EXPECT_EQ(x[0], k.expect0) << k.what;
    EXPECT_EQ(x[1], k.expect1) << k.what;
  }
  // These calls rely on the setup left by the last case, where X0 alone is discrete, so index 1 is
  // already out of range. A last case with two discrete variables would break the first
  // expectation.
  std::valarray<double> x{1.0, 1.0};
  EXPECT_THROW(PerturbDiscrVar(kTask, x, 1, true), CInvalidArgument); // one discrete variable
  EXPECT_THROW(PerturbDiscrVar(kTask, x, -1, true), CInvalidArgument);
}

TEST_F(DiscreteRounding, Bounds) {
  // The result is a whole number inside the bounds: -3 in [0.5, 8] rises to 1, and 12 in [0, 9.5]
  // drops to 9. Bounds beyond the range of int give INT_MAX or INT_MIN instead of overflowing.
  struct IntCase {
    int value;
    double lo, hi;
    int expect;
  } ints[] = {
      {5, 0, 10, 5},         {-3, 0.5, 8, 1},      {12, 0, 9.5, 9},
      {-5, -1e300, 1e300, -5}, {0, 1e12, 2e12, INT_MAX}, {0, -2e12, -1e12, INT_MIN},
  };
  for (const IntCase& k : ints) {
    int v = k.value;
    ForceIntToBounds(&v, k.lo, k.hi);
    EXPECT_EQ(v, k.expect) << k.value << " in [" << k.lo << ", " << k.hi << "]";
  }
  // The index is moved, not the value. With a lower bound of 2.5, index 0 goes to 2, where the
  // value is 3. If no value fits, the end nearest to the bounds is chosen.
  struct SetCase {
    std::vector<double> set;
    int index;
    double lo, hi;
    int expect;
  } sets[] = {
      {{1, 2, 3, 4}, 0, 2.5, 10, 2}, {{1, 2, 3, 4}, 3, 0, 2.5, 1}, {{1, 2, 3, 4}, 1, 0, 10, 1},
      {{1, 2, 3, 4}, 0, 9, 10, 3},   {{1, 2, 3, 4}, 3, -9, -5, 0},
  };
  for (SetCase& k : sets) {
    int i = k.index;
    ForceDiscrToBounds(k.set, &i, k.lo, k.hi);
    EXPECT_EQ(i, k.expect) << k.index << " in [" << k.lo << ", " << k.hi << "]";
  }
}

// Whole matrices of two discrete variables: rounding, the steps that make a
// point distinct (variable 0 up, 0 down, 1 up, 1 down, then the warning with
// the point as the steps left it), the linked value recomputed, and the
// refusal when no two points are distinct.
TEST_F(DiscreteRounding, Matrices) {
  using Pts = std::vector<std::pair<double, double>>;
  // Bounds of [0, 1] leave only four distinct integer points, so duplicates are easy to force.
  const Discretes integers01{kIntegerDVar, kIntegerDVar, {}, {}, 0, 1, 0, 1};
  // Steps build on each other rather than restarting from the rounded point. In the composite case
  // (1, 0.5) rounds to (1, 1), stays there on X0 up, then goes to (0, 1), stays on X1 up and ends
  // at (0, 0). All of these are taken, hence the warning and the output (0, 0).
  struct Case {
    const char* what;
    Discretes setup;
    Pts in, out;
    int warnings;
    bool refused;
  } cases[] = {
      {"face-centred composite on [0, 1]",
       integers01,
       {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 0.5}, {1, 0.5}, {0.5, 0}, {0.5, 1}, {0.5, 0.5}},
       {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
       5,
       false},
      {"the first up step is enough", integers01, {{0, 0}, {1, 1}, {0.2, 0.1}},
       {{0, 0}, {1, 1}, {1, 0}}, 0, false},
      {"the third step is", integers01, {{0, 0}, {1, 0}, {0.3, 0.2}},
       {{0, 0}, {1, 0}, {0, 1}}, 0, false},
      {"one point", integers01, {{0.2, 0.2}}, {{0, 0}}, 0, true},
      {"every point on the one set value", {kSetB, kSetB}, {{1, 2}, {3, 4}}, {{4, 4}, {4, 4}}, 1,
       true},
  };
  const std::string warning =
      "\nWARN:  (T) Was not able to transform the continuous point into\n"
      "       a discrete point distinct from the previous discrete point(s).\n"
      "       To overcome it try to increase the move limits or try\n"
      "       different bounds on design variables.\n";
  const std::string error = "\nERROR: (T) Was not able to transform the continuous points into "
                            "distinct\n"
                            "       discrete points.\n"
                            "       To overcome it try to increase the move limits or try\n"
                            "       different bounds on design variables.\n";
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Prepare(k.setup);
    CMatrix<double> X(4, uint32_t(k.in.size()), 0.0);
    for (uint32_t c = 0; c < X.cols(); ++c) {
      // C must come through unchanged, while 99 in the L row is a wrong value that has to be
      // overwritten.
      std::valarray<double> col{k.in[c].first, 3.0, 99.0, k.in[c].second};
      X.ReplaceCol(c, col);
    }
    // The exception is caught inside the lambda, so the log is still returned and the matrix can
    // be checked after a refusal too: its points are expected rounded and L recomputed.
    const std::string log = LogOf([&] {
      if (k.refused)
        EXPECT_THROW(ChangeMatrixPointsToClosestDiscr(kTask, X), CGetDOEPoints);
      else
        ChangeMatrixPointsToClosestDiscr(kTask, X);
    });
    for (uint32_t c = 0; c < X.cols(); ++c) {
      std::valarray<double> col;
      X.column(c, col);
      EXPECT_EQ(col[kX0], k.out[c].first) << c;
      EXPECT_EQ(col[kX1], k.out[c].second) << c;
      EXPECT_EQ(col[kC], 3.0) << c;
      EXPECT_EQ(col[kL], 1 + 2 * col[kX0] - col[kX1]) << c;
    }
    int warnings = 0;
    for (std::size_t at = log.find(warning); at != std::string::npos;
         at = log.find(warning, at + 1))
      ++warnings;
    EXPECT_EQ(warnings, k.warnings) << log;
    EXPECT_EQ(log.find(error) != std::string::npos, k.refused) << log;
  }
}

// The rich study: X1 on the set {0.5, 1, 2}, the synthetic S = X0*C + 1
// (through Python) last in the columns; both dependent values are computed
// again from the rounded point, whatever the column held.
TEST_F(DiscreteRounding, SyntheticValuesRecomputed) {
  DOESpec spec;
  spec.rich = true;
  CDB& db = Define(spec);
  // S is evaluated through Python, so its equations are loaded before the matrix is processed.
  LoadPython(db.m_vstrEqnName, db.m_vstrEqnArgs, db.m_vstrEqnExpr);
  constexpr std::size_t kS = 4;
  CMatrix<double> X(5, 2, 0.0);
  // X0 is continuous here and keeps 2.5 and 4.0, while 1.4 goes to 1.0 and 0.6 to 0.5. For the
  // first point that gives L = 1 + 5 - 1 = 5 and S = 2.5 * 3 + 1 = 8.5.
  std::valarray<double> a{2.5, 3.0, 99.0, 1.4, 99.0}, b{4.0, 3.0, 99.0, 0.6, 99.0};
  X.ReplaceCol(0, a);
  X.ReplaceCol(1, b);
  ChangeMatrixPointsToClosestDiscr(kTask, X);
  struct Column {
    double x0, x1;
  } expect[] = {{2.5, 1.0}, {4.0, 0.5}};
  for (uint32_t c = 0; c < 2; ++c) {
    std::valarray<double> col;
    X.column(c, col);
    EXPECT_EQ(col[kX0], expect[c].x0);
    EXPECT_EQ(col[kX1], expect[c].x1);
    EXPECT_DOUBLE_EQ(col[kL], 1 + 2 * expect[c].x0 - expect[c].x1);
    EXPECT_DOUBLE_EQ(col[kS], expect[c].x0 * 3.0 + 1);
  }
}

TEST_F(DiscreteRounding, MissingTables) {
  // A missing set and a missing task are told apart by exception type: the first raises
  // CDiscreteSetErr, the second CGetObject.
  Prepare({kSetA + 5, 0}); // no such set
  std::valarray<double> x{1.0, 1.0};
  EXPECT_THROW(RoundPointToClosestDiscr(kTask, x), CDiscreteSetErr);
  EXPECT_THROW(RoundPointToClosestDiscr(kTask + 1, x), CGetObject);
  CMatrix<double> X(4, 2, 0.0);
  EXPECT_THROW(ChangeMatrixPointsToClosestDiscr(kTask + 1, X), CGetObject);
}

} // namespace
