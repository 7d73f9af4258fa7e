// The particle swarm module stepped by hand on stored tasks: the discrete
// tables and the mapping of index positions to values, tables rebuilt for
// a second task of the process, and a start from user points whose integer
// values become offsets.
#include <cmath>
#include <string>
#include <valarray>

#include <gtest/gtest.h>

#include "evalkit/IndParts.h"
#include "swarm_fixture.h"
#include "swarmo/PSOTables.h"
#include "swarmo/Swarmo.h"

namespace {

using namespace swarmtest;

class SwarmModule : public dirextest::DirexTest {
protected:
  // Stores the task, builds its problem copy and starts the module; its
  // answer.
  int Start(int task, const Problem& p, const Swarm& w) {
    StoreSwarmTask(m_pod, task, p, w, "none", "");
    delete pDB;
    pDB = new CDB(task, 0);
    return PSOModule(kReqStart, task, m_ids, m_obj, m_con, m_x, m_r);
  }
  // The independent values of column j of the design matrix.
  Vec Member(uint32_t j) {
    std::valarray<double> full, ind(0.0, pDB->m_valdIDVar.size());
    m_x.column(j, full);
    ExtractIndDVs(full, pDB->m_valnDVarSeq, pDB->m_valnDVarType, ind);
    return Vec(std::begin(ind), std::end(ind));
  }
  std::valarray<int> m_ids;
  std::valarray<double> m_obj, m_con;
  CMatrix<double> m_x, m_r;
};

// x1 an integer in 2 .. 5, x2 from set 12 within 0.9 .. 2.5, x3 continuous.
Problem Mixed() {
  Problem p;
  p.name = "mixed";
  p.start = {2.0, 1.0, 0.0};
  p.lower = {2.0, 0.9, -1.0};
  p.upper = {5.0, 2.5, 1.0};
  p.discrete = {-1, 12, 0};
  p.set = {0.5, 1.0, 1.5, 2.0, 3.0};
  return p;
}

TEST_F(SwarmModule, MapsIndexPositionsToValues) {
  Swarm w;
  w.P = 4;
  ASSERT_EQ(Start(1, Mixed(), w), kReqEvalMatrix);
  std::valarray<double> lower = pDB->m_valdLower, upper = pDB->m_valdUpper;
  // The first call after the tables are forgotten builds them and the
  // counts: 2 .. 5 has 4 integers, 1.0, 1.5 and 2.0 of the set lie within
  // 0.9 .. 2.5, x3 is continuous.
  swarmo::detail::ForgetDiscrTables();
  std::valarray<int> counts;
  std::valarray<double> untouched = {7.0, 7.0, 7.0};
  MapDiscrEntriesPSO(lower, upper, untouched, counts);
  ASSERT_EQ(counts.size(), 3u);
  EXPECT_EQ(counts[0], 4);
  EXPECT_EQ(counts[1], 3);
  EXPECT_EQ(counts[2], 0);
  EXPECT_EQ(untouched[0], 7.0); // the building call maps nothing
  std::valarray<double> searchLower, searchUpper;
  CreateGABounds(counts, lower, upper, searchLower, searchUpper);
  const double expectedLower[] = {0.0, 0.0, -1.0}, expectedUpper[] = {3.0, 2.0, 1.0};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(searchLower[i], expectedLower[i]) << i;
    EXPECT_EQ(searchUpper[i], expectedUpper[i]) << i;
  }
  struct Case {
    const char* what;
    Vec positions, values;
  };
  const Case cases[] = {
      {"integer 2.6 -> 2 + 3; set offset 0 -> its first admissible value", {2.6, 0.0, 0.25},
       {5.0, 1.0, 0.25}},
      {"integer offset 0 is the lower bound; set offset 2", {0.0, 2.0, -0.5}, {2.0, 2.0, -0.5}},
      {"a half rounds away from zero; a set value beyond the bound is limited", {1.5, 3.0, 1.0},
       {4.0, 2.5, 1.0}},
      {"past the set: its first value, limited to the bound", {9.0, 10.0, 0.0}, {5.0, 0.9, 0.0}},
      {"a negative index: the set's first value, limited", {-1.0, -2.0, 0.0}, {2.0, 0.9, 0.0}},
  };
  for (const Case& c : cases) {
    std::valarray<double> values(c.positions.data(), c.positions.size());
    MapDiscrEntriesPSO(lower, upper, values, counts);
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_EQ(values[i], c.values[i]) << c.what << ", variable " << i;
  }
  // The first generation: P members, discrete values on admissible values.
  ASSERT_EQ(m_x.cols(), 4u);
  for (uint32_t j = 0; j < m_x.cols(); ++j) {
    const Vec x = Member(j);
    EXPECT_EQ(x[0], std::round(x[0]));
    EXPECT_GE(x[0], 2.0);
    EXPECT_LE(x[0], 5.0);
    EXPECT_TRUE(x[1] == 1.0 || x[1] == 1.5 || x[1] == 2.0) << x[1];
  }
}

// A second task of the process with other sets and bounds gets values of
// its own sets, not those of the first task's tables.
TEST_F(SwarmModule, SecondTaskOfTheProcessUsesItsOwnSets) {
  struct Case {
    double lower, upper;
    Vec set;
  };
  const Case cases[] = {
      {0.0, 10.0, {1.0, 2.0, 3.0}},
      {0.0, 100.0, {10.0, 20.0, 30.0}},
      {15.0, 100.0, {10.0, 20.0, 30.0, 40.0}},
  };
  int task = 1;
  for (const Case& c : cases) {
    Problem p;
    p.name = "set";
    p.start = {c.set[0]};
    p.lower = {c.lower};
    p.upper = {c.upper};
    p.discrete = {12};
    p.set = c.set;
    Swarm w;
    w.P = 6;
    ASSERT_EQ(Start(task, p, w), kReqEvalMatrix);
    for (uint32_t j = 0; j < m_x.cols(); ++j) {
      const double x = Member(j)[0];
      bool member = false;
      for (double v : c.set)
        member = member || (x == v && v >= c.lower && v <= c.upper);
      EXPECT_TRUE(member) << "task " << task << " value " << x;
    }
    ++task;
  }
}

// A start from user points: the integer values are offsets of the swarm's
// positions, so a swarm that does not move (no inertia, no trust, fitness
// too spread out for craziness) offers the same designs again.
TEST_F(SwarmModule, UserPointsWithIntegerVariablesStartFromTheirValues) {
  Problem p;
  p.name = "integer";
  p.start = {13.0, 0.5};
  p.lower = {10.0, 0.0};
  p.upper = {20.0, 1.0};
  p.discrete = {-1, 0};
  Swarm w;
  w.P = 4;
  w.itmax = w.itmin = 10;
  w.inertia = w.trust1 = w.trust2 = 0.0;
  w.strategy = kDOEUserDefined;
  w.userPoints = {{13.0, 0.5}, {17.0, 0.25}, {10.0, 0.75}, {20.0, 1.0}};
  ASSERT_EQ(Start(1, p, w), kReqEvalMatrix);
  ASSERT_EQ(m_x.cols(), 4u);
  for (uint32_t j = 0; j < 4; ++j)
    EXPECT_EQ(Member(j), w.userPoints[j]) << "user point " << j;
  m_ids.resize(4);
  m_ids = -1; // not stored: the bookkeeping leaves them alone
  m_obj = {0.0, 0.0, 0.0, 1000.0};
  m_con.resize(4);
  m_con = 0.0;
  pDB->m_valbFailed.resize(4);
  pDB->m_valbFailed = false;
  ASSERT_EQ(PSOModule(kReqEvalMatrix, 1, m_ids, m_obj, m_con, m_x, m_r), kReqEvalMatrix);
  for (uint32_t j = 0; j < 4; ++j)
    EXPECT_EQ(Member(j), w.userPoints[j]) << "member " << j << " of the second generation";
}

} // namespace
