// NIST StRD linear regression (Norris, Pontius, Longley) through the fitting
// pipeline of the experiment module: predictors scaled to [-1, 1], CQR,
// GeomChar, ResidCalc, ANOVAModel. The data and the certified values are read
// in place from the shared data folder.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expfit/Anova.h"
#include "expfit/GeomChar.h"
#include "expfit/ResidStats.h"
#include "doe/expfit/nist_fixture.h"
#include "solver/CQR.h"

namespace {

using expfittest::Certified;
using expfittest::VD;

// |got - want| within 1e-8 of |want|; a certified 0 within 1e-8 of the
// largest response.
::testing::AssertionResult Agrees(double got, double want, double yMax) {
  const double scale = want == 0.0 ? yMax : std::fabs(want);
  if (std::fabs(got - want) <= 1e-8 * scale)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << " vs certified " << want << " (relative error "
                                       << std::fabs(got - want) / scale << ")";
}

TEST(NistStrd, CertifiedAnalysisOfVariance) {
  struct Case {
    const char* file;
    int predictors; // columns after y
    bool square;    // the model adds the square of its one predictor
  } cases[] = {{"norris.txt", 1, false}, {"pontius.txt", 1, true}, {"longley.txt", 6, false}};
  constexpr double kEps = 2.220446049250313e-16, kBig = 1.0e30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Certified cert = Certified::Read(c.file);
    ASSERT_FALSE(std::isnan(cert.rsd) || std::isnan(cert.r2) || std::isnan(cert.ssReg) || std::isnan(cert.ssRes));
    const unsigned p = 1 + c.predictors + (c.square ? 1 : 0);
    ASSERT_EQ(cert.rows[0].size(), 1u + c.predictors);
    VD y;
    CMatrix<double> X = cert.ScaledModel(c.square, y);
    const unsigned n = X.rows();
    ASSERT_GT(n, p);
    CMatrix<double> Y(n, 1, y, true), C(p, 1);
    CQR qr(X, VD(1.0, n), Y, C);
    ASSERT_TRUE(qr.IsFullRank());
    VD b, dInv, h;
    C.column(0, b);
    double dEff, aEff, gEff;
    GeomChar(int(n), int(p), X, true, kEps, kBig, dInv, h, &dEff, &aEff, &gEff, false);
    double mse;
    VD yhat, e, stdRes, stu, rstu, press, cook;
    ResidCalc(int(n), int(p), X, b, y, h, kEps, &mse, yhat, e, stdRes, stu, rstu, press, cook);
    double ssModel, ssError, ssTotal, msModel, f0, pF, sumRes, pressSum, rmse, mean, cv, r2, r2Adj, r2Press;
    ANOVAModel(int(n), int(p), y, e, press, kEps, kBig, &ssModel, &ssError, &ssTotal, &msModel, &f0, &pF, &sumRes,
               &pressSum, &rmse, &mean, &cv, &r2, &r2Adj, &r2Press);

    const double yMax = std::abs(y).max();
    EXPECT_TRUE(Agrees(rmse, cert.rsd, yMax)) << "residual standard deviation";
    EXPECT_TRUE(Agrees(r2, cert.r2, yMax)) << "R-squared";
    EXPECT_TRUE(Agrees(ssModel, cert.ssReg, yMax)) << "regression sum of squares";
    EXPECT_TRUE(Agrees(ssError, cert.ssRes, yMax)) << "residual sum of squares";
    if (std::isfinite(cert.f)) {
      EXPECT_TRUE(Agrees(f0, cert.f, yMax)) << "F";
    }
  }
}

} // namespace
