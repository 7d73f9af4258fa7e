// The triangular factorization of the exchange against plain dense algebra:
// X'X rebuilt from R'DR, least-squares coefficients, the inverse of R, the
// trace of (X'X)^-1, rows taken out again, and the argument faults.
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "dopt_fixture.h"
#include "expgen/TriFactor.h"

namespace {

using dopt_test::Matrix;

// Holds the unit upper triangle R and the diagonal D of X'X = R'DR, and drives the factorization
// routines on them by pointer. Rows enter one at a time with a weight, and a weight of -1 removes
// a row entered before. clear_ must run first, which the constructor sees to; the tests then read
// D and R directly or hand them to the substitution, regression, inverse and trace routines.
// Results are compared with products and inverses of the full matrices.
struct Factor {
  int np;
  int nrbar;
  std::vector<double> d, rbar;
  explicit Factor(int p)
      : np(p), nrbar(p * (p - 1) / 2), d(std::size_t(p)), rbar(std::size_t(nrbar) + 1) {
    // No expected result uses this value, so a routine that fails to set its fault is noticed.
    int fault = -9;
    clear_(&np, &nrbar, d.data(), rbar.data(), &fault);
    EXPECT_EQ(fault, 0);
  }
  static Factor Of(const Matrix& rows) {
    Factor f(int(rows.front().size()));
    for (const auto& r : rows)
      f.Add(r);
    return f;
  }
  void Add(std::vector<double> row, double w = 1.0) {
    modtri_(&np, &nrbar, &w, row.data(), d.data(), rbar.data());
  }
  // R(i, j), 1-based, with the unit diagonal and zeros below it.
  double R(int i, int j) const {
    if (i == j)
      return 1.0;
    if (i > j)
      return 0.0;
    // The rows above the diagonal lie end to end, each one entry shorter than the last. With np =
    // 4, R(2, 4) is at 1 * 6 / 2 + 4 - 2 - 1 = 4, after the three entries of row 1 and R(2, 3).
    return rbar[std::size_t((i - 1) * (2 * np - i) / 2 + j - i - 1)];
  }
  Matrix Rebuilt() const { // R' D R
    Matrix a(std::size_t(np), std::vector<double>(std::size_t(np), 0.0));
    for (int i = 1; i <= np; ++i)
      for (int j = 1; j <= np; ++j)
        for (int k = 1; k <= std::min(i, j); ++k)
          a[std::size_t(i - 1)][std::size_t(j - 1)] += R(k, i) * d[std::size_t(k - 1)] * R(k, j);
    return a;
  }
};

Matrix RandomRows(int count, int p, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  Matrix rows(std::size_t(count), std::vector<double>(std::size_t(p), 0.0));
  for (auto& r : rows)
    for (auto& v : r)
      v = u(gen);
  return rows;
}

void ExpectNear(const Matrix& a, const Matrix& b, double tol) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < a.size(); ++j)
      EXPECT_NEAR(a[i][j], b[i][j], tol * (1.0 + std::fabs(b[i][j]))) << i << "," << j;
}

TEST(TriFactor, RowsAddAndTakeOutAgain) {
  const int p = 5;
  const Matrix rows = RandomRows(9, p, 11);
  Factor f = Factor::Of(rows);
  ExpectNear(f.Rebuilt(), dopt_test::Information(rows, p), 1e-12);

  // The last two rows taken out leave the factorization of the first seven.
  f.Add(rows[8], -1.0);
  // Seven rows still remain for five columns, so D keeps no empty column. The tolerance below is
  // looser than before because taking rows out by subtraction loses digits.
  f.Add(rows[7], -1.0);
  const Matrix first(rows.begin(), rows.begin() + 7);
  ExpectNear(f.Rebuilt(), dopt_test::Information(first, p), 1e-10);

  // modtri_ leaves its row alone; modtr2_ leaves in it the row's remainder
  // column by column, which is what bksub1_ gives before the update.
  std::vector<double> kept = rows[0];
  double w = 1.0;
  modtri_(&f.np, &f.nrbar, &w, kept.data(), f.d.data(), f.rbar.data());
  EXPECT_EQ(kept, rows[0]);
  std::vector<double> worked = rows[1], z(std::size_t(p), 0.0);
  // This must come before modtr2_, which updates rbar and overwrites worked.
  bksub1_(&f.np, &f.nrbar, f.rbar.data(), worked.data(), z.data());
  modtr2_(&f.np, &f.nrbar, &w, worked.data(), f.d.data(), f.rbar.data());
  // Nothing has been eliminated before the first column, so its entry must be unchanged to the
  // last bit.
  EXPECT_NEAR(worked[0], rows[1][0], 0.0);
  for (int k = 1; k < p; ++k) // the remainder after column k - 1: z's element k
    EXPECT_NEAR(worked[std::size_t(k)], z[std::size_t(k)], 1e-12);
}

TEST(TriFactor, TakingOutTheOnlyRowOfAColumnLeavesItAbsent) {
  Factor f(3);
  f.Add({1.0, 2.0, 3.0});
  // The first row gives D = {1, 0, 0}. Removing it brings the first entry to 1 - 1 = 0, and
  // dividing by that could put NaN into R.
  f.Add({1.0, 2.0, 3.0}, -1.0);
  for (double v : f.d)
    EXPECT_EQ(v, 0.0);
  for (double v : f.rbar)
    EXPECT_FALSE(std::isnan(v));
}

TEST(TriFactor, SubstitutionsGiveTheInverseTimesARow) {
  const int p = 4;
  const Matrix rows = RandomRows(7, p, 5);
  Factor f = Factor::Of(rows);
  const Matrix inv = dopt_test::Inverse(dopt_test::Information(rows, p));
  std::vector<double> x = {0.3, -1.0, 2.0, 0.5}, z(std::size_t(p), 0.0), b(std::size_t(p), 0.0);
  // Solves R'z = x. Since X'X = R'DR, the sum of z^2 / D is x'(X'X)^-1 x, and solving R b = z / D
  // then gives b = (X'X)^-1 x. The sum must use each z before it is divided.
  bksub1_(&f.np, &f.nrbar, f.rbar.data(), x.data(), z.data());
  double quad = 0.0;
  for (int k = 0; k < p; ++k) {
    quad += z[std::size_t(k)] * z[std::size_t(k)] / f.d[std::size_t(k)];
    z[std::size_t(k)] /= f.d[std::size_t(k)];
  }
  bksub2_(&f.np, &f.nrbar, f.rbar.data(), z.data(), b.data());
  double expectQuad = 0.0;
  for (std::size_t i = 0; i < 4; ++i) {
    double bi = 0.0;
    for (std::size_t j = 0; j < 4; ++j)
      bi += inv[i][j] * x[j];
    EXPECT_NEAR(b[i], bi, 1e-12 * (1.0 + std::fabs(bi)));
    expectQuad += x[i] * bi;
  }
  EXPECT_NEAR(quad, expectQuad, 1e-12 * expectQuad);
  int n = p;
  EXPECT_NEAR(dotprd_(&n, x.data(), b.data()), expectQuad, 1e-12 * expectQuad);
}

// The response as the factorization's last column: its part of RBAR above
// D's last entry is the transformed response that regcf_ takes.
TEST(TriFactor, CoefficientsOfAnExactFitAndOfADependentColumn) {
  struct Case {
    const char* what;
    bool dependent; // column 3 a copy of column 1
    // With column 3 equal to column 1, only the sum of their coefficients is determined. Column 3
    // is dropped, so it gets 0 and column 1 keeps the full 1.5.
    std::vector<double> beta;
  } cases[] = {
      {"four regular columns", false, {1.5, -2.0, 0.25, 4.0}},
      {"column 3 repeats column 1", true, {1.5, -2.0, 0.0, 4.0}},
  };
  for (const Case& c : cases) {
    const int p = 4;
    Matrix rows = RandomRows(10, p, 3);
    Factor f(p + 1);
    for (auto& r : rows) {
      if (c.dependent)
        r[2] = r[0];
      double y = 0.0;
      for (std::size_t j = 0; j < 4; ++j)
        y += c.beta[j] * r[j];
      std::vector<double> ry = r;
      ry.push_back(y);
      f.Add(ry);
    }
    std::vector<double> thetab(std::size_t(p), 0.0), tol(std::size_t(p), 1e-7), beta(std::size_t(p), -7.0);
    for (int i = 1; i <= p; ++i)
      thetab[std::size_t(i - 1)] = f.R(i, p + 1);
    // np counts the response column too, because the row offsets in rbar depend on it; nreq limits
    // the fit to the first four columns.
    int np = p + 1, nreq = p, fault = -9;
    regcf_(&np, &f.nrbar, f.d.data(), f.rbar.data(), thetab.data(), tol.data(), beta.data(), &nreq,
           &fault);
    EXPECT_EQ(fault, 0) << c.what;
    for (std::size_t j = 0; j < 4; ++j)
      EXPECT_NEAR(beta[j], c.beta[j], 1e-9) << c.what << " coefficient " << j + 1;
    EXPECT_EQ(f.d[2] == 0.0, c.dependent) << c.what;
  }
}

TEST(TriFactor, InverseOfTheTriangleAndTraceOfTheInverse) {
  const int p = 5;
  const Matrix rows = RandomRows(8, p, 17);
  Factor f = Factor::Of(rows);
  for (int nreq : {2, 4, 5}) {
    std::vector<double> rinv(std::size_t(nreq * (nreq - 1) / 2), 0.0);
    inv_(&f.np, &f.nrbar, f.rbar.data(), &nreq, rinv.data());
    auto Rinv = [&](int i, int j) {
      // rinv is packed for nreq columns, so its offsets use nreq while f.R keeps using np. For
      // nreq = 4 it holds 6 entries, not the 10 of the full triangle.
      return i == j ? 1.0 : i > j ? 0.0 : rinv[std::size_t((i - 1) * (2 * nreq - i) / 2 + j - i - 1)];
    };
    for (int i = 1; i <= nreq; ++i)
      for (int j = 1; j <= nreq; ++j) {
        double s = 0.0;
        for (int k = 1; k <= nreq; ++k)
          s += f.R(i, k) * Rinv(k, j);
        EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12) << "nreq " << nreq << " (" << i << "," << j << ")";
      }
  }
  const Matrix inv = dopt_test::Inverse(dopt_test::Information(rows, p));
  double trace = 0.0, expect = 0.0;
  for (std::size_t i = 0; i < 5; ++i)
    expect += inv[i][i];
  std::vector<double> work(std::size_t(f.nrbar), 0.0);
  int fault = -9;
  xxtr_(&f.np, &f.nrbar, f.d.data(), f.rbar.data(), &trace, work.data(), &fault);
  EXPECT_EQ(fault, 0);
  EXPECT_NEAR(trace, expect, 1e-12 * expect);

  f.d[3] = 0.0; // column 4 absent: no trace
  xxtr_(&f.np, &f.nrbar, f.d.data(), f.rbar.data(), &trace, work.data(), &fault);
  // The fault is the negative of the absent column's 1-based number: d[3] belongs to column 4.
  EXPECT_EQ(fault, -4);
  EXPECT_EQ(trace, 0.0);
}

TEST(TriFactor, SingularColumnsAreCountedAndDropped) {
  std::vector<double> d = {4.0, 1e-14, 0.0, 9.0}, tol = {1e-6, 1e-6, 1e-6, 1e-6};
  int np = 4, nsing = -1;
  singm_(&np, d.data(), tol.data(), &nsing);
  EXPECT_EQ(nsing, 2);
  EXPECT_EQ(d, (std::vector<double>{4.0, 0.0, 0.0, 9.0}));
}

TEST(TriFactor, ArgumentFaults) {
  struct Case {
    int np, nrbar, nreq;
    // Faults add up: 1 for np below 1, 2 for nrbar below np(np - 1) / 2, and in regcf_ 4 for nreq
    // outside 1 to np. With np = 4, nrbar = 5 and nreq = 5 that is 2 + 4 = 6.
    int clearFault, regcfFault;
  } cases[] = {
      {3, 3, 3, 0, 0},  {3, 3, 1, 0, 0}, {0, 0, 1, 1, 5}, {3, 2, 3, 2, 2},
      {3, 3, 0, 0, 4},  {3, 3, 4, 0, 4}, {4, 5, 5, 2, 6}, {-1, -1, 0, 3, 7},
  };
  for (const Case& c : cases) {
    std::vector<double> d(8, 1.0), rbar(8, 1.0), v(8, 1.0), beta(8), tol(8, 0.0);
    int np = c.np, nrbar = c.nrbar, nreq = c.nreq, fault = -9;
    clear_(&np, &nrbar, d.data(), rbar.data(), &fault);
    EXPECT_EQ(fault, c.clearFault) << c.np << " " << c.nrbar;
    EXPECT_EQ(d[0], fault == 0 ? 0.0 : 1.0) << "cleared only without a fault";
    // v serves as both D and the transformed response, because a clear_ without a fault has just
    // zeroed d.
    regcf_(&np, &nrbar, v.data(), rbar.data(), v.data(), tol.data(), beta.data(), &nreq, &fault);
    EXPECT_EQ(fault, c.regcfFault) << c.np << " " << c.nrbar << " " << c.nreq;
  }
}

} // namespace
