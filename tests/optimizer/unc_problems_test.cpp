// Unconstrained methods (BFGS, Fletcher-Reeves) through the full calling
// protocol on textbook problems with known optima, with analytic gradients
// and with the engine's finite differences.
#include <cmath>

#include <gtest/gtest.h>

#include "KepDriver.h"

namespace {

using kepdrv::Problem;
using kepdrv::Vec;
using kepdrv::real;

Problem Rosenbrock() {
  Problem p;
  p.ndv = 2;
  p.eval = [](const Vec& x, Vec&) {
    const real a = x[1] - x[0] * x[0], b = 1 - x[0];
    return 100 * a * a + b * b;
  };
  p.gradient = [](const Vec& x, Vec& df, const std::vector<int>&, std::vector<Vec>&) {
    const real a = x[1] - x[0] * x[0];
    df[0] = -400 * x[0] * a - 2 * (1 - x[0]);
    df[1] = 200 * a;
  };
  p.x0 = {-1.2f, 1.0f};
  p.xl = {-10, -10};
  p.xu = {10, 10};
  return p;
}

TEST(UncProblems, RosenbrockBfgsAnalytic) {
  kepdrv::Options o;
  o.iprm[0] = 1;
  o.iprm[2] = 200;
  const auto r = kepdrv::Run(Rosenbrock(), o);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.status, 0);
  EXPECT_NEAR(r.x[0], 1.0, kepdrv::Tol(5e-2, 1e-2));
  EXPECT_NEAR(r.x[1], 1.0, kepdrv::Tol(1e-1, 2e-2));
}

} // namespace
