/*
 * Checks a random number generator whose state is one static seed shared by its objects.
 * Constructors may replace the seed only while it still holds the unseeded value, and each draw
 * moves it one step and returns a fraction derived from it. The tests therefore read or set the
 * seed directly, and would affect one another without the reset around each of them.
 */
#include "morvkit/CRand.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The seed is process-wide: every test starts from the unseeded state.
class Rand : public ::testing::Test {
protected:
  void SetUp() override { CRand::lSeed = CRand::kUnseeded; }
  void TearDown() override { CRand::lSeed = CRand::kUnseeded; }
};

TEST_F(Rand, FixedSequenceFromTheInitialSeed) {
  EXPECT_EQ(CRand::lSeed, 234567890);
  CRand r(true);
  // Each value is the seed after the draw divided by 2147483647: 1292831206 / 2147483647 gives
  // 0.60202.
  const struct {
    double value;
    int32_t seed;
  } expected[] = {{0.6020214439379151, 1292831206},
                  {0.17712032710067943, 380363006},
                  {0.775309476896799, 1664964423},
                  {0.9637592853809517, 2069657305},
                  {0.6244646239208358, 1341027568}};
  for (const auto& e : expected) {
    EXPECT_DOUBLE_EQ(r.Random(), e.value);
    EXPECT_EQ(CRand::lSeed, e.seed);
  }
}

TEST_F(Rand, AllGeneratorsShareOneStream) {
  CRand a(true);
  CRand b(true);
  const double first = a.Random();
  const double second = b.Random();
  // Rewinding the shared seed lets one generator replay both draws, the first made through a and
  // the second through b.
  CRand::lSeed = CRand::kUnseeded;
  CRand c(true);
  EXPECT_EQ(c.Random(), first);
  EXPECT_EQ(c.Random(), second);
}

TEST_F(Rand, SeedingRules) {
  struct Case {
    const char* name;
    std::function<void()> steps;
    int32_t seed;
  };
  // The expected seed is the state after the steps. One draw from 5 leaves 5 * 48271 = 241355,
  // which no longer equals kUnseeded, so the later seed is ignored.
  const Case cases[] = {
      {"explicit seed on an unseeded generator", [] { CRand r(5); }, 5},
      {"the first seed wins",
       [] {
         CRand a(5);
         CRand b(9);
       },
       5},
      {"a seed after drawing is ignored",
       [] {
         CRand a(5);
         a.Random();
         CRand b(5);
       },
       241355},
      {"fixed with a seed below 2 changes nothing", [] { CRand r(true, 1); }, CRand::kUnseeded},
      {"fixed with a seed of 7 seeds", [] { CRand r(true, 7); }, 7},
      {"fixed with a seed after another seed",
       [] {
         CRand a(true, 7);
         CRand b(true, 8);
       },
       7},
      {"fixed keeps an explicit seed",
       [] {
         CRand a(11);
         CRand b(true);
       },
       11},
      {"clock seeding leaves an explicit seed",
       [] {
         CRand a(11);
         CRand b(false);
         CRand c(false, 12);
       },
       11},
      {"a multiple of the modulus is not taken", [] { CRand r(0); }, CRand::kUnseeded},
      {"nor the modulus itself", [] { CRand r(2147483647); }, CRand::kUnseeded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRand::lSeed = CRand::kUnseeded;
    c.steps();
    EXPECT_EQ(CRand::lSeed, c.seed);
  }
}

TEST_F(Rand, ClockSeedingHappensOnce) {
  // The unary plus turns both lambdas into plain function pointers; the list needs one common
  // element type.
  for (auto make : {+[] { CRand r(false); }, +[] { CRand r(false, 3); }}) {
    CRand::lSeed = CRand::kUnseeded;
    make();
    const int32_t seeded = CRand::lSeed;
    EXPECT_NE(seeded, CRand::kUnseeded);
    CRand again(false);
    EXPECT_EQ(CRand::lSeed, seeded);
  }
}

TEST_F(Rand, StaysStrictlyInsideTheUnitInterval) {
  // Seeds at the edges of the 32-bit range and of the modulus; the first step
  // of each must bring the seed into 1 .. 2^31 - 2.
  for (int32_t seed : {1, 2, 44487, 44488, 2147483646, -1, -44488, -2147483646, INT32_MIN}) {
    SCOPED_TRACE(seed);
    // Set directly, since the constructor would not take all of these values; CRand(true) then
    // leaves the seed alone.
    CRand::lSeed = seed;
    CRand r(true);
    for (int k = 0; k < 1000; ++k) {
      const double x = r.Random();
      ASSERT_GT(x, 0.0);
      ASSERT_LT(x, 1.0);
      ASSERT_GE(CRand::lSeed, 1);
      ASSERT_LE(CRand::lSeed, 2147483646);
    }
  }
}

} // namespace
