// Storage sizing (kepstr_, kep510_) and the work-array layout (kep002_).
#include <vector>

#include <gtest/gtest.h>

#include "Kep.h"
#include "KepLayout.h"

namespace {

using namespace kep;

struct Sizes {
  int wkmin = 0, wkdes = 0, wkmax = 0, niwk = 0, nstore = 0, ngmax = 0, maxint = 0, flag = 0;
};

Sizes Query(int ndv, int ncon, int method, int nrwk, std::vector<real> xl, std::vector<real> xu,
            int ngmax = 0, int maxint = 0) {
  Sizes s;
  s.ngmax = ngmax;
  s.maxint = maxint;
  int spare = 0;
  if (xl.empty()) xl.assign(static_cast<size_t>(ndv), -1.0e30f);
  if (xu.empty()) xu.assign(static_cast<size_t>(ndv), 1.0e30f);
  kepstr_(&ndv, &ncon, &method, &nrwk, &s.wkmin, &s.wkdes, &s.wkmax, &s.niwk, &s.nstore, &s.ngmax,
          xl.data(), xu.data(), &s.maxint, &spare, &s.flag);
  return s;
}

TEST(KepstrSizing, WorkedExamples) {
  struct Case {
    const char* name;
    int ndv, ncon, method, nrwk, ngmaxIn;
    real bound; // all bounds -bound and +bound
    Sizes want;
  };
  const Case cases[] = {
      {"BFGS, 2 variables", 2, 0, 0, 0, 0, 1.0e30f, {75, 75, 75, 78, 0, 0, 2000000000, 0}},
      {"Fletcher-Reeves, 2 variables", 2, 0, 2, 0, 0, 1.0e30f, {72, 72, 72, 78, 0, 0, 2000000000, 0}},
      {"MFD, no bounds", 3, 2, 0, 0, 0, 1.0e30f, {116, 116, 116, 85, 21, 2, 2000000000, 0}},
      {"MFD, bounds -1 and 1", 4, 3, 0, 0, 0, 1, {172, 204, 204, 90, 92, 3, 2000000000, 0}},
      {"SLP, NGMAX 5", 4, 3, 2, 0, 5, 1, {210, 330, 330, 99, 180, 5, 2000000000, 0}},
      {"between minimum and desired", 4, 3, 0, 180, 0, 1, {172, 204, 204, 90, 68, 3, 2000000000, 0}},
      {"above the maximum", 4, 3, 0, 500, 0, 1, {172, 204, 204, 90, 92, 3, 2000000000, 0}},
      {"below the minimum", 4, 3, 0, 171, 0, 1, {172, 204, 204, 90, 60, 3, 2000000000, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Sizes s = Query(c.ndv, c.ncon, c.method, c.nrwk,
                          std::vector<real>(static_cast<size_t>(c.ndv), -c.bound),
                          std::vector<real>(static_cast<size_t>(c.ndv), c.bound), c.ngmaxIn);
    EXPECT_EQ(s.wkmin, c.want.wkmin);
    EXPECT_EQ(s.wkdes, c.want.wkdes);
    EXPECT_EQ(s.wkmax, c.want.wkmax);
    EXPECT_EQ(s.niwk, c.want.niwk);
    EXPECT_EQ(s.nstore, c.want.nstore);
    EXPECT_EQ(s.ngmax, c.want.ngmax);
    EXPECT_EQ(s.maxint, c.want.maxint);
    EXPECT_EQ(s.flag, c.want.flag);
  }
}

TEST(KepstrSizing, SideConstraintCount) {
  // XL = 0, XU = 1E-3 counts once (relative width 0.33); XL = 1000,
  // XU = 1000.5 twice (0.0005): two more side constraints give a larger block.
  const Sizes once = Query(1, 1, 0, 0, {0}, {1.0e-3f});
  const Sizes twice = Query(1, 1, 0, 0, {1000}, {1000.5f});
  const Sizes none = Query(1, 1, 0, 0, {-1.0e30f}, {1.0e30f});
  // N4 = NSIDE + 1 + NCON; maximum block N4*(N4+2) + NDV*NCON.
  EXPECT_EQ(none.wkmax - none.wkmin, 0);
  EXPECT_EQ(once.wkmax - (10 + 1 + 50 + 7 - 1), 3 * 5 + 1);
  EXPECT_EQ(twice.wkmax - (10 + 1 + 50 + 7 - 1), 4 * 6 + 1);
}

TEST(KepstrSizing, MaxintLimits) {
  // MAXINT 1000 with NDV = 100: (1000 - 50)/10 = 95 < 100 + NCON.
  Sizes s = Query(100, 0, 0, 0, {}, {}, 0, 1000);
  EXPECT_EQ(s.flag, 1);
  EXPECT_EQ(s.wkmin, 0);
  EXPECT_EQ(s.maxint, 1000);
  // A BFGS matrix of 1.8E9 words still fits (NDV*(NDV+1) itself would not
  // fit in 32 bits); one of 2.45E9 words does not.
  s = Query(60000, 0, 0, 0, {}, {}, 0, 0);
  EXPECT_EQ(s.flag, 0);
  EXPECT_EQ(s.wkmin, 11 * 60000 + 50 + 1800030000);
  s = Query(70000, 0, 0, 0, {}, {}, 0, 0);
  EXPECT_EQ(s.flag, 1);
  // The same problem without the matrix fits.
  s = Query(70000, 0, 2, 0, {}, {}, 0, 0);
  EXPECT_EQ(s.flag, 0);
  EXPECT_EQ(s.wkmin, 11 * 70000 + 50);
  // No design variable: nothing can be laid out.
  s = Query(0, 0, 0, 0, {}, {}, 0, 0);
  EXPECT_EQ(s.flag, 1);
}

TEST(KepstrSizing, MethodAboveFourLeavesOutputsAlone) {
  int ndv = 2, ncon = 1, method = 5, nrwk = 0, wkmin = -7, wkdes = -7, wkmax = -7, niwk = -7,
      nstore = -7, ngmax = -7, maxint = 0, spare = 0, flag = -7;
  real xl[2] = {0, 0}, xu[2] = {1, 1};
  kepstr_(&ndv, &ncon, &method, &nrwk, &wkmin, &wkdes, &wkmax, &niwk, &nstore, &ngmax, xl, xu,
          &maxint, &spare, &flag);
  EXPECT_EQ(maxint, 2000000000);
  for (int v : {wkmin, wkdes, wkmax, niwk, nstore, ngmax, flag}) EXPECT_EQ(v, -7);
}

TEST(KepstrSizing, LayoutOfTheBfgsExample) {
  KepLayout p;
  kep002_(p, 2, 0, 0, 0, 0);
  const int want[][2] = {{8, 13}, {9, 16}, {10, 18}, {19, 20}, {20, 22}, {22, 24},
                         {27, 26}, {30, 75}, {34, 8},  {35, 48}, {40, 78}};
  for (const auto& w : want) EXPECT_EQ(p(w[0]), w[1]) << "P" << w[0];
  kep002_(p, 3, 2, 21, 2, 0);
  EXPECT_EQ(p(30), 116);
}

// What the sizing reports is always enough for the layout, for every method,
// constraint count and NGMAX; and P34 = 3*NDV + 2*NCON + 2 always.
TEST(KepstrSizing, SizingAndLayoutAgree) {
  for (int method = -1; method <= 6; ++method)
    for (int ndv = 1; ndv <= 6; ++ndv)
      for (int ncon = 0; ncon <= 9; ++ncon)
        for (int ngmaxIn = 0; ngmaxIn <= 4; ++ngmaxIn)
          for (real bound : {1.0f, 1.0e30f}) {
            SCOPED_TRACE(testing::Message() << "method " << method << " ndv " << ndv << " ncon "
                                            << ncon << " ngmax " << ngmaxIn << " bound " << bound);
            std::vector<real> xl(static_cast<size_t>(ndv), -bound), xu(static_cast<size_t>(ndv), bound);
            int wkmin, wkdes, wkmax, niwk, nstore, ngmax = ngmaxIn, status;
            kep510_(ndv, ncon, method, 0, wkmin, wkdes, wkmax, niwk, nstore, ngmax, RVec(xl.data()),
                    RVec(xu.data()), kDefaultMaxInt, status);
            ASSERT_EQ(status, 0);
            KepLayout p;
            kep002_(p, ndv, ncon, ncon > 0 ? nstore : 0, ngmax, method);
            EXPECT_EQ(p(30), wkdes);
            EXPECT_LE(p(40), niwk);
            EXPECT_EQ(p(34), 3 * ndv + 2 * ncon + 2);
            // With only the minimum the block shrinks but still fits.
            int nstoreMin = 0, ngmax2 = ngmaxIn;
            kep510_(ndv, ncon, method, wkmin, wkmin, wkdes, wkmax, niwk, nstoreMin, ngmax2,
                    RVec(xl.data()), RVec(xu.data()), kDefaultMaxInt, status);
            ASSERT_EQ(status, 0);
            kep002_(p, ndv, ncon, ncon > 0 ? nstoreMin : 0, ngmax2, method);
            EXPECT_EQ(p(30), wkmin);
          }
}

} // namespace
