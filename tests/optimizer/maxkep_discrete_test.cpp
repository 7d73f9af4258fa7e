// Discrete machinery of maxkep_ as tables: admissible bounds, neighbours and
// the windows of each cycle, rounding, the greedy move; and the polynomial
// minimum and vector helpers of the large-scale optimizer.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "maxkep/MaxKepRun.h"

namespace {

using kep::real;
using kep::RVec;
using kep::IVec;
using Vec = std::vector<real>;
namespace mkp = kep::mkp;

// One variable I = 1 of a two-variable problem (variable 2 continuous) with
// the discrete description and values given.
struct OneVar {
  int kind;      // IDSCRT(1)
  int last;      // IDSCRT(NDV+1)
  Vec dscrt;
};

const OneVar kInteger{-1, 0, {0}};
const OneVar kProgression{1, 0, {0, 10, 2.5f}};
const OneVar kList{1, 4, {1, 2, 4, 8}};
const OneVar kSingle{1, 1, {7}};

// A run's arrays for NDV = 2, NCON = 0, set up far enough for the discrete
// routines: layout, limits, scale factors 1.
class DiscreteRun {
public:
  DiscreteRun(const OneVar& v, real xl, real xu) : dscrt_(v.dscrt) {
    idscrt_ = {v.kind, 0, v.last, 0};
    mkp::mkp002_(R.P, 2, 0, 0);
    wk_.assign(static_cast<size_t>(R.P(30)), 0);
    iwk_.assign(static_cast<size_t>(R.P(40)), 0);
    xl_ = {xl, -100};
    xu_ = {xu, 100};
    x_ = {0, 0};
    iprm_.fill(0);
    rprm_.fill(0);
    rprm_[2] = 0.003f;
    iprm_[9] = 5; // NDISCR
    R.ndv = 2;
    R.X = RVec(x_.data());
    R.XL = RVec(xl_.data());
    R.XU = RVec(xu_.data());
    R.G = RVec(g_);
    R.RPRM = RVec(rprm_.data());
    R.IPRM = IVec(iprm_.data());
    R.WK = RVec(wk_.data());
    R.IWK = IVec(iwk_.data());
    R.IDSCRT = IVec(idscrt_.data());
    R.DSCRT = RVec(dscrt_.data());
    R.bind();
    R.SCAL(1) = R.SCAL(2) = 1;
  }
  // Limits of variable 1 for the cycle, X(1) = x.
  std::pair<real, real> Window(int cycle, real x) {
    R.i(mkp::si::Cycle) = cycle;
    x_[0] = x;
    mkp::mkp005_(R);
    return {R.XDL(1), R.XDU(1)};
  }
  mkp::Run R;

private:
  Vec dscrt_, xl_, xu_, x_;
  real g_[1] = {0};
  std::vector<int> idscrt_;
  std::vector<real> wk_;
  std::vector<int> iwk_;
  std::array<real, 20> rprm_;
  std::array<int, 20> iprm_;
};

struct WindowCase {
  const char* name;
  const OneVar* var;
  real xl, xu;
  int cycle;
  real x;
  real oldLow, oldHigh; // window of the previous cycle (cycle >= 2)
  real low, high;
};

TEST(MaxkepDiscrete, WindowsOfEachCycle) {
  const WindowCase cases[] = {
      {"integer bounds kept", &kInteger, 2, 5, 0, 3, 0, 0, 2, 5},
      {"integer bounds tightened", &kInteger, 2.5f, 5.5f, 0, 3, 0, 0, 3, 5},
      {"negative integer bounds tightened", &kInteger, -2.5f, -0.5f, 0, -1, 0, 0, -2, -1},
      {"progression bounds tightened", &kProgression, 1, 9, 0, 3, 0, 0, 2.5f, 7.5f},
      {"list bounds tightened", &kList, 1.5f, 7, 0, 3, 0, 0, 2, 4},
      {"integer at 3.2", &kInteger, 0, 10, 1, 3.2f, 0, 0, 3, 4},
      {"integer at 3.7", &kInteger, 0, 10, 1, 3.7f, 0, 0, 3, 4},
      {"integer at 3.0", &kInteger, 0, 10, 1, 3, 0, 0, 2, 3},
      {"integer at its lowest value", &kInteger, 0, 10, 1, 0, 0, 0, 0, 1},
      {"negative integer at -3.2", &kInteger, -10, 10, 1, -3.2f, 0, 0, -4, -3},
      {"negative integer at -3.7", &kInteger, -10, 10, 1, -3.7f, 0, 0, -4, -3},
      {"progression tie goes up", &kProgression, 0, 10, 1, 6.25f, 0, 0, 5, 7.5f},
      {"list tie takes the first", &kList, 0, 10, 1, 3, 0, 0, 2, 4},
      {"list above its last member", &kList, 0, 10, 1, 9, 0, 0, 8, 8},
      {"list of one member", &kSingle, 0, 10, 1, 6.5f, 0, 0, 7, 7},
      {"lower end moves one value down", &kInteger, 0, 10, 2, 3, 3, 4, 2, 3},
      {"upper end moves one value up", &kInteger, 0, 10, 2, 4, 3, 4, 4, 5},
      {"inside the window stays", &kInteger, 0, 10, 2, 3.5f, 3, 4, 3, 4},
      {"never below the tightened bound", &kInteger, 0, 10, 2, 0, 0, 1, 0, 0},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    DiscreteRun d(*c.var, c.xl, c.xu);
    d.R.XDL(1) = c.oldLow;
    d.R.XDU(1) = c.oldHigh;
    const auto w = d.Window(c.cycle, c.x);
    EXPECT_FLOAT_EQ(w.first, c.low);
    EXPECT_FLOAT_EQ(w.second, c.high);
    // A continuous variable always keeps its bounds.
    EXPECT_EQ(d.R.XDL(2), -100);
    EXPECT_EQ(d.R.XDU(2), 100);
  }
}

TEST(MaxkepDiscrete, ContinuousRunKeepsTheBoundsWithoutDiscreteCycles) {
  DiscreteRun d(kInteger, 2.5f, 5.5f);
  d.R.IPRM(10) = 0;
  const auto w = d.Window(0, 3);
  EXPECT_EQ(w.first, 2.5f);
  EXPECT_EQ(w.second, 5.5f);
}

TEST(MaxkepDiscrete, RoundingTakesTheNearerLimitTiesDown) {
  struct Case {
    real x, expect;
  };
  for (const Case& c : {Case{3.5f, 3}, Case{3.51f, 4}, Case{3.2f, 3}, Case{4, 4}}) {
    DiscreteRun d(kInteger, 0, 10);
    d.R.XDL(1) = 3;
    d.R.XDU(1) = 4;
    d.R.XS(1) = c.x;
    d.R.XS(2) = 3.5f; // continuous: untouched
    mkp::mkpRound(d.R);
    EXPECT_EQ(d.R.XS(1), c.expect) << c.x;
    EXPECT_EQ(d.R.XS(2), 3.5f);
  }
}

TEST(MaxkepDiscrete, GreedyMoveTakesTheStrongestVariablesFirst) {
  // Constraint sum gradient A = (1, 4), objective gradient DF = (1, 1):
  // variable 2 moves first, to the limit that lowers the constraint most.
  DiscreteRun d(kInteger, 0, 10);
  d.R.XDL(1) = 3;
  d.R.XDU(1) = 4;
  d.R.XDL(2) = 1;
  d.R.XDU(2) = 2;
  struct Case {
    real gmax;
    real x1, x2;
  };
  // GE = GMAX - 4*0.5 after the first move; a second move only when still
  // >= CTMIN.
  for (const Case& c : {Case{1.5f, 3.5f, 1}, Case{2.5f, 3, 1}}) {
    d.R.XS(1) = 3.5f;
    d.R.XS(2) = 1.5f;
    Vec a = {1, 4}, df = {1, 1};
    mkp::mkp007_(d.R, RVec(a.data()), RVec(df.data()), c.gmax);
    EXPECT_EQ(d.R.XS(1), c.x1) << c.gmax;
    EXPECT_EQ(d.R.XS(2), c.x2) << c.gmax;
  }
}

TEST(MaxkepDiscrete, DiscretePenaltyAndItsDerivative) {
  // P is 0 at both limits and 1 midway; its derivative (added to the
  // gradient in discrete cycles) matches a central difference.
  DiscreteRun d(kInteger, 0, 10);
  d.R.i(mkp::si::Cycle) = 1;
  d.R.r(mkp::rs::Rd) = 2;
  d.R.XDL(1) = 3;
  d.R.XDU(1) = 4;
  d.R.XDL(2) = -100;
  d.R.XDU(2) = 100;
  real obj = 0;
  d.R.obj = &obj;
  auto pd = [&](real x) {
    d.R.XS(1) = x;
    d.R.XS(2) = 0;
    real phi, p, pmax;
    mkp::mkp302_(d.R, phi, p, pmax);
    return std::pair<real, real>(p, pmax);
  };
  EXPECT_NEAR(pd(3).first, 0, 1e-5);
  EXPECT_NEAR(pd(4).first, 0, 1e-5);
  EXPECT_NEAR(pd(3.5f).first, 2, 1e-5);
  EXPECT_NEAR(pd(3.5f).second, 1, 1e-5);
  for (real x : {3.1f, 3.3f, 3.8f}) {
    const real h = 1e-2f;
    const real fd = (pd(x + h).first - pd(x - h).first) / (2 * h);
    Vec df = {0, 0};
    const Vec xs = {x, 0};
    d.R.X = RVec(const_cast<real*>(xs.data()));
    mkp::mkpAddDiscreteGradient(d.R, RVec(df.data()));
    EXPECT_NEAR(df[0], fd, 2e-2) << x;
    EXPECT_EQ(df[1], 0); // continuous variables get no discrete term
  }
}

TEST(MaxkepDiscrete, PolynomialMinimum) {
  struct Case {
    int nord;
    real a0, a1, a2, a3;
    real expect; // -1e20: none
  };
  const Case cases[] = {
      {2, 1, -4, 2, 0, 1},         // 2(x-1)^2 - 1
      {2, 0, 1, -1, 0, -1e20f},    // concave
      {2, 5, 3, 0, 0, -1e20f},     // a line
      {3, 0, -3, 0, 1, 1},         // x^3 - 3x: minimum at 1
      {3, 0, 3, 0, 1, -1e20f},     // monotone cubic
      {3, 1, -4, 2, 1e-8f, 1},     // negligible cubic term: the quadratic
  };
  for (const Case& c : cases) {
    const real m = mkp::mkp103_(c.nord, c.a0, c.a1, c.a2, c.a3);
    if (c.expect < -1e19f)
      EXPECT_LT(m, -1e19f) << c.a1;
    else
      EXPECT_NEAR(m, c.expect, 1e-4) << c.a1;
  }
  // The fits behind it: a cubic through four points of x^3 - 3x.
  real a0, a1, a2, a3;
  mkp::mkp102_(2, 0, 0, 0, 1, -2, 2, 2, 3, 18, a0, a1, a2, a3);
  EXPECT_NEAR(mkp::mkp103_(3, a0, a1, a2, a3), 1, 1e-3);
  mkp::mkp101_(1, 0, 1, -4, 2, 1, 0, 0, a0, a1, a2); // 2x^2 - 4x + 1
  EXPECT_NEAR(mkp::mkp103_(2, a0, a1, a2, 0), 1, 1e-5);
}

TEST(MaxkepDiscrete, VectorHelpers) {
  Vec a = {1, 5, -7, 5};
  real amax;
  int imax;
  kep::kep402_(4, RVec(a.data()), 0, amax, imax);
  EXPECT_EQ(amax, 5);
  EXPECT_EQ(imax, 2); // first on ties
  kep::kep402_(1, RVec(a.data()), 0, amax, imax);
  EXPECT_EQ(imax, 1);
  Vec s = {2, -4};
  kep::kep403_(2, RVec(s.data()), amax);
  EXPECT_EQ(amax, 4);
  EXPECT_EQ(s, (Vec{0.5f, -1}));
  Vec tiny = {1e-7f, -1e-7f};
  kep::kep403_(2, RVec(tiny.data()), amax);
  EXPECT_EQ(amax, 0);
  EXPECT_EQ(tiny[0], 1e-7f);
  real sp;
  kep::kep404_(2, RVec(s.data()), RVec(s.data()), sp);
  EXPECT_EQ(sp, 1.25f);
  Vec y(2);
  mkp::mkp405_(2, RVec(s.data()), 2, RVec(s.data()), RVec(y.data()));
  EXPECT_EQ(y, (Vec{1.5f, -3}));
  Vec c = {1, 2, 3};
  real p;
  mkp::mkp104_(2, RVec(c.data()), 2, p);
  EXPECT_EQ(p, 17);
}

} // namespace
