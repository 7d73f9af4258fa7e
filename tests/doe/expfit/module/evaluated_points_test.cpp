// The design matrix of a task's stored experiment points still to be
// analysed (AssembleDVMatrix) and the storing of the problem copy's current
// design as one of its points (ProcessIndepResp), on the task-execution
// study: design columns X0, C, L, X1 with L = 1 + 2 X0 - X1 and C = 3;
// responses G, LR = 0.5 F + C, F.
#include <string>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "doe_task_fixture.h"
#include "expfit/EvaluatedPoints.h"
#include "journal/Journal.h"
#include "results/CRDOE.h"
#include "results/CResult.h"

namespace {

using doetest::DOESpec;
using doetest::kTask;

class EvaluatedPoints : public doetest::DOETaskTest {
protected:
  void StorePointNumbers(const std::vector<int>& ids) {
    CRDOE s(m_pod);
    s.TaskID = kTask;
    s.SetDOEPoints(std::valarray<int>(ids.data(), ids.size()));
    s.PutObject();
  }
};

// Columns: the full design vectors of the points named in the task's
// summary, in its order, those of user points only where the flag of that
// column says the point is still to be analysed (a column beyond the stored
// flags counts as one); none without independent responses.
TEST_F(EvaluatedPoints, DesignMatrixOfThePointsToAnalyse) {
  const std::vector<doetest::UserPoint> users = {{1, 2, 1}, {2, 1, 0}, {4, 3, 1}, {5, 0.5, 1}};
  struct Case {
    const char* what;
    int method;
    std::vector<int> analyze; // flags stored with the task
    std::vector<int> ids;     // the summary's point numbers
    bool responses;           // the task has independent responses
    std::vector<int> columns; // the user points whose vectors make the columns
  } cases[] = {
      {"user points, the flags pick", kDOEUserDefined, {1, 0, 1, 1}, {0, 1, 2, 3}, true, {0, 2, 3}},
      // Flag i belongs to column i of the generation's output, whatever
      // point number the summary gives it.
      {"flags by column, points in the summary's order", kDOEUserDefined, {0, 1, 1, 1}, {3, 1, 0}, true,
       {1, 0}},
      {"flags shorter than the points", kDOEUserDefined, {0}, {0, 1, 2}, true, {1, 2}},
      {"a generated design takes every point", kDOEFactorial, {0, 0, 0, 0}, {2, 1}, true, {2, 1}},
      {"no independent responses", kDOEUserDefined, {1, 1, 1, 1}, {0, 1}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DOESpec spec;
    spec.method = c.method;
    spec.users = users;
    for (std::size_t i = 0; i < users.size(); ++i)
      spec.users[i].analyze = i < c.analyze.size() ? c.analyze[i] : 1;
    CDB& db = Define(spec);
    if (c.analyze.size() < users.size()) {
      db.m_Task.SetAnalyzeFlags(c.analyze);
    }
    if (!c.responses)
      db.m_Task.NumIndResp = 0;
    StorePointNumbers(c.ids);
    CMatrix<double> X(2, 2, -1.0);
    AssembleDVMatrix(&db, X);
    ASSERT_EQ(X.rows(), 4u);
    ASSERT_EQ(X.cols(), c.columns.size());
    for (std::size_t k = 0; k < c.columns.size(); ++k) {
      const doetest::UserPoint& u = users[std::size_t(c.columns[k])];
      std::valarray<double> col;
      X.column(uint32_t(k), col);
      EXPECT_EQ(col[0], u.x0) << "column " << k;
      EXPECT_EQ(col[1], 3.0) << "column " << k;
      EXPECT_EQ(col[2], 1 + 2 * u.x0 - u.x1) << "column " << k;
      EXPECT_EQ(col[3], u.x1) << "column " << k;
    }
    const CResult r = Result(kTask);
    EXPECT_EQ(int(r.RunStatus), kRunRunning);
    EXPECT_EQ(int(r.DOEStatus), kDOEAssembling);
  }
}

TEST_F(EvaluatedPoints, DesignMatrixNeedsTheSummaryAndThePoints) {
  DOESpec spec;
  spec.method = kDOEUserDefined;
  spec.users = {{1, 2}};
  CDB& db = Define(spec);
  CMatrix<double> X;
  const std::string log = LogOf([&] {
    EXPECT_THROW(AssembleDVMatrix(&db, X), CGetObject); // no summary yet
    StorePointNumbers({0, 5});                         // point 5 is not stored
    EXPECT_THROW(AssembleDVMatrix(&db, X), CGetObject);
    EXPECT_THROW(AssembleDVMatrix(nullptr, X), CNullPtr);
  });
  EXPECT_NE(log.find("Could not get object in expfit/EvaluatedPoints.cpp"), std::string::npos) << log;
}

// The current design stored as point 7: its linked values computed again
// from the independent ones unless they are to be skipped, when the point
// holds no linked or synthetic responses; at debug level 1 the responses
// are dumped to the log.
TEST_F(EvaluatedPoints, CurrentDesignStoredAsAPoint) {
  struct Case {
    bool skip;
    std::vector<double> link, linkResp;
    std::vector<std::string> dumps, absent;
  } cases[] = {
      {false, {1 + 2 * 4.0 - 1.5}, {0.5 * 7.0 + 3.0}, {"\nIndependent Responses\n", "\nLinked Responses\n"}, {}},
      {true, {99.0}, {}, {"\nIndependent Responses\n"}, {"Linked Responses"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skip ? "linked and synthetic skipped" : "linked recomputed");
    CDB& db = Define(DOESpec{});
    db.m_valdIDVar = {4.0, 1.5};
    db.m_valdLDVar = {99.0};
    db.m_valdCDVar = {3.0};
    db.m_valdIResp = {7.0, 10.0}; // F, G
    db.m_valdLResp = {-1.0};
    journal.SetDebugLevel(1);
    const std::string log = LogOf([&] { ProcessIndepResp(&db, 7, journal, c.skip); });
    journal.SetDebugLevel(0);
    const CDPoint p = [&] {
      CDPoint q(m_pod);
      q.TaskID = kTask;
      q.PointID = 7;
      EXPECT_TRUE(q.GetObject());
      return q;
    }();
    std::valarray<double> dv, link, resp, linkResp;
    p.GetIndDV(dv);
    p.GetLinkDV(link);
    p.GetIndResp(resp);
    p.GetLinkResp(linkResp);
    EXPECT_EQ(std::vector<double>(std::begin(dv), std::end(dv)), (std::vector<double>{4.0, 1.5}));
    EXPECT_EQ(std::vector<double>(std::begin(link), std::end(link)), c.link);
    EXPECT_EQ(std::vector<double>(std::begin(resp), std::end(resp)), (std::vector<double>{7.0, 10.0}));
    EXPECT_EQ(std::vector<double>(std::begin(linkResp), std::end(linkResp)), c.linkResp);
    for (const std::string& d : c.dumps)
      EXPECT_NE(log.find(d), std::string::npos) << d << log;
    for (const std::string& d : c.absent)
      EXPECT_EQ(log.find(d), std::string::npos) << d << log;
  }
}

} // namespace
