// The end-of-run bookkeeping of a gradient run (the final discrete design as
// the best one, the result following the history), the objective
// convergence test, and the discrete tables the large-scale method takes.
#include <cfloat>
#include <cmath>
#include <limits>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "evalkit/BestDesign.h"
#include "evalkit/DiscrArrays.h"
#include "evalkit/IndParts.h"
#include "evalkit/ResultRecords.h"
#include "execution/execution_fixture.h"
#include "results/CDPoint.h"
#include "results/CIter.h"
#include "results/CResult.h"

namespace {

using exectest::RunTest;
using exectest::TaskSpec;

// Stands for a history slot that holds no objective yet. The case using it expects 0 although its
// other entry equals the objective exactly, so one unfilled slot is enough to hold convergence
// back.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(HardConvergence, AbsoluteThenRelative) {
  struct Case {
    const char* what;
    double obj;
    std::valarray<double> history;
    int expected;
  };
  // The tolerances passed below are 1e-4 absolute and 1e-3 relative. A difference of 5e-5 passes
  // the absolute test; 0.5 on 1000 fails it but gives 5e-4 and passes the relative one; 2 on 1000
  // gives 2e-3 and fails both. In the last case 5e-11 over 1e-10 would be 0.5, too much for the
  // relative test, yet the absolute test already accepts it.
  const Case cases[] = {
      {"too few iterations yet", 10.0, {10.0, kNaN}, 0},
      {"no history", 10.0, {}, 0},
      {"absolute", 10.0, {10.0, 10.00005}, kStopAbsHardConv},
      {"relative", 1000.0, {1000.0, 1000.5}, kStopRelHardConv},
      {"one entry too far", 1000.0, {1000.0, 1002.0}, 0},
      {"near zero: relative to 1e-10", 0.0, {0.0, 5e-11}, kStopAbsHardConv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::valarray<double> h = c.history;
    EXPECT_EQ(CheckHardConvergence(c.obj, h, 1e-4, 1e-3, false), c.expected);
  }
}

TEST(IndParts, TakeOnlyTheirKind) {
  // Each entry of full goes to the slot seq names, but only in the list of its own kind. The 6.0
  // has slot 0 like the 7.0, and must stay out of dv because it is a constant.
  std::valarray<int> seq = {1, 0, 0, 0}, type = {kIndDVar, kConstDVar, kIndDVar, kIndResp};
  std::valarray<double> full = {5.0, 6.0, 7.0, 8.0}, dv(0.0, 2), resp(0.0, 1);
  ExtractIndDVs(full, seq, type, dv);
  ExtractIndResp(full, seq, type, resp);
  EXPECT_EQ(dv[0], 7.0);
  EXPECT_EQ(dv[1], 5.0);
  EXPECT_EQ(resp[0], 8.0);
  // The 5.0 belongs in slot 1, which a target of one entry does not have.
  std::valarray<double> small(0.0, 1);
  EXPECT_THROW(ExtractIndDVs(full, seq, type, small), CInvalidSubject);
}

class EndOfRun : public RunTest {
protected:
  // Keeps the linked values consistent with the independent ones: x of {2, 3} gives a linked
  // variable of 1 + 4 - 3 = 2, and f of 7 a linked response of 6.5. x must hold at least two
  // entries.
  void StorePoint(int task, int id, std::vector<double> x, double f) {
    CDPoint p(m_pod);
    p.TaskID = task;
    p.PointID = id;
    p.SetIndDV(x);
    p.SetLinkDV(std::vector<double>{1.0 + 2 * x[0] - x[1]});
    p.SetConstDV(std::vector<double>{3.0});
    p.SetIndResp(std::vector<double>{f, 1.0});
    p.SetLinkResp(std::vector<double>{0.5 * f + 3.0});
    p.PutObject();
  }
};

TEST_F(EndOfRun, DiscreteTablesOfTheRunningTask) {
  TaskSpec rich;
  rich.rich = true;
  CDB& db = Run(1, rich);
  std::valarray<int> idscrt;
  std::valarray<double> dscrt;
  SetMAXKEPDiscrArrs(1, idscrt, dscrt);
  // X1 takes the values of set 12, 1-based positions 1 to 3.
  EXPECT_EQ(std::vector<int>(std::begin(idscrt), std::end(idscrt)), (std::vector<int>{0, 1, 0, 3}));
  // The index table holds the first position of each variable, then the last position of each: {0,
  // 1} and {0, 3}. The continuous X0 has 0 in both halves.
  EXPECT_EQ(std::vector<double>(std::begin(dscrt), std::end(dscrt)),
            (std::vector<double>{0.5, 1.0, 2.0}));

  // An integer variable, and a set named by both that is stored once, sorted.
  db.m_valnDiscreteRef = {12, 12};
  // Stored out of order on purpose, so that a first value of 0.5 shows the sorting. Both variables
  // then span positions 1 to 3 of the one stored copy.
  db.m_mdSets[0] = {2.0, 0.5, 1.0};
  SetMAXKEPDiscrArrs(1, idscrt, dscrt);
  EXPECT_EQ(std::vector<int>(std::begin(idscrt), std::end(idscrt)), (std::vector<int>{1, 1, 3, 3}));
  EXPECT_EQ(dscrt.size(), 3u);
  EXPECT_EQ(dscrt[0], 0.5);
  // A reference of -1 marks the integer variable. It shows as -1 in the first half of the table
  // and brings no values with it.
  db.m_valnDiscreteRef = {-1, 0};
  SetMAXKEPDiscrArrs(1, idscrt, dscrt);
  EXPECT_EQ(std::vector<int>(std::begin(idscrt), std::end(idscrt)), (std::vector<int>{-1, 0, 0, 0}));
  EXPECT_EQ(dscrt.size(), 0u);

  db.m_valnDiscreteRef = {0, 13};
  EXPECT_THROW(SetMAXKEPDiscrArrs(1, idscrt, dscrt), CObjectNotFound);
  EXPECT_THROW(SetMAXKEPDiscrArrs(2, idscrt, dscrt), CInvalidArgument);

  db.m_valnDiscreteRef = {0, 0};
  SetMAXKEPDiscrArrs(1, idscrt, dscrt);
  EXPECT_EQ(idscrt.size(), 0u); // continuous: no tables
}

TEST_F(EndOfRun, FinalDiscreteDesignBecomesTheBest) {
  Run(1, TaskSpec());
  // Worse than the 10 of point 0, so it can only become the best by being named as the final
  // design.
  StorePoint(1, 1, {2.0, 3.0}, 7.0); // objective 2 F = 14
  int checked = -1;
  // Point 0 (F 5, objective 10) is the best of the history.
  CheckBestDesign(1, 0, &checked, 0, 0, 10.0, 2, 0.003, -0.01, 1, true);
  // The second value is 0.1 away from the stored point, far beyond 1e-12. The call must return
  // false and leave the result as it was.
  std::valarray<double> missing = {2.0, 3.1};
  EXPECT_FALSE(SetBestDesign(1, missing, 1e-12));
  EXPECT_EQ(double(Result(1).BestObjective), 10.0);

  std::valarray<double> x = {2.0, 3.0};
  ASSERT_TRUE(SetBestDesign(1, x, 1e-12));
  const CResult r = Result(1);
  EXPECT_EQ(double(r.BestObjective), 14.0);
  // The result names its best iteration and subiteration. The record found under those numbers has
  // to agree with it on the point and the worst constraint, or the two would describe different
  // designs.
  CIter record(m_pod);
  record.TaskID = 1;
  record.Iteration = r.BestIter;
  record.SubIteration = r.BestSubIter;
  ASSERT_TRUE(record.GetObject());
  EXPECT_EQ(record.BestPoint, 1);
  EXPECT_EQ(double(record.BestWorstConstraint), double(r.WorstConstraint));
}

TEST_F(EndOfRun, ResultFollowsTheHistory) {
  Run(1, TaskSpec());
  StorePoint(1, 1, {2.0, 3.0}, 4.0);
  int checked = -1;
  CheckBestDesign(1, 0, &checked, 0, 0, 10.0, 2, 0.003, -0.01, 1, true);
  checked = 0;
  // A better design whose result update was left out.
  CheckBestDesign(1, 1, &checked, 1, 0, 8.0, 2, 0.003, -0.02, 0, true);
  // The history now holds an objective of 8 while the result still says 10; this is the mismatch
  // that UpdateBestPoint has to remove.
  EXPECT_EQ(double(Result(1).BestObjective), 10.0);
  UpdateBestPoint(1, 1);
  CResult r = Result(1);
  EXPECT_EQ(r.BestIter, 1);
  EXPECT_EQ(double(r.BestObjective), 8.0);
  EXPECT_EQ(double(r.WorstConstraint), -0.02);
  // Consistent already: nothing changes.
  UpdateBestPoint(5, 1);
  EXPECT_EQ(Result(1).BestIter, 1);
}

} // namespace
