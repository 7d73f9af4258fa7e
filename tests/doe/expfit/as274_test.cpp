// The AS 274 reduction against plain dense algebra on the noisy quadratic:
// coefficients, residual sums of squares after moves and reorders,
// covariances, leverages, partial correlations, a dependent column and the
// fault indicators.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "expfit/As274.h"
#include "expfit_fixture.h"
#include "expgen/TriFactor.h"
#include "solver/CQR.h"

namespace {

using expfittest::ExpectAllNear;
using expfittest::Quadratic;
using expfittest::Reference;
using expfittest::VD;

// A reduction of the quadratic's p columns (or of the listed ones).
struct Reduced {
  // The constructor sizes its vectors from np and nrbar, and members are initialised in the order
  // of their declaration, so these two must stay first, np before nrbar. nrbar counts the elements
  // above the diagonal of a triangle of order np: 6 columns give 6 * 5 / 2 = 15.
  int np, nrbar;
  std::vector<double> d, rbar, thetab, tol, rss, work;
  std::vector<int> vorder;
  double sserr = 0;
  // An empty cols takes every column of X in its own order; otherwise only the listed ones, in the
  // listed order. The one extra element of rbar keeps its storage non-empty when np is 1 and nrbar
  // is 0.
  Reduced(const CMatrix<double>& X, const VD& y, std::vector<int> cols = {})
      : np(cols.empty() ? int(X.cols()) : int(cols.size())), nrbar(np * (np - 1) / 2), d(np), rbar(nrbar + 1),
        thetab(np), tol(np), rss(np), work(np), vorder(np) {
    if (cols.empty())
      for (int j = 0; j < np; ++j)
        cols.push_back(j);
    int fault = -1;
    // The reduction is cleared first, because includ_ adds each observation to what d, rbar,
    // thetab and sserr already hold.
    clearvb_(&np, &nrbar, d.data(), rbar.data(), thetab.data(), &sserr, &fault);
    EXPECT_EQ(fault, 0);
    // X is only read through this cast.
    CMatrix<double>& x = const_cast<CMatrix<double>&>(X);
    for (unsigned i = 0; i < X.rows(); ++i) {
      // The routine takes plain pointers, so row and yi are copies made anew for each observation;
      // whatever it does to them cannot reach X or y.
      std::vector<double> row;
      for (int c : cols)
        row.push_back(x[i][c]);
      double wt = 1.0, yi = y[i];
      includ_(&np, &nrbar, &wt, row.data(), &yi, d.data(), rbar.data(), thetab.data(), &sserr, &fault);
      EXPECT_EQ(fault, 0);
    }
    // vorder holds column numbers of X counted from 0, while the routines count positions from 1.
    for (int j = 0; j < np; ++j)
      vorder[j] = cols[j];
    // The tolerances are taken from the finished d and rbar, so this waits until the last row is
    // in. ss_ then fills rss so that rss[k - 1] belongs to the model of the first k columns.
    tolset_(&np, &nrbar, d.data(), rbar.data(), tol.data(), work.data(), &fault);
    ss_(&np, d.data(), thetab.data(), &sserr, rss.data(), &fault);
  }
  // Gives the coefficients of the model of the first nreq variables in the current order, so after
  // a move b[j] belongs to column vorder[j].
  std::vector<double> Coefficients(int nreq) {
    std::vector<double> b(np);
    int fault = -1;
    regcf_(&np, &nrbar, d.data(), rbar.data(), thetab.data(), tol.data(), b.data(), &nreq, &fault);
    EXPECT_EQ(fault, 0);
    b.resize(nreq);
    return b;
  }
};

// Residual sum of squares of the model of the listed columns, by CQR.
double Rss(const Quadratic& q, const std::vector<int>& cols) {
  CMatrix<double> X(q.n, unsigned(cols.size())), Y(q.n, 1, q.y, true), C(unsigned(cols.size()), 1);
  CMatrix<double>& qx = const_cast<CMatrix<double>&>(q.X);
  for (unsigned i = 0; i < q.n; ++i)
    for (unsigned j = 0; j < cols.size(); ++j)
      X[i][j] = qx[i][cols[j]];
  // The fit leaves its coefficients in C, which is read below; qr itself is not needed again. The
  // vector of ones gives every observation the same weight, as wt does in Reduced.
  CQR qr(X, VD(1.0, q.n), Y, C);
  // The residuals are summed from their definition, so the value owes nothing to the AS 274
  // routines it is compared with. X is used again here and must come through the fit unchanged.
  double s = 0;
  for (unsigned i = 0; i < q.n; ++i) {
    double r = q.y[i];
    for (unsigned j = 0; j < cols.size(); ++j)
      r -= X[i][j] * C[j][0];
    s += r * r;
  }
  return s;
}

// Each quantity of the full model is compared with stored reference values, all from one reduction
// that is not reordered, so positions and column numbers agree.
TEST(As274, CoefficientsSumsOfSquaresCovarianceAndLeverage) {
  Quadratic q;
  Reduced r(q.X, q.y);
  const Reference& ref = Reference::Get();
  std::vector<double> b = r.Coefficients(r.np);
  ExpectAllNear(VD(b.data(), b.size()), ref.values("quad_b"), 1e-12, "coefficients");
  // The reference holds the mean square, so it is multiplied by the n - p degrees of freedom to
  // give the sum of squares in the last entry of rss.
  EXPECT_TRUE(expfittest::Near(r.rss[r.np - 1], ref.value("quad_mse") * (q.n - q.p), 1e-12));

  // The packed triangle includes its diagonal: for 6 columns dimcov is 6 * 7 / 2 = 21.
  int nreq = r.np, dimcov = r.np * (r.np + 1) / 2, fault = -1;
  // The variance comes from the reference and not from r.rss, so an error in the sum of squares
  // cannot show up as one in the covariances.
  double var = ref.value("quad_mse");
  std::vector<double> rinv(r.nrbar), covmat(dimcov), sterr(r.np);
  cov_(&r.np, &r.nrbar, r.d.data(), r.rbar.data(), &nreq, rinv.data(), &var, covmat.data(), &dimcov, sterr.data(),
       &fault);
  EXPECT_EQ(fault, 0);
  ExpectAllNear(VD(sterr.data(), sterr.size()), ref.values("quad_se"), 1e-12, "standard errors");
  // The diagonal of the packed covariance, row by row with its diagonal.
  const VD dInv = ref.values("quad_dinv");
  // Row i holds np - i elements and starts with its diagonal. For np = 6 pos runs 0, 6, 11, 15,
  // 18, 20; pos has to advance before i does.
  for (int i = 0, pos = 0; i < r.np; pos += r.np - i, ++i)
    EXPECT_TRUE(expfittest::Near(covmat[pos], var * dInv[i], 1e-12)) << i;

  const VD h = ref.values("quad_h");
  for (unsigned i = 0; i < q.n; ++i) {
    std::vector<double> row(r.np), wk(r.np);
    for (int j = 0; j < r.np; ++j)
      row[j] = q.X[i][j];
    // A leverage lies between 0 and 1, so -1 shows up if the routine leaves hii unset.
    double hii = -1;
    hdiag_(row.data(), &r.np, &r.nrbar, r.d.data(), r.rbar.data(), r.tol.data(), &nreq, &hii, wk.data(), &fault);
    EXPECT_EQ(fault, 0);
    EXPECT_NEAR(hii, h[i], 1e-12) << i;
  }
}

// After moves and a reorder, RSS(k) is the residual sum of squares of the
// first k variables in their new order, as a direct fit of those columns.
TEST(As274, MovesAndReordersKeepEveryNestedModel) {
  Quadratic q;
  Reduced r(q.X, q.y);
  // The steps build on each other. From 0 1 2 3 4 5 the first move takes position 5 to 2 and gives
  // 0 4 1 2 3 5, the second gives 0 1 2 3 5 4, the third 2 0 1 3 5 4. The numbers in list are
  // variables, not positions. The last step moves a variable onto its own place.
  struct Step {
    int from, to;             // a move, or from = 0: reorder list to pos1 = to
    std::vector<int> list;
  } steps[] = {{5, 2, {}}, {2, 6, {}}, {3, 1, {}}, {0, 2, {4, 1}}, {0, 1, {2, 3, 5}}, {6, 6, {}}};
  for (const Step& s : steps) {
    int fault = -1;
    if (s.from > 0) {
      int from = s.from, to = s.to;
      // ss_ is not called again after a step, so the check below also covers the routine's own
      // updating of rss.
      vmove_(&r.np, &r.nrbar, r.vorder.data(), r.d.data(), r.rbar.data(), r.thetab.data(), r.rss.data(), &from, &to,
             r.tol.data(), &fault);
    } else {
      std::vector<int> list = s.list;
      int n = int(list.size()), pos1 = s.to;
      reordr_(&r.np, &r.nrbar, r.vorder.data(), r.d.data(), r.rbar.data(), r.thetab.data(), r.rss.data(),
              r.tol.data(), list.data(), &n, &pos1, &fault);
      // pos1 counts from 1: with pos1 = 2 and two variables the block is vorder[1] and vorder[2].
      // Both sides are sorted because only membership of the block is checked, not the order
      // inside it.
      std::vector<int> placed(r.vorder.begin() + pos1 - 1, r.vorder.begin() + pos1 - 1 + n);
      std::sort(placed.begin(), placed.end());
      std::sort(list.begin(), list.end());
      EXPECT_EQ(placed, list);
    }
    // A failure here ends the test, since the later steps would start from a broken reduction.
    ASSERT_EQ(fault, 0);
    std::vector<int> sorted = r.vorder;
    std::sort(sorted.begin(), sorted.end());
    // No variable may be lost or doubled; the entries are used as column indexes just below.
    ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    for (int k = 1; k <= r.np; ++k) {
      std::vector<int> cols(r.vorder.begin(), r.vorder.begin() + k);
      EXPECT_TRUE(expfittest::Near(r.rss[k - 1], Rss(q, cols), 1e-11)) << "k " << k;
    }
  }
  // Coefficients in the moved order are those of a direct fit.
  std::vector<double> b = r.Coefficients(3);
  std::vector<int> cols(r.vorder.begin(), r.vorder.begin() + 3);
  Reduced direct(q.X, q.y, cols);
  std::vector<double> want = direct.Coefficients(3);
  // The tolerance is absolute for coefficients up to 1 in size and relative above: a value of 250
  // may differ by 2.5e-10.
  for (int j = 0; j < 3; ++j)
    EXPECT_NEAR(b[j], want[j], 1e-12 * std::max(1.0, std::fabs(want[j])));
}

// After the constant, PCORR gives the ordinary (centred) correlations of the
// other columns with each other and with y.
TEST(As274, PartialCorrelationsAfterTheConstant) {
  Quadratic q;
  Reduced r(q.X, q.y);
  // A negative j selects y, any other j the column of X.
  auto centred = [&](int j) {
    std::vector<double> v(q.n);
    double mean = 0;
    // The assignment inside the sum stores the value while the mean is being built up.
    for (unsigned i = 0; i < q.n; ++i)
      mean += (v[i] = j < 0 ? q.y[i] : q.X[i][j]) / q.n;
    for (double& x : v)
      x -= mean;
    return v;
  };
  auto corr = [&](int a, int b) {
    std::vector<double> u = centred(a), v = centred(b);
    return std::inner_product(u.begin(), u.end(), v.begin(), 0.0) /
           std::sqrt(std::inner_product(u.begin(), u.end(), u.begin(), 0.0) *
                     std::inner_product(v.begin(), v.end(), v.begin(), 0.0));
  };
  // One variable, the constant at position 1, is held in the model. That leaves m = 5 others and 5
  // * 4 / 2 = 10 pairs.
  int in = 1, m = r.np - 1, dimc = m * (m - 1) / 2, fault = -1;
  std::vector<double> work(m), cormat(dimc), ycorr(m);
  pcorr_(&r.np, &r.nrbar, r.d.data(), r.rbar.data(), r.thetab.data(), &r.sserr, &in, work.data(), cormat.data(),
         &dimc, ycorr.data(), &fault);
  EXPECT_EQ(fault, 0);
  for (int a = 1; a <= m; ++a) {
    EXPECT_NEAR(ycorr[a - 1], corr(a, -1), 1e-12) << a;
    // cormat packs the pairs above the diagonal by rows, without the diagonal. With m = 5 the pair
    // (1, 2) is at 0, (1, 5) at 3, (2, 3) at 4 and (4, 5) at 9, the last element.
    for (int b = a + 1; b <= m; ++b)
      EXPECT_NEAR(cormat[(a - 1) * (2 * m - a) / 2 + b - a - 1], corr(a, b), 1e-12) << a << ", " << b;
  }
}

// A column repeated: SING marks it, takes back what rounding let it explain
// (the residual sum of squares becomes that of the model without it) and
// leaves the other coefficients those of that model.
TEST(As274, DependentColumn) {
  Quadratic q;
  // Columns 1 and 2 are the same data, so the later of the two is the one to be marked. The
  // quadratic's column 2 becomes column 3 here.
  CMatrix<double> X(q.n, 4);
  for (unsigned i = 0; i < q.n; ++i) {
    X[i][0] = 1;
    X[i][1] = q.X[i][1];
    X[i][2] = q.X[i][1];
    X[i][3] = q.X[i][2];
  }
  Reduced r(X, q.y);
  // Starting from -1, an entry the routine does not write differs from both 0 and 1.
  std::vector<int> lindep(4, -1);
  int fault = 0;
  singul_(&r.np, &r.nrbar, r.d.data(), r.rbar.data(), r.thetab.data(), &r.sserr, r.tol.data(), lindep.data(),
          r.work.data(), &fault);
  // A negative indicator is not an error in the arguments: its size is the number of dependent
  // columns found.
  EXPECT_EQ(fault, -1);
  EXPECT_EQ(lindep, (std::vector<int>{0, 0, 1, 0}));
  // The comparison is exact because the element is set to zero, not computed to be small.
  EXPECT_EQ(r.d[2], 0.0);
  EXPECT_TRUE(expfittest::Near(r.sserr, Rss(q, {0, 1, 2}), 1e-10));
  std::vector<double> b = r.Coefficients(4);
  Reduced without(q.X, q.y, {0, 1, 2});
  std::vector<double> want = without.Coefficients(3);
  EXPECT_NEAR(b[0], want[0], 1e-12);
  EXPECT_NEAR(b[1], want[1], 1e-12);
  EXPECT_EQ(b[2], 0.0);
  // The coefficient after the repeated column is matched with want[2], since the direct fit has no
  // such column.
  EXPECT_NEAR(b[3], want[2], 1e-12);
  // COV refuses the zero D of the dependent column.
  int nreq = 4, dimcov = 10;
  double var = 1;
  std::vector<double> rinv(6), covmat(10), sterr(4);
  cov_(&r.np, &r.nrbar, r.d.data(), r.rbar.data(), &nreq, rinv.data(), &var, covmat.data(), &dimcov, sterr.data(),
       &fault);
  // The indicator is minus the position, counted from 1, of the row with the zero: d[2] gives -3.
  EXPECT_EQ(fault, -3);
}

// Each call gets arguments its routine must reject, and the exact indicator is checked.
TEST(As274, FaultIndicators) {
  // The buffers are shared by the cases and sized for the largest, np = 8 with 8 * 7 / 2 = 28
  // elements in rbar.
  std::vector<double> d(8, 1), rbar(28), thetab(8), tol(8), rss(8), work(8), other(64);
  // Variable 7 is in vorder and 9 is not, which the last reordr_ case relies on.
  std::vector<int> vorder{0, 1, 2, 3, 4, 5, 6, 7}, lindep(8), list{7, 9};
  double sserr = 0, w = 1, y = 1, hii = 0, var = 1;
  struct Case {
    const char* what;
    int np, nrbar, a, b; // a, b: the routine's own extra arguments
    // Where a routine tells its faults apart they add up: tolset_ with both np and nrbar wrong
    // gives 1 + 2 = 3. includ_ and clearvb_ give 1 for either.
    int want;
    std::function<void(int*, int*, int*, int*, int*)> call;
  } cases[] = {
      {"includ np", 0, 0, 0, 0, 1,
       [&](int* np, int* nr, int*, int*, int* f) {
         includ_(np, nr, &w, other.data(), &y, d.data(), rbar.data(), thetab.data(), &sserr, f);
       }},
      {"includ nrbar", 4, 5, 0, 0, 1,
       [&](int* np, int* nr, int*, int*, int* f) {
         includ_(np, nr, &w, other.data(), &y, d.data(), rbar.data(), thetab.data(), &sserr, f);
       }},
      {"clear nrbar", 4, 5, 0, 0, 1,
       [&](int* np, int* nr, int*, int*, int* f) { clearvb_(np, nr, d.data(), rbar.data(), thetab.data(), &sserr, f); }},
      {"tolset both", 0, -1, 0, 0, 3,
       [&](int* np, int* nr, int*, int*, int* f) { tolset_(np, nr, d.data(), rbar.data(), tol.data(), work.data(), f); }},
      {"sing nrbar", 4, 5, 0, 0, 2,
       [&](int* np, int* nr, int*, int*, int* f) {
         singul_(np, nr, d.data(), rbar.data(), thetab.data(), &sserr, tol.data(), lindep.data(), work.data(), f);
       }},
      {"ss np", 0, 0, 0, 0, 1,
       [&](int* np, int*, int*, int*, int* f) { ss_(np, d.data(), thetab.data(), &sserr, rss.data(), f); }},
      {"cov dimcov", 4, 6, 4, 9, 4,
       [&](int* np, int* nr, int* a, int* b, int* f) {
         // Four variables need 4 * 5 / 2 = 10 elements, one more than the 9 offered.
         cov_(np, nr, d.data(), rbar.data(), a, other.data(), &var, other.data(), b, work.data(), f);
       }},
      {"cov nreq", 4, 6, 5, 15, 8,
       [&](int* np, int* nr, int* a, int* b, int* f) {
         // Here 15 is enough for 5 variables, so only nreq, larger than np, is at fault.
         cov_(np, nr, d.data(), rbar.data(), a, other.data(), &var, other.data(), b, work.data(), f);
       }},
      {"vmove from", 4, 6, 0, 2, 4,
       [&](int* np, int* nr, int* a, int* b, int* f) {
         vmove_(np, nr, vorder.data(), d.data(), rbar.data(), thetab.data(), rss.data(), a, b, tol.data(), f);
       }},
      {"vmove to", 4, 6, 2, 5, 8,
       [&](int* np, int* nr, int* a, int* b, int* f) {
         vmove_(np, nr, vorder.data(), d.data(), rbar.data(), thetab.data(), rss.data(), a, b, tol.data(), f);
       }},
      {"pcorr in", 4, 6, 4, 6, 4,
       [&](int* np, int* nr, int* a, int* b, int* f) {
         // Holding all 4 variables in leaves none to correlate.
         pcorr_(np, nr, d.data(), rbar.data(), thetab.data(), &sserr, a, work.data(), other.data(), b, other.data(), f);
       }},
      {"pcorr dimc", 4, 6, 1, 2, 8,
       [&](int* np, int* nr, int* a, int* b, int* f) {
         // With one of 4 variables held in, the other three make 3 pairs, but there is room for 2.
         pcorr_(np, nr, d.data(), rbar.data(), thetab.data(), &sserr, a, work.data(), other.data(), b, other.data(), f);
       }},
      {"reordr n", 4, 6, 4, 2, 4,
       [&](int* np, int* nr, int* a, int* b, int* f) {
         // Four variables placed from position 2 on would run past the 4 positions there are.
         reordr_(np, nr, vorder.data(), d.data(), rbar.data(), thetab.data(), rss.data(), tol.data(), list.data(), a,
                 b, f);
       }},
      {"reordr missing", 8, 28, 2, 1, 8,
       [&](int* np, int* nr, int* a, int* b, int* f) {
         // The sizes are all valid here; the fault is the listed variable that vorder does not
         // contain.
         reordr_(np, nr, vorder.data(), d.data(), rbar.data(), thetab.data(), rss.data(), tol.data(), list.data(), a,
                 b, f);
       }},
      {"hdiag nreq", 4, 6, 5, 0, 4,
       [&](int* np, int* nr, int* a, int*, int* f) {
         hdiag_(other.data(), np, nr, d.data(), rbar.data(), tol.data(), a, &hii, work.data(), f);
       }},
  };
  for (const Case& c : cases) {
    // The routines take pointers, so they get copies and the table stays as written. fault starts
    // at 0, which no case expects, so a routine that never sets it fails.
    int np = c.np, nr = c.nrbar, a = c.a, b = c.b, fault = 0;
    c.call(&np, &nr, &a, &b, &fault);
    EXPECT_EQ(fault, c.want) << c.what;
  }
}

} // namespace
