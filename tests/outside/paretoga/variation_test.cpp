// The breeding of NSGA-II on a fixed stream of uniform numbers: the
// tournament's order of rank, crowding and chance, the bounded crossover and
// mutation (children in the box, parents kept where nothing may change, a
// larger distribution index keeping children nearer their parents), and the
// offspring of a generation (its size for an odd population, whole offsets).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "paretoga/NSGAVariation.h"

namespace {

using namespace paretoga::detail;

// A fixed stream strictly inside (0, 1).
Uniform Stream(std::uint64_t seed) {
  // The state sits behind a shared pointer, so copies of the returned function draw from one
  // sequence. A stream handed on by value continues instead of starting over.
  auto state = std::make_shared<std::uint64_t>(seed);
  return [state] {
    *state = *state * 6364136223846793005ull + 1442695040888963407ull;
    // The mask keeps 52 bits, so adding 0.5 is exact in a double. The draws run from 0.5 / 2^52 to
    // 1 - 2^-53, and no rounding reaches 0 or 1.
    return (double((*state >> 11) & ((1ull << 52) - 1)) + 0.5) / double(1ull << 52);
  };
}

Uniform Constant(double value) {
  return [value] { return value; };
}

// Sets only the bounds and marks no variable as whole. Probabilities and distribution indices keep
// their defaults, so a test must set those it depends on.
Variation Box(int n, double lower, double upper) {
  Variation v;
  v.lower.assign(std::size_t(n), lower);
  v.upper.assign(std::size_t(n), upper);
  v.whole.assign(std::size_t(n), false);
  return v;
}

TEST(ParetoVariation, TournamentByRankThenCrowdingThenChance) {
  const double inf = std::numeric_limits<double>::infinity();
  // Ranks first, then crowding, both indexed by member. Members 0 and 3 tie in both; member 1
  // alone has the worse rank, paired with an infinite crowding that must not save it.
  const Standing s{{0, 1, 0, 0, 0}, {0.5, inf, 0.7, 0.5, inf}};
  struct Case {
    const char* what;
    int a, b;
    double chance;
    int winner;
  };
  // In the two crowding cases a chance of 0.1 would give a tie to the first member, so the second
  // one winning shows that crowding is compared before chance.
  const Case cases[] = {
      {"lower rank wins against an infinite crowding", 0, 1, 0.1, 0},
      {"lower rank wins from either side", 1, 0, 0.9, 0},
      {"same rank: the larger crowding", 0, 2, 0.1, 2},
      {"same rank: an end of the front", 2, 4, 0.1, 4},
      {"a full tie: the first at or below one half", 0, 3, 0.5, 0},
      {"a full tie: the second above it", 0, 3, 0.51, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Tournament(s, c.a, c.b, Constant(c.chance)), c.winner) << c.what;
}

TEST(ParetoVariation, CrossoverAndMutationStayInTheBox) {
  struct Case {
    const char* what;
    std::vector<double> p1, p2;
    double crossProb, mutProb;
    bool unchanged; // children are the parents
  };
  const Case cases[] = {
      {"no crossover, no mutation", {0.1, 0.5, 0.9}, {0.8, 0.2, 0.3}, 0.0, 0.0, true},
      {"equal parents cross into themselves", {0.3, 0.3, 0.3}, {0.3, 0.3, 0.3}, 1.0, 0.0, true},
      {"parents on the bounds", {0.0, 1.0, 0.0}, {1.0, 0.0, 0.0}, 1.0, 1.0, false},
      {"parents inside", {0.1, 0.5, 0.9}, {0.8, 0.2, 0.3}, 1.0, 1.0, false},
  };
  for (const Case& c : cases) {
    Variation v = Box(3, 0.0, 1.0);
    v.crossProb = c.crossProb;
    v.mutProb = c.mutProb;
    const Uniform u = Stream(7);
    // Gathered over all 500 trials: one differing child is enough for the cases that must move,
    // and one is enough to fail those that must not.
    bool changed = false;
    for (int trial = 0; trial < 500; ++trial) {
      std::vector<double> c1, c2;
      Crossover(v, c.p1, c.p2, c1, c2, u);
      Mutate(v, c1, u);
      Mutate(v, c2, u);
      for (std::size_t i = 0; i < 3; ++i) {
        for (double x : {c1[i], c2[i]}) {
          EXPECT_GE(x, 0.0) << c.what;
          EXPECT_LE(x, 1.0) << c.what;
        }
        // Compared exactly and in order, so a mere swap of the children also counts as a change
        // unless the parents are equal.
        changed = changed || c1[i] != c.p1[i] || c2[i] != c.p2[i];
      }
    }
    EXPECT_EQ(changed, !c.unchanged) << c.what;
  }
  // A variable without room is never moved.
  Variation fixed = Box(1, 2.0, 2.0);
  // With certain mutation, only the zero width of the box can hold the value at 2.
  fixed.mutProb = 1.0;
  std::vector<double> x = {2.0};
  Mutate(fixed, x, Stream(3));
  EXPECT_EQ(x[0], 2.0);
}

TEST(ParetoVariation, LargerIndexKeepsChildrenNearer) {
  // Mean distance of a child from its nearer parent over a fixed stream
  // (the crossover may swap the children).
  const auto spread = [](double crossIndex, double mutIndex) {
    Variation v = Box(1, 0.0, 1.0);
    v.crossProb = 1.0;
    v.crossIndex = crossIndex;
    // A mutIndex of 0 switches mutation off, so the spread then measures crossover alone.
    v.mutProb = mutIndex > 0 ? 1.0 : 0.0;
    v.mutIndex = mutIndex;
    const Uniform u = Stream(11);
    double sum = 0.0;
    const std::vector<double> p1 = {0.4}, p2 = {0.6};
    for (int trial = 0; trial < 4000; ++trial) {
      std::vector<double> c1, c2;
      Crossover(v, p1, p2, c1, c2, u);
      if (mutIndex > 0) {
        // Starting again from the parent leaves mutation as the only source of c1's distance. c2
        // remains a crossover child, which is why both sides of a mutation comparison use
        // crossIndex 20.
        c1 = p1;
        Mutate(v, c1, u);
      }
      // Taking the nearer parent makes a swap harmless: a child at 0.45 counts 0.05 in either
      // position.
      for (double c : {c1[0], c2[0]})
        sum += std::min(std::fabs(c - p1[0]), std::fabs(c - p2[0]));
    }
    return sum / 4000.0;
  };
  // Each call restarts the same stream, so the results repeat from run to run; the factor 1.5
  // demands a clear gap, not just any difference.
  EXPECT_GT(spread(2.0, 0.0), spread(20.0, 0.0) * 1.5) << "crossover";
  EXPECT_GT(spread(20.0, 0.0), spread(100.0, 0.0) * 1.5) << "crossover";
  EXPECT_GT(spread(20.0, 2.0), spread(20.0, 20.0) * 1.5) << "mutation";
  EXPECT_GT(spread(20.0, 20.0), spread(20.0, 100.0) * 1.5) << "mutation";
}

TEST(ParetoVariation, OffspringOfAGeneration) {
  struct Case {
    const char* what;
    int P;
    bool whole;
  };
  const Case cases[] = {
      {"an even population", 6, false},
      {"an odd population drops the last child of the last pair", 5, false},
      {"whole offsets stay whole and in the box", 8, true},
  };
  for (const Case& c : cases) {
    Variation v = Box(2, 0.0, 9.0);
    v.whole.assign(2, c.whole);
    v.crossProb = 1.0;
    v.mutProb = 0.5;
    std::vector<Member> parents;
    for (int p = 0; p < c.P; ++p) {
      Member m;
      // Parents are whole and inside the box, for example (7, 1) for p = 7, so a fractional or
      // outlying child can only come from breeding.
      m.x = {double(p), double(8 - p)};
      m.f = {double(p), double(-p)};
      parents.push_back(m);
    }
    // Equal rank and crowding for all members make every tournament a full tie, settled by the
    // stream.
    Standing s;
    s.rank.assign(std::size_t(c.P), 0);
    s.crowding.assign(std::size_t(c.P), 1.0);
    const auto children = Offspring(v, parents, s, c.P, Stream(5));
    ASSERT_EQ(children.size(), std::size_t(c.P)) << c.what;
    for (const auto& x : children)
      for (double value : x) {
        EXPECT_GE(value, 0.0) << c.what;
        EXPECT_LE(value, 9.0) << c.what;
        if (c.whole) {
          EXPECT_EQ(value, std::round(value)) << c.what;
        }
      }
  }
}

} // namespace
