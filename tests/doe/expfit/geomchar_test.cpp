// Design geometry: the 2^2 factorial, a singular information matrix, the hat
// diagonal and the inverse diagonal against LAPACK called directly.
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expfit/GeomChar.h"
#include "expfit_fixture.h"
#include "foundation/journal_fixture.h"

extern "C" {
void dgetrf_(int* m, int* n, double* a, int* lda, int* ipiv, int* info);
void dgetri_(int* n, double* a, int* lda, int* ipiv, double* work, int* lwork, int* info);
}

namespace {

using expfittest::Quadratic;
using expfittest::Reference;
using expfittest::VD;

constexpr double kEps = 2.220446049250313e-16;
constexpr double kBig = 1.0e30;

// 2^2 factorial coded +-1; columns 1, x1, x2 and then the listed extras.
CMatrix<double> Factorial(bool repeatX1) {
  const double x1[] = {-1, 1, -1, 1}, x2[] = {-1, -1, 1, 1};
  CMatrix<double> X(4, 4);
  for (unsigned i = 0; i < 4; ++i) {
    X[i][0] = 1;
    X[i][1] = x1[i];
    X[i][2] = x2[i];
    X[i][3] = repeatX1 ? x1[i] : x1[i] * x2[i];
  }
  return X;
}

TEST(GeomChar, FactorialWithInteraction) {
  CMatrix<double> X = Factorial(false);
  VD dInv, h;
  double d = 0, a = 0, g = 0;
  GeomChar(4, 4, X, true, kEps, kBig, dInv, h, &d, &a, &g, true);
  ASSERT_EQ(dInv.size(), 4u);
  ASSERT_EQ(h.size(), 4u);
  for (int j = 0; j < 4; ++j)
    EXPECT_NEAR(dInv[j], 0.25, 1e-15);
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(h[i], 1.0, 1e-15);
  EXPECT_NEAR(d, 100.0, 1e-12);
  EXPECT_NEAR(a, 100.0, 1e-12);
  EXPECT_NEAR(g, 100.0, 1e-12);
}

// A repeated column: dgetrf meets a zero pivot. The text is the system's
// own; dInv is left at big, h and the efficiencies as they were; the log has
// the exception's text only when asked to.
TEST(GeomChar, RepeatedColumnThrowsWithItsText) {
  for (bool logIt : {true, false}) {
    morvtest::LogCapture log;
    CMatrix<double> X = Factorial(true);
    VD dInv(7.0, 2), h(5.0, 3);
    double d = 1, a = 2, g = 3;
    try {
      GeomChar(4, 4, X, true, kEps, kBig, dInv, h, &d, &a, &g, logIt);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "LU (dgetrf) Decomposition Failed");
    }
    ASSERT_EQ(dInv.size(), 4u);
    for (double v : dInv)
      EXPECT_EQ(v, kBig);
    ASSERT_EQ(h.size(), 3u);
    for (double v : h)
      EXPECT_EQ(v, 5.0);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(g, 3);
    const bool logged = log.text().find("LU (dgetrf) Decomposition Failed") != std::string::npos;
    EXPECT_EQ(logged, logIt);
  }
}

TEST(GeomChar, HatDiagonalAndInverseAgainstLapack) {
  Quadratic q;
  VD dInv, h(-1.0, 40);
  double d = 0, a = 0, g = 0;
  GeomChar(q.n, q.p, q.X, true, kEps, kBig, dInv, h, &d, &a, &g, false);
  // h is only enlarged; entries past n keep... nothing: it is refilled whole.
  ASSERT_EQ(h.size(), 40u);
  double sum = 0;
  for (unsigned i = 0; i < q.n; ++i)
    sum += h[i];
  EXPECT_NEAR(sum, double(q.p), 1e-12);
  for (unsigned i = q.n; i < h.size(); ++i)
    EXPECT_EQ(h[i], kBig);
  expfittest::ExpectAllNear(h, Reference::Get().values("quad_h"), 1e-12, "h");

  // X'X inverted by LAPACK directly.
  int p = int(q.p), info = 0, lwork = 64 * p;
  std::vector<double> A(q.p * q.p), work(lwork);
  std::vector<int> ipiv(q.p);
  for (unsigned j = 0; j < q.p; ++j)
    for (unsigned l = 0; l < q.p; ++l)
      for (unsigned i = 0; i < q.n; ++i)
        A[l * q.p + j] += q.X[i][j] * q.X[i][l];
  dgetrf_(&p, &p, A.data(), &p, ipiv.data(), &info);
  ASSERT_EQ(info, 0);
  double det = 1;
  for (int j = 0; j < p; ++j)
    det *= A[j * p + j] * (ipiv[j] != j + 1 ? -1 : 1);
  dgetri_(&p, A.data(), &p, ipiv.data(), work.data(), &lwork, &info);
  ASSERT_EQ(info, 0);
  for (int j = 0; j < p; ++j)
    EXPECT_NEAR(dInv[j], A[j * p + j], 1e-14 * A[j * p + j]) << j;

  double trace = 0, hMax = 0;
  for (int j = 0; j < p; ++j)
    trace += A[j * p + j];
  for (unsigned i = 0; i < q.n; ++i)
    hMax = std::max(hMax, h[i]);
  EXPECT_NEAR(d, 100.0 * std::pow(det, 1.0 / p) / q.n, 1e-10);
  EXPECT_NEAR(a, 100.0 * p / (trace * q.n), 1e-10);
  EXPECT_NEAR(g, 100.0 * std::sqrt(double(p) / q.n / hMax), 1e-10);
}

// The 2^5 factorial coded +-1, repeated, under the linear model: X'X is N I,
// so every inverse diagonal entry is 1/N and every hat value p/N. The point
// counts run past one and several blocks of rows, the last one partial; the
// matrix may hold rows beyond the n used, which must not count.
TEST(GeomChar, RepeatedFactorialAcrossRowBlocks) {
  struct Case {
    unsigned copies, spareRows;
  };
  constexpr unsigned kRuns = 32, kVars = 5, kTerms = kVars + 1;
  for (const Case c : {Case{1, 0}, Case{5, 0}, Case{5, 7}, Case{12, 3}}) {
    const unsigned n = c.copies * kRuns;
    SCOPED_TRACE(std::to_string(n) + " points, " + std::to_string(c.spareRows) + " spare rows");
    CMatrix<double> X(n + c.spareRows, kTerms, 0.0);
    for (unsigned i = 0; i < n; ++i) {
      X[i][0] = 1;
      for (unsigned j = 0; j < kVars; ++j)
        X[i][j + 1] = (((i % kRuns) >> j) & 1u) != 0 ? 1.0 : -1.0;
    }
    for (unsigned i = n; i < n + c.spareRows; ++i)
      for (unsigned j = 0; j < kTerms; ++j)
        X[i][j] = 1e3; // would spoil X'X and h if read
    VD dInv, h;
    double d = 0, a = 0, g = 0;
    GeomChar(int(n), int(kTerms), X, true, kEps, kBig, dInv, h, &d, &a, &g, false);
    ASSERT_EQ(dInv.size(), kTerms);
    ASSERT_EQ(h.size(), n);
    for (double v : dInv)
      EXPECT_NEAR(v, 1.0 / n, 1e-15);
    for (unsigned i = 0; i < n; ++i)
      EXPECT_NEAR(h[i], double(kTerms) / n, 1e-14) << "point " << i;
    EXPECT_NEAR(d, 100.0, 1e-10);
    EXPECT_NEAR(a, 100.0, 1e-10);
    EXPECT_NEAR(g, 100.0, 1e-10);
  }
}

TEST(GeomChar, WithoutPointStatsHAndEfficienciesStay) {
  Quadratic q;
  VD dInv(1.0, 9), h(3.0, 2);
  double d = 11, a = 12, g = 13;
  GeomChar(q.n, q.p, q.X, false, kEps, kBig, dInv, h, &d, &a, &g, false);
  ASSERT_EQ(dInv.size(), q.p);
  expfittest::ExpectAllNear(dInv, Reference::Get().values("quad_dinv"), 1e-12, "dInv");
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0], 3.0);
  EXPECT_EQ(h[1], 3.0);
  EXPECT_EQ(d, 11);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(g, 13);
}

// Shapes LAPACK must never see: a bad size would stop the process.
TEST(GeomChar, RefusesSizesTheMatrixDoesNotHold) {
  struct Case {
    int n, p;
  } cases[] = {{0, 4}, {4, 0}, {-1, 4}, {5, 4}, {4, 5}};
  for (const Case& c : cases) {
    CMatrix<double> X = Factorial(false);
    VD dInv, h;
    double d, a, g;
    EXPECT_THROW(GeomChar(c.n, c.p, X, true, kEps, kBig, dInv, h, &d, &a, &g, false), std::out_of_range)
        << c.n << " x " << c.p;
  }
}

} // namespace

namespace {

// Third column the sum of the first two, in rounded arithmetic: X'X is
// singular but its LU factors usually keep a pivot of rounding size, and
// then the determinant can come out zero or negative. Such a design gets
// D-efficiency 0, never NaN; the fixture must still show at least one.
TEST(GeomChar, NonPositiveDeterminantGivesZeroDEfficiency) {
  int shown = 0;
  for (double a : {0.1, 0.3, 0.7, 1.1, 1.3})
    for (double b : {0.1, 0.3, 0.6, 0.7, 0.9}) {
      const double rows[4][3] = {{1, a, 1 + a}, {1, b, 1 + b}, {1, a + b, 1 + a + b}, {1, 0.1, 1.1}};
      CMatrix<double> X(4, 3);
      for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = 0; j < 3; ++j)
          X[i][j] = rows[i][j];
      // The determinant LAPACK gives for the same X'X (same summation order).
      int p = 3, info = 0;
      double A[9] = {};
      int ipiv[3];
      for (unsigned j = 0; j < 3; ++j)
        for (unsigned l = 0; l < 3; ++l)
          for (unsigned i = 0; i < 4; ++i)
            A[l * 3 + j] += rows[i][j] * rows[i][l];
      dgetrf_(&p, &p, A, &p, ipiv, &info);
      if (info != 0)
        continue;
      double det = 1;
      for (int j = 0; j < 3; ++j)
        det *= A[j * 3 + j] * (ipiv[j] != j + 1 ? -1 : 1);

      VD dInv, h;
      double d = -7, e = 0, g = 0;
      try {
        GeomChar(4, 3, X, true, kEps, kBig, dInv, h, &d, &e, &g, false);
      } catch (const std::runtime_error&) {
        continue; // dgetri met the zero instead
      }
      EXPECT_FALSE(std::isnan(d)) << a << ", " << b;
      if (det <= 0) {
        EXPECT_EQ(d, 0.0) << a << ", " << b;
        ++shown;
      }
    }
  EXPECT_GT(shown, 0) << "no design of the table has a non-positive determinant with this LAPACK";
}

} // namespace
