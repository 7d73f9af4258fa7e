// The best-so-far fields of a multi-start history: after the children have
// run, every record's Best names the best design of the records up to it.
#include <map>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "execution/execution_fixture.h"
#include "journal/MorvErr.h"
#include "methodhub/BestInIters.h"
#include "results/CIter.h"
#include "session/OpenDatabase.h"

namespace {

using exectest::RunTest;

// One iteration record: its keys, its This design and the Best it names.
// The objective of point p is obj[p]; all designs are feasible.
struct Rec {
  int it, sub;
  int thisPoint;
  int bestPoint;
};

// Objectives by point number; minimized, no constraints.
const std::map<int, double> kObj = {{0, 5.0}, {1, 7.0}, {2, 3.0}, {3, 4.0}, {4, 2.0}, {5, 6.0}};
constexpr int kNCon = 0;
constexpr int kMinimize = 0;
constexpr double kTol = 0.003;

class MultiStartHistory : public RunTest {
protected:
  void Store(int task, const std::vector<Rec>& recs) {
    for (const Rec& r : recs) {
      CIter i(m_pod);
      i.TaskID = task;
      i.Iteration = r.it;
      i.SubIteration = r.sub;
      i.ThisPoint = r.thisPoint;
      i.ThisObjective = kObj.at(r.thisPoint);
      i.ThisWorstConstraint = -1.0;
      i.BestPoint = r.bestPoint;
      i.BestObjective = kObj.at(r.bestPoint);
      i.BestWorstConstraint = -1.0;
      i.PutObject();
    }
  }
  CIter Get(int task, int it, int sub) {
    CIter i(m_pod);
    i.TaskID = task;
    i.Iteration = it;
    i.SubIteration = sub;
    EXPECT_TRUE(i.GetObject()) << it << "," << sub;
    return i;
  }
  void Expect(int task, const std::vector<Rec>& recs) {
    for (const Rec& r : recs) {
      SCOPED_TRACE(testing::Message() << "record (" << r.it << ", " << r.sub << ")");
      const CIter i = Get(task, r.it, r.sub);
      EXPECT_EQ(i.ThisPoint, r.thisPoint);
      EXPECT_DOUBLE_EQ(i.ThisObjective, kObj.at(r.thisPoint));
      EXPECT_EQ(i.BestPoint, r.bestPoint);
      EXPECT_DOUBLE_EQ(i.BestObjective, kObj.at(r.bestPoint));
    }
  }
};

// Three starting designs (points 0..2) and the children's best designs
// (points 3..5), as the multi-start writes them child by child.
TEST_F(MultiStartHistory, AdjustWalksTheWholeHistory) {
  struct Case {
    const char* name;
    std::vector<Rec> before, after;
  };
  const Case cases[] = {
      {"already consistent: nothing changes",
       {{0, 0, 0, 0}, {1, 1, 1, 0}, {1, 2, 2, 2}, {1, 0, 2, 2}, {2, 1, 3, 2}, {2, 0, 2, 2}},
       {{0, 0, 0, 0}, {1, 1, 1, 0}, {1, 2, 2, 2}, {1, 0, 2, 2}, {2, 1, 3, 2}, {2, 0, 2, 2}}},
      // The children's history compared only the children: point 3 (4.0)
      // is not better than starting design 2 (3.0); child 2's design 4
      // (2.0) beats both.
      {"the starting designs' best carries into the children's records",
       {{0, 0, 0, 0}, {1, 1, 1, 0}, {1, 2, 2, 2}, {1, 0, 2, 2}, {2, 1, 3, 3}, {2, 0, 3, 3},
        {3, 1, 4, 4}, {3, 0, 4, 4}, {4, 1, 5, 4}, {4, 0, 4, 4}},
       {{0, 0, 0, 0}, {1, 1, 1, 0}, {1, 2, 2, 2}, {1, 0, 2, 2}, {2, 1, 3, 2}, {2, 0, 2, 2},
        {3, 1, 4, 4}, {3, 0, 4, 4}, {4, 1, 5, 4}, {4, 0, 4, 4}}},
      {"a gap in the iterations ends the walk",
       {{0, 0, 0, 0}, {1, 1, 2, 2}, {1, 0, 2, 2}, {3, 1, 5, 5}, {3, 0, 5, 5}},
       {{0, 0, 0, 0}, {1, 1, 2, 2}, {1, 0, 2, 2}, {3, 1, 5, 5}, {3, 0, 5, 5}}},
  };
  int task = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store(++task, c.before);
    AdjustBestPointInIters(task, kNCon, kMinimize, kTol);
    Expect(task, c.after);
  }
}

TEST_F(MultiStartHistory, CompareAndUpdateOneRecord) {
  struct Case {
    const char* name;
    Rec rec;          // stored before the call
    int runningPoint; // the running best handed in
    int result;
    int bestAfter;    // the running best's point after the call
    Rec stored;       // the record afterwards
  };
  const Case cases[] = {
      {"a better design that already names itself: nothing written", {2, 1, 4, 4}, 0, 0, 4, {2, 1, 4, 4}},
      {"a worse design naming another best is corrected", {2, 1, 5, 5}, 2, 1, 2, {2, 1, 5, 2}},
      {"sub-iteration 0 takes the best as its This too", {2, 0, 5, 5}, 2, 1, 2, {2, 0, 2, 2}},
      {"a better design becomes the best and is named", {2, 1, 4, 3}, 0, 1, 4, {2, 1, 4, 4}},
  };
  int task = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store(++task, {c.rec});
    IterDesign best{c.runningPoint, kObj.at(c.runningPoint), -1.0};
    EXPECT_EQ(CompareAndUpdateSubIter(task, kNCon, kMinimize, kTol, c.rec.it, c.rec.sub, best), c.result);
    EXPECT_EQ(best.point, c.bestAfter);
    EXPECT_DOUBLE_EQ(best.objective, kObj.at(c.bestAfter));
    Expect(task, {c.stored});
  }
  IterDesign best;
  EXPECT_EQ(CompareAndUpdateSubIter(task, kNCon, kMinimize, kTol, 9, 1, best), kNoIterRecord);
}

TEST_F(MultiStartHistory, Failures) {
  EXPECT_THROW(AdjustBestPointInIters(1, kNCon, kMinimize, kTol), CGetObject);
  CloseDatabase();
  IterDesign best;
  EXPECT_THROW(AdjustBestPointInIters(1, kNCon, kMinimize, kTol), CNullPtr);
  EXPECT_THROW(CompareAndUpdateSubIter(1, kNCon, kMinimize, kTol, 0, 0, best), CNullPtr);
}

} // namespace
