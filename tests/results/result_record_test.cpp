// The task result record: round trip and length, the layouts of record
// versions 1 to 8, the Lagrange multipliers, cleaning before a rerun, and
// the "RESULTS SUMMARY" report.
#include <cfloat>
#include <functional>

#include "journal/MorvErr.h"
#include "results/results_fixture.h"
#include "support/field_text.h"
#include "support/legacy_writer.h"

using morvtest::Fields;
using morvtest::RecordBytes;
using ResultRecord = morvtest::ResultsTest;

namespace {

// The tests compare vectors since == on valarrays yields one result per element.
std::vector<int> Ints(const std::valarray<int>& a) { return {std::begin(a), std::end(a)}; }
std::vector<double> Reals(const std::valarray<double>& a) { return {std::begin(a), std::end(a)}; }

// Returns what Dump writes to the captured stream. Exceptions from Dump pass through to the
// caller, which the missing-record test relies on.
std::string Summary(POD* pod, int task, bool subIterations = false) {
  return morvtest::Captured([&](FILE* f) { CResult::Dump(pod, f, task, subIterations); });
}

} // namespace

TEST_F(ResultRecord, RoundTripAndLength) {
  // The expected length comes to 360 bytes. The third list is empty and adds only its 4-byte
  // count, so putting version 7 integers into the filled result would change the sum.
  CResult r = morvtest::FilledResult(m_pod, 3, 8);
  // 72 fixed bytes, three strings, twenty timings, three lists and NPointsSet.
  EXPECT_EQ(r.ObjectLength(), 72u + (28 + 4) + (24 + 4) + (24 + 4) + 160 + (4 + 8) + (4 + 16) +
                                  4 + 4);
  r.PutObject();
  CResult back(m_pod);
  back.TaskID = 3;
  ASSERT_TRUE(back.GetObject());
  EXPECT_EQ(Fields(back), Fields(r));
  std::valarray<int> ids;
  std::valarray<double> values;
  back.GetLagrangeMultIDs(ids);
  back.GetLagrangeMultValues(values);
  EXPECT_EQ(Ints(ids), (std::vector<int>{2, 5}));
  EXPECT_EQ(Reals(values), (std::vector<double>{0.75, 1.5}));

  // The defaults are extremes or values outside the normal range: LastIter is -1 because 0 is a
  // real iteration number, and -DBL_MAX lies below any real constraint value.
  CResult fresh(m_pod);
  EXPECT_EQ(long(fresh.LastIter), -1);
  EXPECT_EQ(long(fresh.DOEStatus), kDOENotStarted);
  EXPECT_EQ(long(fresh.BestSubTask), 0);
  EXPECT_EQ(double(fresh.BestObjective), DBL_MAX);
  EXPECT_EQ(double(fresh.WorstConstraint), -DBL_MAX);
}

// Every older version as the writers of its time left it: fields a version
// lacks keep what the object held before the read.
TEST_F(ResultRecord, OlderVersions) {
  struct Case {
    int version;
    bool totalPoints, gradientRequests, version7Ints, nPointsSet;
  };
  // The layouts only grow: versions 1 and 4 share one, 5 adds GradientRequests, 6 TotalPoints, 7
  // the integer list and 8 NPointsSet.
  const Case cases[] = {
      {1, false, false, false, false}, {4, false, false, false, false},
      {5, false, true, false, false},  {6, true, true, false, false},
      {7, true, true, true, false},    {8, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    RecordBytes b;
    // The order of writing is the record layout itself. TotalPoints came in a later version than
    // GradientRequests but sits before it, between the point count and the last iteration, so a
    // reader that takes it from the wrong version shifts every field after it.
    b.Int(9).Int(11);
    if (c.totalPoints) b.Int(12);
    b.Int(3).Int(40);
    if (c.gradientRequests) b.Int(6);
    b.Int(2).Int(1).Real(-4.5).Real(0.25).Str("done").Int(kRunCompleted).Int(kStopSoftConv);
    b.Int(-1).Int(0).Int(kDOEAssembling).Str("start").Str("stop");
    // Each slot holds its own index, so the 19.0 expected for kTotalTime below shows both that it
    // is the last of the twenty slots and that no slot was skipped.
    for (int s = 0; s < CResult::kTimingSlots; ++s) b.Real(s);
    // From here on come the lists: multiplier ids, multiplier values, then the version 7 integers,
    // with NPointsSet as the last field of version 8.
    b.Ints({4}).Reals({0.5});
    if (c.version7Ints) b.Ints({70, 71});
    if (c.nPointsSet) b.Int(1);
    morvtest::StoreRecord(m_pod, registry::CResult, c.version, {9, 0, 0}, b);

    CResult r(m_pod);
    // These three values differ from what the record holds (12, 6 and 1), so the checks can tell a
    // field that was read from one that was left alone. For version 5, TotalPoints stays 77 while
    // GradientRequests becomes 6.
    r.TotalPoints = 77;
    r.GradientRequests = 88;
    r.NPointsSet = 5;
    r.TaskID = 9;
    ASSERT_TRUE(r.GetObject());
    EXPECT_EQ(long(r.NumPoints), 11);
    EXPECT_EQ(long(r.TotalPoints), c.totalPoints ? 12 : 77);
    EXPECT_EQ(long(r.AnalysisCalls), 40);
    EXPECT_EQ(long(r.GradientRequests), c.gradientRequests ? 6 : 88);
    EXPECT_EQ(double(r.BestObjective), -4.5);
    EXPECT_EQ(r.LastMessage, "done");
    EXPECT_EQ(long(r.BestSubTask), -1);
    EXPECT_EQ(long(r.DOEStatus), kDOEAssembling);
    EXPECT_EQ(r.RunStopped, "stop");
    EXPECT_EQ(double(r.Timing[CResult::kTotalTime]), 19.0);
    std::vector<int> v7;
    r.GetVersion7Ints(v7);
    // For versions before 7 the list is empty because the object was new, not because the read
    // cleared it.
    EXPECT_EQ(v7, c.version7Ints ? (std::vector<int>{70, 71}) : std::vector<int>());
    EXPECT_EQ(long(r.NPointsSet), c.nPointsSet ? 1 : 5);
  }
}

TEST_F(ResultRecord, DamagedListCountIsRefused) {
  RecordBytes b;
  // Everything up to the multiplier ids follows the version 8 layout with harmless values, so the
  // read gets as far as the list count and fails there rather than earlier.
  b.Int(9).Int(0).Int(0).Int(-1).Int(0).Int(0).Int(0).Int(0).Real(0).Real(0).Str("");
  b.Int(0).Int(0).Int(0).Int(0).Int(-1).Str("").Str("");
  for (int s = 0; s < CResult::kTimingSlots; ++s) b.Real(0);
  // That many ids would need 400,000,000 bytes, while the body ends right after the count. The
  // read has to end in CFileRead.
  b.Count(100000000); // a multiplier count far beyond the record
  morvtest::StoreRecord(m_pod, registry::CResult, 8, {9, 0, 0}, b);
  CResult r(m_pod);
  r.TaskID = 9;
  EXPECT_THROW(r.GetObject(), CFileRead);
}

TEST_F(ResultRecord, LagrangeMultipliers) {
  CResult r(m_pod);
  const std::valarray<int> ids{1, 2, 3, 4, 5};
  const std::valarray<double> values{0.1, 0.2, 0.3, 0.4, 0.5};
  // The third argument limits how many leading entries are taken: 3 of the 5 ids and values are
  // kept.
  r.SetLagrangeMult(ids, values, 3);
  std::valarray<int> gotIds;
  std::valarray<double> gotValues;
  r.GetLagrangeMultIDs(gotIds);
  r.GetLagrangeMultValues(gotValues);
  EXPECT_EQ(Ints(gotIds), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Reals(gotValues), (std::vector<double>{0.1, 0.2, 0.3}));
  // A count of 0 is valid and drops the three multipliers set before, even though the arrays
  // passed are not empty.
  r.SetLagrangeMult(ids, values, 0);
  r.GetLagrangeMultIDs(gotIds);
  r.GetLagrangeMultValues(gotValues);
  EXPECT_EQ(gotIds.size(), 0u);
  EXPECT_EQ(gotValues.size(), 0u);
  // Never more than either argument holds.
  EXPECT_THROW(r.SetLagrangeMult(ids, std::valarray<double>{1.0}, 2), CInvalidArgument);
  // Both arrays hold five entries, so 6 is the first count beyond them.
  EXPECT_THROW(r.SetLagrangeMult(ids, values, 6), CInvalidArgument);
  EXPECT_THROW(r.SetLagrangeMult(ids, values, -1), CInvalidArgument);
}

TEST_F(ResultRecord, CleanResultKeepsOnlyTheTaskAndItsPoints) {
  CResult filled = morvtest::FilledResult(m_pod, 3, 8);
  filled.PutObject();
  // The snapshot is text of all compared fields, taken before the call, because CleanResult writes
  // its cleaned record to the database and must leave the object in memory as it was.
  const std::string before = Fields(filled);
  filled.CleanResult(5);
  EXPECT_EQ(Fields(filled), before) << "the object itself is not changed";
  // The expected record is a new result with only three fields set, so everything else must be
  // back at its default. The argument 5 goes into both NumPoints and TotalPoints.
  CResult expected(m_pod);
  expected.TaskID = 3;
  expected.NumPoints = 5;
  expected.TotalPoints = 5;
  CResult stored(m_pod);
  stored.TaskID = 3;
  ASSERT_TRUE(stored.GetObject());
  EXPECT_EQ(Fields(stored), Fields(expected));
}

// A fresh result of every kind of task: the defaults print, no worst
// constraint, no timing; experiment designs and NSGA-II count points only.
TEST_F(ResultRecord, SummaryOfFreshResults) {
  struct Kind {
    int type, method;
  };
  const Kind kinds[] = {{kDGOTask, 0},      {kRSATask, 0},        {kDOETask, 0},
                        {kNGOTask, kNGOMethodPSO}, {kNGOTask, kNGOMethodNSGA}, {kANLTask, 0}};
  std::string text;
  int task = 10;
  for (const Kind& k : kinds) {
    morvtest::StoreTaskRecord(m_pod, task, k.type, k.method);
    CResult r(m_pod);
    r.TaskID = task;
    r.PutObject();
    // The summaries of tasks 10 to 15 are joined in the order of the kinds, so reordering or
    // adding a kind changes the golden text. Only the first, the gradient task, is printed with
    // sub-iterations requested.
    text += Summary(m_pod, task, task == 10);
    ++task;
  }
  EXPECT_TRUE(morvtest::MatchesGolden("results/result_summary_fresh.txt", text));
}

TEST_F(ResultRecord, SummaryOfAFilledResult) {
  morvtest::StoreTaskRecord(m_pod, 3, kDGOTask, 0, 2,
                            {"WARN:  (T) step cut", "ERROR: (T) analysis failed", "     detail",
                             "EXCEPTION: (T) Could not get object", "WARN:  (T) again"});
  morvtest::FilledResult(m_pod, 3, 8).PutObject();
  // The main result names 8 as its best sub-task, and the report looks up this record by that
  // number. Task 8 gets a result only, no task record of its own.
  CResult sub = morvtest::FilledResult(m_pod, 8, 0);
  sub.BestIter = 2;
  sub.BestObjective = -11.0;
  // This is the default of a new result, so the sub-task counts as having no worst constraint.
  sub.WorstConstraint = -DBL_MAX;
  sub.StopCode = kStopMaxIter;
  sub.LastMessage = "branch closed";
  sub.PutObject();
  // The same records are printed with and without sub-iterations, and the golden file holds both
  // texts in this order.
  const std::string text = Summary(m_pod, 3, true) + Summary(m_pod, 3, false);
  EXPECT_TRUE(morvtest::MatchesGolden("results/result_summary_filled.txt", text));
}

TEST_F(ResultRecord, SummaryStatusStopAndBranchLines) {
  morvtest::StoreTaskRecord(m_pod, 3, kDGOTask);
  morvtest::StoreTaskRecord(m_pod, 5, kDOETask);
  struct Case {
    int task, status, stop, subTask;
    double total;
    std::vector<std::string> lines;   // each must be in the report
    std::vector<std::string> missing; // none of these may be
  };
  // The same stop code reads differently by task type: kStopRegrFirst + 1 is an RSA design point
  // error for task 3 and a DOE error for task 5. A best sub-task of 0 prints no sub-task lines,
  // kNoDiscreteSolution prints the error line, and 77, which has no stored result, prints its
  // number and a retrieval error. Timing appears for totals of 5.0 and 1.0 but not for 0.0.
  const Case cases[] = {
      // 3 is no run status; 19 is a stop code of the report program only.
      {3, 3, kStopExcel, 0, 0.0,
       {"Continuous Run Status : unknown", "Continuous Stop Code : unknown"},
       {"sub-task", "DISCRETE", "Timing"}},
      {3, kRunTerminated, -2, 0, 5.0,
       {"Run Status : Task Terminated Prematurely!", "Stop Code : unknown"}, {"Timing"}},
      {3, kRunRunning, kStopOptimizerFirst + 1, CResult::kNoDiscreteSolution, 0.0,
       {"Run Status : Running", "Stop Code : ERROR detected in KEP",
        "***** ERROR - NO DISCRETE SOLUTION *****"},
       {"sub-task"}},
      {3, kRunCompleted, kStopRegrFirst + 1, 77, 0.0,
       {"Stop Code : ERROR generating design points for RSA",
        "Database ID of the best sub-task : 77",
        "***** ERROR - could not retrieve sub-task results"},
       {"Timing", "Discrete Sub-Task"}},
      {5, kRunCompleted, kStopRegrFirst + 1, 0, 1.0,
       {"      Run Status : Completed", "   Stop Code : DOE ERROR", "Timing (seconds)"},
       {"Continuous"}},
      {5, kRunNotRun, kStopApproxMaxPoints, 0, 0.0,
       {"Run Status : Not Run", "Stop Code : approximations not changing, no restart because "
                                "number of points required exceeds maximum number of points "
                                "specified"},
       {}},
  };
  for (const Case& c : cases) {
    CResult r(m_pod);
    r.TaskID = c.task;
    r.RunStatus = c.status;
    r.StopCode = c.stop;
    r.BestSubTask = c.subTask;
    r.Timing[CResult::kTotalTime] = c.total;
    // Cases share tasks 3 and 5, so each store replaces the result of the earlier case under the
    // same key, and the new object carries nothing over.
    r.PutObject();
    const std::string text = Summary(m_pod, c.task);
    for (const std::string& line : c.lines)
      EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    for (const std::string& part : c.missing)
      EXPECT_EQ(text.find(part), std::string::npos) << part << "\n" << text;
  }
}

// The records are supplied one by one, so each check fails on the next one the report needs. Only
// a missing result gives empty text; once a result exists, a missing task or message record
// throws.
TEST_F(ResultRecord, SummaryOfMissingRecords) {
  EXPECT_EQ(Summary(m_pod, 3), "") << "no result: nothing";
  CResult r(m_pod);
  r.TaskID = 3;
  r.PutObject();
  EXPECT_THROW(Summary(m_pod, 3), CGetObject) << "no task record";
  morvtest::StoreTaskRecord(m_pod, 3, kDGOTask);
  CMessage m(m_pod);
  m.m_nTaskID = 3;
  // StoreTaskRecord also writes the message record, which is removed here so that only the task
  // and its result remain.
  ASSERT_TRUE(m.RemoveObject());
  EXPECT_THROW(Summary(m_pod, 3), CGetObject) << "no message record";
}
