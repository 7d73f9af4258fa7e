// Running mean and standard deviation of samples that come one at a time:
// they must end where the statistics of all the samples at once end, and
// say when they have stopped moving.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "journal/MorvErr.h"
#include "relia/RunningStats.h"
#include "session/session_fixture.h"

namespace {

TEST(RunningStats, TwoValuesMatch) {
  struct Case {
    double a, b, tol;
    bool match;
  };
  const Case cases[] = {
      {0.0, 5e-13, 1e-12, true},      {0.0, 2e-12, 1e-12, false},
      {1.0, 1.0 + 2e-12, 1e-12, false}, {1.0, 1.0 + 5e-13, 1e-12, true},
      {-4.0, -4.0 * (1 + 5e-13), 1e-12, true}, {1e-13, 1.0, 1e-12, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TwoValuesMatch(c.a, c.b, c.tol), c.match) << c.a << " " << c.b;
}

TEST(RunningStats, OneMoreValue) {
  struct Case {
    double mean, sd, x;
    int n;
    double newMean, newSd;
    bool unchanged;
  };
  const Case cases[] = {
      {2.0, 0.0, 2.0, 5, 2.0, 0.0, true},  // the same value again
      {2.0, 0.0, 4.0, 2, 3.0, 1.0, false}, // the second value
      {7.0, 3.0, -1.0, 1, -1.0, 0.0, false}, // the first value: no spread
  };
  for (const Case& c : cases) {
    double m = -1, s = -1;
    EXPECT_EQ(CheckMeanStdDev(c.mean, c.sd, c.x, c.n, 1e-12, &m, &s), c.unchanged) << c.x;
    EXPECT_DOUBLE_EQ(m, c.newMean) << c.x;
    EXPECT_DOUBLE_EQ(s, c.newSd) << c.x;
  }
  morvtest::LogCapture log;
  double m = 0, s = 0;
  EXPECT_THROW(CheckMeanStdDev(1.0, 1.0, 1.0, 0, 1e-12, &m, &s), CInvalidArgument);
}

// Value by value, the running pair ends at the population mean and standard
// deviation of all the values (divided by n, not n - 1).
TEST(RunningStats, EndsAtThePopulationStatistics) {
  const std::vector<std::vector<double>> series = {
      {1.0, -1.0, -0.5, 2.0},
      {1e6 + 1, 1e6 - 1, 1e6 + 3, 1e6, 1e6 - 2, 1e6 + 0.5},
      {5.0},
  };
  for (const std::vector<double>& v : series) {
    double mean = 0, sd = 0, sum = 0, sumSq = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
      CheckMeanStdDev(mean, sd, v[i], int(i) + 1, 1e-12, &mean, &sd);
      sum += v[i];
    }
    const double n = double(v.size()), m = sum / n;
    for (double x : v)
      sumSq += (x - m) * (x - m);
    EXPECT_NEAR(mean, m, 1e-12 * std::fabs(m));
    EXPECT_NEAR(sd, std::sqrt(sumSq / n), 1e-9 * std::sqrt(sumSq / n) + 1e-15);
  }
}

} // namespace
