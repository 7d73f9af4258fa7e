// The response surfaces of the approximation methods: the model a history
// determines (falling back from the full quadratic to the linear one), its
// coefficients in the variables' own units far from the origin, the
// refusals (too few rows, points in a line), and the surface evaluated.
#include <cmath>
#include <functional>
#include <string>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "CMatrix.h"
#include "MorvCodes.h"
#include "evalkit/ApproxMatrix.h"
#include "relia/ApproxFit.h"

namespace {

using V = std::valarray<double>;
using Poly = std::function<double(double, double)>;

const std::vector<int> kAll = {kModelFullQuadratic, kModelPureQuadratic, kModelInteractions,
                               kModelLinear};

// A history of the points given with the responses of the polynomials.
CRandHistory History(const std::vector<V>& points, const std::vector<Poly>& polys) {
  CRandHistory h;
  for (V p : points) {
    V r(polys.size());
    for (std::size_t c = 0; c < polys.size(); ++c)
      r[c] = polys[c](p[0], p[1]);
    h.means.AppendRow(p);
    h.resps.AppendRow(r);
  }
  return h;
}

std::vector<V> Grid(double a0, double da, double b0, double db, int n) {
  std::vector<V> points;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      points.push_back({a0 + i * da, b0 + j * db});
  return points;
}

TEST(RandApproxFit, ModelsTheRowsDetermineInOwnUnits) {
  // Means near 1000 and near 0.001: the coefficients come back in these
  // units, and a polynomial the model holds is reproduced exactly.
  const Poly quad = [](double a, double b) {
    return 3.0 - 2e-3 * a + 4e3 * b + 1.5e-6 * a * a - 2e6 * b * b + 0.5 * a * b;
  };
  const Poly plane = [](double a, double b) { return -1.0 + 0.25 * a - 300.0 * b; };
  struct Case {
    const char* what;
    std::vector<V> points;
    uint32_t terms;  // of the model chosen
    std::vector<Poly> polys;
    std::vector<std::vector<double>> coeffs; // per response, exact; empty: not checked
  };
  const std::vector<V> two = {{1000, 0.001}, {1010, 0.002}, {990, 0.0015}, {1020, 0.0011},
                              {1005, 0.0019}};
  const Case cases[] = {
      {"nine rows: full quadratic", Grid(1000, 10, 0.001, 0.0005, 3), 6, {quad, plane},
       {{3.0, -2e-3, 4e3, 1.5e-6, -2e6, 0.5}, {-1.0, 0.25, -300.0, 0, 0, 0}}},
      {"five rows: pure quadratic", two, 5, {plane}, {{-1.0, 0.25, -300.0, 0, 0}}},
      {"four rows: linear with interactions", {two[0], two[1], two[2], two[3]}, 4, {plane},
       {{-1.0, 0.25, -300.0, 0}}},
      {"three rows: linear", {two[0], two[1], two[2]}, 3, {plane}, {{-1.0, 0.25, -300.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRandHistory h = History(c.points, c.polys);
    CMatrix<int> terms;
    CMatrix<double> coeffs;
    FitRandApprox(kAll, h, terms, coeffs);
    ASSERT_EQ(terms.cols(), c.terms);
    ASSERT_EQ(coeffs.rows(), c.terms);
    ASSERT_EQ(coeffs.cols(), uint32_t(c.polys.size()));
    // A coefficient to 1e-7 of itself, a zero one to what moves the
    // response by 1e-9 at the rows' scale.
    const V ref = {1000.0, 0.001};
    for (std::size_t r = 0; r < c.coeffs.size(); ++r)
      for (uint32_t t = 0; t < c.terms; ++t) {
        const double want = c.coeffs[r][t];
        const double tol = 1e-7 * std::fabs(want) + 1e-9 / ApproxTermValue(ref, terms, t);
        EXPECT_NEAR(coeffs[t][uint32_t(r)], want, tol) << "response " << r << " term " << t;
      }
    // The surface at a point between the rows.
    const V x = {1003.0, 0.0013};
    V y(c.polys.size());
    EvalApproxRBO(x, coeffs, terms, y);
    for (std::size_t r = 0; r < c.polys.size(); ++r)
      EXPECT_NEAR(y[r], c.polys[r](x[0], x[1]), 1e-8 * (1.0 + std::fabs(y[r])));
  }
}

TEST(RandApproxFit, NoSurfaceIsAnError) {
  const Poly plane = [](double a, double b) { return a + b; };
  struct Case {
    const char* what;
    std::vector<V> points;
    std::vector<int> models;
  };
  const Case cases[] = {
      {"one row", {{4, 2}}, kAll},
      {"two rows", {{4, 2}, {5, 1}}, kAll},
      {"five points on a line", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}, kAll},
      {"the linear model alone on four rows in a line", {{1, 2}, {2, 4}, {3, 6}, {4, 8}},
       {kModelLinear}},
      {"no rows", {}, kAll},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRandHistory h = History(c.points, {plane});
    CMatrix<int> terms;
    CMatrix<double> coeffs;
    EXPECT_THROW(FitRandApprox(c.models, h, terms, coeffs), CRandApprox);
  }
}

// y keeps its size: responses beyond the coefficients' stay 0, and a
// shorter y takes only its first responses.
TEST(RandApproxFit, EvalApproxKeepsTheSizeOfY) {
  CMatrix<int> terms(2, 3, std::valarray<int>{0, 0, 1, 0, 0, 1}, true); // 1, a, b
  CMatrix<double> coeffs(3, 2, V{1, 2, 3, -1, 0, 5}, true); // 1 + 2a + 3b; -1 + 5b
  const V x = {10.0, 100.0};
  V y3(9.0, 3), y1(9.0, 1);
  EvalApproxRBO(x, coeffs, terms, y3);
  EvalApproxRBO(x, coeffs, terms, y1);
  EXPECT_EQ(y3[0], 321.0);
  EXPECT_EQ(y3[1], 499.0);
  EXPECT_EQ(y3[2], 0.0);
  ASSERT_EQ(y1.size(), 1u);
  EXPECT_EQ(y1[0], 321.0);
}

} // namespace
