// The designs drawn from the shared random stream and the design-variable
// constraint check, on the task-execution tests' study (a linked variable
// L = 1 + 2*X0 - X1 and, in the rich study, a synthetic S = X0*C + 1 that
// Python evaluates, C = 3 from design point 0).
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "evalkit/Measures.h"
#include "evalkit/Synthetic.h"
#include "execution/execution_fixture.h"
#include "expgen/DOEErrors.h"
#include "expgen/StdDesigns.h"
#include "morvkit/CRand.h"
#include "support/test_support.h"

namespace {

constexpr int kTask = 1;

// The generator's formula (Park and Miller's minimal standard with
// multiplier 48271), written out here so that the tests do not lean on
// CRand's code.
struct ParkMiller {
  long long seed;
  double Next() {
    seed = 48271 * (seed % 44488) - 3399 * (seed / 44488);
    if (seed <= 0)
      seed += 2147483647;
    return double(seed) / 2147483647.0;
  }
};

struct Constraint {
  int subjType, subj, side;
  double bound, scale;
};

class RandomDesigns : public exectest::RunTest {
protected:
  CDB& Study() {
    exectest::TaskSpec spec;
    spec.type = kDOETask;
    spec.rich = true;
    CDB& db = Run(kTask, spec);
    db.m_Task.m_DOEControl.DVarConstFlag = 1;
    LoadPython(db.m_vstrEqnName, db.m_vstrEqnArgs, db.m_vstrEqnExpr);
    return db;
  }
  static void SetConstraints(CDB& db, const std::vector<Constraint>& cons) {
    const std::size_t n = cons.size();
    db.m_valdConsBound.resize(n);
    db.m_valdConsScale.resize(n);
    db.m_valnConsMult.resize(n);
    db.m_valnConsSubj.resize(n);
    db.m_valnConsSubjType.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
      db.m_valdConsBound[k] = cons[k].bound;
      db.m_valdConsScale[k] = cons[k].scale;
      db.m_valnConsMult[k] = cons[k].side;
      db.m_valnConsSubj[k] = cons[k].subj;
      db.m_valnConsSubjType[k] = cons[k].subjType;
    }
  }
  // G <= 10 on a response (never checked here), L >= 2, S <= sMax.
  static void StudyConstraints(CDB& db, double sMax) {
    SetConstraints(db, {{kIndResp, 1, kUpperSide, 10.0, 0.0},
                        {kLinkDVar, 0, kLowerSide, 2.0, -4.0},
                        {kSynDVar, 0, kUpperSide, sMax, 1.0}});
  }
};

TEST_F(RandomDesigns, CheckPtValidFindsTheWorstDesignVariableConstraint) {
  CDB& db = Study();
  // A design-of-experiments task's optimizer parameters are zeros: any
  // positive value is a violation.
  ASSERT_EQ(db.m_vdRPRM[1], 0.0);
  struct Case {
    double x0, x1;
    int flag, expect;
    const char* what;
  } cases[] = {
      {3, 2, 1, -1, "L = 5, S = 10: both satisfied"},
      {1, 2, 1, 0, "L = 1 below 2"},
      {1, 1 + 1e-8, 1, 0, "L a hair below 2"},
      {8, 1, 1, 1, "S = 25 above 16 (through Python)"},
      {6, 20, 1, 1, "both violated, S by more: (19 - 16) > (2 + 7) / 4"},
      {1, 2, 0, -1, "the check is off"},
  };
  for (const Case& k : cases) {
    StudyConstraints(db, 16.0);
    db.m_Task.m_DOEControl.DVarConstFlag = k.flag;
    db.m_valdIDVar[0] = k.x0;
    db.m_valdIDVar[1] = k.x1;
    EXPECT_EQ(CheckPtValid(&db), k.expect) << k.what;
  }
  // The synthetic value is computed from the current design; without the
  // check nothing is.
  EXPECT_DOUBLE_EQ(db.m_valdSDVar[0], 6 * 3.0 + 1);
  db.m_Task.m_DOEControl.DVarConstFlag = 1;
  db.m_valdIDVar[0] = 8.0;
  CheckPtValid(&db);
  EXPECT_DOUBLE_EQ(db.m_valdSDVar[0], 8 * 3.0 + 1);
}

TEST_F(RandomDesigns, CheckPtValidAgainstCTMIN) {
  CDB& db = Study();
  db.m_vdRPRM[1] = 0.003;
  db.m_valdIDVar[0] = 1.0;
  db.m_valdIDVar[1] = 2.0;
  struct Case {
    std::vector<Constraint> cons;
    int expect;
  } cases[] = {
      // Values -0.5, 0.2, 0.2: the first of the equal largest.
      {{{kIndDVar, 0, kUpperSide, 1.5, 1.0}, {kIndDVar, 1, kUpperSide, 1.8, 1.0},
        {kIndDVar, 1, kUpperSide, 1.8, 1.0}},
       1},
      // Values -0.5, 0.001: nothing above CTMIN.
      {{{kIndDVar, 0, kUpperSide, 1.5, 1.0}, {kIndDVar, 1, kUpperSide, 1.999, 1.0}}, -1},
      // Only response constraints: nothing to check.
      {{{kIndResp, 0, kUpperSide, -100.0, 1.0}}, -1},
  };
  for (const Case& k : cases) {
    SetConstraints(db, k.cons);
    EXPECT_EQ(CheckPtValid(&db), k.expect);
  }
  std::valarray<double> values;
  SetConstraints(db, cases[0].cons);
  ASSERT_EQ(EvalConstrDV(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdConsBound,
                         db.m_valdConsScale, db.m_valnConsMult, values, db.m_valnConsSubj,
                         db.m_valnConsSubjType),
            3);
  EXPECT_NEAR(values[0], -0.5, 1e-15);
  EXPECT_NEAR(values[1], 0.2, 1e-15);
}

TEST_F(RandomDesigns, WithoutTheCheckEveryFirstDrawIsTakenAndReplicated) {
  CDB& db = Study();
  db.m_Task.m_DOEControl.DVarConstFlag = 0;
  db.m_valdCDVar[0] = 99.0;
  ParkMiller replay{CRand::lSeed};
  std::valarray<double> lo{-100.0, 0.0}, hi{100.0, 1e6}, out;
  int count = 0;
  RandomBndDOE(2, lo, hi, 4, 1, &db, 1e-10, &count, out);
  ASSERT_EQ(count, 8);
  ASSERT_GE(out.size(), 16u);
  for (int p = 0; p < 4; ++p)
    for (int j = 0; j < 2; ++j) {
      const double expect = lo[j] + replay.Next() * (hi[j] - lo[j]);
      EXPECT_NEAR(out[std::size_t(p * 2 + j)], expect, 1e-9 * std::fabs(hi[j]));
      EXPECT_EQ(out[std::size_t((p + 4) * 2 + j)], out[std::size_t(p * 2 + j)]);
    }
  EXPECT_EQ(db.m_valdCDVar[0], 3.0); // the constants of design point 0
}

TEST_F(RandomDesigns, AcceptedPointsAreDistinctAndSatisfyTheConstraints) {
  CDB& db = Study();
  StudyConstraints(db, 16.0);
  std::valarray<double> lo{0.0, 0.5}, hi{10.0, 8.0}, out;
  int count = 0;
  RandomBndDOE(2, lo, hi, 30, 0, &db, 1e-10, &count, out);
  ASSERT_EQ(count, 30);
  std::set<std::pair<double, double>> seen;
  for (int p = 0; p < 30; ++p) {
    const double x0 = out[std::size_t(2 * p)], x1 = out[std::size_t(2 * p + 1)];
    EXPECT_GE(1 + 2 * x0 - x1, 2.0) << "point " << p;
    EXPECT_LE(3 * x0 + 1, 16.0) << "point " << p;
    EXPECT_TRUE(x0 >= 0.0 && x0 <= 10.0 && x1 >= 0.5 && x1 <= 8.0);
    seen.insert({x0, x1});
  }
  EXPECT_EQ(seen.size(), 30u);

  // The same through DesMatrStd's code 10, and its refusal of star and
  // center points.
  std::valarray<int> gens;
  int res = 0;
  EXPECT_EQ(DesMatrStd(2, kDOERandom, 5, 1, 0, 0.0, 0, lo, hi, &db, 1e-10, out, &res, gens), 10);
  EXPECT_EQ(DesMatrStd(2, kDOERandom, 5, 0, 1, 0.0, 0, lo, hi, &db, 1e-10, out, &res, gens), 0);
  EXPECT_EQ(DesMatrStd(2, kDOERandom, 5, 0, 0, 0.0, 2, lo, hi, &db, 1e-10, out, &res, gens), 0);
}

// No room for a new point: an unsatisfiable constraint, or bounds that give
// one point only, end with the error after a bounded number of redraws.
TEST_F(RandomDesigns, NoRoomEndsWithTheErrorNotAHang) {
  CDB& db = Study();
  const std::string log = m_dir.file("random.log");
  ASSERT_TRUE(journal.Open(log.c_str()));
  StudyConstraints(db, -100.0);
  std::valarray<double> lo{0.0, 0.5}, hi{10.0, 8.0}, out;
  int count = 0;
  EXPECT_THROW(RandomBndDOE(2, lo, hi, 3, 0, &db, 1e-10, &count, out), CGetDOEPoints);

  StudyConstraints(db, 16.0);
  std::valarray<double> pinned{4.0, 1.0};
  EXPECT_THROW(RandomBndDOE(2, pinned, pinned, 2, 0, &db, 1e-10, &count, out), CGetDOEPoints);
  journal.Close();
  const std::string text = morvtest::ReadFile(log);
  EXPECT_NE(text.find("ERROR: ("), std::string::npos) << text;
  EXPECT_NE(text.find("no new valid point 1 after 1000 redraws"), std::string::npos) << text;
  EXPECT_NE(text.find("no new valid point 2 after 1000 redraws"), std::string::npos) << text;
}

TEST(RandomBndDOE, NeedsAnOpenDatabase) {
  std::valarray<double> lo{0.0}, hi{1.0}, out;
  int count = 0;
  EXPECT_THROW(RandomBndDOE(1, lo, hi, 2, 0, nullptr, 1e-10, &count, out), CNullPtr);
}

TEST(LatinHyperCubeDOE, EveryLevelOnceInEveryVariable) {
  std::valarray<double> first, second;
  LatinHyperCubeDOE(2, 5, first);
  LatinHyperCubeDOE(2, 5, second);
  ASSERT_EQ(first.size(), 10u);
  for (int j = 0; j < 2; ++j) {
    std::multiset<double> levels;
    for (int p = 0; p < 5; ++p)
      levels.insert(first[std::size_t(p * 2 + j)]);
    EXPECT_EQ(levels, (std::multiset<double>{0, 0.25, 0.5, 0.75, 1}));
  }
  bool differ = false;
  for (std::size_t k = 0; k < 10; ++k)
    differ = differ || first[k] != second[k];
  EXPECT_TRUE(differ) << "two calls continue the shared stream";
}

// The first call of a process (the seed at its unseeded value): the levels
// the formula's numbers pick.
TEST(LatinHyperCubeDOE, FirstCallFromTheDefaultSeed) {
  const int32_t saved = CRand::lSeed;
  CRand::lSeed = CRand::kUnseeded; // as in a fresh process
  std::valarray<double> out;
  LatinHyperCubeDOE(3, 6, out);
  CRand::lSeed = saved;

  ParkMiller replay{234567890};
  for (int j = 0; j < 3; ++j) {
    std::vector<double> left = {0, 0.2, 0.4, 0.6, 0.8, 1.0};
    for (int p = 0; p < 6; ++p) {
      const std::size_t pick = std::size_t(replay.Next() * double(left.size()));
      EXPECT_DOUBLE_EQ(out[std::size_t(p * 3 + j)], left[pick]) << "point " << p << " var " << j;
      left.erase(left.begin() + long(pick));
    }
  }
}

TEST(LatinHyperCubeDOE, OnePointIsTheMiddleAndNoneIsEmpty) {
  std::valarray<double> out(7.0, 4);
  LatinHyperCubeDOE(3, 1, out);
  ASSERT_GE(out.size(), 3u);
  for (int j = 0; j < 3; ++j)
    EXPECT_EQ(out[std::size_t(j)], 0.5);
  for (int m : {0, -2}) {
    LatinHyperCubeDOE(3, m, out);
    EXPECT_EQ(out.size(), 0u) << m;
  }
}

} // namespace
