// The ranking of NSGA-II on small populations whose fronts, distances and
// survivors are known by hand: constrained domination, the fast
// non-dominated sort, the crowding distance, the elitist choice and the
// order in which a front is stored.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "paretoga/NSGARanking.h"

namespace {

using paretoga::detail::Member;
using namespace paretoga::detail;

Member M(std::vector<double> f, double g = -1.0, int point = -1) {
  Member m;
  m.f = std::move(f);
  m.g = g;
  m.point = point;
  return m;
}

TEST(ParetoRanking, ConstrainedDomination) {
  struct Case {
    const char* what;
    Member a, b;
    bool aOverB, bOverA;
  };
  const double tol = 0.01;
  const Case cases[] = {
      {"better in both", M({1, 1}), M({2, 2}), true, false},
      {"better in one, equal in the other", M({1, 2}), M({2, 2}), true, false},
      {"equal: neither", M({1, 2}), M({1, 2}), false, false},
      {"a trade-off: neither", M({1, 3}), M({2, 2}), false, false},
      {"feasible beats infeasible whatever the objectives", M({9, 9}, 0.0), M({0, 0}, 0.5), true,
       false},
      {"within the tolerance counts as feasible", M({1, 1}, 0.01), M({2, 2}, -1.0), true, false},
      {"just beyond the tolerance does not", M({1, 1}, 0.0101), M({2, 2}, -1.0), false, true},
      {"two infeasible: the smaller violation", M({9, 9}, 0.2), M({0, 0}, 0.3), true, false},
      {"two infeasible, equal violation: neither", M({0, 0}, 0.2), M({9, 9}, 0.2), false, false},
      {"three objectives", M({1, 1, 1}), M({1, 1, 2}), true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Dominates(c.a, c.b, tol), c.aOverB) << c.what;
    EXPECT_EQ(Dominates(c.b, c.a, tol), c.bOverA) << c.what;
  }
}

TEST(ParetoRanking, FrontsCrowdingAndSurvivors) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::vector<Member> pop;
    std::vector<std::vector<int>> fronts;
    std::vector<double> firstCrowding; // parallel to the first front
    std::size_t keep;
    std::vector<int> survivors;
  };
  const Case cases[] = {
      {"three fronts of a line and its shifts",
       {M({0, 4}), M({1, 3}), M({2, 2}), M({1, 5}), M({3, 3}), M({4, 4}), M({4, 0})},
       {{0, 1, 2, 6}, {3, 4}, {5}},
       // ends infinite; 1: (2 - 0) / 4 + (4 - 2) / 4; 2: (4 - 1) / 4 + (3 - 0) / 4
       {inf, 1.0, 1.5, inf},
       5,
       {0, 1, 2, 6, 3}},
      {"the front that does not fit gives its least crowded members",
       {M({0, 10}), M({5, 5}), M({10, 0}), M({1, 11}), M({6, 6}), M({7, 5.5}), M({11, 1})},
       {{0, 1, 2}, {3, 4, 5, 6}},
       {inf, 2.0, inf},
       6,
       // second front: 3 and 6 its ends; 4 at 6/10 + 5.5/10 before 5 at 5/10 + 5/10
       {0, 1, 2, 3, 6, 4}},
      {"infeasible members rank by violation behind every feasible one",
       {M({5, 5}, 0.3), M({9, 9}, -1.0), M({0, 0}, 0.1), M({1, 1}, 0.3)},
       {{1}, {2}, {0, 3}},
       {inf},
       3,
       {1, 2, 0}},
      {"whole fronts that fill the population exactly", {M({1, 2}), M({2, 1}), M({3, 3})},
       {{0, 1}, {2}}, {inf, inf}, 2, {0, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SortFronts(c.pop, 0.0), c.fronts) << c.what;
    const std::vector<double> d = Crowding(c.pop, c.fronts[0]);
    ASSERT_EQ(d.size(), c.firstCrowding.size()) << c.what;
    for (std::size_t i = 0; i < d.size(); ++i) {
      if (std::isinf(c.firstCrowding[i]))
        EXPECT_EQ(d[i], inf) << c.what << " member " << i;
      else
        EXPECT_NEAR(d[i], c.firstCrowding[i], 1e-12) << c.what << " member " << i;
    }
    EXPECT_EQ(Survivors(c.pop, c.keep, 0.0), c.survivors) << c.what;
  }
}

// The fronts against their definition on populations drawn from a fixed
// stream: a member's front is 0 when nothing dominates it, else one past
// the last front of its dominators.
TEST(ParetoRanking, FrontsFollowTheirDefinition) {
  struct Case {
    const char* what;
    int n, objectives;
    double infeasibleShare;
    int levels; // objectives and violations on this many values (0: continuous)
  };
  const Case cases[] = {
      {"two objectives, all feasible", 200, 2, 0.0, 0},
      {"two objectives, a third infeasible", 200, 2, 0.33, 0},
      {"three objectives with many ties", 150, 3, 0.2, 4},
      {"one objective", 60, 1, 0.1, 0},
      {"two objectives on a grid: duplicates", 120, 2, 0.25, 3},
  };
  std::uint64_t state = 99;
  const auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return double(state >> 11) / double(1ull << 53);
  };
  const double tol = 0.0;
  for (const Case& c : cases) {
    const auto draw = [&] { return c.levels ? std::floor(next() * c.levels) : next(); };
    std::vector<Member> pop;
    for (int p = 0; p < c.n; ++p) {
      std::vector<double> f;
      for (int k = 0; k < c.objectives; ++k)
        f.push_back(draw());
      pop.push_back(M(f, next() < c.infeasibleShare ? 1.0 + draw() : -1.0));
    }
    // The definition, members taken until every front is known.
    std::vector<int> expected(pop.size(), -1);
    for (bool changed = true; changed;) {
      changed = false;
      for (std::size_t p = 0; p < pop.size(); ++p) {
        int front = 0;
        bool known = true;
        for (std::size_t q = 0; q < pop.size(); ++q)
          if (Dominates(pop[q], pop[p], tol)) {
            known = known && expected[q] >= 0;
            front = std::max(front, expected[q] + 1);
          }
        if (known && expected[p] != front) {
          expected[p] = front;
          changed = true;
        }
      }
    }
    const std::vector<std::vector<int>> fronts = SortFronts(pop, tol);
    std::vector<int> got(pop.size(), -1);
    for (std::size_t r = 0; r < fronts.size(); ++r) {
      EXPECT_TRUE(std::is_sorted(fronts[r].begin(), fronts[r].end())) << c.what;
      for (int p : fronts[r]) {
        EXPECT_EQ(got[std::size_t(p)], -1) << c.what << ": member " << p << " twice";
        got[std::size_t(p)] = int(r);
      }
    }
    EXPECT_EQ(got, expected) << c.what;
  }
}

TEST(ParetoRanking, StandingAndStoredOrder) {
  // Points given out of order: the stored front runs in ascending first
  // objective, ties by point number; the rank follows the fronts.
  const std::vector<Member> pop = {M({3, 1}, -1, 7), M({1, 3}, -1, 9), M({2, 2}, -1, 4),
                                   M({2, 2}, -1, 2), M({5, 5}, -1, 1)};
  EXPECT_EQ(StoredFront(pop, 0.0), (std::vector<int>{1, 3, 2, 0}));
  const Standing s = Rank(pop, 0.0);
  EXPECT_EQ(s.rank, (std::vector<int>{0, 0, 0, 0, 1}));
  EXPECT_TRUE(std::isinf(s.crowding[0]) && std::isinf(s.crowding[1]));
  EXPECT_TRUE(std::isinf(s.crowding[4])) << "a lone member is an end of its front";
}

TEST(ParetoRanking, AnObjectiveWithoutRangeAddsNothing) {
  const std::vector<Member> pop = {M({0, 1}), M({1, 1}), M({2, 1}), M({4, 1})};
  // Only the first objective spreads: (2 - 0) / 4 and (4 - 1) / 4. The
  // second is the same everywhere and adds nothing to the inner members.
  const std::vector<double> d = Crowding(pop, {0, 1, 2, 3});
  EXPECT_TRUE(std::isinf(d[0]));
  EXPECT_NEAR(d[1], 0.5, 1e-12);
  EXPECT_NEAR(d[2], 0.75, 1e-12);
  EXPECT_TRUE(std::isinf(d[3]));
}

} // namespace
