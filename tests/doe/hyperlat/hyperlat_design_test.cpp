// The Latin-hypercube container and its criterion: construction, the
// exchange updates of phi_p against the definition.
#include "doe/hyperlat/hyperlat_fixture.h"
#include "hyperlat/OptimalLH.h"
#include "hyperlat/PHIpCriterion.h"
#include "journal/MorvErr.h"

using namespace morvtest;

TEST(HyperLatDesign, EveryColumnIsAPermutation) {
  struct Case {
    int n, m;
  };
  const Case cases[] = {{1, 1}, {1, 4}, {2, 2}, {5, 3}, {10, 10}, {37, 4}, {200, 20}};
  SetSeed(2718);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " x " + std::to_string(c.m));
    const LatinHypercube d(c.n, c.m);
    EXPECT_EQ(d.size(), (std::vector<int>{c.n, c.m}));
    EXPECT_EQ(static_cast<int>(d.getLH().size()), c.n);
    EXPECT_TRUE(IsLatinHypercube(d));
  }
}

TEST(HyperLatDesign, ColumnsAreDrawnInOrderFromTheSeed) {
  SetSeed(1234);
  ReferenceGenerator g{1234};
  const LatinHypercube d(6, 3, true);
  for (int j = 1; j < 3; ++j)
    EXPECT_EQ(d.getColumn(j), ReferencePermutation(g, 6)) << "column " << j;
  // One variable: the single column in order, and nothing drawn.
  const int32_t before = CRand::lSeed;
  const LatinHypercube one(9, 1);
  EXPECT_EQ(CRand::lSeed, before);
  EXPECT_EQ(one.getColumn(0), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(HyperLatDesign, DefaultAndRefusedSizes) {
  const LatinHypercube none;
  EXPECT_EQ(none.size(), (std::vector<int>{0, 0}));
  ASSERT_EQ(none.getLH().size(), 1u);
  EXPECT_EQ(none.getLH()[0].size(), 1u);
  EXPECT_EQ(none.getLH()[0][0], 0.0);
  EXPECT_THROW(LatinHypercube(-1, 2), CInvalidArgument);
  EXPECT_THROW(LatinHypercube(3, -2), CInvalidArgument);
  const LatinHypercube empty(0, 3);
  EXPECT_TRUE(empty.getLH().empty());
}

TEST(HyperLatDesign, KeepSeedFalseSeedsAnUnseededGeneratorFromTheClock) {
  SetSeed(CRand::kUnseeded);
  const LatinHypercube kept(4, 2, true);
  const int32_t afterKept = CRand::lSeed;
  ReferenceGenerator g{CRand::kUnseeded};
  EXPECT_EQ(kept.getColumn(1), ReferencePermutation(g, 4));
  SetSeed(CRand::kUnseeded);
  const LatinHypercube clock(4, 2, false);
  EXPECT_NE(CRand::lSeed, afterKept);
}

TEST(HyperLatCriterion, DistanceNorm) {
  struct Case {
    std::valarray<double> v;
    double t, expected;
  };
  const Case cases[] = {{{1, -2, 3}, 1, 6}, {{3, -4}, 2, 5}, {{0, 0}, 1, 0}, {{-7}, 3, 7}};
  const PHIpCriterion c;
  for (const Case& k : cases)
    EXPECT_NEAR(c.normt(k.v, k.t), k.expected, 1e-12);
}

TEST(HyperLatCriterion, FullComputationMatchesTheDefinition) {
  struct Case {
    int n, m;
  };
  const Case cases[] = {{2, 2}, {3, 2}, {6, 3}, {20, 5}, {50, 10}};
  SetSeed(77);
  for (const Case& c : cases) {
    const LatinHypercube d(c.n, c.m);
    const PHIpCriterion crit(d);
    EXPECT_NEAR(crit.getPHIp(), ReferencePhiP(IntRows(d)), 1e-12 * ReferencePhiP(IntRows(d)))
        << c.n << " x " << c.m;
  }
  // n = 2 in two variables: the two rows differ by one level in each column.
  SetSeed(5);
  EXPECT_DOUBLE_EQ(PHIpCriterion(LatinHypercube(2, 2)).getPHIp(), 0.5);
}

// Every way of updating the criterion after an exchange (flag 0 full, 1
// incremental, 2 re-summed) follows the definition over a long walk of
// random exchanges, also in small designs where one closest pair holds
// nearly the whole sum; the prediction used to judge candidates is the value
// the exchange leaves.
TEST(HyperLatCriterion, ExchangeUpdatesFollowTheDefinition) {
  struct Case {
    int n, m, flag;
  };
  const Case cases[] = {{3, 2, 1}, {4, 2, 1}, {5, 3, 1}, {12, 4, 1}, {40, 6, 1},
                        {5, 3, 2}, {12, 4, 2}, {5, 3, 0}, {12, 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " x " + std::to_string(c.m) + " flag " + std::to_string(c.flag));
    SetSeed(424242);
    OptimalLH design(c.n, c.m, c.flag);
    LatinHypercube plain(design);
    ReferenceGenerator g{11};
    for (int step = 0; step < 400; ++step) {
      const int col = 1 + static_cast<int>(g.Next() * (c.m - 1));
      const int r1 = static_cast<int>(g.Next() * c.n);
      int r2 = static_cast<int>(g.Next() * (c.n - 1));
      r2 += r2 >= r1 ? 1 : 0;
      const double predicted = design.exchangedPHIp(col, r1, r2);
      design.exchangeElements(col, r1, r2);
      plain.exchangeElements(col, r1, r2);
      ASSERT_EQ(design.getPHIp(), predicted) << "step " << step;
      const double expected = ReferencePhiP(IntRows(plain));
      ASSERT_NEAR(design.getPHIp(), expected, 1e-8 * expected) << "step " << step;
    }
    EXPECT_EQ(IntRows(design), IntRows(plain));
    EXPECT_TRUE(IsLatinHypercube(design));
  }
}

TEST(HyperLatCriterion, OtherFlagsAndModesLeaveTheCriterion) {
  SetSeed(8080);
  OptimalLH design(8, 3, 7);
  const std::vector<std::valarray<double>> before = design.getLH();
  const double phi = design.getPHIp();
  design.exchangeElements(1, 0, 5);
  EXPECT_EQ(design.getPHIp(), phi);
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_TRUE((design.getLH()[i] == before[i]).min()) << "row " << i;

  // Mode 0 updates the distances only: summing them again afterwards gives
  // the exchanged design's value.
  PHIpCriterion crit(design);
  crit.update(design, 2, 1, 6, 0);
  EXPECT_EQ(crit.getPHIp(), phi);
  LatinHypercube swapped(design);
  swapped.exchangeElements(2, 1, 6);
  crit.update(swapped, 2, 3, 3, 2);
  EXPECT_NEAR(crit.getPHIp(), ReferencePhiP(IntRows(swapped)), 1e-12);
}
