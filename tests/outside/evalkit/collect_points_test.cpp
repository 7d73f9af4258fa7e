// CollectDesignPoints on the task-execution tests' study: one row per point
// in transfer order, the walk ending at the first missing number, the flag
// of a point not analysed yet, and -2 with the caller's matrices untouched
// whenever the points cannot be collected.
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "evalkit/CollectDesignPoints.h"
#include "execution/execution_fixture.h"

namespace {

using exectest::RunTest;
using exectest::TaskSpec;

class Collect : public RunTest {
protected:
  // Point id of task 1 with the independent and linked variables given and,
  // when resp is not empty, the responses F, G (independent 0, 1) and LR.
  void StorePoint(int id, std::vector<double> ind, std::vector<double> resp) {
    CDPoint p(m_pod);
    p.TaskID = 1;
    p.PointID = id;
    p.SetIndDV(ind);
    p.SetLinkDV(std::vector<double>{7});
    p.SetConstDV(std::vector<double>{3});
    if (!resp.empty()) {
      p.SetIndResp(std::vector<double>{resp[0], resp[1]});
      p.SetLinkResp(std::vector<double>{resp[2]});
    }
    p.PutObject();
  }

  static std::string Rows(const CMatrix<double>& m) {
    std::ostringstream out;
    std::valarray<double> row;
    for (uint32_t i = 0; i < m.rows(); ++i) {
      m.row(i, row);
      for (std::size_t j = 0; j < row.size(); ++j)
        out << (j ? " " : "") << row[j];
      out << "|";
    }
    return out.str();
  }

  static std::string Flags(const std::valarray<bool>& f) {
    std::string s;
    for (bool b : f)
      s += b ? '1' : '0';
    return s;
  }
};

TEST_F(Collect, EveryPointInTransferOrder) {
  exectest::StoreTask(m_pod, 1, TaskSpec{});
  StorePoint(1, {4, 5}, {1, 2, 3});
  StorePoint(2, {6, 8}, {});
  StorePoint(4, {9, 9}, {9, 9, 9}); // behind the gap at 3: not a point of the task
  CMatrix<double> X, R;
  std::valarray<bool> flags;
  ASSERT_EQ(CollectDesignPoints(1, X, R, flags), 3);
  // Design variables X0, C, L, X1; responses G, LR, F.
  EXPECT_EQ(Rows(X), "1 3 1 2|4 3 7 5|6 3 7 8|");
  EXPECT_EQ(Rows(R), "9.9 5.5 5|2 3 1|0 0 0|");
  EXPECT_EQ(Flags(flags), "001");
}

TEST_F(Collect, ATaskWithoutPoints) {
  exectest::StoreTask(m_pod, 1, TaskSpec{});
  ASSERT_TRUE(CDPoint::RemoveDPoints(m_pod, 1, 0));
  CMatrix<double> X(2, 2, 1.0), R;
  std::valarray<bool> flags(true, 2);
  ASSERT_EQ(CollectDesignPoints(1, X, R, flags), 0);
  EXPECT_EQ(X.rows(), 0u);
  EXPECT_EQ(X.cols(), 4u);
  EXPECT_EQ(R.cols(), 3u);
  EXPECT_EQ(flags.size(), 0u);
}

// Whatever stops the collection leaves the caller's matrices and flags as
// they were.
TEST_F(Collect, CannotBeCollected) {
  struct Case {
    const char* what;
    void (*damage)(POD*);
  };
  const Case cases[] = {
      {"no task tables", [](POD*) {}},
      {"a point shorter than the table",
       [](POD* pod) {
         exectest::StoreTask(pod, 1, TaskSpec{});
         CDPoint p(pod);
         p.TaskID = 1;
         p.PointID = 1;
         p.SetIndDV(std::vector<double>{1}); // the table has two
         p.SetLinkDV(std::vector<double>{1});
         p.SetConstDV(std::vector<double>{1});
         p.PutObject();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage(m_pod);
    CMatrix<double> X(1, 1, 5.0), R(1, 1, 6.0);
    std::valarray<bool> flags(true, 1);
    EXPECT_EQ(CollectDesignPoints(1, X, R, flags), -2);
    EXPECT_EQ(Rows(X), "5|");
    EXPECT_EQ(Rows(R), "6|");
    EXPECT_EQ(Flags(flags), "1");
  }
}

TEST(CollectWithoutDatabase, GivesMinusTwo) {
  CMatrix<double> X, R;
  std::valarray<bool> flags;
  EXPECT_EQ(CollectDesignPoints(1, X, R, flags), -2);
  EXPECT_EQ(X.rows(), 0u);
}

} // namespace
