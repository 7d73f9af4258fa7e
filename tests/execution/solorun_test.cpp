// The single-analysis module driven as the dispatcher drives it: the start
// builds the one design to evaluate, the second call stores its responses;
// wrong codes, sizes and task types end the task with the fatal code.
#include <string>
#include <valarray>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "execution/execution_fixture.h"
#include "foundation/journal_fixture.h"
#include "journal/MorvErr.h"
#include "results/CDPoint.h"
#include "results/CIter.h"
#include "results/CResult.h"
#include "solorun/SingleAnalysisModule.h"

namespace {

using exectest::RunTest;
using exectest::TaskSpec;
using morvtest::LogCapture;

class SoloRun : public RunTest {
protected:
  static TaskSpec Analysis() {
    TaskSpec spec;
    spec.type = kANLTask;
    return spec;
  }
  static std::valarray<double> Column(const CMatrix<double>& m, unsigned j) {
    std::valarray<double> v;
    m.column(j, v);
    return v;
  }
  static void ExpectValues(const std::valarray<double>& got, const std::valarray<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
      EXPECT_DOUBLE_EQ(got[i], want[i]) << "entry " << i;
  }
};

// The start puts the starting design into the design matrix in transfer
// order (X0, C, L, X1), the link recomputed from the stored independent
// values, and a zero response column; the second call stores the responses
// the evaluation put into that column.
TEST_F(SoloRun, StartThenStore) {
  Run(4, Analysis());
  // The stored link value is stale on purpose: the start computes it.
  CDPoint start(m_pod);
  start.TaskID = 4;
  start.PointID = 0;
  ASSERT_TRUE(start.GetObject());
  start.SetIndDV(std::valarray<double>{3.0, 2.0});
  start.PutObject();

  CMatrix<double> x, r;
  ASSERT_EQ(SingleAnalysisModule(kReqStart, 4, x, r), kReqEvalMatrix);
  ASSERT_EQ(x.cols(), 1u);
  ExpectValues(Column(x, 0), {3.0, 3.0, 1.0 + 2.0 * 3.0 - 2.0, 2.0});
  ASSERT_EQ(r.rows(), 3u);
  ASSERT_EQ(r.cols(), 1u);
  ExpectValues(Column(r, 0), {0.0, 0.0, 0.0});

  // The evaluation's complete answer, in response transfer order G, LR, F.
  std::valarray<double> answer{7.5, 5.0, 4.0};
  r.ReplaceCol(0, answer);
  ASSERT_EQ(SingleAnalysisModule(kReqEvalMatrix, 4, x, r), kReqFinished);
  ASSERT_TRUE(start.GetObject());
  std::valarray<double> ind, link;
  start.GetIndResp(ind);
  start.GetLinkResp(link);
  ExpectValues(ind, {4.0, 7.5});
  ExpectValues(link, {5.0});
  CIter first(m_pod);
  first.TaskID = 4;
  first.Iteration = 0;
  first.SubIteration = 0;
  ASSERT_TRUE(first.GetObject());
  EXPECT_EQ(first.BestPoint, 0);
}

// Refusals: the log lines each leaves and what happens to the result.
TEST_F(SoloRun, FatalAnswers) {
  struct Case {
    const char* name;
    int code;
    int type;      // of the task handed over
    unsigned rCols; // response columns passed in (designs have 1)
    const char* logged;
    bool terminated; // the result marked terminated
  };
  const char* const wrongCode =
      "Wrong code specified on enter to Single Analysis module.\n"
      "     The only codes allowed are F_INIT and F_RESP.\n\n";
  const Case cases[] = {
      {"code 3", kReqEvalDesign, kANLTask, 1, wrongCode, false},
      {"code 5", kReqGradients, kANLTask, 1, wrongCode, false},
      {"column counts differ", kReqEvalMatrix, kANLTask, 2,
       "Number of points for which to perform analysis is not equal\n"
       "     to the number of points where analysis was actually performed.\n"
       "     (# of columns in the design variables matrix is not equal\n"
       "     to the number of columns in the matrix of responses)\n\n",
       false},
      {"gradient task at the start", kReqStart, kDGOTask, 1, "Wrong type of task specified (not ANL)\n\n", true},
      {"gradient task with responses", kReqEvalMatrix, kDGOTask, 1, "Wrong type of task specified (not ANL)\n\n", true},
  };
  int task = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TaskSpec spec = Analysis();
    spec.type = c.type;
    Run(++task, spec);
    CMatrix<double> x(5, 1, 1.0), r(3, c.rCols, 2.0);
    LogCapture log;
    EXPECT_EQ(SingleAnalysisModule(c.code, task, x, r), kReqFatal);
    EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
    EXPECT_EQ(Result(task).RunStatus, c.terminated ? kRunTerminated : kRunNotRun);
    // Nothing of the matrices or the starting design is touched.
    EXPECT_EQ(r.cols(), c.rCols);
    EXPECT_EQ(x.rows(), 5u);
    ExpectValues(Column(x, 0), std::valarray<double>(1.0, 5));
    CDPoint start(m_pod);
    start.TaskID = task;
    start.PointID = 0;
    ASSERT_TRUE(start.GetObject());
    std::valarray<double> resp;
    start.GetIndResp(resp);
    EXPECT_EQ(resp.size(), 2u);
  }
}

// A wrong code is refused before anything else is looked at, even with no
// problem copy at all.
TEST_F(SoloRun, WrongCodeNeedsNothing) {
  CMatrix<double> x, r;
  EXPECT_EQ(SingleAnalysisModule(kReqGradients, 1, x, r), kReqFatal);
  EXPECT_THROW(SingleAnalysisModule(kReqStart, 1, x, r), CNullPtr);
}

TEST_F(SoloRun, MissingStartingDesign) {
  Run(2, Analysis());
  CDPoint start(m_pod);
  start.TaskID = 2;
  start.PointID = 0;
  start.RemoveObject();
  CMatrix<double> x, r;
  LogCapture log;
  EXPECT_THROW(SingleAnalysisModule(kReqStart, 2, x, r), CGetObject);
  const std::string text = morvtest::MaskLines(morvtest::MaskTimes(log.text()));
  const std::size_t at = text.find("EXCEPTION:     (TIME) SingleAnalysisModule: GetDPoint in ");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_NE(text.find("at line N\nPoint ID: 0\n", at), std::string::npos) << text;
}

// Without linked, synthetic or constant variables the design is the
// independent values alone.
TEST_F(SoloRun, IndependentVariablesOnly) {
  CDB& db = Run(3, Analysis());
  db.m_Task.NumLinkDV = 0;
  db.m_Task.NumConstDV = 0;
  db.m_valnDVarSeq.resize(2);
  db.m_valnDVarSeq[0] = 0;
  db.m_valnDVarSeq[1] = 1;
  db.m_valnDVarType.resize(2, kIndDVar);
  db.m_valnDVarLinkRef.resize(0);
  db.m_mnDVarLinkSubj.clear();
  db.m_mnDVarLinkType.clear();
  db.m_valdLDVar.resize(0);
  CDPoint start(m_pod);
  start.TaskID = 3;
  start.PointID = 0;
  ASSERT_TRUE(start.GetObject());
  start.SetLinkDV(std::valarray<double>());
  start.SetConstDV(std::valarray<double>());
  start.PutObject();
  CMatrix<double> x, r;
  ASSERT_EQ(SingleAnalysisModule(kReqStart, 3, x, r), kReqEvalMatrix);
  EXPECT_EQ(x.rows(), 2u);
  ExpectValues(Column(x, 0), {1.0, 2.0});
}

} // namespace
