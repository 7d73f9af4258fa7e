// The design generator's entry: coordinates in [0, 1] from the levels, the
// sizes without a search, the seeding, and the space filling of the optimal
// designs against the exhaustive optimum.
#include "doe/hyperlat/hyperlat_fixture.h"
#include "hyperlat/OptimalLatinHypercubeDOE.h"

#include <cmath>

using namespace morvtest;

namespace {

std::vector<double> Column(const std::vector<std::vector<int>>& rows, int j) {
  std::vector<double> c;
  for (const auto& r : rows)
    c.push_back(r[j]);
  return c;
}

} // namespace

TEST(HyperLatEntry, CoordinatesOfARandomHypercube) {
  struct Case {
    int optimize, nDV, nPts;
  };
  const Case cases[] = {{0, 2, 2}, {0, 3, 10}, {5, 4, 7}, {-1, 1, 6}, {1, 1, 8}, {0, 12, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nDV) + " variables, " + std::to_string(c.nPts) + " points");
    SetSeed(4711);
    std::valarray<double> out(-1.0, 3);
    const std::string printed = CapturedStdout([&] { OptimalLatinHypercubeDOE(true, c.optimize, c.nDV, c.nPts, out); });
    EXPECT_EQ(printed, "") << "no search, no progress line";
    ASSERT_EQ(out.size(), static_cast<size_t>(c.nDV * c.nPts));
    EXPECT_EQ(out.min(), 0.0);
    EXPECT_EQ(out.max(), 1.0);
    const auto rows = LevelsOf(out, c.nDV, c.nPts);
    for (int i = 0; i < c.nPts; ++i)
      for (int j = 0; j < c.nDV; ++j)
        EXPECT_EQ(out[i * c.nDV + j], (rows[i][j] - 1) / double(c.nPts - 1));
    for (int j = 0; j < c.nDV; ++j)
      EXPECT_TRUE(IsPermutation(Column(rows, j))) << "variable " << j;
    for (int i = 0; i < c.nPts; ++i)
      EXPECT_EQ(rows[i][0], i + 1);
  }
}

// One point used to come out as 0/0; none (or no variables) gives nothing.
TEST(HyperLatEntry, DegenerateSizes) {
  struct Case {
    int optimize, nDV, nPts;
    std::valarray<double> expected;
  };
  const Case cases[] = {{1, 3, 1, {0.5, 0.5, 0.5}}, {0, 1, 1, {0.5}}, {1, 2, 0, {}},
                        {0, 2, -4, {}},              {1, 0, 5, {}},    {1, -2, 5, {}}};
  SetSeed(17);
  for (const Case& c : cases) {
    std::valarray<double> out(7.0, 4);
    OptimalLatinHypercubeDOE(true, c.optimize, c.nDV, c.nPts, out);
    ASSERT_EQ(out.size(), c.expected.size()) << c.nDV << " x " << c.nPts;
    for (size_t k = 0; k < out.size(); ++k)
      EXPECT_EQ(out[k], c.expected[k]);
  }
}

TEST(HyperLatEntry, SeedKeptOrTakenFromTheClock) {
  // Kept: the first design of the unseeded generator is the formula's.
  SetSeed(CRand::kUnseeded);
  std::valarray<double> out;
  OptimalLatinHypercubeDOE(true, 0, 3, 6, out);
  ReferenceGenerator g{CRand::kUnseeded};
  const auto rows = LevelsOf(out, 3, 6);
  EXPECT_EQ(Column(rows, 1), ReferencePermutation(g, 6));
  EXPECT_EQ(Column(rows, 2), ReferencePermutation(g, 6));
  EXPECT_EQ(CRand::lSeed, g.seed);
  // Not kept (both overloads): an unseeded generator takes the clock first.
  for (bool twoArgs : {false, true}) {
    SetSeed(CRand::kUnseeded);
    if (twoArgs)
      OptimalLatinHypercubeDOE(0, 3, 6, out);
    else
      OptimalLatinHypercubeDOE(false, 0, 3, 6, out);
    EXPECT_NE(CRand::lSeed, g.seed);
  }
}

TEST(HyperLatEntry, OptimalDesignImprovesTheRandomOne) {
  for (int32_t seed : {1, 2, 3}) {
    SetSeed(seed * 7919);
    std::valarray<double> random, optimal;
    OptimalLatinHypercubeDOE(true, 0, 4, 15, random);
    SetSeed(seed * 7919);
    const std::string printed = CapturedStdout([&] { OptimalLatinHypercubeDOE(true, 1, 4, 15, optimal); });
    EXPECT_EQ(printed.rfind("Iteration #: 000\t\tOptimality criterion = ", 0), 0u) << printed;
    const auto rows = LevelsOf(optimal, 4, 15);
    for (int j = 0; j < 4; ++j)
      EXPECT_TRUE(IsPermutation(Column(rows, j)));
    EXPECT_LT(ReferencePhiP(rows), ReferencePhiP(LevelsOf(random, 4, 15)));
  }
}

// The smallest rectilinear distance of the optimal design is never more than
// one level below the best any Latin hypercube of that size reaches.
TEST(HyperLatEntry, SpaceFillingNearTheExhaustiveOptimum) {
  struct Case {
    int m, nMax;
  };
  const Case cases[] = {{2, 9}, {3, 7}};
  for (const Case& c : cases)
    for (int n = 2; n <= c.nMax; ++n) {
      SCOPED_TRACE(std::to_string(c.m) + " variables, " + std::to_string(n) + " points");
      const int optimum = MaximinSearch(n, c.m).Optimum();
      if (c.m == 2) {
        EXPECT_EQ(optimum, static_cast<int>(std::floor(std::sqrt(2.0 * n + 2))));
      }
      for (int seed = 1; seed <= 20; ++seed) {
        SetSeed(seed * 104729);
        std::valarray<double> out;
        CapturedStdout([&] { OptimalLatinHypercubeDOE(true, 1, c.m, n, out); });
        EXPECT_GE(MinRectilinearDistance(LevelsOf(out, c.m, n)), optimum - 1) << "seed " << seed;
      }
    }
}
