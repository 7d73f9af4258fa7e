// Residual diagnostics, analysis of variance and coefficient tests on the
// noisy quadratic against the stored NumPy/SciPy values, and the edge cases
// where a figure is undefined.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expfit/Anova.h"
#include "expfit/GeomChar.h"
#include "expfit/ResidStats.h"
#include "expfit_fixture.h"
#include "solver/CQR.h"

namespace {

using expfittest::ExpectAllNear;
using expfittest::Near;
using expfittest::Quadratic;
using expfittest::Reference;
using expfittest::VD;

constexpr double kEps = 2.220446049250313e-16;
constexpr double kBig = 1.0e30;

// A model fitted the way the experiment module fits it: CQR for the
// coefficients, GeomChar for the inverse and hat diagonals.
struct Fit {
  unsigned n, p;
  CMatrix<double> X;
  VD y, b, dInv, h;
  Fit(const CMatrix<double>& x, const VD& yv) : n(x.rows()), p(x.cols()), X(x), y(yv) {
    CMatrix<double> Y(n, 1, y, true), C(p, 1);
    CQR qr(X, VD(1.0, n), Y, C);
    C.column(0, b);
    double d, a, g;
    GeomChar(int(n), int(p), X, true, kEps, kBig, dInv, h, &d, &a, &g, false);
  }
};

struct Residuals {
  double mse = -1;
  VD yhat, e, stdRes, stu, rstu, press, cook;
};

// Both forms of the routine: model matrix as CMatrix and row by row.
using Runner = std::function<Residuals(Fit&)>;
const std::pair<const char*, Runner> kRunners[] = {
    {"ResidCalc",
     [](Fit& f) {
       Residuals r;
       ResidCalc(int(f.n), int(f.p), f.X, f.b, f.y, f.h, kEps, &r.mse, r.yhat, r.e, r.stdRes, r.stu, r.rstu, r.press,
                 r.cook);
       return r;
     }},
    {"ResidClc",
     [](Fit& f) {
       Residuals r;
       VD flat(f.n * f.p);
       for (unsigned i = 0; i < f.n; ++i)
         for (unsigned j = 0; j < f.p; ++j)
           flat[i * f.p + j] = f.X[i][j];
       ResidClc(int(f.n), int(f.p), flat, f.b, f.y, f.h, kEps, &r.mse, r.yhat, r.e, r.stdRes, r.stu, r.rstu,
                r.press, r.cook);
       return r;
     }},
};

TEST(ResidCalc, NoisyQuadraticAgainstReference) {
  Quadratic q;
  Fit fit(q.X, q.y);
  const Reference& ref = Reference::Get();
  ExpectAllNear(fit.b, ref.values("quad_b"), 1e-12, "coefficients");
  for (const auto& [name, run] : kRunners) {
    Residuals r = run(fit);
    EXPECT_TRUE(Near(r.mse, ref.value("quad_mse"), 1e-12)) << name;
    const struct {
      const VD& got;
      const char* key;
    } arrays[] = {{r.yhat, "quad_yhat"},   {r.e, "quad_e"},       {r.press, "quad_press"}, {r.stdRes, "quad_stdres"},
                  {r.stu, "quad_stu"},     {r.rstu, "quad_rstu"}, {r.cook, "quad_cook"}};
    for (const auto& a : arrays) {
      ASSERT_EQ(a.got.size(), q.n) << name << " " << a.key;
      // Residuals are differences of numbers near 3: held to 1e-12 of that.
      ExpectAllNear(a.got, ref.values(a.key), 1e-11, std::string(name) + " " + a.key, 3.0);
    }
  }
}

// Undefined diagnostics stay 0.0: an exact fit (saturated or perfect) has
// none but the fitted values; a point given h = 1 keeps its residual and
// standardized residual but gets no PRESS, studentized, R-studentized
// residual or Cook's D, while the other points get all of them.
TEST(ResidCalc, EdgeCases) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> X;
    std::vector<double> y;
    bool exact;
    int hOne; // point whose h is set to 1, or -1
  } cases[] = {
      {"n = p", {{1, -1}, {1, 1}}, {0.5, 3.5}, true, -1},
      {"perfect fit", {{1, -1}, {1, 0}, {1, 1}, {1, 2}}, {-1, 1, 3, 5}, true, -1},
      {"h = 1", {{1, -1}, {1, 0}, {1, 1}, {1, 2}, {1, 3}}, {-1.2, 1.1, 2.9, 5.3, 6.8}, false, 2},
  };
  for (const Case& c : cases) {
    CMatrix<double> X(unsigned(c.X.size()), unsigned(c.X[0].size()));
    for (unsigned i = 0; i < X.rows(); ++i)
      for (unsigned j = 0; j < X.cols(); ++j)
        X[i][j] = c.X[i][j];
    Fit fit(X, VD(c.y.data(), c.y.size()));
    if (c.hOne >= 0)
      fit.h[c.hOne] = 1.0;
    for (const auto& [name, run] : kRunners) {
      Residuals r = run(fit);
      SCOPED_TRACE(std::string(c.what) + " " + name);
      EXPECT_EQ(r.mse == 0.0, c.exact) << r.mse;
      for (unsigned i = 0; i < fit.n; ++i) {
        EXPECT_NEAR(r.yhat[i] + r.e[i], c.y[i], 1e-14);
        const bool none = c.exact || int(i) == c.hOne;
        EXPECT_EQ(r.stdRes[i] == 0.0, c.exact) << i;
        for (const VD* a : {&r.press, &r.stu, &r.rstu, &r.cook})
          EXPECT_EQ((*a)[i] == 0.0, none) << i << ": " << (*a)[i];
      }
    }
  }
}

// Outputs shorter than n are enlarged; longer ones keep their size and are
// cleared; an input shorter than n is refused before anything is read.
TEST(ResidCalc, OutputSizesAndShortInputs) {
  Quadratic q;
  Fit fit(q.X, q.y);
  Residuals r;
  r.cook.resize(40, 9.0);
  r.e.resize(3, 9.0);
  ResidCalc(int(q.n), int(q.p), fit.X, fit.b, fit.y, fit.h, kEps, &r.mse, r.yhat, r.e, r.stdRes, r.stu, r.rstu,
            r.press, r.cook);
  EXPECT_EQ(r.cook.size(), 40u);
  EXPECT_EQ(r.e.size(), q.n);
  for (unsigned i = q.n; i < 40; ++i)
    EXPECT_EQ(r.cook[i], 0.0);
  VD shortB(1.0, 2);
  EXPECT_THROW(ResidCalc(int(q.n), int(q.p), fit.X, shortB, fit.y, fit.h, kEps, &r.mse, r.yhat, r.e, r.stdRes, r.stu,
                         r.rstu, r.press, r.cook),
               std::out_of_range);
  EXPECT_THROW(ResidCalc(int(q.n) + 1, int(q.p), fit.X, fit.b, fit.y, fit.h, kEps, &r.mse, r.yhat, r.e, r.stdRes,
                         r.stu, r.rstu, r.press, r.cook),
               std::out_of_range);
}

struct Anova {
  double f[14];
};
// The order of reference.txt's quad_anova line.
const char* const kAnovaNames[14] = {"ssModel", "ssError", "ssTotal", "msModel", "f0",   "pF",    "sumRes",
                                     "press",   "rmse",    "mean",    "cv",      "r2",   "r2Adj", "r2Press"};

Anova RunAnova(int n, int p, VD y, VD e, VD press) {
  Anova a;
  double* f = a.f;
  ANOVAModel(n, p, y, e, press, kEps, kBig, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7], &f[8], &f[9],
             &f[10], &f[11], &f[12], &f[13]);
  return a;
}

TEST(ANOVAModel, NoisyQuadraticAgainstReference) {
  Quadratic q;
  Fit fit(q.X, q.y);
  Residuals r = kRunners[0].second(fit);
  Anova a = RunAnova(int(q.n), int(q.p), q.y, r.e, r.press);
  const VD want = Reference::Get().values("quad_anova");
  ASSERT_EQ(want.size(), 14u);
  for (int k = 0; k < 14; ++k) {
    // pF is a tail probability near 1e-8 and the sum of residuals zero up
    // to rounding: absolute there.
    if (k == 5 || k == 6)
      EXPECT_NEAR(a.f[k], want[k], 1e-12) << kAnovaNames[k];
    else
      EXPECT_TRUE(Near(a.f[k], want[k], 1e-11)) << kAnovaNames[k];
  }
}

// Figures that are undefined keep their start values.
TEST(ANOVAModel, EdgeCases) {
  constexpr double kKeep = 12345; // do not check
  struct Case {
    const char* what;
    int n, p;
    std::vector<double> y, e, press;
    double want[14];
  } cases[] = {
      // Saturated: F0 stays big, pF 0, rmse 0, adjusted R^2 1.
      {"n = p", 3, 3, {1, 2, 4}, {0, 0, 0}, {0, 0, 0},
       {kKeep, 0, kKeep, kKeep, kBig, 0, 0, 0, 0, kKeep, 0, 1, 1, 1}},
      // Perfect fit with more points than terms: R^2 stays 1, F0 big.
      {"perfect fit", 4, 2, {-1, 1, 3, 5}, {0, 0, 0, 0}, {0, 0, 0, 0},
       {20, 0, 20, 20, kBig, 0, 0, 0, 0, 2, 0, 1, 1, 1}},
      // All responses equal, residuals not zero: R^2 and PRESS R^2 are -big.
      {"equal responses", 4, 2, {2, 2, 2, 2}, {0.5, -0.5, 0.5, -0.5}, {1, -1, 1, -1},
       {-1, 1, 0, -1, kKeep, kKeep, 0, 4, std::sqrt(0.5), 2, std::sqrt(0.5) / 2, -kBig, kKeep, -kBig}},
      // A constant-only model: no model mean square, F0 0, pF 1.
      {"constant only", 4, 1, {1, 2, 3, 4}, {-1.5, -0.5, 0.5, 1.5}, {-2, -2.0 / 3, 2.0 / 3, 2},
       {0, 5, 5, 0, 0, 1, 0, kKeep, std::sqrt(5.0 / 3), 2.5, std::sqrt(5.0 / 3) / 2.5, 0, 0, kKeep}},
      // A mean of zero: the coefficient of variation is big, signed by the mean.
      {"zero mean", 4, 2, {-1, 1, -2, 2}, {0.5, -0.5, 0.5, -0.5}, {1, -1, 1, -1},
       {kKeep, kKeep, 10, kKeep, kKeep, kKeep, 0, 4, kKeep, 0, kBig, kKeep, kKeep, kKeep}},
  };
  for (const Case& c : cases) {
    Anova a = RunAnova(c.n, c.p, VD(c.y.data(), c.y.size()), VD(c.e.data(), c.e.size()),
                       VD(c.press.data(), c.press.size()));
    for (int k = 0; k < 14; ++k) {
      if (c.want[k] == kKeep)
        continue;
      EXPECT_NEAR(a.f[k], c.want[k], 1e-12 * std::max(1.0, std::fabs(c.want[k])))
          << c.what << ": " << kAnovaNames[k];
    }
  }
}

TEST(ANOVACoeffs, NoisyQuadraticAgainstReference) {
  Quadratic q;
  Fit fit(q.X, q.y);
  Residuals r = kRunners[0].second(fit);
  VD se, t, pv;
  std::valarray<int> failed(-1, 2);
  EXPECT_EQ(ANOVACoeffs(int(q.n), int(q.p), fit.b, fit.dInv, r.mse, kEps, kBig, se, t, pv, failed), 0);
  EXPECT_EQ(failed[0], -1);
  const Reference& ref = Reference::Get();
  ExpectAllNear(se, ref.values("quad_se"), 1e-12, "se");
  ExpectAllNear(t, ref.values("quad_t"), 1e-11, "t");
  // Probabilities to 1e-12 absolute: the series form loses relative digits
  // in a tail far below that.
  const VD want = ref.values("quad_pv");
  for (unsigned j = 0; j < q.p; ++j)
    EXPECT_NEAR(pv[j], want[j], 1e-12) << "p-value " << j;
}

// A zero standard error keeps t = big and p-value 0.0; without degrees of
// freedom t is computed but the p-values stay 0.0; nothing is listed.
TEST(ANOVACoeffs, EdgeCases) {
  struct Case {
    const char* what;
    int n;
    double mse;
    std::vector<double> dInv;
    std::vector<double> se, t;
    std::vector<bool> pvZero;
    std::vector<double> b = {2.0, 3.0};
  } cases[] = {
      {"zero variance factor", 10, 4.0, {0.25, 0.0}, {1.0, 0.0}, {2.0, kBig}, {false, true}},
      {"perfect fit", 10, 0.0, {0.25, 0.5}, {0.0, 0.0}, {kBig, kBig}, {true, true}},
      {"n = p", 2, 4.0, {0.25, 0.0625}, {1.0, 0.5}, {2.0, 6.0}, {true, true}},
      // Small coefficients of a response in small units: variances of 1e-26
      // are far below eps and still give standard errors and tests.
      {"variances below eps", 10, 1e-22, {1e-4, 4e-4}, {1e-13, 2e-13}, {2.0, -3.0}, {false, false},
       {2e-13, -6e-13}},
      // A standard error below eps times the coefficient is round-off.
      {"standard error of round-off", 10, 1e-40, {1.0, 1.0}, {1e-20, 1e-20}, {kBig, kBig}, {true, true}},
  };
  for (const Case& c : cases) {
    VD b(c.b.data(), 2), dInv(c.dInv.data(), 2), se(7.0, 5), t, pv;
    std::valarray<int> failed(-1, 1);
    EXPECT_EQ(ANOVACoeffs(c.n, 2, b, dInv, c.mse, kEps, kBig, se, t, pv, failed), 0) << c.what;
    EXPECT_EQ(failed[0], -1);
    ASSERT_EQ(se.size(), 2u);
    ASSERT_EQ(pv.size(), 2u);
    for (int j = 0; j < 2; ++j) {
      EXPECT_DOUBLE_EQ(se[j], c.se[j]) << c.what << " " << j;
      EXPECT_DOUBLE_EQ(t[j], c.t[j]) << c.what << " " << j;
      EXPECT_EQ(pv[j] == 0.0, c.pvZero[j]) << c.what << " " << j;
    }
  }
}

} // namespace
