// The exchange's generators against their recurrences computed directly in
// 64-bit arithmetic (the routines use Schrage's decomposition instead).
#include <cmath>

#include <gtest/gtest.h>

#include "expgen/Uniform.h"

namespace {

// Runs each generator for 1000 draws from several seed sets and compares the exact values with the
// plain recurrence, whose products fit easily in 64 bits. The state lives in the globals
// unif_seeds_ and randc_, so seeding must come before the draws.
TEST(Uniform, LEcuyerStreamFromTheSeeds) {
  struct Case {
    int s1, s2;
  } cases[] = {{123, 246}, {1, 1}, {2147483562, 2147483398}, {53668, 52774}, {987654321, 12345}};
  for (const Case& c : cases) {
    int a = c.s1, b = c.s2;
    set_uniform_(&a, &b);
    long long s1 = c.s1, s2 = c.s2;
    for (int i = 0; i < 1000; ++i) {
      s1 = s1 * 40014 % 2147483563;
      s2 = s2 * 40692 % 2147483399;
      long long z = s1 - s2;
      if (z < 1)
        z += 2147483562;
      // Near 2^31 floats are 128 apart, so the largest z, 2147483562, rounds to 2147483520 and the
      // quotient never exceeds 1.
      const double expect = double(float(z) / 2147483520.0f);
      const double u = uniform_();
      ASSERT_EQ(u, expect) << "seeds " << c.s1 << " " << c.s2 << " draw " << i;
      ASSERT_GT(u, 0.0);
      ASSERT_LE(u, 1.0);
    }
    EXPECT_EQ(unif_seeds_.s1, s1);
    EXPECT_EQ(unif_seeds_.s2, s2);
  }
}

TEST(Uniform, WichmannHillStreamFromTheSeeds) {
  struct Case {
    int ix, iy, iz;
  } cases[] = {{1, 10000, 3000}, {30000, 30000, 30000}, {176, 175, 177}, {12345, 2, 29999}};
  for (const Case& c : cases) {
    randc_ = {c.ix, c.iy, c.iz};
    long long ix = c.ix, iy = c.iy, iz = c.iz;
    for (int i = 0; i < 1000; ++i) {
      ix = ix * 171 % 30269;
      iy = iy * 172 % 30307;
      iz = iz * 170 % 30323;
      // Seeds 1, 10000 and 3000 step to 171, 22808 and 24832; the sum is about 1.577, and the draw
      // is its fraction, 0.577.
      const float sum = float(ix) / 30269.0f + float(iy) / 30307.0f + float(iz) / 30323.0f;
      const double r = random_();
      ASSERT_EQ(r, double(std::fmod(sum, 1.0f))) << "seeds " << c.ix << " draw " << i;
      ASSERT_GE(r, 0.0);
      ASSERT_LT(r, 1.0);
    }
  }
}

} // namespace
