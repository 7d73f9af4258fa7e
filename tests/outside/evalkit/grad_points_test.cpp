// Finite-difference points offered to the history by a caller that has not
// stored them: each column evaluated from its design and responses, stored
// only when the history takes it.
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "evalkit/GradPoints.h"
#include "execution/execution_fixture.h"
#include "results/CDPoint.h"
#include "results/CIter.h"
#include "results/CResult.h"

namespace {

using exectest::RunTest;
using exectest::TaskSpec;

class GradPoints : public RunTest {
protected:
  CDPoint Point(int task, int id, bool& found) {
    CDPoint p(m_pod);
    p.TaskID = task;
    p.PointID = id;
    found = p.GetObject();
    return p;
  }
};

// The fixture's study: design vector X0, C, L, X1 with L = 1 + 2 X0 - X1,
// bounds X0 in [0, 10], X1 in [0.5, 8]; responses G, LR, F with
// LR = 0.5 F + C; G <= 10 and L >= 2; the objective 2 F, minimized. The
// linked entries of every column hold 99, which no evaluation gives.
TEST_F(GradPoints, EvaluatedAndStoredWhenTheHistoryTakesThem) {
  struct Column {
    double x0, x1, g, f;
    bool failed;
  };
  const Column columns[] = {
      {1, 2, 2, 3, false},  // L = 1 < 2: infeasible, but the first of the iteration
      {11, 1, 0, 0, false}, // outside its bounds: skipped
      {2, 1, 2, 1, true},   // its analysis failed: skipped
      {2, 1, 2, 3, false},  // L = 4: feasible, the run's best
      {3, 1, 3, 4, false},  // feasible but worse: not stored
  };
  struct Case {
    const char* what;
    bool sampled; // a sampling reliability run with LR a random response
    double lr;    // LR of the stored points (for F = 3, C = 3)
  };
  const Case cases[] = {{"plain", false, 0.5 * 3 + 3}, {"sampled statistics", true, 99}};
  int task = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDB& db = Run(++task, TaskSpec());
    if (c.sampled) {
      db.m_Task.NumRandomDV = 1;
      db.m_Task.NumRandomResp = 2;
      db.m_Task.m_DGOControl.RBO.RBOMethod = 0;
      db.m_valnRespRBOIndices = {-1, 0, -1};
    }
    const std::size_t n = std::size(columns);
    CMatrix<double> X(4, uint32_t(n)), R(3, uint32_t(n));
    db.m_valbFailed.resize(n, false);
    for (std::size_t j = 0; j < n; ++j) {
      const Column& k = columns[j];
      std::valarray<double> x{k.x0, 3.0, 99.0, k.x1}, r{k.g, 99.0, k.f};
      X.ReplaceCol(uint32_t(j), x);
      R.ReplaceCol(uint32_t(j), r);
      db.m_valbFailed[j] = k.failed;
    }
    int best = -1, counter = 0; // point 0 is the stored start
    CheckBestDesignGrads(task, 0, &best, &counter, 1, X, R);

    EXPECT_EQ(counter, 2);
    struct Stored {
      int id;
      double x0, x1, l, f;
    };
    for (const Stored& s : {Stored{1, 1, 2, 1, 3}, Stored{2, 2, 1, 4, 3}}) {
      SCOPED_TRACE(s.id);
      bool found = false;
      const CDPoint p = Point(task, s.id, found);
      ASSERT_TRUE(found);
      std::valarray<double> ind, link, cons, iresp, lresp;
      p.GetIndDV(ind);
      p.GetLinkDV(link);
      p.GetConstDV(cons);
      p.GetIndResp(iresp);
      p.GetLinkResp(lresp);
      ASSERT_EQ(ind.size(), 2u);
      EXPECT_EQ(ind[0], s.x0);
      EXPECT_EQ(ind[1], s.x1);
      ASSERT_EQ(link.size(), 1u);
      EXPECT_DOUBLE_EQ(link[0], s.l); // computed, not the column's 99
      ASSERT_EQ(iresp.size(), 2u);
      EXPECT_EQ(iresp[0], s.f);
      ASSERT_EQ(lresp.size(), 1u);
      EXPECT_DOUBLE_EQ(lresp[0], c.lr);
    }
    bool found = true;
    Point(task, 3, found);
    EXPECT_FALSE(found);

    CIter record(m_pod);
    record.TaskID = task;
    record.Iteration = 0;
    record.SubIteration = 0;
    ASSERT_TRUE(record.GetObject());
    EXPECT_EQ(record.ThisPoint, 2);
    EXPECT_EQ(record.BestPoint, 2);
    EXPECT_DOUBLE_EQ(double(record.BestObjective), 2.0 * 3);
    EXPECT_DOUBLE_EQ(double(Result(task).BestObjective), 2.0 * 3);
    EXPECT_EQ(best, 3); // the three designs offered
  }
}

TEST_F(GradPoints, RefusedArguments) {
  Run(1, TaskSpec());
  CMatrix<double> X(4, 2), R(3, 1);
  int best = -1, counter = 0;
  EXPECT_THROW(CheckBestDesignGrads(1, 0, &best, &counter, 1, X, R), CInvalidArgument);
  EXPECT_THROW(CheckBestDesignGrads(1, 0, nullptr, &counter, 1, X, X), CInvalidArgument);
  EXPECT_THROW(CheckBestDesignGrads(1, 0, &best, nullptr, 1, X, X), CInvalidArgument);
  delete pDB;
  pDB = nullptr;
  EXPECT_THROW(CheckBestDesignGrads(1, 0, &best, &counter, 1, R, R), CNullPtr);
}

} // namespace
