// Layout conversions, row moves and reorders, bounds and model matrices of
// point sets.
#include <vector>

#include <gtest/gtest.h>

#include "expgen/DesignMatrix.h"

namespace {

using VD = std::valarray<double>;
using VI = std::valarray<int>;

// Points p0..p3 of two values each: point k is (10k, 10k + 1).
VD FourPoints() { return VD{0, 1, 10, 11, 20, 21, 30, 31}; }

TEST(MoveRowMatr, MovesOnePointAndShiftsTheOthers) {
  struct Case {
    int from, to;
    // order[i] is the original index of the point expected at position i. Moving 0 to 2 pulls
    // points 1 and 2 forward one place and leaves 3 alone, hence 1, 2, 0, 3.
    std::vector<int> order;
  } cases[] = {{3, 0, {3, 0, 1, 2}}, {0, 2, {1, 2, 0, 3}}, {1, 1, {0, 1, 2, 3}}, {0, 3, {1, 2, 3, 0}}};
  for (const Case& k : cases) {
    VD x = FourPoints();
    MoveRowMatr(2, k.from, k.to, x);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(x[2 * i], 10.0 * k.order[i]) << k.from << "->" << k.to << " at " << i;
      EXPECT_EQ(x[2 * i + 1], 10.0 * k.order[i] + 1);
    }
  }
}

TEST(ReorgRowMatrInt, TakesRowsInTheGivenOrder) {
  // out starts with one element, so the size check below shows that the call enlarges it to 3 rows
  // of 2.
  VI in{0, 1, 10, 11, 20, 21}, out{9};
  struct Case {
    VI order;
    std::vector<int> expect;
  } cases[] = {{{2, 0, 1}, {20, 21, 0, 1, 10, 11}}, {{0, 1, 2}, {0, 1, 10, 11, 20, 21}}};
  for (Case& k : cases) {
    ReorgRowMatrInt(2, 3, k.order, in, out);
    ASSERT_EQ(out.size(), 6u);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(out[i], k.expect[i]);
  }
}

TEST(MatrFortC, ConvertsBothWaysInPlaceAndKeepsALargerTarget) {
  const VD pointMajor = FourPoints();
  VD varMajor;
  VD in = pointMajor;
  MatrCFort(2, 4, in, varMajor);
  const double expect[] = {0, 10, 20, 30, 1, 11, 21, 31};
  ASSERT_EQ(varMajor.size(), 8u);
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(varMajor[k], expect[k]);
  // Source and target are the same array, so no value may be overwritten before it is read: slot 1
  // receives the 1 from slot 4, while its old 10 still has to reach slot 2.
  MatrFortC(2, 4, varMajor, varMajor); // in place
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(varMajor[k], pointMajor[k]);
  // Only the first 2 * 4 elements are written, so the -1.0 fill must survive in slot 9.
  VD larger(-1.0, 10);
  VD src(expect, 8);
  MatrFortC(2, 4, src, larger);
  ASSERT_EQ(larger.size(), 10u);
  EXPECT_EQ(larger[7], 31);
  EXPECT_EQ(larger[9], -1.0);
}

TEST(ValMatrixBounds, PerVariableExtremesAndASinglePoint) {
  VD x{3, -1, 0, 4, 7, 2}, lo, hi;
  ValMatrixBounds(2, 3, x, lo, hi);
  EXPECT_EQ(lo[0], 0); EXPECT_EQ(hi[0], 7);
  EXPECT_EQ(lo[1], -1); EXPECT_EQ(hi[1], 4);
  // With a count of 1 only the point (3, -1) is read. lo and hi still hold the three-point
  // extremes, so the call has to reset them.
  ValMatrixBounds(2, 1, x, lo, hi);
  EXPECT_EQ(lo[0], 3); EXPECT_EQ(hi[0], 3);
  EXPECT_EQ(lo[1], -1); EXPECT_EQ(hi[1], -1);

  CMatrix<double> m(3, 2, x, false);
  VD mlo, mhi;
  MatrixBounds(m, mlo, mhi);
  EXPECT_EQ(mlo[0], 0); EXPECT_EQ(mhi[0], 7);
  EXPECT_EQ(mlo[1], -1); EXPECT_EQ(mhi[1], 4);
}

TEST(ModelMatr, ProductsOfPowersOnMatricesAndArraysAgree) {
  // Terms 1, x1, x2^2, x1*x2 on two points; 0^0 counts as 1.
  VI exps{0, 0, 1, 0, 0, 2, 1, 1};
  VD pts{0, 3, 2, -1};
  CMatrix<double> X(2, 2, pts, false), F;
  ModelMatr(2, 2, 4, exps, X, F);
  VD Fa;
  ModelMatrix(2, 2, 4, exps, pts, Fa);
  // Each pair in exps holds one term's powers of x1 and x2. The point (2, -1) gives 1, 2, (-1)^2 =
  // 1 and 2 * -1 = -2.
  const double expect[2][4] = {{1, 0, 9, 0}, {1, 2, 1, -2}};
  ASSERT_EQ(F.rows(), 2u);
  ASSERT_EQ(F.cols(), 4u);
  ASSERT_EQ(Fa.size(), 8u);
  for (uint32_t i = 0; i < 2; ++i)
    for (uint32_t t = 0; t < 4; ++t) {
      EXPECT_EQ(F[i][t], expect[i][t]);
      EXPECT_EQ(Fa[i * 4 + t], expect[i][t]);
    }
}

} // namespace
