// First-call set-up of maxkep_: storage sizing (also through kepstr_),
// defaults written back, storage and bound failures with their listings,
// corrections of the starting design, restarts and refused calls.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "maxkep_problems.h"

namespace {

using mkdrv::Options;
using mkdrv::Problem;
using mkdrv::Result;
using mkdrv::Vec;
using kep::real;

struct SizeCase {
  int ndv, ncon, maxint;
  int wkmin, wkdes, wkmax, niwk, flag;
};

TEST(MaxkepSetup, StorageQueryOfMethod4) {
  const SizeCase cases[] = {
      // 12*NDV + 3*NCON + NDV*NG + 40 for NG = 1, min(NDV, NCON), NCON.
      {10, 5, 0, 185, 225, 225, 116, 0},
      {3, 8, 0, 103, 109, 124, 108, 0},
      // Without constraints no gradient block and no entry-9 block.
      {10, 0, 0, 150, 150, 150, 111, 0},
      // MAXINT too small for the problem: every length is MAXINT.
      {100, 5, 1000, 1000, 1000, 1000, 1000, 1},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.ndv * 1000 + c.ncon);
    int ndv = c.ndv, ncon = c.ncon, method = 4, nrwk = 0, wkmin = -1, wkdes = -1, wkmax = -1,
        niwk = -1, nstore = -7, ngmax = -7, maxint = c.maxint, spare = 0, flag = -1;
    Vec xl(ndv, 0), xu(ndv, 1);
    kepstr_(&ndv, &ncon, &method, &nrwk, &wkmin, &wkdes, &wkmax, &niwk, &nstore, &ngmax, xl.data(),
            xu.data(), &maxint, &spare, &flag);
    EXPECT_EQ(wkmin, c.wkmin);
    EXPECT_EQ(wkdes, c.wkdes);
    EXPECT_EQ(wkmax, c.wkmax);
    EXPECT_EQ(niwk, c.niwk);
    EXPECT_EQ(flag, c.flag);
    EXPECT_EQ(maxint, c.maxint == 0 ? 2000000000 : c.maxint);
    EXPECT_EQ(nstore, -7); // not used by METHOD 4
    EXPECT_EQ(ngmax, -7);
  }
}

TEST(MaxkepSetup, ExactlyTheReportedStorageRuns) {
  // WKMIN (one block) and the reported NIWK are enough; one word less is not.
  for (int less : {0, 1}) {
    Options o;
    o.iprm[0] = 1;
    o.iprm[6] = 99; // a unit with no file: the failure listing is dropped
    o.nrwk = 12 * 4 + 3 * 3 + 4 + 40 - less;
    const Result r = mkdrv::Run(mkprob::RosenSuzuki(), o);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, less);
    EXPECT_EQ(r.calls == 1, less == 1);
  }
  Options o;
  o.nrwk = 11 * 3 + 40; // no constraints
  const Result r = mkdrv::Run(mkprob::Quadratic({1, 2, 3}, {0, 0, 0}, {-9, -9, -9}, {9, 9, 9}), o);
  EXPECT_EQ(r.status, 0);
  EXPECT_NEAR(r.x[2], 3, 1e-3);
}

TEST(MaxkepSetup, DefaultsAreWrittenBack) {
  Options o;
  o.rprm[2] = 1e-9f; // CTMIN raised to 1e-6
  o.maxCalls = 2;    // the first call and the first values
  Problem p = mkprob::RosenSuzuki();
  const Result r = mkdrv::Run(p, o);
  const real want[9] = {1, 5, 1e-6f, 0.0019f, 0.001f, 0.0019f, 0.001f, 0.01f, 5};
  for (int k = 0; k < 9; ++k) EXPECT_FLOAT_EQ(r.rprm[k], want[k]) << "RPRM(" << k + 1 << ")";
  const int iwant[11] = {3, 1, 50, 2, 100, 2, 6, 0, 2000000000, 0, 0};
  for (int k = 0; k < 11; ++k) EXPECT_EQ(r.iprm[k], iwant[k]) << "IPRM(" << k + 1 << ")";
  // DABSTR/DABOBJ from OBJ = 0: 1e-10; NGMAX 1 with the gradient file.
  p.x0 = {0, 0, 0, 0};
  Options f;
  f.maxCalls = 2;
  f.fileUnit = 51;
  const Result z = mkdrv::Run(p, f);
  EXPECT_FLOAT_EQ(z.rprm[3], 1e-10f);
  EXPECT_FLOAT_EQ(z.rprm[5], 1e-10f);
  EXPECT_EQ(z.iprm[0], 1);
}

// Listings of the failures, printed at every print level.
struct FailCase {
  const char* golden;
  Vec x0, xl, xu;
  int nrwk, nriwk;
  int status;
};

TEST(MaxkepSetup, FailuresEndAtTheFirstCall) {
  const FailCase cases[] = {
      {"maxkep_wk_too_small", {1, 1}, {0, 0}, {5, 5}, 61, 0, 1},
      {"maxkep_iwk_too_small", {1, 1}, {0, 0}, {5, 5}, 0, 87, 1},
      {"maxkep_bounds_crossed", {1, 1}, {0, 2.001f}, {5, 2}, 0, 0, 2},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.golden);
    Problem p = mkprob::HS21();
    p.x0 = c.x0;
    p.xl = c.xl;
    p.xu = c.xu;
    Options o;
    o.listingUnit = 52;
    o.iprm[0] = 1;
    o.nrwk = c.nrwk;
    o.nriwk = c.nriwk;
    const Result r = mkdrv::Run(p, o);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.x, c.x0);
    EXPECT_TRUE(morvtest::MatchesGolden(std::string("optimizer/") + c.golden + ".txt", r.listing));
  }
}

TEST(MaxkepSetup, TooFewWordsForOneGradientBlock) {
  Options o;
  o.iprint = 1;
  o.listingUnit = 53;
  o.nrwk = 12 * 2 + 3 * 1 + 40 + 1; // one word short of one block
  const Result r = mkdrv::Run(mkprob::HS21(), o);
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.iprm[0], 0);
  EXPECT_NE(r.listing.find("* * * UNABLE TO ADJUST STORAGE ENOUGH TO TRY OPTIMIZATION"),
            std::string::npos);
  EXPECT_NE(r.listing.find("DIMENSIONED SIZE OF WK OR IWK IS TOO SMALL"), std::string::npos);
}

TEST(MaxkepSetup, StartingDesignBroughtInsideItsBounds) {
  struct Case {
    real x0, xl, xu;
    real x;       // X(1) after the first call
    bool message;
    const char* head = nullptr; // the warning's first line (the upper one's number is wider)
  };
  const Case cases[] = {
      {-5e-6f, 0, 1, 0, false},
      {-1e-3f, 0, 1, 0, true, "  * * VARIABLE    1 IS LESS THAN ITS LOWER BOUND\n"},
      {1 + 5e-6f, 0, 1, 1, false},
      {1.5f, 0, 1, 1, true, "  * * VARIABLE         1 IS GREATER THAN ITS UPPER BOUND\n"},
      {1, 1 + 5e-7f, 1, 1, false}, // XL above XU by less than 1e-6: accepted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x0);
    Problem p = mkprob::Quadratic({0.5f}, {c.x0}, {c.xl}, {c.xu});
    Options o;
    o.listingUnit = 54;
    o.maxCalls = 1;
    const Result r = mkdrv::Run(p, o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.x[0], c.x);
    EXPECT_EQ(r.listing.find("* * VARIABLE") != std::string::npos, c.message) << r.listing;
    if (c.message) {
      EXPECT_NE(r.listing.find(c.head), std::string::npos) << r.listing;
    }
  }
}

TEST(MaxkepSetup, RestartAndRefusedCalls) {
  const Problem p = mkprob::HS21();
  const Result first = mkdrv::Run(p, Options());
  // A second run on the same arrays starts from scratch: same result.
  int ndv = 2, ncon = 1, iprint = 0, minmax = 0, info = 0;
  int nrwk = static_cast<int>(first.wk.size()), nriwk = static_cast<int>(first.iwk.size());
  std::vector<real> wk = first.wk;
  std::vector<int> iwk = first.iwk;
  std::array<real, 20> rprm{};
  std::array<int, 20> iprm{};
  iprm[6] = 99; // a unit with no file: listings are dropped
  Vec x = p.x0, xl = p.xl, xu = p.xu, g(1, 0), dscrt(1, 0);
  std::vector<int> idscrt(4, 0);
  real obj = 0;
  int calls = 0;
  do {
    maxkep_(&info, &iprint, &ndv, &ncon, x.data(), xl.data(), xu.data(), &obj, &minmax, g.data(),
            rprm.data(), iprm.data(), wk.data(), &nrwk, iwk.data(), &nriwk, idscrt.data(),
            dscrt.data());
    if (info == 1) obj = p.eval(x, g);
    if (info == 2) {
      Vec df(2);
      std::vector<Vec> dg(static_cast<size_t>(iprm[19]), Vec(2));
      p.gradient(x, df, std::vector<int>(iwk.begin(), iwk.begin() + iprm[19]), dg);
      std::copy(df.begin(), df.end(), wk.begin());
      for (size_t k = 0; k < dg.size(); ++k) std::copy(dg[k].begin(), dg[k].end(), wk.begin() + 2 * (k + 1));
    }
  } while (info != 0 && ++calls < 10000);
  EXPECT_EQ(iprm[17], 0);
  EXPECT_EQ(x, first.x);

  // INFO > 0 on arrays that hold no run: refused with status 1.
  std::fill(wk.begin(), wk.end(), 0.0f);
  std::fill(iwk.begin(), iwk.end(), 0);
  info = 1;
  iprm[17] = 0;
  const Vec before = x;
  maxkep_(&info, &iprint, &ndv, &ncon, x.data(), xl.data(), xu.data(), &obj, &minmax, g.data(),
          rprm.data(), iprm.data(), wk.data(), &nrwk, iwk.data(), &nriwk, idscrt.data(),
          dscrt.data());
  EXPECT_EQ(info, 0);
  EXPECT_EQ(iprm[17], 1);
  EXPECT_EQ(x, before);

  // After a gradient-file error the run cannot be resumed either.
  Options f;
  f.fileUnit = 55;
  f.iprm[6] = 99;
  f.fileContents = [](const std::vector<int>&) {
    return std::vector<mkdrv::FileGradient>{mkdrv::Whole(9, {1, 1})};
  };
  Problem q = p;
  q.x0 = {2, 15}; // violated: the first gradient request lists constraint 1
  const Result bad = mkdrv::Run(q, f);
  ASSERT_EQ(bad.status, 7);
  std::vector<real> wk2 = bad.wk;
  std::vector<int> iwk2 = bad.iwk;
  int nrwk2 = static_cast<int>(wk2.size()), nriwk2 = static_cast<int>(iwk2.size());
  std::array<int, 20> iprm2 = bad.iprm;
  std::array<real, 20> rprm2 = bad.rprm;
  iprm2[17] = 0;
  iprm2[10] = 0;
  info = 2;
  maxkep_(&info, &iprint, &ndv, &ncon, x.data(), xl.data(), xu.data(), &obj, &minmax, g.data(),
          rprm2.data(), iprm2.data(), wk2.data(), &nrwk2, iwk2.data(), &nriwk2, idscrt.data(),
          dscrt.data());
  EXPECT_EQ(info, 0);
  EXPECT_EQ(iprm2[17], 1);
}

} // namespace
