// The design-point bookkeeping of the design evaluation: points stored from
// the problem copy and the result's counts, the best-design decision across
// a sequence of designs, the processing of a request's column, the removal of
// sample points and the selection of the designs to analyse.
#include <cfloat>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "execution/execution_fixture.h"
#include "methodhub/PointBookkeeping.h"
#include "results/CDPoint.h"
#include "results/CRDOE.h"
#include "results/CResult.h"

namespace {

using exectest::RunTest;
using exectest::TaskSpec;

class Bookkeeping : public RunTest {};

TEST_F(Bookkeeping, SavePointStoresTheCurrentDesignAndKeepsTheCounts) {
  CDB& db = Run(4, TaskSpec());
  struct Step {
    int number;
    double x0; // the design's first variable, to tell the stored points apart
    int total; // the result's point counts afterwards
  };
  // A rewritten point (a retried analysis) never lowers the counts.
  const Step steps[] = {{0, 1.5, 1}, {1, 2.5, 2}, {2, 3.5, 3}, {1, 4.5, 3}, {3, 5.5, 4}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.number);
    db.m_valdIDVar[0] = s.x0;
    SavePoint(s.number, s.number == 3 ? 1 : 0);
    const CResult r = Result(4);
    EXPECT_EQ(r.NumPoints, s.total);
    EXPECT_EQ(r.TotalPoints, s.total);
    EXPECT_EQ(r.NPointsSet, 1);
    CDPoint p(m_pod);
    p.TaskID = 4;
    p.PointID = s.number;
    ASSERT_TRUE(p.GetObject());
    std::valarray<double> v;
    p.GetIndDV(v);
    EXPECT_EQ(v[0], s.x0);
    p.GetConstDV(v);
    EXPECT_EQ(v[0], 3.0);
    p.GetLinkResp(v);
    EXPECT_EQ(v[0], 5.5);
    EXPECT_EQ(p.SamplePointFlag, s.number == 3 ? 1 : 0);
  }
  SetNPointsInResults(2);
  EXPECT_EQ(Result(4).TotalPoints, 2);
  EXPECT_EQ(Result(4).NumPoints, 2);
}

TEST_F(Bookkeeping, SavePointNeedsTheResultAndTheProblemCopy) {
  Run(1, TaskSpec());
  CResult r(m_pod);
  r.TaskID = 1;
  ASSERT_TRUE(r.RemoveObject());
  EXPECT_THROW(SavePoint(1, 0), CGetObject);
  delete pDB;
  pDB = nullptr;
  EXPECT_THROW(SavePoint(1, 0), CNullPtr);
}

// The objective is 2F (weight 2; a single maximized objective keeps that
// sign); the constraints are G <= 10 with scale 0 and L >= 2 with scale -4,
// L being 3 here, so the worst constraint is G - 10 unless that is below
// -0.25. CTMIN is 0.003.
TEST_F(Bookkeeping, IsCurrentBestPointSequences) {
  struct Design {
    double f, g;
    bool reset;
    int better;
    double objective, worst;
  };
  struct Case {
    const char* what;
    int goal, minimize;
    std::vector<Design> designs;
  };
  const Case cases[] = {
      {"minimize",
       0,
       1,
       {{5, 9.9, true, 1, 10, 9.9 - 10},
        {4, 9.9, false, 1, 8, 9.9 - 10},
        {6, 9.9, false, 0, 12, 9.9 - 10},
        {1, 11, false, 0, 2, 1},        // infeasible never beats feasible
        {1, 11, true, 1, 2, 1},         // after a reset, whatever it is
        {1, 10.5, false, 1, 2, 0.5},    // less violated
        {9, 10.002, false, 1, 18, 10.002 - 10}, // within CTMIN is feasible
        {8, 5, false, 1, 16, -0.25}}},
      {"maximize",
       1,
       0,
       {{5, 9.9, true, 1, 10, 9.9 - 10},
        {6, 9.9, false, 1, 12, 9.9 - 10},
        {4, 9.9, false, 0, 8, 9.9 - 10},
        {7, 12, false, 0, 14, 2},
        {5.5, 9, false, 0, 11, -0.25},
        {6.5, 9, false, 1, 13, -0.25}}},
  };
  int task = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TaskSpec s;
    s.goal = c.goal;
    s.minimize = c.minimize;
    CDB& db = Run(task++, s);
    db.m_valdLDVar[0] = 3.0;
    std::valarray<double> objectives(0.0, c.designs.size()), worst(0.0, c.designs.size());
    for (std::size_t k = 0; k < c.designs.size(); ++k) {
      SCOPED_TRACE(k);
      const Design& d = c.designs[k];
      db.m_valdIResp[0] = d.f;
      db.m_valdIResp[1] = d.g;
      EXPECT_EQ(IsCurrentBestPoint(int(k), objectives, worst, d.reset), d.better);
      EXPECT_DOUBLE_EQ(objectives[k], d.objective);
      EXPECT_DOUBLE_EQ(worst[k], d.worst);
      EXPECT_DOUBLE_EQ(db.m_valdConsValue[0], d.g - 10);
      EXPECT_DOUBLE_EQ(db.m_valdConsValue[1], -0.25);
    }
  }
}

TEST_F(Bookkeeping, WithoutConstraintsOnlyTheObjectiveCounts) {
  TaskSpec s;
  s.constraints = false;
  CDB& db = Run(1, s);
  std::valarray<double> objectives(0.0, 3), worst(0.0, 3);
  db.m_valdIResp[0] = 5;
  EXPECT_EQ(IsCurrentBestPoint(0, objectives, worst, true), 1);
  EXPECT_EQ(worst[0], -DBL_MAX);
  db.m_valdIResp[0] = 4;
  db.m_valdIResp[1] = 1e6;
  EXPECT_EQ(IsCurrentBestPoint(1, objectives, worst, false), 1);
  db.m_valdIResp[0] = 4;
  EXPECT_EQ(IsCurrentBestPoint(2, objectives, worst, false), 0); // a tie is not better
  EXPECT_THROW(IsCurrentBestPoint(3, objectives, worst, false), CInvalidArgument);
}

// A request column goes through the problem copy: its design and responses
// are taken, the linked response completed (LR = 0.5 F + C), the design
// stored under the next point number, and its objective and worst
// constraint decided; the response matrix keeps what it had.
TEST_F(Bookkeeping, ProcessPointStoresTheColumn) {
  struct Case {
    int type;
    bool evaluated; // objective and constraint values written
  };
  for (const Case& c : {Case{kDGOTask, true}, Case{kDOETask, false}}) {
    SCOPED_TRACE(c.type);
    TaskSpec s;
    s.type = c.type;
    CDB& db = Run(c.type + 1, s);
    // Transfer order: X0, C, L, X1 and G, LR, F.
    CMatrix<double> X(4, 2), R(3, 2);
    const double design[4] = {2.0, 3.0, 7.0, 1.0}, responses[3] = {9.0, 0.0, 6.0};
    for (std::uint32_t i = 0; i < 4; ++i) X.column(1)[i] = design[i];
    for (std::uint32_t i = 0; i < 3; ++i) R.column(1)[i] = responses[i];
    int counter = 0;
    std::valarray<int> ids(-1, 2);
    std::valarray<double> objectives(-7.0, 2), worst(-7.0, 2);
    ProcessPoint(X, R, R, 1, 0, &counter, ids, 1, objectives, worst);
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(ids[1], 1);
    EXPECT_EQ(ids[0], -1);
    EXPECT_EQ(R.column(1)[1], 0.0); // the caller's matrix is not completed
    EXPECT_EQ(db.m_valdLResp[0], 0.5 * 6.0 + 3.0);
    CDPoint p(m_pod);
    p.TaskID = c.type + 1;
    p.PointID = 1;
    ASSERT_TRUE(p.GetObject());
    std::valarray<double> v;
    p.GetIndDV(v);
    EXPECT_EQ(v[0], 2.0);
    EXPECT_EQ(v[1], 1.0);
    p.GetLinkDV(v);
    EXPECT_EQ(v[0], 7.0); // taken from the column, not recomputed
    p.GetIndResp(v);
    EXPECT_EQ(v[0], 6.0);
    EXPECT_EQ(v[1], 9.0);
    p.GetLinkResp(v);
    EXPECT_EQ(v[0], 6.0);
    EXPECT_EQ(objectives[1], c.evaluated ? 12.0 : -7.0);
    EXPECT_EQ(worst[1], c.evaluated ? -1.0 : -7.0);
    EXPECT_EQ(Result(c.type + 1).TotalPoints, 2);
  }
}

TEST_F(Bookkeeping, ProcessPointMultiObjFillsTheTables) {
  CDB& db = Run(1, TaskSpec());
  CMatrix<double> X(4, 1), R(3, 1);
  const double design[4] = {2.0, 3.0, 7.0, 1.0}, responses[3] = {12.0, 0.0, 6.0};
  for (std::uint32_t i = 0; i < 4; ++i) X.column(0)[i] = design[i];
  for (std::uint32_t i = 0; i < 3; ++i) R.column(0)[i] = responses[i];
  int counter = -1;
  std::valarray<int> ids(-1, 2);
  std::valarray<double> objectives(0.0, 2), worst(0.0, 2), table(0.0, 4);
  ProcessPointMultiObj(X, R, R, 0, 0, &counter, ids, 1, objectives, worst, table);
  EXPECT_EQ(counter, 0);
  EXPECT_EQ(ids[1], 0);
  EXPECT_EQ(objectives[1], 12.0); // one objective: 2 F
  EXPECT_EQ(table[2], 2.0);       // G - 10
  EXPECT_EQ(table[3], (2.0 - 7.0) / 4.0);
  EXPECT_EQ(worst[1], 2.0);
  EXPECT_EQ(db.m_valdConsValue[0], 2.0);
  EXPECT_TRUE(PointExists(1, 0));
}

TEST_F(Bookkeeping, RemoveUnwantedPoints) {
  struct Case {
    const char* what;
    int nRandomDV, nRandomResp, method, count;
    bool removeCurrent;
    int counterAfter;
    std::vector<int> left; // points of 0..5 still stored
  };
  const Case cases[] = {
      {"count 2 removes three", 1, 1, 0, 2, false, 2, {0, 1, 2}},
      {"and the current one too", 1, 1, 1, 2, true, 1, {0, 1}},
      {"mean value keeps the samples", 1, 1, 2, 2, false, 5, {0, 1, 2, 3, 4, 5}},
      {"mean value, current removed", 1, 1, 2, 2, true, 4, {0, 1, 2, 3, 4}},
      {"no random responses", 1, 0, 0, 2, false, 5, {0, 1, 2, 3, 4, 5}},
  };
  int task = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Run(task, TaskSpec());
    for (int id = 1; id <= 5; ++id) SavePoint(id, 1);
    int counter = 5;
    RemoveUnwantedPoints(task, &counter, c.nRandomDV, c.nRandomResp, c.method, c.count,
                         c.removeCurrent);
    EXPECT_EQ(counter, c.counterAfter);
    std::vector<int> left;
    for (int id = 0; id <= 5; ++id)
      if (PointExists(task, id)) left.push_back(id);
    EXPECT_EQ(left, c.left);
    ++task;
  }
  // A point found missing still moves the counter.
  int counter = 9;
  RemoveUnwantedPoints(1, &counter, 0, 0, 0, 0, true);
  EXPECT_EQ(counter, 8);
}

// The experiment summary holds the design's points evaluated so far, in the
// design's own order.
TEST_F(Bookkeeping, AdjustDOEPointsKeepsTheDesignsProgress) {
  TaskSpec s;
  s.type = kDOETask;
  s.doeAction = kDOEPointsResponses;
  Run(1, s);
  const auto stored = [&] {
    CRDOE r(m_pod);
    r.TaskID = 1;
    EXPECT_TRUE(r.GetObject());
    std::valarray<int> v;
    r.GetDOEPoints(v);
    return std::vector<int>(std::begin(v), std::end(v));
  };
  EXPECT_THROW(AdjustDOEPoints(0, 0, true), CGetObject); // no summary yet
  CRDOE summary(m_pod);
  summary.TaskID = 1;
  summary.SetDOEPoints(std::valarray<int>{0, 4, 2, 5});
  summary.PutObject();

  AdjustDOEPoints(0, 0, true);
  EXPECT_EQ(stored(), std::vector<int>{0});
  struct Step {
    int number, flag;
    std::vector<int> list;
  };
  const Step steps[] = {{4, 0, {0, 4}},
                        {3, 0, {0, 4}},     // not a point of the design
                        {2, 1, {0, 4}},     // a sample point
                        {-1, 0, {0, 4}},
                        {2, 0, {0, 4, 2}},  // the third point: the first three entries
                        {0, 0, {0}}};
  for (const Step& step : steps) {
    AdjustDOEPoints(step.number, step.flag, false);
    EXPECT_EQ(stored(), step.list) << step.number;
  }
  // A task of points only keeps no progress.
  TaskSpec pointsOnly = s;
  pointsOnly.doeAction = kDOEPointsOnly;
  Run(2, pointsOnly);
  AdjustDOEPoints(0, 0, true);
  CRDOE none(m_pod);
  none.TaskID = 2;
  EXPECT_FALSE(none.GetObject());
}

TEST(AnalysedDesigns, AdjustMORVMatrices) {
  struct Case {
    std::vector<int> flags;
    std::vector<int> map;
  };
  const Case cases[] = {{{1, 0, 1}, {0, 2}},
                        {{1, 1, 1}, {0, 1, 2}},
                        {{1, 0}, {0, 1, 2}}, // flags of another length: all
                        {{0, 0, 0}, {}}};
  CMatrix<double> X(2, 3), R(1, 3);
  for (std::uint32_t j = 0; j < 3; ++j) {
    X.column(j)[0] = j;
    X.column(j)[1] = 10.0 + j;
    R.column(j)[0] = 100.0 + j;
  }
  for (const Case& c : cases) {
    std::valarray<int> flags(c.flags.data(), c.flags.size()), map;
    CMatrix<double> AX, AR;
    AdjustMORVMatrices(flags, X, R, AX, AR, map);
    ASSERT_EQ(map.size(), c.map.size());
    ASSERT_EQ(AX.cols(), c.map.size());
    ASSERT_EQ(AR.cols(), c.map.size());
    EXPECT_EQ(AX.rows(), 2u);
    for (std::uint32_t k = 0; k < c.map.size(); ++k) {
      EXPECT_EQ(map[k], c.map[k]);
      EXPECT_EQ(AX.column(k)[1], 10.0 + c.map[k]);
      EXPECT_EQ(AR.column(k)[0], 100.0 + c.map[k]);
    }
  }
}

TEST(AnalysedDesigns, MORVDVsFromAnalysisInpsArray) {
  std::valarray<double> inputs = {1.5, 2.5, 3.5, 4.5}, out = {9, 9};
  std::valarray<int> map = {-1, 0, 0, 1, -1};
  MORVDVsFromAnalysisInpsArray(inputs, map, out);
  const double expected[] = {1.5, 2.5, 0.0, 3.5, 4.5};
  ASSERT_EQ(out.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(out[i], expected[i]) << i;
  std::valarray<int> longer = {-1, -2, -3, -4, -5};
  EXPECT_THROW(MORVDVsFromAnalysisInpsArray(inputs, longer, out), CInvalidArgument);
}

} // namespace
