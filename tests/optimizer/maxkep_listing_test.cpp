// Printed listings and the numeric history of maxkep_ as golden text, one
// file per precision (the printed values differ in their last digits).
#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "maxkep_problems.h"

namespace {

using mkdrv::Options;
using mkdrv::Problem;
using mkdrv::Vec;
using kep::real;

// Integer, list {1, 2, 4, 8} and progression 0..10 step 2.5 variables under
// x1 + x2 <= 5.5; discrete optimum (1, 4, 5).
Problem MixedDiscrete() {
  return mkprob::WithSumLimit(
      mkprob::Quadratic({2.4f, 5.5f, 6.1f}, {0, 1, 1}, {-10, 0, 0}, {10, 10, 10}));
}

Options MixedOptions(int iprint, int ndiscr) {
  Options o;
  o.iprint = iprint;
  o.iprm[9] = ndiscr;
  o.idscrt = {-1, 1, 5, 0, 4, 0};
  o.dscrt = {1, 2, 4, 8, 0, 10, 2.5f};
  return o;
}

// min x1^2 + x2^2 under seven violated constraints (the gradient collection
// lists all of them at the first request).
Problem Seven() { return mkprob::Seven({0.5f, 0}); }

// Two integer variables and no set: the listing warns of no discrete sets.
Problem Integers() { return mkprob::Quadratic({2.4f, 3.6f}, {0, 0}, {-10, -10}, {10, 10}); }

struct Case {
  const char* name;
  Problem (*make)();
  Options options;
  bool history; // the JWRITE history instead of the listing
};

Options Level(int iprint, int maxCalls = 200000) {
  Options o;
  o.iprint = iprint;
  o.maxCalls = maxCalls;
  return o;
}

Options WithNgmax(Options o, int ngmax, int fileUnit = 0) {
  o.iprm[0] = ngmax;
  o.fileUnit = fileUnit;
  return o;
}

Options Maximize(Options o) {
  o.minmax = 1;
  return o;
}

Problem NegatedRosenSuzuki() { return mkprob::Negated(mkprob::RosenSuzuki()); }

TEST(MaxkepListing, GoldenListings) {
  const Case cases[] = {
      {"maxkep_hs21_iprint7", mkprob::HS21, Level(7), false},
      {"maxkep_rosen_iprint2", mkprob::RosenSuzuki, Level(2), false},
      {"maxkep_rosen_max_iprint1", NegatedRosenSuzuki, Maximize(Level(1)), false},
      {"maxkep_mixed_iprint3", MixedDiscrete, MixedOptions(3, 1), false},
      {"maxkep_mixed_opening_iprint7", MixedDiscrete, [] {
         Options o = MixedOptions(7, 2);
         o.maxCalls = 2;
         return o;
       }(), false},
      {"maxkep_integers_opening_iprint7", Integers, [] {
         Options o = Level(7, 2);
         o.iprm[9] = 1;
         o.idscrt = {-1, -1, 0, 0};
         return o;
       }(), false},
      {"maxkep_seven_passes_iprint6", Seven, WithNgmax(Level(6, 6), 3), false},
      {"maxkep_seven_file_iprint6", Seven, WithNgmax(Level(6, 4), 0, 61), false},
      {"maxkep_hs21_history", mkprob::HS21, Level(0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Options o = c.options;
    if (c.history)
      o.historyUnit = 62;
    else
      o.listingUnit = 63;
    const mkdrv::Result r = mkdrv::Run(c.make(), o);
    const std::string name =
        std::string("optimizer/") + c.name + "_" + mkdrv::Precision() + ".txt";
    EXPECT_TRUE(morvtest::MatchesGolden(name, c.history ? r.history : r.listing));
  }
}

} // namespace
