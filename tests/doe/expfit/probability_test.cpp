// The t and F distribution functions against SciPy's at integer degrees of
// freedom, the caps of the F series and degrees of freedom below 1.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "expfit/Probability.h"
#include "expfit_fixture.h"

namespace {

using expfittest::Reference;

double T(double t, int df) {
  double prob = -1.0;
  int ifault = -1;
  dpval_(&t, &df, &prob, &ifault);
  EXPECT_EQ(ifault, 0) << "df " << df;
  return prob;
}

double F(int df1, int df2, double f) {
  double prob = -2.0;
  dprob_(&df1, &df2, &f, &prob);
  return prob;
}

TEST(Dpval, MatchesScipyOverTheGrid) {
  const auto& rows = Reference::Get().all("tcdf");
  ASSERT_GT(rows.size(), 100u);
  for (const auto& r : rows)
    EXPECT_NEAR(T(r[1], int(r[0])), r[2], 1e-12) << "df " << r[0] << " t " << r[1];
}

// Rows: df1, df2, f, SciPy's value, the exact series at 60 digits. SciPy's
// incomplete beta itself is off by up to 3e-12 once df2 is in the
// thousands, so there it is held to that and the exact value to 1e-12.
TEST(Dprob, MatchesScipyAndTheExactSeriesInsideAndAtTheCaps) {
  const auto& rows = Reference::Get().all("fcdf");
  ASSERT_GT(rows.size(), 100u);
  for (const auto& r : rows) {
    const double got = F(int(r[0]), int(r[1]), r[2]);
    const double scipyTol = r[1] <= 1000 ? 1e-12 : 5e-12;
    EXPECT_NEAR(got, r[3], scipyTol) << "SciPy, df " << r[0] << ", " << r[1] << " f " << r[2];
    EXPECT_NEAR(got, r[4], 1e-12) << "exact, df " << r[0] << ", " << r[1] << " f " << r[2];
  }
}

// Beyond the caps the series runs at the caps: the results are those of
// df1 300 and df2 5000, which SciPy gives for those degrees of freedom.
TEST(Dprob, DegreesOfFreedomBeyondTheCapsComputeAtTheCaps) {
  struct Case {
    int df1, df2, asDf1, asDf2;
  } cases[] = {{400, 10, 300, 10}, {301, 5000, 300, 5000}, {7, 5001, 7, 5000},
               {2, 100000, 2, 5000}, {1000, 9999, 300, 5000}};
  for (const Case& c : cases)
    for (double f : {0.05, 0.7, 1.0, 2.4, 9.0})
      EXPECT_EQ(F(c.df1, c.df2, f), F(c.asDf1, c.asDf2, f)) << c.df1 << ", " << c.df2 << " f " << f;
  // And the capped value is the one at the caps.
  for (const auto& r : Reference::Get().all("fcdf")) {
    if (r[0] == 300 && r[1] == 5000) {
      EXPECT_NEAR(F(400, 6000, r[2]), r[4], 1e-12) << "f " << r[2];
    }
  }
}

TEST(Probabilities, DegreesOfFreedomBelowOne) {
  for (int df : {0, -1, -5000}) {
    double t = -1.5, prob = 0.7;
    int ifault = 0;
    dpval_(&t, &df, &prob, &ifault);
    EXPECT_EQ(ifault, 1) << df;
    EXPECT_EQ(prob, 0.0) << df;
  }
  struct Case {
    int df1, df2;
  } cases[] = {{0, 5}, {5, 0}, {0, 0}, {-3, 10}, {10, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(F(c.df1, c.df2, 2.0), -1.0) << c.df1 << ", " << c.df2;
}

// F' is never negative: its distribution function is 0 at and below 0 and
// 1 at infinity, for every parity of the degrees of freedom.
TEST(Dprob, EndsOfTheRange) {
  const double inf = std::numeric_limits<double>::infinity();
  for (int df1 : {1, 2, 3, 300})
    for (int df2 : {1, 2, 5, 5000}) {
      EXPECT_EQ(F(df1, df2, 0.0), 0.0);
      EXPECT_EQ(F(df1, df2, -3.0), 0.0);
      EXPECT_NEAR(F(df1, df2, inf), 1.0, 1e-15) << df1 << ", " << df2;
    }
}

} // namespace
