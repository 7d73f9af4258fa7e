// The iteration record: round trip and length, version 1, its key, and the
// removal walk over iterations and sub-iterations.
#include "journal/MorvErr.h"
#include "results/results_fixture.h"
#include "support/field_text.h"
#include "support/legacy_writer.h"

using morvtest::Fields;
using morvtest::RecordBytes;
using IterationRecord = morvtest::SessionTest;

namespace {

void StoreIter(POD* pod, int task, int iteration, int sub) {
  CIter it(pod);
  it.TaskID = task;
  it.Iteration = iteration;
  it.SubIteration = sub;
  it.ThisPoint = iteration * 10 + sub;
  it.PutObject();
}

// Copies the front into a vector because == on two valarrays compares element by element and gives
// no single bool for EXPECT_EQ.
std::vector<int> Front(const CIter& it) {
  std::valarray<int> a;
  it.GetParetoFront(a);
  return {std::begin(a), std::end(a)};
}

} // namespace

TEST_F(IterationRecord, RoundTripAndLength) {
  CIter it(m_pod);
  it.TaskID = 3;
  it.Iteration = 2;
  it.SubIteration = 1;
  it.ThisPoint = 9;
  it.BestPoint = 4;
  it.BestObjective = 1.25;
  it.BestWorstConstraint = -0.5;
  it.ThisObjective = 2.5;
  it.ThisWorstConstraint = 0.125;
  it.SetParetoFront({4, 9, 11});
  it.SetConsViol({0.0, -0.1, 0.2});
  // The front takes 4 + 3 * 4 = 16 bytes and the violations 4 + 3 * 8 = 28, each with its count,
  // which leaves 56 for the fixed part.
  EXPECT_EQ(it.ObjectLength(), 100u);
  it.PutObject();
  // Only the key is set before the read, so every other field that matches must have come from the
  // stored record.
  CIter back(m_pod);
  back.TaskID = 3;
  back.Iteration = 2;
  back.SubIteration = 1;
  ASSERT_TRUE(back.GetObject());
  EXPECT_EQ(Fields(back), Fields(it));
  std::valarray<double> viol;
  back.GetConsViol(viol);
  EXPECT_EQ(std::vector<double>(std::begin(viol), std::end(viol)),
            (std::vector<double>{0.0, -0.1, 0.2}));
}

TEST_F(IterationRecord, VersionOneKeepsTheFrontTheObjectHeld) {
  // The body holds the three key numbers, two point numbers and four reals, and ends there without
  // any list.
  const RecordBytes body =
      RecordBytes().Int(3).Int(0).Int(0).Int(5).Int(2).Real(1).Real(2).Real(3).Real(4);
  morvtest::StoreRecord(m_pod, registry::CIter, 1, {3, 0, 0}, body);
  CIter held(m_pod);
  held.SetParetoFront({7, 8});
  held.TaskID = 3;
  ASSERT_TRUE(held.GetObject());
  EXPECT_EQ(long(held.ThisPoint), 5);
  EXPECT_EQ(double(held.ThisWorstConstraint), 4.0);
  EXPECT_EQ(Front(held), (std::vector<int>{7, 8}));
  // The same record read into a new object gives an empty front, so a reused object can carry its
  // old front into a version 1 read.
  CIter fresh(m_pod);
  fresh.TaskID = 3;
  ASSERT_TRUE(fresh.GetObject());
  EXPECT_TRUE(Front(fresh).empty());
}

TEST_F(IterationRecord, Key) {
  struct Case {
    int task, iteration, sub;
    bool valid;
  };
  // Task numbers start at 1, iterations and sub-iterations at 0.
  const Case cases[] = {{1, 0, 0, true}, {0, 0, 0, false}, {1, -1, 0, false}, {1, 0, -1, false}};
  for (const Case& c : cases) {
    CIter it(m_pod);
    it.TaskID = c.task;
    it.Iteration = c.iteration;
    it.SubIteration = c.sub;
    EXPECT_EQ(it.CheckKey(), c.valid) << c.task << " " << c.iteration << " " << c.sub;
  }
  CIter it(m_pod);
  it.TaskID = 12;
  it.Iteration = 3;
  it.SubIteration = 45;
  char key[vbPersistent::kKeyBufferSize];
  // Each number is right-aligned in 11 characters, so 12 gets nine leading spaces and 3 gets ten.
  EXPECT_STREQ(it.MakeKey(key), "         12          3         45");
}

// The walk is strictly consecutive: what lies behind a missing iteration or
// sub-iteration number stays; other tasks are never touched.
TEST_F(IterationRecord, RemoveIters) {
  // Task 5 has no iteration 2, so the walk removes iterations 0 and 1 and leaves (3, 0) behind.
  for (auto [i, s] : {std::pair{0, 0}, {0, 1}, {0, 2}, {1, 0}, {3, 0}}) StoreIter(m_pod, 5, i, s);
  for (auto [i, s] : {std::pair{0, 0}, {1, 0}, {1, 1}}) StoreIter(m_pod, 6, i, s);
  StoreIter(m_pod, 7, 0, 1);
  StoreIter(m_pod, 7, 0, 2);

  EXPECT_TRUE(CIter::RemoveIters(m_pod, 5));
  // One record of task 5 remains although the call returned true: a gap that ends the walk is not
  // reported as a failure.
  EXPECT_EQ(morvtest::StoredTasks<CIter>(m_pod), (std::vector<int>{5, 6, 6, 6, 7, 7}));
  EXPECT_TRUE(morvtest::Stored<CIter>(m_pod, {5, 3, 0}));
  EXPECT_TRUE(CIter::RemoveIters(m_pod, 7)) << "no (7, 0, 0): nothing to remove";
  EXPECT_EQ(morvtest::StoredTasks<CIter>(m_pod), (std::vector<int>{5, 6, 6, 6, 7, 7}));
  EXPECT_TRUE(CIter::RemoveIters(m_pod, 6));
  EXPECT_EQ(morvtest::StoredTasks<CIter>(m_pod), (std::vector<int>{5, 7, 7}));
  EXPECT_TRUE(CIter::RemoveIters(m_pod, 9)) << "a task without records";
  EXPECT_THROW(CIter::RemoveIters(nullptr, 5), CNullPtr);
}
