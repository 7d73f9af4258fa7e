// The model matrix of the polynomial approximations (its terms, the
// refusal of underdetermined fits), the gradients of fitted polynomials in
// the variables' own units, and the response bounds of a verification laid
// on the constraints of a problem copy.
#include <cmath>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "CMatrix.h"
#include "MorvCodes.h"
#include "evalkit/ApproxMatrix.h"
#include "evalkit/ConstrBounds.h"
#include "execution/execution_fixture.h"
#include "journal/MorvErr.h"
#include "runstore/CDB.h"

namespace {

using V = std::valarray<double>;
using I = std::valarray<int>;

CMatrix<double> Rows(const std::vector<V>& rows) {
  CMatrix<double> m;
  for (V r : rows)
    m.AppendRow(r);
  return m;
}

// Nine rows over two variables (a 3 x 3 grid far from the origin).
CMatrix<double> Grid() {
  std::vector<V> rows;
  for (double a : {100.0, 200.0, 300.0})
    for (double b : {-3.0, 1.0, 5.0})
      rows.push_back({a, b});
  return Rows(rows);
}

TEST(ApproxModelMatrix, TermCountsAndRefusals) {
  struct Case {
    const char* what;
    int model, nVars, nRows;
    int terms; // 0: refused
  };
  const Case cases[] = {
      {"linear", kModelLinear, 2, 9, 3},
      {"interactions", kModelInteractions, 2, 9, 4},
      {"pure quadratic", kModelPureQuadratic, 2, 9, 5},
      {"full quadratic", kModelFullQuadratic, 2, 9, 6},
      {"full quadratic on exactly its rows", kModelFullQuadratic, 2, 6, 6},
      {"full quadratic on too few rows", kModelFullQuadratic, 2, 5, 0},
      {"linear on one row", kModelLinear, 2, 1, 0},
      {"linear in one variable on two rows", kModelLinear, 1, 2, 2},
      {"unknown model", 7, 2, 9, 0},
      {"no variables", kModelLinear, 0, 9, 0},
      {"more rows than the history", kModelLinear, 2, 10, 0},
      {"more variables than the history", kModelLinear, 3, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMatrix<double> X = Grid(), M(1, 1, 7.0);
    CMatrix<int> terms(1, 1, 7);
    V w(1.0, 9);
    EXPECT_EQ(CreateCheckApproxModelMatrix(c.model, c.nVars, c.nRows, 0, true, X, w, terms, M),
              c.terms);
    if (c.terms == 0) {
      EXPECT_EQ(M.rows() * M.cols(), 0u);
      EXPECT_EQ(terms.rows() * terms.cols(), 0u);
      continue;
    }
    EXPECT_EQ(M.rows(), uint32_t(c.nRows));
    EXPECT_EQ(M.cols(), uint32_t(c.terms));
    EXPECT_EQ(terms.rows(), uint32_t(c.nVars));
    EXPECT_EQ(terms.cols(), uint32_t(c.terms));
  }
}

// The full quadratic's columns in the variables' own units: 1, a, b, a^2,
// b^2, a b.
TEST(ApproxModelMatrix, ColumnsInOwnUnits) {
  CMatrix<double> X = Grid(), M;
  CMatrix<int> terms;
  V w(1.0, 9);
  ASSERT_EQ(CreateCheckApproxModelMatrix(kModelFullQuadratic, 2, 9, 0, true, X, w, terms, M), 6);
  for (uint32_t i = 0; i < 9; ++i) {
    const double a = X[i][0], b = X[i][1];
    const double expect[] = {1.0, a, b, a * a, b * b, a * b};
    for (uint32_t t = 0; t < 6; ++t)
      EXPECT_DOUBLE_EQ(M[i][t], expect[t]) << "row " << i << " term " << t;
  }
}

// Two polynomials given by their coefficients; their gradients against the
// derivatives written out, at a history row and at a design.
//   p0 = 3 + 2a - b + 0.5 a^2 - b^2 + 0.25 a b
//   p1 = -1 + 4b + 0.1 a b
TEST(ApproxModelMatrix, GradientsOfExactPolynomials) {
  CMatrix<double> X = Grid(), M;
  CMatrix<int> terms;
  V w(1.0, 9);
  ASSERT_EQ(CreateCheckApproxModelMatrix(kModelFullQuadratic, 2, 9, 0, true, X, w, terms, M), 6);
  CMatrix<double> coeffs(6, 2, V{3, 2, -1, 0.5, -1, 0.25, -1, 0, 4, 0, 0, 0.1}, true);
  const auto d0 = [](double a, double b) { return V{2 + a + 0.25 * b, -1 - 2 * b + 0.25 * a}; };
  const auto d1 = [](double a, double b) { return V{0.1 * b, 4 + 0.1 * a}; };
  for (int row : {0, 4, 8}) {
    SCOPED_TRACE(row);
    CMatrix<double> G;
    EvalApproxGrad(X, row, coeffs, terms, G);
    ASSERT_EQ(G.rows(), 2u);
    ASSERT_EQ(G.cols(), 2u);
    const double a = X[uint32_t(row)][0], b = X[uint32_t(row)][1];
    for (uint32_t m = 0; m < 2; ++m) {
      EXPECT_NEAR(G[0][m], d0(a, b)[m], 1e-12 * std::fabs(d0(a, b)[m]));
      EXPECT_NEAR(G[1][m], d1(a, b)[m], 1e-12 * std::fabs(d1(a, b)[m]));
    }
  }
  // At a design, for the responses listed (p1 first, then p0).
  V x = {150.0, -2.0};
  I list = {1, 0};
  CMatrix<double> grads;
  EvalApproxGrad(x, list, coeffs, terms, grads);
  ASSERT_EQ(grads.rows(), 2u);
  ASSERT_EQ(grads.cols(), 2u);
  for (uint32_t m = 0; m < 2; ++m) {
    EXPECT_DOUBLE_EQ(grads[m][0], d1(150.0, -2.0)[m]);
    EXPECT_DOUBLE_EQ(grads[m][1], d0(150.0, -2.0)[m]);
  }
}

TEST(ApproxModelMatrix, GradientRefusals) {
  CMatrix<double> X = Grid(), M;
  CMatrix<int> terms;
  V w(1.0, 9);
  ASSERT_EQ(CreateCheckApproxModelMatrix(kModelLinear, 2, 9, 0, true, X, w, terms, M), 3);
  CMatrix<double> coeffs(3, 1, 1.0), wrong(4, 1, 1.0), G;
  EXPECT_THROW(EvalApproxGrad(X, 9, coeffs, terms, G), CInvalidArgument);
  EXPECT_THROW(EvalApproxGrad(X, -1, coeffs, terms, G), CInvalidArgument);
  EXPECT_THROW(EvalApproxGrad(X, 0, wrong, terms, G), CInvalidArgument);
  V x = {1.0, 2.0};
  I list = {1};
  EXPECT_THROW(EvalApproxGrad(x, list, coeffs, terms, G), CInvalidArgument);
}

// The study's responses in transfer order: G (independent 1), LR (linked
// 0), F (independent 0). Constraints laid on it here: G <= 10, L >= 2 (the
// linked design variable 0, no response), LR >= 1, F <= 50, G >= -5.
class ConstrBounds : public exectest::RunTest {
protected:
  void SetUp() override {
    RunTest::SetUp();
    m_db = &Run(3, exectest::TaskSpec{});
    CDB& db = *m_db;
    db.m_valdConsBound = V{10.0, 2.0, 1.0, 50.0, -5.0};
    db.m_valdConsScale = V(1.0, 5);
    db.m_valnConsMult = I{kUpperSide, kLowerSide, kLowerSide, kUpperSide, kLowerSide};
    db.m_valnConsSubj = I{1, 0, 0, 0, 1};
    db.m_valnConsSubjType = I{kIndResp, kLinkDVar, kLinkResp, kIndResp, kIndResp};
  }
  CDB* m_db = nullptr;
};

TEST_F(ConstrBounds, EachSideTakesItsValue) {
  const double keep = 1e30;
  struct Case {
    const char* what;
    V lower, upper; // per entry G, LR, F
    V bounds;
  };
  const Case cases[] = {
      {"every value kept", {-keep, -keep, -keep}, {keep, keep, keep}, {10, 2, 1, 50, -5}},
      {"every side moved", {-1, 0.5, 7}, {20, 9, 60}, {20, 2, 0.5, 60, -1}},
      {"keeping by magnitude, either sign", {keep, -2, -keep}, {-keep, 3e31, 0}, {10, 2, -2, 0, -5}},
      {"just below the mark moves", {-9.99e29, 0, 0}, {9.99e29, 0, 0}, {9.99e29, 2, 0, 0, -9.99e29}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_db->m_valdConsBound = V{10.0, 2.0, 1.0, 50.0, -5.0};
    V lower = c.lower, upper = c.upper;
    AdjustConstrBoundsResps(m_db, lower, upper);
    ASSERT_EQ(m_db->m_valdConsBound.size(), c.bounds.size()); // none created
    for (std::size_t k = 0; k < c.bounds.size(); ++k)
      EXPECT_EQ(m_db->m_valdConsBound[k], c.bounds[k]) << "constraint " << k;
  }
}

TEST_F(ConstrBounds, Refusals) {
  V shortList = {1.0, 2.0}, full = {1.0, 2.0, 3.0};
  EXPECT_THROW(AdjustConstrBoundsResps(m_db, shortList, full), CInvalidArgument);
  EXPECT_THROW(AdjustConstrBoundsResps(m_db, full, shortList), CInvalidArgument);
  EXPECT_THROW(AdjustConstrBoundsResps(nullptr, full, full), CNullPtr);
  EXPECT_EQ(m_db->m_valdConsBound[0], 10.0); // nothing moved on a refusal
}

} // namespace
