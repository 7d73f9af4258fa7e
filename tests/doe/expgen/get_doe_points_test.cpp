// The points of a task: generated designs, the user's points through the
// constraint filter, the D-optimal cut, and the records written on the way,
// on the execution study (X0 in [0, 10], X1 in [0.5, 8], L = 1 + 2*X0 - X1
// with L >= 2, C = 3; design columns X0, C, L, X1; response columns G, LR,
// F with LR = 0.5*F + C).
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "doe_task_fixture.h"
#include "expgen/DOEErrors.h"
#include "expgen/GetDOEPoints.h"
#include "results/CApproxModels.h"
#include "results/CRDOE.h"
#include "results/CResult.h"

namespace {

using doetest::DOESpec;
using doetest::Grid3x3;
using doetest::kTask;
using doetest::UserPoint;

// Rows of a design column of the study.
constexpr std::size_t kX0 = 0, kC = 1, kL = 2, kX1 = 3;
// Rows of a response column.
constexpr std::size_t kG = 0, kLR = 1, kF = 2;

double El(const CMatrix<double>& m, std::size_t row, uint32_t col) {
  std::valarray<double> values;
  m.column(col, values);
  return values[row];
}

struct Points {
  std::valarray<int> ids;
  CMatrix<double> X, R;
};

class GetDOEPointsTest : public doetest::DOETaskTest {
protected:
  Points Generate(CDB& db) {
    Points p;
    GetDOEPoints(&db, 0, 0, 0.0, 0, 10, p.ids, p.X, p.R);
    return p;
  }
  CRDOE Summary() {
    CRDOE s(m_pod);
    s.TaskID = kTask;
    EXPECT_TRUE(s.GetObject());
    return s;
  }
  std::vector<int> StoredIds() {
    std::valarray<int> v;
    Summary().GetDOEPoints(v);
    return {std::begin(v), std::end(v)};
  }
  static std::vector<int> Ids(const Points& p) { return {std::begin(p.ids), std::end(p.ids)}; }
  static std::pair<double, double> At(const Points& p, uint32_t k) {
    return {El(p.X, kX0, k), El(p.X, kX1, k)};
  }
  // Every design column complete: in the bounds, the constant and the
  // linked value computed.
  static void ExpectComplete(const Points& p) {
    for (uint32_t k = 0; k < p.X.cols(); ++k) {
      const double x0 = El(p.X, kX0, k), x1 = El(p.X, kX1, k);
      EXPECT_TRUE(x0 >= 0.0 - 1e-12 && x0 <= 10.0 + 1e-12) << k << " " << x0;
      EXPECT_TRUE(x1 >= 0.5 - 1e-12 && x1 <= 8.0 + 1e-12) << k << " " << x1;
      EXPECT_EQ(El(p.X, kC, k), 3.0) << k;
      EXPECT_NEAR(El(p.X, kL, k), 1 + 2 * x0 - x1, 1e-12) << k;
    }
  }
};

// Each generated design: its count of columns, every point in the bounds
// with its dependent values, the point numbers 0 .. N - 1 in the records, the
// result's counts and statuses, one analyze flag per column, the empty model
// of the task's model.
TEST_F(GetDOEPointsTest, GeneratedDesigns) {
  struct Case {
    int method, option, model, count, terms;
  } cases[] = {
      {kDOEFactorial, 0, kModelFullQuadratic, 4, 6},
      {kDOEComposite, 0, kModelLinear, 9, 3},
      {kDOETaguchi, 9, kModelInteractions, 9, 4},
      {kDOESimplex, 0, kModelPureQuadratic, 3, 5},
      {kDOERandom, 7, kModelMixedForward, 7, 6},
      {kDOELatinHypercube, 6, kModelFullQuadratic, 6, 6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.method);
    DOESpec spec;
    spec.method = k.method;
    spec.option = k.option;
    spec.model = k.model;
    CDB& db = Define(spec);
    const Points p = Generate(db);
    ASSERT_EQ(p.X.cols(), uint32_t(k.count));
    EXPECT_EQ(p.X.rows(), 4u);
    EXPECT_EQ(p.R.rows(), 3u);
    EXPECT_EQ(p.R.cols(), uint32_t(k.count));
    ExpectComplete(p);
    std::set<std::pair<double, double>> distinct;
    for (uint32_t c = 0; c < p.X.cols(); ++c)
      distinct.insert(At(p, c));
    EXPECT_EQ(distinct.size(), std::size_t(k.count));
    std::vector<int> expectIds;
    for (int i = 0; i < k.count; ++i)
      expectIds.push_back(i);
    EXPECT_EQ(Ids(p), expectIds);
    EXPECT_EQ(StoredIds(), expectIds);
    const CResult r = Result(kTask);
    EXPECT_EQ(int(r.NumPoints), k.count);
    EXPECT_EQ(int(r.TotalPoints), k.count);
    EXPECT_EQ(int(r.RunStatus), kRunRunning);
    EXPECT_EQ(int(r.DOEStatus), kDOEPointsStored);
    EXPECT_EQ(r.LastMessage, "");
    std::valarray<int> flags;
    db.m_Task.GetAnalyzeFlags(flags);
    ASSERT_EQ(flags.size(), std::size_t(k.count));
    EXPECT_EQ(flags.min(), 1);
    CApproxModels m(m_pod);
    m.TaskID = kTask;
    ASSERT_TRUE(m.GetObject());
    std::valarray<double> coef, se;
    m.GetCoeff(coef);
    m.GetStdErr(se);
    ASSERT_EQ(coef.size(), std::size_t(k.terms));
    EXPECT_EQ(coef.min(), 1.0e30);
    EXPECT_EQ(se.min(), 1.0e30);
  }
}

// The full factorial has the four corners of the box; the fraction's
// resolution and generators stay in the summary.
TEST_F(GetDOEPointsTest, FactorialCornersAndSummary) {
  DOESpec spec;
  CDB& db = Define(spec);
  const Points p = Generate(db);
  std::set<std::pair<double, double>> corners;
  for (uint32_t c = 0; c < p.X.cols(); ++c)
    corners.insert(At(p, c));
  EXPECT_EQ(corners, (std::set<std::pair<double, double>>{
                         {0.0, 0.5}, {10.0, 0.5}, {0.0, 8.0}, {10.0, 8.0}}));
  EXPECT_EQ(Summary().LogDeterminant, 0.0);
}

// The response-surface task's initial design: its point 0 first, then the
// design, numbered 0 .. N; a non-gradient task's random start of the
// population size; other starts refused with the two lines.
TEST_F(GetDOEPointsTest, OtherCallers) {
  {
    DOESpec spec;
    spec.type = kRSATask;
    CDB& db = Define(spec);
    const Points p = Generate(db);
    ASSERT_EQ(p.X.cols(), 5u);
    EXPECT_EQ(At(p, 0), std::make_pair(1.0, 2.0));
    EXPECT_EQ(Ids(p), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(StoredIds(), Ids(p));
    ExpectComplete(p);
    EXPECT_EQ(int(Result(kTask).NumPoints), 5);
  }
  {
    DOESpec spec;
    spec.type = kNGOTask;
    spec.ngoStart = kDOERandom;
    spec.popSize = 30;
    spec.method = kDOEFactorial; // the experiment control is not read
    CDB& db = Define(spec);
    const Points p = Generate(db);
    EXPECT_EQ(p.X.cols(), 30u);
    ExpectComplete(p);
  }
  {
    DOESpec spec;
    spec.type = kNGOTask;
    spec.ngoStart = 12;
    CDB& db = Define(spec);
    const std::string log = LogOf([&] { EXPECT_THROW(Generate(db), CNotEnoughDOEPoints); });
    EXPECT_NE(log.find("\nERROR: (T) The supplied DOE method (12) is not supported in NGO.\n"
                       "      The supported DOE methods are: Random and UserDOE.\n\n"),
              std::string::npos)
        << log;
    const CResult r = Result(kTask);
    EXPECT_EQ(int(r.RunStatus), kRunTerminated);
    EXPECT_EQ(int(r.DOEStatus), kDOEPointsStored);
    EXPECT_EQ(int(r.NumPoints), 1); // unchanged
  }
}

// Ten user points, three of which break L >= 2: the valid ones in id order,
// the result counting all ten. With the filter off all ten are taken.
TEST_F(GetDOEPointsTest, UserPointsThroughTheConstraintFilter) {
  DOESpec spec;
  spec.method = kDOEUserDefined;
  spec.filter = 1;
  for (int p = 0; p < 10; ++p) {
    const bool bad = p == 2 || p == 5 || p == 9; // L = 1 + 2 - 7 = -4
    spec.users.push_back({bad ? 1.0 : 2.0 + p * 0.5, bad ? 7.0 : 1.0});
  }
  {
    CDB& db = Define(spec);
    const Points p = Generate(db);
    EXPECT_EQ(Ids(p), (std::vector<int>{0, 1, 3, 4, 6, 7, 8}));
    EXPECT_EQ(StoredIds(), Ids(p));
    ASSERT_EQ(p.X.cols(), 7u);
    for (uint32_t c = 0; c < 7; ++c)
      EXPECT_EQ(At(p, c), std::make_pair(2.0 + p.ids[c] * 0.5, 1.0));
    ExpectComplete(p);
    EXPECT_EQ(int(Result(kTask).NumPoints), 10);
    EXPECT_EQ(int(Result(kTask).TotalPoints), 10);
  }
  spec.filter = 0;
  CDB& db = Define(spec);
  EXPECT_EQ(Generate(db).X.cols(), 10u);
}

// Known responses come with their linked ones; points still to be analysed
// give zero columns; the task copy keeps the flag of each column's point.
TEST_F(GetDOEPointsTest, KnownResponsesAndAnalyzeFlags) {
  DOESpec spec;
  spec.method = kDOEUserDefined;
  spec.filter = 1;
  spec.users = {{2, 1, 0, 0, {5.0, 9.9}},
                {1, 7, 0, 0, {1.0, 1.0}}, // filtered out
                {3, 1, 1},
                {4, 1, 0, 0, {-2.0, 4.0}}};
  CDB& db = Define(spec);
  const Points p = Generate(db);
  ASSERT_EQ(Ids(p), (std::vector<int>{0, 2, 3}));
  struct Column {
    double g, lr, f;
  } expect[] = {{9.9, 5.5, 5.0}, {0, 0, 0}, {4.0, 2.0, -2.0}};
  for (uint32_t c = 0; c < 3; ++c) {
    EXPECT_DOUBLE_EQ(El(p.R, kG, c), expect[c].g) << c;
    EXPECT_DOUBLE_EQ(El(p.R, kLR, c), expect[c].lr) << c;
    EXPECT_DOUBLE_EQ(El(p.R, kF, c), expect[c].f) << c;
  }
  std::valarray<int> flags;
  db.m_Task.GetAnalyzeFlags(flags);
  EXPECT_EQ(std::vector<int>(std::begin(flags), std::end(flags)), (std::vector<int>{0, 1, 0}));
}

// A 3x3 grid cut to a D-optimal 4 for the linear model (4 < 2n + 1): the
// corners, det(X'X) = 4^3 in coded units. A user point before the grid is
// filtered out, so candidate k is user point k + 1: a locked grid center
// (user point 5) must be among the selected.
TEST_F(GetDOEPointsTest, DOptimalCutOfUserPoints) {
  DOESpec spec;
  spec.method = kDOEUserDefined;
  spec.filter = 1;
  spec.dopt = 1;
  spec.nD = 4;
  spec.users = {{1.0, 7.0}}; // L = -4
  for (const UserPoint& u : Grid3x3())
    spec.users.push_back(u);
  {
    CDB& db = Define(spec);
    const Points p = Generate(db);
    EXPECT_EQ(Ids(p), (std::vector<int>{1, 3, 7, 9}));
    EXPECT_EQ(StoredIds(), Ids(p));
    EXPECT_NEAR(Summary().LogDeterminant, std::log(64.0), 1e-9);
    EXPECT_EQ(At(p, 0), std::make_pair(4.0, 1.0));
    EXPECT_EQ(At(p, 3), std::make_pair(6.0, 3.0));
    EXPECT_EQ(int(Result(kTask).NumPoints), 10);
  }
  spec.users[5].locked = 1;
  CDB& db = Define(spec);
  const Points p = Generate(db);
  const std::vector<int> ids = Ids(p);
  ASSERT_EQ(ids.size(), 4u);
  EXPECT_NE(std::find(ids.begin(), ids.end(), 5), ids.end());
  EXPECT_LT(Summary().LogDeterminant, std::log(64.0));
}

// A generated design (the 3x3 grid of L9) cut: the columns are renumbered
// 0 .. nD - 1 and the model follows nD: below 2n + 1 = 5 linear (4 points:
// the corners, det(X'X) = 4^3 in coded units), below 6 quadratic without
// interactions, from 6 on the task's full quadratic.
TEST_F(GetDOEPointsTest, DOptimalCutOfAGeneratedDesign) {
  struct Case {
    int nD, terms;
  } cases[] = {{4, 3}, {5, 5}, {6, 6}};
  for (const Case& k : cases) {
    DOESpec spec;
    spec.method = kDOETaguchi;
    spec.option = 9;
    spec.dopt = 1;
    spec.nD = k.nD;
    CDB& db = Define(spec);
    const Points p = Generate(db);
    ASSERT_EQ(p.X.cols(), uint32_t(k.nD));
    std::vector<int> expect;
    for (int i = 0; i < k.nD; ++i)
      expect.push_back(i);
    EXPECT_EQ(Ids(p), expect);
    if (k.nD == 4) {
      EXPECT_NEAR(Summary().LogDeterminant, std::log(64.0), 1e-9);
    }
    ExpectComplete(p);
    CApproxModels m(m_pod);
    m.TaskID = kTask;
    ASSERT_TRUE(m.GetObject());
    EXPECT_EQ(m.GetNumTerms(), k.terms) << k.nD;
  }
}

// Refusals: the log entry byte for byte, the exception, and the result
// stored as terminated with the counts the failure records.
TEST_F(GetDOEPointsTest, Refusals) {
  for (const doetest::Refusal& k : doetest::GenerationRefusals()) {
    SCOPED_TRACE(k.what);
    CDB& db = Define(k.spec);
    const std::string log = LogOf([&] {
      if (k.notEnough)
        EXPECT_THROW(Generate(db), CNotEnoughDOEPoints);
      else
        EXPECT_THROW(Generate(db), CGetDOEPoints);
    });
    EXPECT_NE(log.find(k.entry), std::string::npos) << log;
    EXPECT_NE(log.find("getdoepoints"), std::string::npos) << log;
    const CResult r = Result(kTask);
    EXPECT_EQ(int(r.RunStatus), kRunTerminated);
    EXPECT_EQ(int(r.DOEStatus), kDOEPointsStored);
    EXPECT_EQ(int(r.NumPoints), k.points);
    EXPECT_EQ(int(r.TotalPoints), k.points);
  }
  const std::vector<UserPoint> fiveValid = doetest::FiveValidOfNine();
  // The same filtered points pass a stepwise model (two are enough) and a
  // points-only task without the D-optimal cut.
  for (DOESpec spec : {DOESpec{.method = kDOEUserDefined, .model = kModelMixedForward,
                               .kind = kDOEApproximations, .filter = 1, .users = fiveValid},
                       DOESpec{.method = kDOEUserDefined, .filter = 1, .users = fiveValid}}) {
    CDB& db = Define(spec);
    EXPECT_EQ(Generate(db).X.cols(), 5u);
  }
}

TEST_F(GetDOEPointsTest, MissingRecords) {
  DOESpec spec;
  spec.method = kDOEUserDefined;
  spec.users = {{2, 1}, {3, 1}};
  CDB& db = Define(spec);
  db.m_Task.NumUserPoints = 3; // point 2 is not stored
  const std::string log = LogOf([&] { EXPECT_THROW(Generate(db), CGetObject); });
  EXPECT_NE(log.find("GetDOEPoints: GetDPoint"), std::string::npos) << log;
  EXPECT_NE(log.find("Point ID: 2\n"), std::string::npos) << log;
  EXPECT_EQ(int(Result(kTask).RunStatus), kRunTerminated);

  db.m_Task.TaskID = kTask + 1; // no result record
  EXPECT_THROW(Generate(db), CGetObject);
}

} // namespace
