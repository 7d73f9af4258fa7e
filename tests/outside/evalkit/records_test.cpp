// The result and iteration records the evaluation keeps, checked against
// what their readers rely on, and the functions that read the problem copy.
#include <cfloat>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "evalkit/Measures.h"
#include "evalkit/ResultRecords.h"
#include "evalkit/RunCounts.h"
#include "evalkit/Vectors.h"
#include "execution/execution_fixture.h"
#include "foundation/journal_fixture.h"
#include "morvkit/CTransferFile.h"
#include "results/CDPoint.h"
#include "results/CIter.h"
#include "results/CResult.h"

namespace {

using exectest::RunTest;
using exectest::TaskSpec;

// The constraint violation still accepted as feasible, with the limit itself included: a worst
// constraint of exactly 0.003 keeps its stop code in SetStopCode, while 0.01 turns it into
// kStopNoFeasible.
constexpr double kCTMIN = 0.003;

class Records : public RunTest {
protected:
  // Sets the three key fields and loads the rest of the record into the caller's object; false
  // means that no record is stored under that key. The main record of an iteration has
  // sub-iteration 0.
  bool Iteration(int task, int i, CIter& record, int sub = 0) {
    record.TaskID = task;
    record.Iteration = i;
    record.SubIteration = sub;
    return record.GetObject();
  }
  // What the readers of a finished run rely on (reports, C interface, front
  // end): every iteration up to LastIter has its record; the best-design
  // chain ends at a stored point with the result's best values; the points
  // 0 .. TotalPoints - 1 have no gap.
  void ExpectReadableHistory(int task) {
    // Needs at least one recorded design. While LastIter is still -1 the loop below checks nothing
    // and the search for the best record has nothing to find.
    const CResult r = Result(task);
    for (int i = 0; i <= r.LastIter; ++i) {
      CIter record(m_pod);
      EXPECT_TRUE(Iteration(task, i, record)) << "iteration " << i;
    }
    CIter best(m_pod);
    // The comparisons below would read an unloaded record if this failed, so it asserts. The
    // assertion leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(Iteration(task, r.BestIter, best, r.BestSubIter));
    EXPECT_EQ(double(best.BestObjective), double(r.BestObjective));
    EXPECT_EQ(double(best.BestWorstConstraint), double(r.WorstConstraint));
    CDPoint point(m_pod);
    point.TaskID = task;
    point.PointID = best.BestPoint;
    EXPECT_TRUE(point.GetObject()) << "best point " << best.BestPoint;
    for (int p = 0; p < r.TotalPoints; ++p) {
      point.PointID = p;
      EXPECT_TRUE(point.GetObject()) << "point " << p;
    }
  }
  // Stores points 0 to n - 1 without evaluating anything. The first design variable is 10 + p, so
  // a value found later in a file tells which point it came from: 11 can only be point 1.
  void StorePoints(int task, int n) {
    for (int p = 0; p < n; ++p) {
      CDPoint point(m_pod);
      point.TaskID = task;
      point.PointID = p;
      point.SetIndDV(std::vector<double>{10.0 + p, 0.0});
      point.SetLinkDV(std::vector<double>{1.0});
      point.SetConstDV(std::vector<double>{3.0});
      point.SetIndResp(std::vector<double>{double(p), 0.0});
      point.SetLinkResp(std::vector<double>{0.0});
      point.PutObject();
    }
    // The result has to count the new points too, because ExpectReadableHistory takes its range
    // from TotalPoints; with the old count it would not look at them.
    CResult r = Result(task);
    r.NumPoints = r.TotalPoints = n;
    r.PutObject();
  }
};

TEST_F(Records, UpdateResult) {
  StoreTask(m_pod, 1, TaskSpec());
  // The last argument depends on the status: here it is the start time, while for a terminated run
  // it is the message. kKeepDOEStatus leaves the stored DOE status alone, so it is still -1 below.
  UpdateResult(1, kRunRunning, kKeepDOEStatus, "Thu Dec 17 09:04:58 2026");
  CResult r = Result(1);
  EXPECT_EQ(r.RunStatus, kRunRunning);
  EXPECT_EQ(r.RunStarted, "Thu Dec 17 09:04:58 2026");
  EXPECT_EQ(r.RunStopped, "");
  EXPECT_EQ(r.DOEStatus, -1);

  UpdateResult(1, kRunCompleted, 3, "");
  r = Result(1);
  EXPECT_EQ(r.RunStatus, kRunCompleted);
  EXPECT_EQ(r.RunStarted, "Thu Dec 17 09:04:58 2026");
  // The caller passes no stop time; UpdateResult takes it from the clock. The test can therefore
  // check only that a date is there, not which one.
  EXPECT_EQ(morvtest::MaskTimes(r.RunStopped), "DATE");
  EXPECT_EQ(r.DOEStatus, 3);
  EXPECT_EQ(r.LastMessage, "");

  UpdateResult(1, kRunTerminated, kKeepDOEStatus, "the analysis failed");
  r = Result(1);
  EXPECT_EQ(r.RunStatus, kRunTerminated);
  EXPECT_EQ(r.DOEStatus, 3); // kept
  EXPECT_EQ(r.LastMessage, "the analysis failed");

  // Task 2 was never stored, so there is no result to update and the call throws instead of
  // creating one.
  EXPECT_THROW(UpdateResult(2, kRunRunning, kKeepDOEStatus, ""), CGetObject);
}

TEST_F(Records, SetStopCode) {
  struct Case {
    const char* what;
    int status, constraint, subjectType, iteration, limit, code;
    double worst; // the best design's worst constraint
    int expected;
    const char* message;
  };
  // The rows also fix which reason wins. Optimizer status 3 and the zero gradient both come with a
  // worst constraint of 0.5, far above CTMIN, yet they keep their optimizer codes and do not
  // become kStopNoFeasible.
  const Case cases[] = {
      {"the caller's verdict", 0, 0, 0, 5, 40, kStopKuhnTucker, -0.1, kStopKuhnTucker, ""},
      {"storage too small", 1, 0, 0, 0, 40, kStopNormal, -0.1, kStopOptimizerFirst, ""},
      {"bounds crossed", 2, 0, 0, 0, 40, kStopNormal, -0.1, kStopOptimizerFirst + 1, ""},
      {"too many active constraints", 3, 0, 0, 3, 40, kStopNormal, 0.5, kStopOptimizerFirst + 2, ""},
      {"another optimizer failure", 5, 0, 0, 3, 40, kStopNormal, -0.1, kStopOptimizerLast, ""},
      {"a zero gradient", 0, 2, kSynResp, 3, 40, kStopNormal, 0.5, kStopOptimizerLast,
       "Constraint associated with synthetic response 4 is violated but has a zero gradient."},
      {"the iteration limit", 0, 0, 0, 40, 40, kStopNormal, -0.1, kStopMaxIter, ""},
      {"an infeasible best design", 0, 0, 0, 7, 40, kStopSoftConv, 0.01, kStopNoFeasible, ""},
      {"within CTMIN is feasible", 0, 0, 0, 7, 40, kStopSoftConv, kCTMIN, kStopSoftConv, ""},
      {"no constraints", 0, 0, 0, 7, 40, kStopNormal, -DBL_MAX, kStopNormal, ""},
  };
  StoreTask(m_pod, 1, TaskSpec());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CResult r = Result(1);
    r.WorstConstraint = c.worst;
    // All cases share one stored result. Without this reset the zero-gradient message would still
    // be there in the next case, which expects an empty one.
    r.LastMessage = "";
    r.PutObject();
    // The literal 4 is the response number that appears in the zero-gradient message; the other
    // cases must not show it.
    SetStopCode(1, c.status, kCTMIN, c.constraint, c.subjectType, 4, c.iteration, c.limit, c.code);
    r = Result(1);
    EXPECT_EQ(r.StopCode, c.expected);
    EXPECT_EQ(r.LastMessage, c.message);
  }
}

// The conversation of the direct-gradient module: MaintainBest after every
// optimizer call, the end of an iteration resetting the checked count, and
// CheckBestDesign for every design it sees.
TEST_F(Records, IterationHistoryOfAGradientRun) {
  StoreTask(m_pod, 1, TaskSpec());
  StorePoints(1, 6);
  // Both variables live through the whole run, as they do in the calling module. MaintainBest may
  // change iteration, while CheckBestDesign gets only its value but updates checked through the
  // pointer.
  int iteration = 0, checked = -1;
  struct Step {
    enum Kind { kCall, kEndOfIteration, kCheck } kind;
    int point = -1;
    double obj = 0, con = 0;
    bool valid = true;
    // The record of the iteration afterwards (this, best) and the result's.
    int thisPoint = -1, bestPoint = -1, bestIter = 0, lastIter = -1;
  };
  const Step steps[] = {
      {Step::kCall, -1, 0, 0, true, -1, -1, 0, -1}, // before any design: nothing to carry
      {Step::kCheck, 0, 10.0, -0.1, true, 0, 0, 0, 0},
      {Step::kCheck, 1, 12.0, -0.1, true, 0, 0, 0, 0},  // worse: neither
      {Step::kCheck, 5, 1.0, 0.5, false, 0, 0, 0, 0},   // failed analysis: ignored
      {Step::kCall, -1, 0, 0, true, 0, 0, 0, 0},
      {Step::kEndOfIteration},
      {Step::kCall, -1, 0, 0, true, 0, 0, 0, 1},        // iteration 1 carries the best
      {Step::kCheck, 2, 11.0, -0.2, true, 2, 0, 0, 1},  // first of the iteration: its This
      {Step::kCheck, 3, 9.0, -0.1, true, 3, 3, 1, 1},   // the run's new best
      {Step::kCheck, 4, 1.0, 0.2, true, 3, 3, 1, 1},    // infeasible
      {Step::kEndOfIteration},
      {Step::kEndOfIteration},                          // iteration 2 without a design
      {Step::kCheck, 4, 9.5, -0.1, true, 4, 3, 1, 3},   // iteration 2 was carried
      {Step::kCall, -1, 0, 0, true, 4, 3, 1, 3},
  };
  for (std::size_t k = 0; k < std::size(steps); ++k) {
    SCOPED_TRACE(k);
    const Step& s = steps[k];
    // The table has three of these steps, which take iteration from 0 to 3. With checked back at 0
    // the next design counts as the first of its iteration and becomes ThisPoint even when it is
    // worse than the best: point 2 with 11.0 against 10.0.
    if (s.kind == Step::kEndOfIteration) {
      MaintainBest(1, &iteration, true);
      checked = 0;
      continue;
    }
    if (s.kind == Step::kCall)
      MaintainBest(1, &iteration, false);
    else
      CheckBestDesign(1, iteration, &checked, s.point, 0, s.obj, 2, kCTMIN, s.con, 1, s.valid);
    const CResult r = Result(1);
    EXPECT_EQ(r.LastIter, s.lastIter);
    // Before the first valid design there is no iteration record to load, so only LastIter can be
    // checked.
    if (s.lastIter < 0)
      continue;
    CIter record(m_pod);
    ASSERT_TRUE(Iteration(1, iteration, record));
    EXPECT_EQ(record.ThisPoint, s.thisPoint);
    EXPECT_EQ(record.BestPoint, s.bestPoint);
    EXPECT_EQ(r.BestIter, s.bestIter);
    EXPECT_EQ(r.BestSubIter, 0);
    // Runs after each step with a record, not just at the end, so the history has to be readable
    // in the middle of a run as well.
    ExpectReadableHistory(1);
  }
  EXPECT_EQ(iteration, 3);
  CIter carried(m_pod);
  // Iteration 2 saw no design of its own. Its This fields repeat point 3, the best of iteration 1,
  // so that readers find no gap.
  ASSERT_TRUE(Iteration(1, 2, carried));
  EXPECT_EQ(carried.ThisPoint, 3);
  EXPECT_EQ(double(carried.ThisObjective), 9.0);
  EXPECT_EQ(double(carried.BestWorstConstraint), -0.1);
}

TEST_F(Records, AHistoryThatStartsLateShowsItsFirstDesignBefore) {
  StoreTask(m_pod, 1, TaskSpec());
  StorePoints(1, 3);
  int checked = -1;
  // The first design arrives at iteration 2, so records 0 and 1 have to be filled in with it. The
  // 1 after the point number makes this a maximizing run; the gradient test passes 0 there and
  // keeps the smaller objective.
  CheckBestDesign(1, 2, &checked, 2, 1, 5.0, 0, 0.0, -DBL_MAX, 1, true);
  EXPECT_EQ(checked, 1);
  for (int i = 0; i < 3; ++i) {
    CIter record(m_pod);
    ASSERT_TRUE(Iteration(1, i, record)) << i;
    EXPECT_EQ(record.BestPoint, 2);
  }
  const CResult r = Result(1);
  EXPECT_EQ(r.LastIter, 2);
  // Records 0 and 1 show the design too, but the result names the iteration that really found it.
  EXPECT_EQ(r.BestIter, 2);
  EXPECT_EQ(double(r.WorstConstraint), -DBL_MAX);
  ExpectReadableHistory(1);
  // A maximizing run takes the larger objective.
  CheckBestDesign(1, 2, &checked, 1, 1, 6.0, 0, 0.0, -DBL_MAX, 1, true);
  EXPECT_EQ(Result(1).BestObjective, 6.0);
}

// A single analysis: the evaluation stored point 0; SetupResponses stores its
// responses and makes it iteration 0 and the best design, which
// WriteBestPoint then writes out in transfer order.
TEST_F(Records, SingleAnalysisAndTheBestDesignFiles) {
  morvtest::WorkDir work;
  TaskSpec s;
  s.type = kANLTask;
  s.responses = false;
  CDB& db = Run(1, s);
  EXPECT_FALSE(WriteBestPoint(1, "dvar.mef", "resp.mef")); // no history yet

  // One column per design, with the responses in transfer order.
  CMatrix<double> R(3, 1), unused(1, 2);
  const double responses[3] = {9.0, 0.0, 6.0}; // G, LR, F
  for (std::uint32_t i = 0; i < 3; ++i) R.column(0)[i] = responses[i];
  std::valarray<int> none;
  std::valarray<double> objective(0.0, 1), worst(0.0, 1);
  EXPECT_EQ(SetupResponses(1, 0, R, none, unused, unused, objective, worst, 1, 0, none), 1);
  EXPECT_EQ(objective[0], 12.0);
  EXPECT_EQ(worst[0], 0.25); // G - 10 = -1; (2 - L)/4 with L 1
  // F comes last in transfer order but is independent response 0, and G comes first but is number
  // 1. The 6.0 here and the 9.0 in the stored point show that the values were sorted through the
  // map, not copied in sequence.
  EXPECT_EQ(db.m_valdIResp[0], 6.0);
  CDPoint point(m_pod);
  point.TaskID = 1;
  point.PointID = 0;
  ASSERT_TRUE(point.GetObject());
  std::valarray<double> v;
  point.GetIndResp(v);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[1], 9.0);
  const CResult r = Result(1);
  EXPECT_EQ(r.LastIter, 0);
  EXPECT_EQ(r.BestIter, 0);
  EXPECT_EQ(r.BestObjective, 12.0);
  ExpectReadableHistory(1);

  ASSERT_TRUE(WriteBestPoint(1, "dvar.mef", "resp.mef"));
  // X0 1, C 3, L 1, X1 2 and G 9, LR 0, F 6, in the transfer files' format.
  EXPECT_EQ(morvtest::ReadFile(work.file("dvar.mef")),
            "  1.0000000000000000e+00\n  3.0000000000000000e+00\n  1.0000000000000000e+00\n"
            "  2.0000000000000000e+00\n");
  EXPECT_EQ(morvtest::ReadFile(work.file("resp.mef")),
            "  9.0000000000000000e+00\n  0.0000000000000000e+00\n  6.0000000000000000e+00\n");
  // A transfer file is given by a plain name in the working folder; a name that leads out of it is
  // refused.
  EXPECT_THROW(WriteBestPoint(1, "../dvar.mef", "resp.mef"), CTransferNameErr);
}

TEST_F(Records, WriteBestPointFollowsTheBestSubTask) {
  morvtest::WorkDir work;
  StoreTask(m_pod, 1, TaskSpec());
  StoreTask(m_pod, 2, TaskSpec());
  // Only task 2 gets points, so a file written for task 1 can have its values from nowhere but the
  // best subtask.
  StorePoints(2, 2);
  int checked = -1;
  CheckBestDesign(2, 0, &checked, 1, 0, 3.0, 2, kCTMIN, -1.0, 1, true);
  CResult r = Result(1);
  r.BestSubTask = 2;
  r.PutObject();
  ASSERT_TRUE(WriteBestPoint(1, "dvar.mef", "resp.mef"));
  // The first line has 25 characters: two blanks, 22 for the number and the line end. Its value 11
  // is the first variable of point 1.
  EXPECT_EQ(morvtest::ReadFile(work.file("dvar.mef")).substr(0, 25), "  1.1000000000000000e+01\n");
}

TEST_F(Records, PassFailPoint) {
  struct Case {
    double g;
    bool failedBefore, failed;
  };
  // G has an upper bound of 10 and scale 0; CTMIN is 0.003.
  const Case cases[] = {{9.0, false, false}, {10.002, false, false}, {10.01, false, true},
                        {9.0, true, true}};
  CDB& db = Run(1, TaskSpec());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.g);
    db.m_valdIResp[1] = c.g;
    std::valarray<int> flags = {0, 1};
    // The flag goes in and out. A failure found earlier must survive a good value, as the last
    // case shows with G at 9.0.
    bool failed = c.failedBefore;
    PassFailPoint(&db, flags, &failed);
    EXPECT_EQ(failed, c.failed);
    // Not flagged pass/fail: never fails.
    std::valarray<int> plain = {1, 0};
    failed = false;
    PassFailPoint(&db, plain, &failed);
    EXPECT_FALSE(failed);
  }
}

TEST_F(Records, ProbabilisticSettingsOfTheRunningTask) {
  struct Case {
    int type;
    int method, count;
  };
  for (const Case& c : {Case{kDGOTask, 0, 1000}, Case{kANLTask, 1, 25}}) {
    TaskSpec s;
    s.type = c.type;
    Run(c.type + 1, s);
    // Starting from -1, which neither case expects, shows that both values were really set.
    int method = -1, count = -1;
    GetRBOMethodNSamplePoints(method, count);
    EXPECT_EQ(method, c.method);
    EXPECT_EQ(count, c.count);
  }
  delete pDB;
  // The function recognizes a missing task by the null pointer; after the delete alone it would
  // read freed memory.
  pDB = nullptr;
  int method = 0, count = 0;
  EXPECT_THROW(GetRBOMethodNSamplePoints(method, count), CNullPtr);
}

TEST_F(Records, InitLocalTypeOrderChecksTheMaps) {
  CDB& db = Run(1, TaskSpec());
  // The undamaged maps must pass first, otherwise the throws below would prove nothing about the
  // damage.
  InitLocalTypeOrder();
  struct Case {
    const char* what;
    void (*damage)(CDB&);
  };
  // The variables are X0, C, L, X1, so entry 3 is the second of two independent ones: index 2 is
  // past the end and index 0 names X0 again. Entry 1 is the constant. The map has one linked
  // response, so a second value is left without an entry.
  const Case cases[] = {
      {"an index past its kind", [](CDB& d) { d.m_valnDVarSeq[3] = 2; }},
      {"a value named twice", [](CDB& d) { d.m_valnDVarSeq[3] = 0; }},
      {"a response type among the variables", [](CDB& d) { d.m_valnDVarType[1] = kIndResp; }},
      {"a response no entry names", [](CDB& d) { d.m_valdLResp.resize(2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new object for each case keeps the damages from adding up.
    CDB copy(1, 0);
    c.damage(copy);
    CDB* running = pDB;
    // InitLocalTypeOrder works on the global pDB, so the damaged copy takes its place for one
    // call. The old pointer must be back before copy goes out of scope; an ASSERT here could
    // return early and leave pDB dangling.
    pDB = &copy;
    EXPECT_THROW(InitLocalTypeOrder(), CInvalidSubject);
    pDB = running;
  }
  (void)db;
}

} // namespace
