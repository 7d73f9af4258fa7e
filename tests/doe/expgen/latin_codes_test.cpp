// Design codes 12 and 13 through DesMatrStd: the Latin hypercubes of
// libHyperLat scaled into the bounds.
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "expgen/StdDesigns.h"
#include "morvkit/CRand.h"

namespace {

TEST(DesMatrStd, LatinHypercubeCodesAreScaledPermutations) {
  CRand seeded(true, 12345); // seeded first: the codes otherwise take the clock
  const int n = 3, m = 9;
  std::valarray<double> lo{0.0, -4.0, 10.0}, hi{8.0, 4.0, 11.0};
  for (int code : {kDOELatinHypercube, kDOEOptimalLatinHypercube}) {
    std::valarray<double> out;
    std::valarray<int> gens;
    int res = -1;
    ASSERT_EQ(DesMatrStd(n, code, m, 0, 0, 0.0, 0, lo, hi, nullptr, 1e-12, out, &res, gens), m);
    ASSERT_GE(out.size(), std::size_t(n * m));
    for (int j = 0; j < n; ++j) {
      std::set<long> levels;
      for (int p = 0; p < m; ++p) {
        const double level = (out[std::size_t(p * n + j)] - lo[j]) / (hi[j] - lo[j]) * (m - 1);
        EXPECT_NEAR(level, std::round(level), 1e-9) << "code " << code;
        levels.insert(std::lround(level));
      }
      EXPECT_EQ(levels.size(), std::size_t(m)) << "code " << code << " variable " << j;
      EXPECT_EQ(*levels.begin(), 0);
      EXPECT_EQ(*levels.rbegin(), m - 1);
    }
  }
}

} // namespace
