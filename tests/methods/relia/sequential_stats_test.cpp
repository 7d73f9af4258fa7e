// The statistics of samples counted one at a time against the same samples
// taken at once, the pass/fail test of a response vector, and what a sample
// failing a pass/fail response does to the statistics.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "journal/MorvErr.h"
#include "methods/relia/relia_fixture.h"
#include "relia/RandVarModules.h"
#include "relia/SequentialStats.h"
#include "session/session_fixture.h"
#include "tables/CDResp.h"

namespace {

using namespace reliatest;
using morvtest::LogCapture;

class SequentialTest : public RandRespTest {
protected:
  void SetUp() override {
    RandRespTest::SetUp();
    // Two random design variables and two random responses (stored with the
    // system entry): the random case, Monte Carlo by the task's settings.
    m_db->m_Task.NumRandomDV = 2;
    m_db->m_Task.NumRandomResp = 3;
    Sync();
  }
  // The problem copy's random-response lists are the test's.
  void Sync() {
    m_db->m_valnRespRBOIndices = m_randIdx;
    m_db->m_valnRespRBOParams = m_codes;
  }
  // The stored response table of the task flags P (independent 7) pass/fail.
  void FlagPassFail() {
    CDResp resp(m_pod);
    resp.TaskID = 3;
    ASSERT_TRUE(resp.GetObject());
    resp.SetIsPassFail({0, 0, 0, 0, 0, 0, 0, 1});
    resp.PutObject();
  }
  // Counts the samples of design point j of s one by one; the summary.
  V Sequential(Samples& s, uint32_t j, int n, bool* still) {
    V x, xa, ra;
    CMatrix<double> Rout;
    *still = true;
    for (int k = 0; k < n; ++k) {
      const uint32_t c = j * uint32_t(n) + uint32_t(k);
      s.X.column(j, x);
      s.Xa.column(c, xa);
      s.Ra.column(c, ra);
      PartialMORVDVsArrayFromAnalysisInps(xa, m_dvRandIdx, x);
      CMatrix<double> one = Columns({ra});
      *still = UpdateSamplePointRandResps(m_db, k == 0, k, x, one, m_randIdx, m_codes, Rout,
                                          false) && *still;
    }
    CMatrix<double> none;
    UpdateSamplePointRandResps(m_db, false, n, x, none, m_randIdx, m_codes, Rout, true);
    V out;
    Rout.column(0, out);
    return out;
  }
};

// Every case of the statistics taken at once, counted one at a time.
TEST_F(SequentialTest, RunningStatisticsEqualTheSamplesTakenAtOnce) {
  struct Case {
    const char* what;
    std::vector<Bound> bounds;
    double ctmin;
    int system;
  };
  const Case cases[] = {
      {"one-sided, series", {{1, kLowerSide, 0, 1}, {4, kUpperSide, 0, 1}}, 0.0, kRandSeriesPOF},
      {"one-sided, parallel", {{1, kLowerSide, 0, 1}, {4, kUpperSide, 0, 1}}, 0.0,
       kRandParallelPOF},
      {"two-sided, parallel",
       {{1, kLowerSide, 0, 1}, {4, kUpperSide, 0, 1}, {4, kLowerSide, -1.5, 1}}, 0.0,
       kRandParallelPOF},
      {"two-sided, series",
       {{1, kLowerSide, 0, 1}, {4, kUpperSide, 0, 1}, {4, kLowerSide, -1.5, 1}}, 0.0,
       kRandSeriesPOF},
      {"on the threshold", {{1, kLowerSide, 0, 1}, {4, kUpperSide, 0, 1}}, 0.5, kRandSeriesPOF},
      {"scales", {{1, kLowerSide, 0, -2}, {4, kUpperSide, 0, 0}}, 0.3, kRandSeriesPOF},
      {"one bounded, parallel", {{1, kLowerSide, 0, 1}}, 0.0, kRandParallelPOF},
  };
  for (const Case& c : cases) {
    Constrain(c.bounds);
    SetCTMIN(c.ctmin);
    m_codes[0] = c.system;
    Sync();
    Samples s;
    CMatrix<double> Rout;
    RespMatrFromSamplePnts(m_db, 4, m_dvRandIdx, m_randIdx, m_codes, s.X, s.Xa, s.Ra, m_table,
                           Rout);
    for (uint32_t j = 0; j < 2; ++j) {
      bool still = false;
      const V seq = Sequential(s, j, 4, &still);
      ASSERT_EQ(seq.size(), Rout.rows()) << c.what;
      for (uint32_t i = 0; i < seq.size(); ++i) {
        const double want = Rout.column(j)[i];
        EXPECT_NEAR(seq[i], want, 1e-12 * std::max(1.0, std::fabs(want)))
            << c.what << ": point " << j << ", entry " << i;
      }
      // The first sample moves every statistic from 0, so four samples
      // never stand still as a whole.
      EXPECT_EQ(still, false) << c.what << ": point " << j;
    }
  }
}

// Identical samples stand still once counted: the flag says so from the
// second sample on.
TEST_F(SequentialTest, IdenticalSamplesStandStill) {
  Constrain({{1, kLowerSide, 0, 1}});
  Samples s;
  V x, xa, ra;
  CMatrix<double> Rout;
  s.X.column(1, x);
  s.Xa.column(4, xa);
  s.Ra.column(4, ra);
  CMatrix<double> one = Columns({ra});
  const bool first = UpdateSamplePointRandResps(m_db, true, 0, x, one, m_randIdx, m_codes, Rout,
                                                false);
  const bool second = UpdateSamplePointRandResps(m_db, false, 1, x, one, m_randIdx, m_codes, Rout,
                                                 false);
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  // Column 0 of the outputs is the sample's own response vector.
  EXPECT_EQ(Rout.column(0)[1], 5.0);
  EXPECT_EQ(Rout.column(0)[7], 1.0);
}

TEST_F(SequentialTest, PassFailResponseOfAVector) {
  struct Case {
    int side;
    double bound, ctmin, p;
    bool failed;
  };
  const Case cases[] = {
      {kUpperSide, 5.0, 0.5, 5.5, false}, // exactly CTMIN passes
      {kUpperSide, 5.0, 0.5, 5.6, true},
      {kLowerSide, 5.0, 0.5, 4.4, true},
      {kLowerSide, 5.0, 0.5, 4.6, false},
  };
  I passFail = {0, 0, 0, 0, 0, 0, 0, 1};
  for (const Case& c : cases) {
    Constrain({{7, c.side, c.bound, 1.0}});
    SetCTMIN(c.ctmin);
    V r(0.0, 9);
    r[7] = c.p;
    bool failed = false;
    PassFailPointRand(m_db, passFail, r, &failed);
    EXPECT_EQ(failed, c.failed) << c.p;
    // Not flagged, the same value never fails.
    I none(0, 8);
    bool unflagged = false;
    PassFailPointRand(m_db, none, r, &unflagged);
    EXPECT_FALSE(unflagged);
  }
}

// The run's first point failing a pass/fail response ends the run; a later
// failing sample counts with the running values, its pass/fail response
// with its own value, and says the statistics moved.
TEST_F(SequentialTest, SamplesFailingAPassFailResponse) {
  FlagPassFail();
  Constrain({{1, kLowerSide, 0, 1}, {7, kUpperSide, 0, 1}});
  Samples s;
  V x;
  s.X.column(0, x);
  CMatrix<double> Rout;
  {
    CMatrix<double> failing = Columns({{1, -1, 2, 99}}); // P = 2 > 0
    LogCapture log;
    EXPECT_THROW(UpdateSamplePointRandResps(m_db, true, 0, x, failing, m_randIdx, m_codes, Rout,
                                            false),
                 CCheckPassFail);
    EXPECT_NE(log.Text().find("The initial point violated the pass/fail constraints.\n"),
              std::string::npos)
        << log.Text();
  }
  CMatrix<double> passing = Columns({{1, -1, -2, 99}}), failing = Columns({{-3, 7, 4, 99}});
  EXPECT_FALSE(
      UpdateSamplePointRandResps(m_db, true, 0, x, passing, m_randIdx, m_codes, Rout, false));
  EXPECT_FALSE(
      UpdateSamplePointRandResps(m_db, false, 1, x, failing, m_randIdx, m_codes, Rout, false));
  CMatrix<double> none;
  UpdateSamplePointRandResps(m_db, false, 2, x, none, m_randIdx, m_codes, Rout, true);
  EXPECT_EQ(Rout.column(0)[1], 1.0);  // R1 keeps the passing sample's mean
  EXPECT_EQ(Rout.column(0)[2], 0.0);  // and no spread
  EXPECT_EQ(Rout.column(0)[3], 0.0);  // R1 >= 0 held in both
  EXPECT_EQ(Rout.column(0)[4], -1.0); // R2 likewise
  EXPECT_EQ(Rout.column(0)[7], 1.0);  // P: (-2 + 4) / 2
}

} // namespace
