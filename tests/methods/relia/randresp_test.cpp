// Random responses: their bounds from the constraints, the spreading of
// analysis responses over the response entries, and the statistics of
// design points from their samples, on samples small enough to count by
// hand.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "journal/MorvErr.h"
#include "methods/relia/relia_fixture.h"
#include "relia/RandRespModules.h"
#include "session/session_fixture.h"

namespace {

using namespace reliatest;
using morvtest::LogCapture;


TEST_F(RandRespTest, BoundsComeFromTheConstraintsOnTheMeanEntry) {
  struct Case {
    const char* what;
    std::vector<Bound> bounds;
    // R1 then R2: lower?, lower bound, its scale, upper?, upper bound, its scale
    struct Expect {
      bool lower;
      double low, lowScale;
      bool upper;
      double up, upScale;
    } r1, r2;
  };
  const Case cases[] = {
      {"none", {}, {false, -1e30, 1, false, 1e30, 1}, {false, -1e30, 1, false, 1e30, 1}},
      {"one each",
       {{1, kLowerSide, 0.0, 2.0}, {4, kUpperSide, 3.0, 0.5}},
       {true, 0.0, 2.0, false, 1e30, 1},
       {false, -1e30, 1, true, 3.0, 0.5}},
      // The first positive side is the upper bound, the other the lower; a
      // third constraint on the response is ignored.
      {"two sides and a third",
       {{1, kUpperSide, 5.0, 1.0}, {1, kLowerSide, -5.0, 3.0}, {1, kUpperSide, 9.0, 9.0}},
       {true, -5.0, 3.0, true, 5.0, 1.0},
       {false, -1e30, 1, false, 1e30, 1}},
      // Bounds attach through the mean entry only: a constraint on the
      // standard deviation's response gives R2 none.
      {"on the standard deviation", {{5, kUpperSide, 1.0, 1.0}},
       {false, -1e30, 1, false, 1e30, 1},
       {false, -1e30, 1, false, 1e30, 1}},
  };
  for (const Case& c : cases) {
    Constrain(c.bounds);
    const Case::Expect* want[] = {&c.r1, &c.r2};
    for (int k = 0; k < 2; ++k) {
      const CRandResp& r = m_table[std::size_t(k)];
      const std::string at = std::string(c.what) + ", R" + std::to_string(k + 1);
      EXPECT_EQ(r.m_nRespType, kIndResp) << at;
      EXPECT_EQ(r.m_nRespIndex, k == 0 ? 1 : 4) << at;
      EXPECT_EQ(r.m_bLower, want[k]->lower) << at;
      EXPECT_EQ(r.m_dLower, want[k]->low) << at;
      EXPECT_EQ(r.m_dLowerScale, want[k]->lowScale) << at;
      EXPECT_EQ(r.m_bUpper, want[k]->upper) << at;
      EXPECT_EQ(r.m_dUpper, want[k]->up) << at;
      EXPECT_EQ(r.m_dUpperScale, want[k]->upScale) << at;
    }
  }
}

TEST(RandRespSpread, OneAnalysisValuePerPlainEntryAndPerRandomResponse) {
  struct Case {
    I randIdx;
    V analysis, out;
  };
  const Case cases[] = {
      {{0, 1, 1, 1, 2, 2, 2, -1, -1}, {10, 20, 30, 40}, {0, 10, 10, 10, 20, 20, 20, 30, 40}},
      {{0, -1, 1, 1, -1, 2, 2}, {1, 2, 3, 4}, {0, 1, 2, 2, 3, 4, 4}},
      // Entry 0 takes no analysis value, whatever it is.
      {{-1, -1, -1}, {7, 8}, {0, 7, 8}},
  };
  for (const Case& c : cases) {
    I randIdx = c.randIdx;
    V analysis = c.analysis, out;
    RespsArrayAnalysisIntoMORVIni(analysis, randIdx, out);
    ASSERT_EQ(out.size(), c.out.size());
    for (std::size_t i = 0; i < out.size(); ++i)
      EXPECT_EQ(out[i], c.out[i]) << "entry " << i;
  }
  // Too few analysis values for the entries: refused, nothing read beyond.
  I randIdx = {0, 1, 1, -1, -1};
  V analysis = {1.0, 2.0}, out;
  LogCapture log;
  EXPECT_THROW(RespsArrayAnalysisIntoMORVIni(analysis, randIdx, out), CInvalidArgument);
}

TEST_F(RandRespTest, ResponseVectorOfAPointEvaluatesItsLinks) {
  V dv = {4.0, 2.5, 1.0, 3.0}; // X0, C, L, X1
  V analysis = {1.5, -2.0, 6.0, 99.0};
  V out;
  RespsArrayAnalysisIntoMORV(m_db, dv, analysis, m_randIdx, out);
  const V want = {0.0, 1.5, 1.5, 1.5, -2.0, -2.0, -2.0, 6.0, 0.5 * 6.0 + 2.5};
  ASSERT_EQ(out.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_DOUBLE_EQ(out[i], want[i]) << "entry " << i;
}

TEST_F(RandRespTest, StatisticsOfEachDesignPointFromItsSamples) {
  struct Case {
    const char* what;
    std::vector<Bound> bounds;
    double ctmin;
    int system; // the code of entry 0
    // per design point: POF of R1, of R2, the system's probability
    double pof[2][3];
  };
  const Case cases[] = {
      {"one-sided, series", {{1, kLowerSide, 0, 1}, {4, kUpperSide, 0, 1}}, 0.0, kRandSeriesPOF,
       {{0.5, 0.5, 0.75}, {0, 0, 0}}},
      {"one-sided, parallel", {{1, kLowerSide, 0, 1}, {4, kUpperSide, 0, 1}}, 0.0,
       kRandParallelPOF, {{0.5, 0.5, 0.25}, {0, 0, 0}}},
      // R2 within [-1.5, 0]: it fails in s1 below and in s2, s3 above; the
      // parallel system fails where both fail (s1, s2), whichever bound.
      {"two-sided, parallel",
       {{1, kLowerSide, 0, 1}, {4, kUpperSide, 0, 1}, {4, kLowerSide, -1.5, 1}}, 0.0,
       kRandParallelPOF, {{0.5, 0.75, 0.5}, {0, 1, 0}}},
      {"two-sided, series",
       {{1, kLowerSide, 0, 1}, {4, kUpperSide, 0, 1}, {4, kLowerSide, -1.5, 1}}, 0.0,
       kRandSeriesPOF, {{0.5, 0.75, 0.75}, {0, 1, 1}}},
      // A scaled excess equal to CTMIN does not fail (R1 in s2, R2 in s2).
      {"on the threshold", {{1, kLowerSide, 0, 1}, {4, kUpperSide, 0, 1}}, 0.5, kRandSeriesPOF,
       {{0.25, 0.25, 0.5}, {0, 0, 0}}},
      // Scales count by their size (a negative one does not turn the side
      // round) and 0 stands for 1, as for every constraint of a task.
      {"scales", {{1, kLowerSide, 0, -2}, {4, kUpperSide, 0, 0}}, 0.3, kRandSeriesPOF,
       {{0.25, 0.5, 0.75}, {0, 0, 0}}},
      // A random response without bounds is no part of the system.
      {"one bounded, parallel", {{1, kLowerSide, 0, 1}}, 0.0, kRandParallelPOF,
       {{0.5, 0, 0.5}, {0, 0, 0}}},
  };
  const double sd0 = std::sqrt(1.421875);
  for (const Case& c : cases) {
    Constrain(c.bounds);
    SetCTMIN(c.ctmin);
    m_codes[0] = c.system;
    Samples s;
    CMatrix<double> Rout;
    RespMatrFromSamplePnts(m_db, 4, m_dvRandIdx, m_randIdx, m_codes, s.X, s.Xa, s.Ra, m_table,
                           Rout);
    ASSERT_EQ(Rout.rows(), 9u) << c.what;
    ASSERT_EQ(Rout.cols(), 2u) << c.what;
    const double want[2][9] = {
        {c.pof[0][2], 0.375, sd0, c.pof[0][0], -0.375, sd0, c.pof[0][1], 5.0, 3.5},
        {c.pof[1][2], 5.0, 0.0, c.pof[1][0], -3.0, 0.0, c.pof[1][1], 1.0, 0.5}};
    for (uint32_t j = 0; j < 2; ++j)
      for (uint32_t i = 0; i < 9; ++i)
        EXPECT_NEAR(Rout.column(j)[i], want[j][i], 1e-14)
            << c.what << ": point " << j << ", entry " << i;
  }
}

// A sample whose analysis failed (its column flagged in the problem copy)
// left its responses at 0: it is no part of the statistics, which are those
// of the samples analysed; a design with no sample analysed gets 0. R1 is
// bounded below and R2 above by 0, in series.
TEST_F(RandRespTest, SamplesWhoseAnalysisFailedAreLeftOut) {
  struct Case {
    const char* what;
    std::vector<uint32_t> failed; // analysis columns
    double point0[9];             // the statistics of point 0
    bool point1Empty;
  };
  // s1 failed: s0, s2, s3 remain. R1 1, -0.5, 2; R2 -1, 0.5, 1; P 2, 6, 8;
  // LR 1, 3, 8. R1 fails in s2, R2 in s2 and s3.
  const double m1 = 2.5 / 3.0, m2 = 0.5 / 3.0;
  const double sd1 = std::sqrt(5.25 / 3.0 - m1 * m1), sd2 = std::sqrt(2.25 / 3.0 - m2 * m2);
  const double sd0 = std::sqrt(1.421875);
  const Case cases[] = {
      {"none failed", {}, {0.75, 0.375, sd0, 0.5, -0.375, sd0, 0.5, 5.0, 3.5}, false},
      {"one sample of point 0", {1}, {2.0 / 3.0, m1, sd1, 1.0 / 3.0, m2, sd2, 2.0 / 3.0, 16.0 / 3.0, 4.0},
       false},
      {"every sample of point 1", {4, 5, 6, 7}, {0.75, 0.375, sd0, 0.5, -0.375, sd0, 0.5, 5.0, 3.5},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Constrain({{1, kLowerSide, 0, 1}, {4, kUpperSide, 0, 1}});
    Samples s;
    m_db->m_valbFailed = std::valarray<bool>(false, 8);
    V zeros(0.0, 4); // what a failed analysis leaves
    for (uint32_t col : c.failed) {
      m_db->m_valbFailed[col] = true;
      s.Ra.ReplaceCol(col, zeros);
    }
    CMatrix<double> Rout;
    RespMatrFromSamplePnts(m_db, 4, m_dvRandIdx, m_randIdx, m_codes, s.X, s.Xa, s.Ra, m_table,
                           Rout);
    ASSERT_EQ(Rout.cols(), 2u);
    for (uint32_t i = 0; i < 9; ++i)
      EXPECT_NEAR(Rout.column(0)[i], c.point0[i], 1e-14) << "entry " << i;
    if (c.point1Empty)
      for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(Rout.column(1)[i], 0.0) << "entry " << i;
    else
      EXPECT_EQ(Rout.column(1)[1], 5.0);
  }
}

TEST_F(RandRespTest, OneSampleGivesNoSpreadAndCertainOutcomes) {
  Constrain({{1, kLowerSide, 0, 1}});
  Samples s;
  struct Case {
    uint32_t sample; // column of point 0's samples used alone
    double r1, pof;
  };
  const Case cases[] = {{0, 1.0, 0.0}, {1, -1.0, 1.0}};
  for (const Case& c : cases) {
    CMatrix<double> X = Columns({{4.0, 3.0, 9.0, 2.0}});
    V xa, ra;
    s.Xa.column(c.sample, xa);
    s.Ra.column(c.sample, ra);
    CMatrix<double> Xa = Columns({xa}), Ra = Columns({ra}), Rout;
    RespMatrFromSamplePnts(m_db, 1, m_dvRandIdx, m_randIdx, m_codes, X, Xa, Ra, m_table, Rout);
    EXPECT_EQ(Rout.column(0)[1], c.r1);
    EXPECT_EQ(Rout.column(0)[2], 0.0);
    EXPECT_EQ(Rout.column(0)[3], c.pof);
    EXPECT_EQ(Rout.column(0)[0], c.pof); // series of one bounded response
  }
}

TEST_F(RandRespTest, MissingSamplesAndUnknownRecordsAreRefused) {
  Constrain({});
  Samples s;
  CMatrix<double> Rout;
  LogCapture log;
  // Two design points of five samples would need ten columns.
  EXPECT_THROW(RespMatrFromSamplePnts(m_db, 5, m_dvRandIdx, m_randIdx, m_codes, s.X, s.Xa, s.Ra,
                                      m_table, Rout),
               CInvalidArgument);
  EXPECT_THROW(RespMatrFromSamplePnts(m_db, 0, m_dvRandIdx, m_randIdx, m_codes, s.X, s.Xa, s.Ra,
                                      m_table, Rout),
               CInvalidArgument);
  m_table.resize(1); // R2's record is missing
  EXPECT_THROW(RespMatrFromSamplePnts(m_db, 4, m_dvRandIdx, m_randIdx, m_codes, s.X, s.Xa, s.Ra,
                                      m_table, Rout),
               CInvalidArgument);
}

} // namespace
