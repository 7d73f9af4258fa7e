// The mean value method on the problem copy of a stored task (the layout
// of relia_fixture.h): the first-order statistics of a linear response, and
// the gradient optimization's variant through its warm-up (two calls of
// zero columns, the second asking for the restart), the replay of the
// warm-up's analyses after the restart and the statistics that follow.
#include <cmath>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "CMatrix.h"
#include "MorvCodes.h"
#include "methods/relia/relia_fixture.h"
#include "relia/ApproxFit.h"
#include "relia/CRandVar.h"
#include "relia/MeanValue.h"
#include "runstore/CDB.h"

namespace {

using namespace reliatest;

// X0 ~ N(x0, 0.5), X1 ~ N(x1, 2) (their mean entries X0 and X1); the
// analysis answers R1 = 2 x0 - x1, R2 = 3 (no variable moves it), P = x0,
// and a placeholder for LR. R1 >= 0 and R2 <= 10 are the bounds.
class MeanValue : public RandRespTest {
protected:
  void SetUp() override {
    RandRespTest::SetUp();
    Constrain({{1, kLowerSide, 0.0, 1.0}, {4, kUpperSide, 10.0, 1.0}});
    m_dvCodes = I{kRandMean, 0, 0, kRandMean};
    m_vars.resize(2);
    m_vars[0] = CRandVar(CRandVar::kNormal, 0.0, 0.5);
    m_vars[1] = CRandVar(CRandVar::kNormal, 0.0, 2.0);
    ResetRandApproxHistories();
    CDB::m_bIsRestartForDGOMeanValue = false;
  }
  void TearDown() override {
    CDB::m_bIsRestartForDGOMeanValue = false;
    CDB::m_nGradsCalc = -2;
    ResetRandApproxHistories();
    RandRespTest::TearDown();
  }
  // Designs (X0, C, L, X1) and their analysis responses.
  static CMatrix<double> Designs(const std::vector<std::pair<double, double>>& x) {
    std::vector<V> cols;
    for (auto [a, b] : x)
      cols.push_back({a, 0.0, 1.0, b});
    return Columns(cols);
  }
  static CMatrix<double> Analysed(const std::vector<std::pair<double, double>>& x) {
    std::vector<V> cols;
    for (auto [a, b] : x)
      cols.push_back({2 * a - b, 3.0, a, 99.0});
    return Columns(cols);
  }
  CMatrix<double> Call(bool dgo, int gradsCalc, CMatrix<double> X, CMatrix<double>& Ra) {
    CDB::m_nGradsCalc = gradsCalc;
    CMatrix<double> Rout;
    if (dgo)
      MeanValueApproxRespsDGO(m_db, X, Ra, m_dvRandIdx, m_dvCodes, m_randIdx, m_codes, m_vars,
                              m_table, Rout);
    else
      MeanValueApproxResps(m_db, X, Ra, m_dvRandIdx, m_dvCodes, m_randIdx, m_codes, m_vars,
                           m_table, Rout);
    return Rout;
  }
  // The statistics expected at design (x0, x1): entries as relia_fixture.h
  // lays them out.
  static std::vector<double> Expected(double x0, double x1) {
    const double mean = 2 * x0 - x1, sd = std::sqrt(4 * 0.25 + 4.0);
    const double pof = 0.5 * std::erfc(mean / sd / std::sqrt(2.0));
    return {pof, mean, sd, pof, 3.0, 1e-12, 0.0, x0, 0.5 * x0 + 0.0};
  }
  static void ExpectColumn(CMatrix<double>& R, uint32_t j, const std::vector<double>& want) {
    ASSERT_EQ(R.rows(), want.size());
    for (uint32_t i = 0; i < want.size(); ++i)
      EXPECT_NEAR(R[i][j], want[i], 1e-9 * (1 + std::fabs(want[i]))) << "entry " << i;
  }
  I m_dvCodes;
  std::valarray<CRandVar> m_vars;
};

// A batch of four designs fits the linear model (three terms) and every
// design gets its first-order statistics; a zero gradient gives 1e-12.
TEST_F(MeanValue, FirstOrderStatisticsOfALinearResponse) {
  const std::vector<std::pair<double, double>> x = {{1, 1}, {2, 1}, {1, 3}, {3, 2}};
  CMatrix<double> Ra = Analysed(x);
  CMatrix<double> R = Call(false, -2, Designs(x), Ra);
  ASSERT_EQ(R.cols(), 4u);
  for (uint32_t j = 0; j < 4; ++j) {
    SCOPED_TRACE(j);
    ExpectColumn(R, j, Expected(x[j].first, x[j].second));
    EXPECT_EQ(R[5][j], 1e-12);
  }
}

TEST_F(MeanValue, GradientVariantWarmsUpRestartsAndReplays) {
  const std::vector<std::pair<double, double>> design = {{2, 1}};
  const std::vector<std::pair<double, double>> fd = {{2.01, 1}, {2, 1.01}};
  // The warm-up: zero columns; the second call asks for the restart.
  CMatrix<double> Ra = Analysed(design);
  CMatrix<double> R = Call(true, -2, Designs(design), Ra);
  ExpectColumn(R, 0, std::vector<double>(9, 0.0));
  EXPECT_FALSE(CDB::m_bIsRestartForDGOMeanValue);
  Ra = Analysed(fd);
  R = Call(true, 0, Designs(fd), Ra);
  ASSERT_EQ(R.cols(), 2u);
  ExpectColumn(R, 1, std::vector<double>(9, 0.0));
  EXPECT_TRUE(CDB::m_bIsRestartForDGOMeanValue);
  // After the restart the warm-up's analyses stand in for the new ones
  // (here worthless values), and the design gets the surface's statistics.
  CMatrix<double> junk(4, 1, -7.0);
  R = Call(true, -2, Designs(design), junk);
  ExpectColumn(R, 0, Expected(2, 1));
  EXPECT_TRUE(CDB::m_bIsRestartForDGOMeanValue);
  CMatrix<double> junk2(4, 2, -7.0);
  R = Call(true, 0, Designs(fd), junk2);
  ExpectColumn(R, 0, Expected(2.01, 1));
  ExpectColumn(R, 1, Expected(2, 1.01));
  EXPECT_FALSE(CDB::m_bIsRestartForDGOMeanValue); // cleared by the first fit after it
  // A plain evaluation after that uses the last fit.
  Ra = Analysed({{3, 3}});
  R = Call(true, -2, Designs({{3, 3}}), Ra);
  ExpectColumn(R, 0, Expected(3, 3));
}

// Without a fit from finite-difference points a plain evaluation after the
// warm-up has no surface: the error, not statistics never computed.
TEST_F(MeanValue, GradientVariantWithoutAFitIsAnError) {
  CMatrix<double> Ra = Analysed({{2, 1}});
  for (int call = 0; call < 2; ++call) {
    CMatrix<double> R = Call(true, -2, Designs({{2, 1}}), Ra);
    EXPECT_EQ(R[1][0], 0.0); // the warm-up's
  }
  CDB::m_bIsRestartForDGOMeanValue = false;
  EXPECT_THROW(Call(true, -2, Designs({{2, 1}}), Ra), CRandApprox);
}

} // namespace
