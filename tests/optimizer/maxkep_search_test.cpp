// One-dimensional search of maxkep_ driven on PHI as a function of the step:
// one variable, start 0, direction +1, so the trial design is the step.
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "maxkep/MaxKepRun.h"

namespace {

using kep::IVec;
using kep::real;
using kep::RVec;
namespace mkp = kep::mkp;

struct SearchResult {
  real alpha, phi, x;
  std::vector<real> trials;
};

SearchResult Search(const std::function<real(real)>& phi, real alpha, real alpmax) {
  mkp::Run R;
  mkp::mkp002_(R.P, 1, 0, 0);
  std::vector<real> wk(static_cast<size_t>(R.P(30)), 0);
  std::vector<int> iwk(static_cast<size_t>(R.P(40)), 0);
  std::array<real, 20> rprm{};
  std::array<int, 20> iprm{};
  real x[1] = {0}, xl[1] = {-1000}, xu[1] = {1000}, g[1] = {0}, obj = 0;
  R.ndv = 1;
  R.obj = &obj;
  R.X = RVec(x);
  R.XL = RVec(xl);
  R.XU = RVec(xu);
  R.G = RVec(g);
  R.RPRM = RVec(rprm.data());
  R.IPRM = IVec(iprm.data());
  R.WK = RVec(wk.data());
  R.IWK = IVec(iwk.data());
  R.bind();
  R.SCAL(1) = 1;
  R.XDL(1) = -1000;
  R.XDU(1) = 1000;
  R.S(1) = 1;
  R.XS(1) = 0;

  SearchResult out{};
  int state = 0;
  real a = alpha, p = phi(0);
  obj = p;
  const real slope = (phi(1e-3f) - phi(-1e-3f)) / 2e-3f;
  for (int calls = 0; calls < 50; ++calls) {
    mkp::mkp100_(R, state, a, alpmax, p, slope, 0);
    if (state == 0) break;
    out.trials.push_back(R.XS(1));
    p = phi(R.XS(1));
    obj = p;
  }
  out.alpha = a;
  out.phi = p;
  out.x = R.XS(1);
  return out;
}

TEST(MaxkepSearch, BracketsAndFits) {
  // A parabola: expanding steps 1, 2.618, 6.854 bracket its minimum at 3,
  // which the fit finds.
  const SearchResult r = Search([](real a) { return (a - 3) * (a - 3); }, 1, 100);
  ASSERT_GE(r.trials.size(), 4u);
  EXPECT_FLOAT_EQ(r.trials[0], 1);
  EXPECT_NEAR(r.trials[1], 2.618034, 1e-5);
  EXPECT_NEAR(r.trials[2], 6.854102, 1e-4);
  EXPECT_NEAR(r.alpha, 3, 1e-3);
  EXPECT_NEAR(r.x, 3, 1e-3);
  EXPECT_LE(r.trials.size(), 6u); // at most three fitting trials
}

TEST(MaxkepSearch, ProposedStepAboveTheLargestStep) {
  // Decreasing all the way: the first trial is at ALPMAX, bracketing ends
  // there, and the best point stays at ALPMAX.
  const SearchResult r = Search([](real a) { return -a; }, 5, 2);
  ASSERT_FALSE(r.trials.empty());
  EXPECT_FLOAT_EQ(r.trials[0], 2);
  EXPECT_FLOAT_EQ(r.alpha, 2);
  EXPECT_FLOAT_EQ(r.phi, -2);
  EXPECT_FLOAT_EQ(r.x, 2);
}

TEST(MaxkepSearch, NoImprovementKeepsTheStart) {
  // Rising from the start, and far above it at the first trial: the next
  // trial is at a tenth of the first step; nothing improves.
  const SearchResult r = Search([](real a) { return 1 + 100 * a * a; }, 1, 100);
  ASSERT_GE(r.trials.size(), 2u);
  EXPECT_FLOAT_EQ(r.trials[0], 1);
  EXPECT_LT(r.trials[1], 0.5f);
  EXPECT_EQ(r.alpha, 0);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.phi, 1);
}

TEST(MaxkepSearch, TiesFavourTheLaterTrial) {
  const SearchResult r = Search([](real) { return 4; }, 1, 100);
  ASSERT_FALSE(r.trials.empty());
  EXPECT_EQ(r.alpha, r.trials.back());
  EXPECT_EQ(r.x, r.trials.back());
}

} // namespace
