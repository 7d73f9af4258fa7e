// Task restart: the new task's records field by field, the start point (a
// chosen one, the best design, the user points of a response-surface
// source), the refused sources, and failures after the new ID is taken.
#include <functional>
#include <string>
#include <valarray>
#include <vector>

#include "journal/MorvErr.h"
#include "results/task_fixture.h"
#include "session/CDBCtrl.h"
#include "session/session_fixture.h"
#include "tasks/tasks_fixture.h"

using namespace morvtest;

namespace {

// Lies between the stored tasks 1 and 4, which leaves 3 as a gap for the first restart to fill.
constexpr int kSource = 2;

// The source task; the copy a restart makes differs from it only where the
// restart says, and never has children.
CTask SourceTask(POD* pod, int type, bool withChildren) {
  CTask t(pod);
  t.TaskID = kSource;
  t.TaskType = type;
  t.Title = "wing box";
  t.AnalysisProgram = "solve.sh";
  t.ProgramArguments = "-q";
  t.RunRemoteFlag = 1;
  t.RemoteHost = "cluster";
  t.RemoteTimeout = 600;
  // Starts at 1 so that a restart with singleStart, which sets it to 0, can be told from a plain
  // copy.
  t.m_DGOControl.MultiPoint = 1;
  // Each of the four control blocks gets a value of its own, whatever the task type, so that a
  // restart that copies only the block in use is caught.
  t.m_DGOControl.ITMAX = 77;
  t.m_RSAControl.ModelOrder = kModelLinear;
  t.m_NGOControl.PopSize = 30;
  t.m_ANLControl.RBONumPoints = 250;
  // Two flags for the two user points set below. They differ from each other, so swapped or reset
  // flags show up.
  t.SetAnalyzeFlags(std::vector<int>{1, 0});
  t.SetLockedFlags({0, 1});
  t.NumIndDV = 5;
  t.NumConstDV = 2;
  t.NumConstraints = 7;
  t.NumUserPoints = 2;
  t.NumRandomDV = 1;
  t.CreateTime = "Tue Mar  3 10:15:02 2026";
  t.ParentTask = 0;
  // A restart keeps this parent unless the new task becomes a combination child; then the source's
  // own ID, 2, replaces it.
  t.CombParentTask = 6;
  if (withChildren) {
    t.AddChildTask(7);
    t.AddChildTask(8);
  }
  return t;
}

// Point p of the source, told apart by its values.
PointValues SourcePoint(int p) { return StudyPoint(10.0 * p); }

// Stores a complete source task before each test and offers checks that compare a restarted task
// with it. The checks read the source from the database at the time of the call, so a test may
// change the source first, but must not remove records it still compares with.
class TaskRestart : public SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    CLock lock(m_pod, 0); // one commit for the whole set-up
    StoreTaskRecord(m_pod, 1, kDGOTask);
    StoreTaskRecord(m_pod, 4, kDGOTask);
    StoreSource(kDGOTask);
  }

  // Writes everything a restart reads: task record, tables, result, best iteration and points 0 to
  // points - 1. By default that is four points against two user points, so points 2 and 3 lie past
  // the user points.
  void StoreSource(int type, int points = 4) {
    SourceTask(m_pod, type, true).PutObject();
    StoreStudyTables(m_pod, kSource);
    CResult r(m_pod);
    r.TaskID = kSource;
    r.RunStatus = kRunCompleted;
    // The best design is found in two steps: the result names iteration 1, sub-iteration 2, and
    // the record under key {2, 1, 2} names point 3.
    r.BestIter = 1;
    r.BestSubIter = 2;
    r.PutObject();
    CIter best(m_pod);
    best.SetKey({kSource, 1, 2});
    best.BestPoint = 3;
    best.PutObject();
    for (int p = 0; p < points; ++p)
      StorePoint(m_pod, kSource, p, SourcePoint(p));
  }

  // Only looks at the next ID without taking it; the tests call it repeatedly and expect the same
  // answer until a task is stored.
  int NextID() { return CDBCtrl(m_pod).GetTaskID(false); }
  // The calling object is empty apart from the database, so all that the new task holds must come
  // from the stored source.
  int Restart(int point, bool combChild, bool singleStart) {
    return CTask(m_pod).RestartTask(kSource, point, "restart", combChild, singleStart);
  }

  // Point `point` of the new task holds source point `from`.
  void ExpectPoint(int task, int point, int from) {
    // Starts from the stored source point and changes only the two key fields, so every other
    // field has to match.
    CDPoint expected = Stored<CDPoint>(m_pod, {kSource, from, 0});
    expected.TaskID = task;
    expected.PointID = point;
    EXPECT_EQ(Fields(Stored<CDPoint>(m_pod, {task, point, 0})), Fields(expected))
        << "point " << point << " of task " << task;
  }

  template <class Table> void ExpectTableCopied(int task) {
    Table expected = Stored<Table>(m_pod, {kSource, 0, 0});
    expected.TaskID = task;
    EXPECT_EQ(Fields(Stored<Table>(m_pod, {task, 0, 0})), Fields(expected))
        << Table::kClass.name;
  }

  // Built from a new CResult with only the ID and counts set: the source's completed status and
  // best iteration must not carry over.
  void ExpectFreshResult(int task, int points) {
    CResult expected(m_pod);
    expected.TaskID = task;
    expected.NumPoints = points;
    expected.TotalPoints = points;
    EXPECT_EQ(Fields(Stored<CResult>(m_pod, {task, 0, 0})), Fields(expected));
  }
};

} // namespace

// Restarts the same source with each flag in turn and compares the complete records, so a field
// that changes without being listed in the table fails the test.
TEST_F(TaskRestart, NewTaskFieldByField) {
  struct Case {
    bool combChild, singleStart;
    long combParent, multiPoint;
  } cases[] = {{false, false, 6, 1}, {false, true, 6, 0}, {true, false, kSource, 1}};
  const std::string sourceBefore = TaskFields(Stored<CTask>(m_pod, {kSource, 0, 0}));
  // The gap must be used first; an ID one past the highest stored task would be 5.
  ASSERT_EQ(NextID(), 3) << "tasks 1, 2 and 4 are stored";
  int combID = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "combChild " << c.combChild << " singleStart " << c.singleStart);
    const int id = NextID();
    ASSERT_EQ(Restart(1, c.combChild, c.singleStart), id);

    const CTask made = Stored<CTask>(m_pod, {id, 0, 0});
    CTask expected = SourceTask(m_pod, kDGOTask, false);
    expected.TaskID = id;
    expected.Title = "restart";
    expected.CombParentTask = c.combParent;
    expected.m_DGOControl.MultiPoint = c.multiPoint;
    // The time comes from the clock, so only its length is checked, 24 characters as in the
    // source's CreateTime, before it is taken over into the expected task.
    EXPECT_EQ(made.CreateTime.size(), 24u) << made.CreateTime;
    expected.CreateTime = made.CreateTime;
    EXPECT_EQ(TaskFields(made), TaskFields(expected));

    ExpectTableCopied<CDVar>(id);
    ExpectTableCopied<CDResp>(id);
    ExpectTableCopied<CDCons>(id);
    ExpectTableCopied<CDObj>(id);
    ExpectTableCopied<CDLink>(id);
    ExpectTableCopied<CDEqn>(id);
    ExpectTableCopied<CDSet>(id);
    ExpectFreshResult(id, 1);
    EXPECT_TRUE(Stored<CMessage>(m_pod, {id, 0, 0}).Lines.empty());
    // A gradient source: the start point is the only point, whatever the
    // source's count of user points.
    ExpectPoint(id, 0, 1);
    EXPECT_FALSE(results::Find<CDPoint>(m_pod, {id, 1, 0}));
    // Linking a combination child rewrites the source record, after which it no longer equals
    // sourceBefore. The row with combChild set therefore has to stay last.
    if (c.combChild) {
      combID = id;
      EXPECT_EQ(CombChildTasksOf(m_pod, kSource), std::vector<int>{id});
    } else {
      EXPECT_EQ(TaskFields(Stored<CTask>(m_pod, {kSource, 0, 0})), sourceBefore);
    }
  }
  // A later restart copies the source's combination children as they are.
  const int id = Restart(0, false, false);
  EXPECT_EQ(CombChildTasksOf(m_pod, id), std::vector<int>{combID});
  // Ordinary children are dropped, although the source still lists 7 and 8.
  EXPECT_EQ(ChildTasksOf(m_pod, id), std::vector<int>{});
}

TEST_F(TaskRestart, BestDesign) {
  // The restart has to follow result and iteration record to reach point 3.
  const int id = Restart(kBestDesignPoint, false, false);
  ExpectPoint(id, 0, 3);

  // Without the iteration record of the best design nothing is made.
  ASSERT_TRUE(Stored<CIter>(m_pod, {kSource, 1, 2}).RemoveObject());
  const int next = NextID();
  EXPECT_THROW(Restart(kBestDesignPoint, false, false), CGetObject);
  // The ID is still free and no class holds a record under it, so the failed restart left no
  // trace.
  EXPECT_EQ(NextID(), next);
  EXPECT_EQ(ClassesHolding(m_pod, next), std::vector<std::string>{});
}

TEST_F(TaskRestart, ResponseSurfaceKeepsItsUserPoints) {
  // The set-up stored a gradient task under this ID; it is removed with its records before the
  // response-surface source takes its place.
  CTask::RemoveSpecifiedTask(m_pod, kSource);
  StoreSource(kRSATask, 4);
  CTask source = Stored<CTask>(m_pod, {kSource, 0, 0});
  // Raises the count from 2 to 4, which makes all the stored points 0 to 3 user points.
  source.NumUserPoints = 4;
  source.PutObject();
  StorePoint(m_pod, kSource, 7, SourcePoint(7)); // a point of the run, past the user points
  struct Case {
    int start;
    // The start point comes first and the other user points follow in ascending order, without a
    // duplicate: start 2 gives 2, 0, 1, 3. Start 7 is not a user point, so it takes the place of
    // point 0 and gives 7, 1, 2, 3. The count stays 4 either way.
    std::vector<int> from; // source point of new points 0, 1, ...
  } cases[] = {{2, {2, 0, 1, 3}}, {0, {0, 1, 2, 3}}, {7, {7, 1, 2, 3}}, {3, {3, 0, 1, 2}},
               {1, {1, 0, 2, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start);
    const int id = Restart(c.start, false, false);
    for (std::size_t k = 0; k < c.from.size(); ++k)
      ExpectPoint(id, static_cast<int>(k), c.from[k]);
    EXPECT_FALSE(results::Find<CDPoint>(m_pod, {id, 4, 0}));
    ExpectFreshResult(id, 4);
    const CTask made = Stored<CTask>(m_pod, {id, 0, 0});
    EXPECT_EQ(static_cast<unsigned long>(made.NumUserPoints), 4u);
    std::valarray<int> flags;
    made.GetAnalyzeFlags(flags);
    // One zero for each user point; the source's two flags, 1 and 0, are not carried over.
    EXPECT_EQ(std::vector<int>(std::begin(flags), std::end(flags)), (std::vector<int>{0, 0, 0, 0}));
  }
}

TEST_F(TaskRestart, ResponseSurfaceWithoutUserPoints) {
  CTask source = Stored<CTask>(m_pod, {kSource, 0, 0});
  source.TaskType = kRSATask;
  // With no user points to keep, the new task gets the start point alone, like a gradient task,
  // and the source's flags stay as they are.
  source.NumUserPoints = 0;
  source.PutObject();
  const int id = Restart(2, false, false);
  ExpectPoint(id, 0, 2);
  EXPECT_FALSE(results::Find<CDPoint>(m_pod, {id, 1, 0}));
  ExpectFreshResult(id, 1);
  std::valarray<int> flags;
  Stored<CTask>(m_pod, {id, 0, 0}).GetAnalyzeFlags(flags);
  EXPECT_EQ(flags.size(), 2u) << "the source's flags";
}

// A design-of-experiments source is refused either way, a single analysis only when the new task
// is not a combination child.
TEST_F(TaskRestart, RefusedSourcesStoreNothing) {
  struct Case {
    int type;
    bool combChild, refused;
  } cases[] = {{kDOETask, false, true}, {kDOETask, true, true}, {kANLTask, false, true},
               {kANLTask, true, false}, {kNGOTask, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " combChild " << c.combChild);
    // Read again for each row, because an accepted restart with combChild has changed the stored
    // source in the meantime.
    CTask source = Stored<CTask>(m_pod, {kSource, 0, 0});
    source.TaskType = c.type;
    source.PutObject();
    const int next = NextID();
    if (c.refused) {
      EXPECT_THROW(Restart(0, c.combChild, false), CMakeTask);
      EXPECT_EQ(ClassesHolding(m_pod, next), std::vector<std::string>{});
    } else {
      EXPECT_EQ(Restart(0, c.combChild, false), next);
    }
  }
}

TEST_F(TaskRestart, MissingSourceOrStartPoint) {
  const int next = NextID();
  EXPECT_THROW(CTask(m_pod).RestartTask(9, 0, "x", false, false), CGetObject);
  EXPECT_THROW(Restart(9, false, false), CGetObject);
  // A negative number other than kBestDesignPoint must fail as a missing point and not fall back
  // to the best design, which is stored here and would succeed.
  EXPECT_THROW(Restart(-2, false, false), CGetObject);
  // A default-constructed task has no database, and this is reported before any lookup of the
  // source.
  EXPECT_THROW(CTask().RestartTask(kSource, 0, "x", false, false), CNoDatabaseOpen);
  EXPECT_EQ(ClassesHolding(m_pod, next), std::vector<std::string>{});
}

TEST_F(TaskRestart, FailureAfterTheIDLeavesNothingUnderIt) {
  struct Case {
    const char* what;
    int type;
    std::function<void(POD*)> damage;
  } cases[] = {
      {"a table of the source missing", kDGOTask,
       [](POD* pod) { Stored<CDSet>(pod, {kSource, 0, 0}).RemoveObject(); }},
      // The source has two user points: point 1 is copied after the start point.
      {"a user point of the source missing", kRSATask,
       [](POD* pod) { Stored<CDPoint>(pod, {kSource, 1, 0}).RemoveObject(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row needs an intact source of its own type, since the previous row has removed one of
    // its records.
    CTask::RemoveSpecifiedTask(m_pod, kSource);
    StoreSource(c.type);
    c.damage(m_pod);
    const std::string sourceBefore = TaskFields(Stored<CTask>(m_pod, {kSource, 0, 0}));
    const int next = NextID();
    // Asks for a combination child so that the source would be changed too; the comparison below
    // shows that a failure leaves no link to the new ID in it.
    EXPECT_THROW(Restart(0, true, false), CGetObject);
    EXPECT_EQ(ClassesHolding(m_pod, next), std::vector<std::string>{});
    EXPECT_EQ(NextID(), next);
    EXPECT_EQ(TaskFields(Stored<CTask>(m_pod, {kSource, 0, 0})), sourceBefore);
  }
}
