// Random orders and combinations: the pool rule with its half-weight ends,
// distinct combinations in lexicographic order, and requests that cannot be
// met.
#include "doe/hyperlat/hyperlat_fixture.h"
#include "hyperlat/CombinatorialAnalysis.h"
#include "hyperlat/Permutation.h"
#include "journal/MorvErr.h"

#include <map>
#include <set>

using namespace morvtest;

TEST(HyperLatPermutation, FollowsThePoolRuleFromTheSeed) {
  struct Case {
    int32_t seed;
    int n;
  };
  const Case cases[] = {{234567890, 1}, {234567890, 2}, {17, 7}, {987654321, 30}, {5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed) + ", n " + std::to_string(c.n));
    ReferenceGenerator g{c.seed};
    const std::vector<double> expected = ReferencePermutation(g, c.n);
    std::vector<double> asInt;
    SetSeed(c.seed);
    for (int v : CombinatorialAnalysis<int>(CRand(true)).getRandomPermutation(c.n))
      asInt.push_back(v);
    EXPECT_EQ(asInt, expected);
    SetSeed(c.seed);
    EXPECT_EQ(CombinatorialAnalysis<double>(CRand(true)).getRandomPermutation(c.n), expected);
    EXPECT_EQ(CRand::lSeed, g.seed) << "one number per place, also for the last one";
    if (c.seed != CRand::kUnseeded) {
      SetSeed(c.seed);
      EXPECT_EQ(Permutation(c.n).refresh(), expected);
    }
  }
  // A Permutation binds the generator with false: an unseeded one takes the
  // clock before anything is drawn.
  SetSeed(CRand::kUnseeded);
  Permutation fromClock(3);
  EXPECT_NE(CRand::lSeed, CRand::kUnseeded);
}

TEST(HyperLatPermutation, EndsOfThePoolAreHalfAsLikely) {
  // First place of an order of 1 ... 5: index round-half-up of 4r, so 1 and 5
  // have probability 1/8 and 2, 3, 4 have 1/4 each.
  SetSeed(4242);
  CombinatorialAnalysis<int> draw{CRand(true)};
  std::map<int, int> first;
  const int draws = 40000;
  for (int i = 0; i < draws; ++i)
    ++first[draw.getRandomPermutation(5)[0]];
  const double expected[] = {0.125, 0.25, 0.25, 0.25, 0.125};
  for (int v = 1; v <= 5; ++v)
    EXPECT_NEAR(first[v] / double(draws), expected[v - 1], 0.01) << "value " << v;
}

TEST(HyperLatPermutation, EveryOrderHoldsEachValueOnce) {
  SetSeed(99);
  Permutation refreshed(23);
  CombinatorialAnalysis<double> draw{CRand(true)};
  for (int n = 0; n <= 40; ++n)
    for (int rep = 0; rep < 5; ++rep) {
      EXPECT_TRUE(IsPermutation(draw.getRandomPermutation(n))) << n;
      EXPECT_TRUE(IsPermutation(refreshed.refresh()));
    }
}

TEST(HyperLatCombination, DistinctSortedCombinations) {
  struct Case {
    int count, n, k;
  };
  // (3, 3, 2) must list all three pairs whatever the draws; (10, 5, 2) all
  // ten; the others are the search's J pairs of n rows.
  const Case cases[] = {{3, 3, 2}, {10, 5, 2}, {1, 2, 2}, {9, 10, 2}, {50, 30, 2}, {50, 200, 2}, {4, 6, 3}, {0, 4, 2}};
  SetSeed(31337);
  CombinatorialAnalysis<int> draw;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " of C(" + std::to_string(c.n) + "," + std::to_string(c.k) + ")");
    const auto list = draw.getVectorOfRandomCombination(c.count, c.n, c.k);
    ASSERT_EQ(static_cast<int>(list.size()), c.count);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    EXPECT_EQ(std::set<std::vector<int>>(list.begin(), list.end()).size(), list.size());
    for (const auto& comb : list) {
      ASSERT_EQ(static_cast<int>(comb.size()), c.k);
      EXPECT_TRUE(std::adjacent_find(comb.begin(), comb.end(), std::greater_equal<int>()) == comb.end());
      EXPECT_GE(comb.front(), 1);
      EXPECT_LE(comb.back(), c.n);
    }
  }
  EXPECT_EQ(draw.getVectorOfRandomCombination(3, 3, 2), (std::vector<std::vector<int>>{{1, 2}, {1, 3}, {2, 3}}));
}

TEST(HyperLatCombination, MoreThanExistIsRefused) {
  // Each of these used to draw for ever.
  struct Case {
    int count, n, k;
  };
  const Case cases[] = {{4, 3, 2}, {11, 5, 2}, {2, 5, 0}, {1, 2, 3}, {1, 4, -1}, {51, 10, 2}};
  CombinatorialAnalysis<int> draw;
  for (const Case& c : cases)
    EXPECT_THROW(draw.getVectorOfRandomCombination(c.count, c.n, c.k), CInvalidArgument)
        << c.count << " of C(" << c.n << "," << c.k << ")";
  EXPECT_THROW(draw.getRandomCombination(3, 4), CInvalidArgument);
  EXPECT_EQ(draw.getVectorOfRandomCombination(1, 5, 0), (std::vector<std::vector<int>>{{}}));
}
