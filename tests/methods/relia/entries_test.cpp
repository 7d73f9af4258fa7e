// The two entry points around the analyses of a batch of designs: the
// analysis points AdjustDVsMatrices makes of three designs, and the
// statistics AdjustRespsMatrices folds back from their analysis responses,
// on the problem copy of the statistics tests.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "journal/MorvErr.h"
#include "methods/relia/relia_fixture.h"
#include "relia/CRandVar.h"
#include "relia/RandVarModules.h"
#include "relia/ReliaEntries.h"
#include "session/session_fixture.h"

namespace {

using namespace reliatest;

// Random variables: X0 ~ N(X0, C) by its mean and standard deviation
// entries, X1 ~ N(X1, 1e-12) by its 1st parameter; L is a plain input. Three
// analysis inputs: X0, L, X1. R1 is bounded below by 0.
class EntriesTest : public RandRespTest {
protected:
  void SetUp() override {
    RandRespTest::SetUp();
    CDB& db = *m_db;
    db.m_valnDVarRBOIndices = I{0, 0, -1, 1};
    db.m_valnDVarRBOParams = I{kRandMean, kRandStdDev, 0, 0};
    db.m_valnDVarRBODists = I{CRandVar::kNormal, CRandVar::kNormal};
    db.m_valnRespRBOIndices = m_randIdx;
    db.m_valnRespRBOParams = m_codes;
    db.m_Task.NumRandomDV = 2;
    Constrain({{1, kLowerSide, 0, 1}});
  }
  void Settings(int method, int samples, unsigned randomResps) {
    m_db->m_Task.m_DGOControl.RBO.RBOMethod = method;
    m_db->m_Task.m_DGOControl.RBO.RBONumPoints = samples;
    m_db->m_Task.NumRandomResp = randomResps;
  }
};

// Design j: X0 = 100 j, C = 1, L = 9 + j, X1 = 5.
CMatrix<double> ThreeDesigns() {
  return Columns({{0.0, 1.0, 9.0, 5.0}, {100.0, 1.0, 10.0, 5.0}, {200.0, 1.0, 11.0, 5.0}});
}

TEST_F(EntriesTest, AnalysisPointsAndStatisticsOfThreeDesigns) {
  struct Case {
    const char* what;
    int method, taskSamples;
    int samplesArg;       // AdjustRespsMatrices' nSamples
    unsigned randomResps; // the stored count (random responses + 1)
    uint32_t xaCols;
    int averaged;         // samples per design in the statistics; 0: none folded
  };
  const Case cases[] = {
      {"Monte Carlo, 50 samples", kRBOMonteCarlo, 50, -1, 3, 150, 50},
      {"Latin hypercube, 50 samples", kRBOLatinHypercube, 50, -1, 3, 150, 50},
      {"20 samples asked for over the task's 100", kRBOMonteCarlo, 100, 20, 3, 300, 20},
      {"mean value: the designs at their means", 2, 50, -1, 3, 3, 0},
      {"no random response: passed through", kRBOMonteCarlo, 50, -1, 1, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings(c.method, c.taskSamples, c.randomResps);
    CMatrix<double> X = ThreeDesigns(), R(9, 3, 7.0), Xa, Ra;
    m_db->m_valbFailed = std::valarray<bool>(true, 2); // left from an earlier batch
    AdjustDVsMatrices(m_db, X, R, Xa, Ra, false);
    ASSERT_EQ(Xa.cols(), c.xaCols);
    ASSERT_EQ(m_db->m_valbFailed.size(), std::size_t(c.xaCols));
    for (bool f : m_db->m_valbFailed)
      EXPECT_FALSE(f);

    if (c.randomResps < 2) {
      for (uint32_t j = 0; j < 3; ++j) {
        for (uint32_t i = 0; i < 4; ++i)
          EXPECT_EQ(Xa.column(j)[i], X.column(j)[i]);
        for (uint32_t i = 0; i < 9; ++i)
          EXPECT_EQ(Ra.column(j)[i], 7.0);
      }
      CMatrix<double> Rout;
      AdjustRespsMatrices(m_db, Xa, X, Ra, Rout, -1);
      ASSERT_EQ(Rout.cols(), 3u);
      EXPECT_EQ(Rout.column(2)[8], 7.0);
      continue;
    }
    ASSERT_EQ(Xa.rows(), 3u);
    ASSERT_EQ(Ra.rows(), 4u); // R1, R2, P and LR's place
    ASSERT_EQ(Ra.cols(), c.xaCols);
    const uint32_t perDesign = c.xaCols / 3;
    for (uint32_t col = 0; col < c.xaCols; ++col) {
      const uint32_t j = col / perDesign; // design j's samples together, design 0's first
      EXPECT_NEAR(Xa.column(col)[0], 100.0 * j, perDesign == 1 ? 0.0 : 8.0) << col;
      EXPECT_EQ(Xa.column(col)[1], 9.0 + j) << col;
      EXPECT_NEAR(Xa.column(col)[2], 5.0, 1e-9) << col;
      for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Ra.column(col)[i], 0.0);
    }
    if (c.averaged == 0)
      continue;
    // Analysis responses: R1 the column's number less 5 (below its bound in
    // design 0's first five samples), R2 alternating 0 and 1, P 1 throughout.
    for (uint32_t col = 0; col < c.xaCols; ++col) {
      Ra.column(col)[0] = double(col) - 5.0;
      Ra.column(col)[1] = col % 2;
      Ra.column(col)[2] = 1.0;
    }
    CMatrix<double> Rout;
    AdjustRespsMatrices(m_db, Xa, X, Ra, Rout, c.samplesArg);
    ASSERT_EQ(Rout.rows(), 9u);
    ASSERT_EQ(Rout.cols(), 3u);
    const double n = c.averaged;
    for (uint32_t j = 0; j < 3; ++j) {
      // R1 over n consecutive integers from n j - 5.
      EXPECT_DOUBLE_EQ(Rout.column(j)[1], n * j + (n - 1.0) / 2.0 - 5.0) << j;
      EXPECT_NEAR(Rout.column(j)[2], std::sqrt((n * n - 1.0) / 12.0), 1e-9) << j;
      EXPECT_DOUBLE_EQ(Rout.column(j)[3], j == 0 ? 5.0 / n : 0.0) << j;
      EXPECT_DOUBLE_EQ(Rout.column(j)[0], j == 0 ? 5.0 / n : 0.0) << j; // series of R1 alone
      EXPECT_DOUBLE_EQ(Rout.column(j)[4], 0.5) << j;
      EXPECT_DOUBLE_EQ(Rout.column(j)[5], 0.5) << j;
      EXPECT_DOUBLE_EQ(Rout.column(j)[7], 1.0) << j;
    }
  }
}

// With keepRa the analysis-response matrix is the caller's and stays.
TEST_F(EntriesTest, KeptAnalysisResponsesStay) {
  Settings(kRBOMonteCarlo, 4, 3);
  CMatrix<double> X = ThreeDesigns(), R, Xa, Ra(2, 2, 5.0);
  AdjustDVsMatrices(m_db, X, R, Xa, Ra, true);
  EXPECT_EQ(Xa.cols(), 12u);
  ASSERT_EQ(Ra.cols(), 2u);
  EXPECT_EQ(Ra.column(1)[1], 5.0);
}

} // namespace
