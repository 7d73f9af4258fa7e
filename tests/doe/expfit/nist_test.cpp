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
#include "solver/CQR.h"

namespace {

using VD = std::valarray<double>;

struct Certified {
  double rsd = NAN, r2 = NAN, ssReg = NAN, ssRes = NAN, f = NAN;
  std::vector<std::vector<double>> rows; // y, then the predictors
};

Certified Read(const std::string& name) {
  const std::string path = std::string(EXPFIT_NIST_DIR) + "/" + name;
  std::ifstream in(path);
  if (!in)
    throw std::runtime_error("cannot read " + path);
  Certified c;
  const std::regex rsd(R"(certified residual standard deviation (\S+))"), r2(R"(certified R-squared (\S+))"),
      reg(R"(regression df \d+ SS (\S+) MS \S+ F (\S+))"), res(R"(residual df \d+ SS (\S+))");
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (line.empty())
      continue;
    if (line[0] == '#') {
      if (std::regex_search(line, m, rsd))
        c.rsd = std::stod(m[1]);
      else if (std::regex_search(line, m, r2))
        c.r2 = std::stod(m[1]);
      else if (std::regex_search(line, m, reg)) {
        c.ssReg = std::stod(m[1]);
        c.f = std::stod(m[2]);
      } else if (std::regex_search(line, m, res))
        c.ssRes = std::stod(m[1]);
      continue;
    }
    std::istringstream s(line);
    std::vector<double> row;
    for (double v; s >> v;)
      row.push_back(v);
    if (!row.empty())
      c.rows.push_back(row);
  }
  return c;
}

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
    Certified cert = Read(c.file);
    ASSERT_FALSE(std::isnan(cert.rsd) || std::isnan(cert.r2) || std::isnan(cert.ssReg) || std::isnan(cert.ssRes));
    const unsigned n = unsigned(cert.rows.size());
    const unsigned p = 1 + c.predictors + (c.square ? 1 : 0);
    ASSERT_GT(n, p);
    CMatrix<double> X(n, p);
    VD y(n);
    for (unsigned i = 0; i < n; ++i) {
      ASSERT_EQ(cert.rows[i].size(), 1u + c.predictors);
      y[i] = cert.rows[i][0];
      X[i][0] = 1.0;
    }
    for (int k = 1; k <= c.predictors; ++k) {
      double lo = cert.rows[0][k], hi = lo;
      for (const auto& r : cert.rows) {
        lo = std::min(lo, r[k]);
        hi = std::max(hi, r[k]);
      }
      for (unsigned i = 0; i < n; ++i)
        X[i][k] = 2.0 * (cert.rows[i][k] - lo) / (hi - lo) - 1.0;
    }
    if (c.square)
      for (unsigned i = 0; i < n; ++i)
        X[i][2] = X[i][1] * X[i][1];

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
