/*
 * Checks the weighted least-squares solver CQR and the LAPACK wrappers on small systems that can
 * be solved by hand. A CQR does its work in the constructor: it checks the sizes, factors X with
 * the weights and writes the coefficients into the caller's C, after which IsFullRank judges the
 * diagonal it kept. The wrapper tests call the routines directly, so they pass the matrix storage
 * by address and manage pivots and workspace themselves. The factoring and solving routines
 * overwrite their arguments, hence the copies made before the calls.
 */
#include "solver/CQR.h"

#include <cmath>
#include <functional>
#include <stdexcept>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "solver/LapackWrappers.h"

namespace {

// The values are read row by row: {1, 0, 0, 1, 1, 1} as 3 x 2 gives the rows (1, 0), (0, 1) and
// (1, 1).
CMatrix<double> Rows(uint32_t rows, uint32_t cols, std::valarray<double> values) {
  return CMatrix<double>(rows, cols, values, false);
}

// The valarray constructor takes the value first and the count second, the reverse of std::vector.
std::valarray<double> Ones(std::size_t n) { return std::valarray<double>(1.0, n); }

// Coefficients (1, 2) meet all three rows exactly, 1, 2 and 1 + 2 = 3, so the residual is zero.
TEST(CQR, SolvesTheExample) {
  CMatrix<double> X = Rows(3, 2, {1, 0, 0, 1, 1, 1});
  CMatrix<double> Y = Rows(3, 1, {1, 2, 3});
  CMatrix<double> C(2, 1);
  CQR qr(X, Ones(3), Y, C);
  EXPECT_NEAR(C[0][0], 1.0, 1e-12);
  EXPECT_NEAR(C[1][0], 2.0, 1e-12);
  EXPECT_TRUE(qr.IsFullRank());
  // The inputs are not touched.
  EXPECT_EQ(X[2][1], 1.0);
  EXPECT_EQ(Y[2][0], 3.0);
}

// The first case fixes what a weight means: it multiplies the squared residual, giving (1*0 + 2*3)
// / 3 = 2. Weighting the residual before squaring would give 12 / 5 = 2.4.
TEST(CQR, WeightsAndSeveralRightHandSides) {
  struct Case {
    const char* name;
    CMatrix<double> X;
    std::valarray<double> W;
    CMatrix<double> Y;
    std::vector<std::vector<double>> coef; // coef[j] = column j of C
  };
  const Case cases[] = {
      // A constant fitted to (0, 3) with weights (1, 2) is their weighted mean
      // 2; to (3, 0) it is 1.
      {"weighted mean", Rows(2, 1, {1, 1}), {1, 2}, Rows(2, 2, {0, 3, 3, 0}), {{2}, {1}}},
      // The line through (0, 1), (1, 3), (2, 5); the outlier (3, 100) has
      // weight 0, the weights and Y go on past n and are ignored there.
      {"zero weight drops a row", Rows(4, 2, {1, 0, 1, 1, 1, 2, 1, 3}), {1, 1, 1, 0, 7},
       Rows(5, 1, {1, 3, 5, 100, 1e6}), {{1, 2}}},
      // Unit weights against a hand-solved normal equation: y = (1, 2, 4) on
      // x = (0, 1, 2) gives slope 1.5 and intercept 5/6.
      {"ordinary least squares", Rows(3, 2, {1, 0, 1, 1, 1, 2}), Ones(3), Rows(3, 1, {1, 2, 4}),
       {{5.0 / 6.0, 1.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The filler -99 makes a coefficient that was not written show up as a wrong value.
    CMatrix<double> C(c.X.cols(), c.Y.cols(), -99.0);
    CQR qr(c.X, c.W, c.Y, C);
    EXPECT_TRUE(qr.IsFullRank());
    ASSERT_EQ(C.cols(), c.coef.size());
    for (uint32_t j = 0; j < C.cols(); ++j)
      for (uint32_t i = 0; i < C.rows(); ++i)
        EXPECT_NEAR(C[i][j], c.coef[j][i], 1e-12) << "coefficient " << i << " of column " << j;
  }
}

// In the second case the zero weight removes the row (0, 1), which leaves the second column with
// nothing but zeros. The coefficients are not checked, since a deficient system does not determine
// them uniquely.
TEST(CQR, RankDeficiency) {
  struct Case {
    const char* name;
    CMatrix<double> X;
    std::valarray<double> W;
  };
  const Case cases[] = {
      {"a column of zeros", Rows(3, 2, {1, 0, 1, 0, 1, 0}), Ones(3)},
      {"the only row of a column weighted 0", Rows(3, 2, {1, 0, 0, 1, 1, 0}), {1, 0, 1}},
      {"zero first column", Rows(3, 2, {0, 1, 0, 2, 0, 3}), Ones(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMatrix<double> Y = Rows(3, 1, {1, 2, 3});
    CMatrix<double> C(2, 1);
    CQR qr(c.X, c.W, Y, C);
    EXPECT_FALSE(qr.IsFullRank());
  }
}

TEST(CQR, RankToleranceAndCopy) {
  CMatrix<double> X = Rows(2, 1, {1e-10, 1e-10});
  CMatrix<double> Y = Rows(2, 1, {1, 1});
  CMatrix<double> C(1, 1);
  CQR small(X, Ones(2), Y, C);
  EXPECT_TRUE(small.IsFullRank());
  EXPECT_EQ(dEpsQR, 1e-20);
  // The same object now gives the other answer, so the tolerance is read when IsFullRank is
  // called, not when the matrix is factored. The column's norm is about 1.4e-10, well below 1e-5.
  dEpsQR = 1e-5;
  EXPECT_FALSE(small.IsFullRank());
  // The tolerance is shared by the whole process; left at 1e-5 it would change the rank answers
  // that follow.
  dEpsQR = 1e-20;

  CMatrix<double> Z = Rows(2, 2, {1, 0, 1, 0});
  CMatrix<double> C2(2, 1);
  CQR deficient(Z, Ones(2), Y, C2);
  ASSERT_FALSE(deficient.IsFullRank());
  small.Copy(deficient); // takes over the two-entry diagonal with its 0
  EXPECT_FALSE(small.IsFullRank());
  // The source has a single diagonal entry, so Copy must also replace the length; a leftover
  // second entry of 0 would still report a deficiency.
  deficient.Copy(CQR(X, Ones(2), Y, C));
  EXPECT_TRUE(deficient.IsFullRank());
}

TEST(CQR, NoCoefficientsOrNoRightHandSides) {
  CMatrix<double> Y = Rows(3, 1, {1, 2, 3});
  CMatrix<double> none(0, 1);
  CQR empty(CMatrix<double>(3, 0), Ones(3), Y, none);
  EXPECT_TRUE(empty.IsFullRank()); // no diagonal at all

  CMatrix<double> X = Rows(3, 2, {1, 0, 0, 1, 1, 1});
  // C and Y without columns still have to agree in size with X; the object then serves for the
  // rank question alone.
  CMatrix<double> noRhs(2, 0);
  CQR rankOnly(X, Ones(3), CMatrix<double>(3, 0), noRhs);
  EXPECT_TRUE(rankOnly.IsFullRank());
  CMatrix<double> Z = Rows(3, 2, {1, 0, 1, 0, 1, 0});
  EXPECT_FALSE(CQR(Z, Ones(3), CMatrix<double>(3, 0), noRhs).IsFullRank());
}

TEST(CQR, RefusesSizesThatDoNotFit) {
  struct Case {
    const char* name;
    uint32_t n, p;      // X
    std::size_t w;      // weights
    uint32_t yr, yc;    // Y
    uint32_t cr, cc;    // C
    const char* text;
  };
  // Some rows break two rules at once to fix the order of the checks: weights come before Y, and
  // an X without rows is reported before one with fewer rows than columns.
  const Case cases[] = {
      {"one weight short", 3, 2, 2, 3, 1, 2, 1, "Weight rows < X rows"},
      {"weights before Y", 3, 2, 2, 2, 1, 2, 1, "Weight rows < X rows"},
      {"Y one row short", 3, 2, 3, 2, 1, 2, 1, "Y rows < X rows"},
      {"C one row too many", 3, 2, 3, 3, 1, 3, 1, "Coeffs rows != X cols"},
      {"C one row short", 3, 2, 3, 3, 1, 1, 1, "Coeffs rows != X cols"},
      {"C columns", 3, 2, 3, 3, 2, 2, 1, "Coeffs cols != Y cols"},
      {"no observations", 0, 0, 0, 0, 1, 0, 1, "X has no rows"},
      {"no observations for a coefficient", 0, 1, 0, 0, 1, 1, 1, "X has no rows"},
      {"fewer observations than coefficients", 2, 3, 2, 2, 1, 3, 1, "X rows < X cols"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMatrix<double> X(c.n, c.p, 1.0), Y(c.yr, c.yc, 1.0), C(c.cr, c.cc, -5.0);
    try {
      CQR qr(X, Ones(c.w), Y, C);
      ADD_FAILURE() << "no exception";
    } catch (const std::length_error& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
    for (uint32_t j = 0; j < C.cols(); ++j) // nothing was computed
      for (uint32_t i = 0; i < C.rows(); ++i)
        EXPECT_EQ(C[i][j], -5.0);
  }
}

// 4 x 4 with a zero in the corner, so the factorization has to pivot.
CMatrix<double> Pivoting() {
  return Rows(4, 4, {0, 2, 1, 3, 4, 1, 0, 2, 1, 1, 5, 0, 2, 0, 1, 6});
}

TEST(LapackWrappers, LUInverseTimesTheMatrixIsTheIdentity) {
  CMatrix<double> A = Pivoting();
  CMatrix<double> inv = A;
  int n = 4, lda = 4, info = -1;
  std::vector<int> ipiv(4);
  dgetrfloc_(&n, &n, &inv[0][0], &lda, ipiv.data(), &info);
  ASSERT_EQ(info, 0);
  // Pivot indices count from 1. The largest entry of the first column is the 4 in the second row,
  // so a row exchange is needed.
  EXPECT_NE(ipiv[0], 1); // row 1 could not be the first pivot
  // A work length of -1 only asks for the workspace size, which comes back in the first work
  // entry; the second call does the inversion.
  int lwork = -1;
  double query = 0;
  dgetriloc_(&n, &inv[0][0], &lda, ipiv.data(), &query, &lwork, &info);
  ASSERT_EQ(info, 0);
  lwork = static_cast<int>(query);
  std::vector<double> work(lwork);
  dgetriloc_(&n, &inv[0][0], &lda, ipiv.data(), work.data(), &lwork, &info);
  ASSERT_EQ(info, 0);
  for (uint32_t i = 0; i < 4; ++i)
    for (uint32_t j = 0; j < 4; ++j) {
      double s = 0;
      for (uint32_t k = 0; k < 4; ++k)
        s += inv[i][k] * A[k][j];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
    }
}

TEST(LapackWrappers, SolveFromTheLUFactorsAndSingularity) {
  CMatrix<double> A = Pivoting();
  CMatrix<double> LU = A;
  const std::valarray<double> x{1, -2, 3, 0.5};
  std::valarray<double> b(0.0, 4);
  // Building b as A * x makes x the known answer: b starts as (0.5, 3, 14, 8) and the solve
  // replaces it with x.
  for (uint32_t i = 0; i < 4; ++i)
    for (uint32_t j = 0; j < 4; ++j)
      b[i] += A[i][j] * x[j];
  int n = 4, nrhs = 1, lda = 4, ldb = 4, info = -1;
  std::vector<int> ipiv(4);
  dgetrfloc_(&n, &n, &LU[0][0], &lda, ipiv.data(), &info);
  ASSERT_EQ(info, 0);
  dgetrslocnt_(&n, &nrhs, &LU[0][0], &lda, ipiv.data(), &b[0], &ldb, &info);
  ASSERT_EQ(info, 0);
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(b[i], x[i], 1e-12);

  CMatrix<double> S = Rows(2, 2, {1, 2, 2, 4});
  int two = 2;
  dgetrfloc_(&two, &two, &S[0][0], &two, ipiv.data(), &info);
  // A positive info names the zero pivot: after the rows are exchanged, 2 - 0.5 * 4 leaves exactly
  // 0 in the second place.
  EXPECT_EQ(info, 2); // U(2, 2) is exactly 0
}

TEST(LapackWrappers, LeastSquaresAndTransposedMinimumNorm) {
  // X rows (1, 0), (0, 1), (1, 1).
  const CMatrix<double> X = Rows(3, 2, {1, 0, 0, 1, 1, 1});
  int m = 3, n = 2, nrhs = 1, lda = 3, ldb = 3, info = -1, lwork = -1;
  double query = 0;

  CMatrix<double> A = X;
  // On entry b holds the three observations; on return its first two entries are the coefficients.
  std::valarray<double> b{1, 2, 3};
  dgelsn_(&m, &n, &nrhs, &A[0][0], &lda, &b[0], &ldb, &query, &lwork, &info);
  ASSERT_EQ(info, 0);
  lwork = static_cast<int>(query);
  std::vector<double> work(lwork);
  dgelsn_(&m, &n, &nrhs, &A[0][0], &lda, &b[0], &ldb, work.data(), &lwork, &info);
  ASSERT_EQ(info, 0);
  EXPECT_NEAR(b[0], 1.0, 1e-12);
  EXPECT_NEAR(b[1], 2.0, 1e-12);

  // X**T x = (1, 2) is underdetermined; its minimum-norm solution lies in the
  // column space of X, orthogonal to the null vector (1, 1, -1) of X**T.
  CMatrix<double> T = X;
  // Only the first two entries are the right-hand side; the third is room for the longer solution,
  // which is (0, 1, 1).
  std::valarray<double> c{1, 2, 0};
  lwork = -1;
  dgelst_(&m, &n, &nrhs, &T[0][0], &lda, &c[0], &ldb, &query, &lwork, &info);
  ASSERT_EQ(info, 0);
  lwork = static_cast<int>(query);
  work.assign(lwork, 0.0);
  dgelst_(&m, &n, &nrhs, &T[0][0], &lda, &c[0], &ldb, work.data(), &lwork, &info);
  ASSERT_EQ(info, 0);
  EXPECT_NEAR(c[0] + c[2], 1.0, 1e-12);
  EXPECT_NEAR(c[1] + c[2], 2.0, 1e-12);
  EXPECT_NEAR(c[0] + c[1] - c[2], 0.0, 1e-12);
}

} // namespace
