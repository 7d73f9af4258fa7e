// Task lists and removal on one database of related tasks:
//
//   1  gradient, completed; children 2 and 3; combination child 10
//   2  child of 1, completed; child 5
//   3  child of 1, completed
//   4  response surface, not run, with a final approximation record
//   5  child of 2
//   6  experiment design, completed, with a final approximation record
//   7  response surface, terminated
//   8  non-gradient, completed, parent -1 (top-level for the full list only)
//   9  non-gradient, completed
//   10 combination child of 1 (a restart of 1), not run
//
// Every task owns a record of every task-keyed class, numbered with gaps, but
// for the final approximation record, which only 4, 6 and the child tasks
// have.
#include <vector>

#include "journal/MorvErr.h"
#include "results/task_fixture.h"
#include "session/CDBCtrl.h"
#include "session/session_fixture.h"
#include "tasks/tasks_fixture.h"

using namespace morvtest;

namespace {

class TaskList : public SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    CLock lock(m_pod, 0); // one commit for the whole set-up
    struct Row {
      int id, type, parent, status;
      std::vector<int> children;
    };
    const Row rows[] = {{1, kDGOTask, 0, kRunCompleted, {2, 3}},
                        {2, kDGOTask, 1, kRunCompleted, {5}},
                        {3, kDGOTask, 1, kRunCompleted, {}},
                        {4, kRSATask, 0, kRunNotRun, {}},
                        {5, kDGOTask, 2, kRunNotRun, {}},
                        {6, kDOETask, 0, kRunCompleted, {}},
                        {7, kRSATask, 0, kRunTerminated, {}},
                        {8, kNGOTask, -1, kRunCompleted, {}},
                        {9, kNGOTask, 0, kRunCompleted, {}}};
    for (const Row& r : rows) {
      StoreOwnedRecords(m_pod, r.id, r.status);
      CTask t(m_pod);
      t.TaskID = r.id;
      t.TaskType = r.type;
      t.ParentTask = r.parent;
      for (int c : r.children)
        t.AddChildTask(c);
      t.PutObject();
    }
    // Of the run top-level tasks only 6 keeps its final approximation record.
    for (int id : {1, 7, 8, 9})
      CRApproxMod::RemoveRApproxMod(m_pod, id);
    // 1 gets the tables and the point a restart copies.
    StoreStudyTables(m_pod, 1);
    StorePoint(m_pod, 1, 0, StudyPoint(0));
    ASSERT_EQ(CTask(m_pod).RestartTask(1, 0, "combination", true, false), 10);
    StoreOwnedRecords(m_pod, 10, kRunNotRun);
  }
};

// The classes that hold records of each of the tasks.
std::vector<std::vector<std::string>> Holdings(POD* pod, const std::vector<int>& tasks) {
  std::vector<std::vector<std::string>> h;
  for (int t : tasks)
    h.push_back(ClassesHolding(pod, t));
  return h;
}

std::vector<int> AllTasks(POD* pod) {
  std::vector<int> ids{99};
  CTask::GetAllTasks(pod, ids);
  return ids;
}

std::vector<int> Tasks(POD* pod, int kind, bool notRun) {
  std::vector<int> ids{99};
  CTask::GetTasks(pod, ids, kind, notRun);
  return ids;
}

} // namespace

TEST_F(TaskList, ListsByKind) {
  EXPECT_EQ(AllTasks(m_pod), (std::vector<int>{1, 4, 6, 7, 8, 9, 10}));
  struct Case {
    int kind;
    bool notRun;
    std::vector<int> ids;
  } cases[] = {
      {kListAllRun, true, {4, 10}},
      {kListRSA, true, {4, 10}}, // kind is not looked at for unrun tasks
      {kListAllRun, false, {1, 6, 7, 9}},
      {kListOptimization, false, {1, 7, 9}},
      {kListDOE, false, {6}},
      {kListPostReady, false, {6}}, // 4 has the record but has not run
      {4, false, {}},
      {kListRSA, false, {7}},
      {6, false, {}},
      {-1, false, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Tasks(m_pod, c.kind, c.notRun), c.ids) << "kind " << c.kind << " notRun " << c.notRun;
}

TEST_F(TaskList, TopLevelTaskWithoutResult) {
  CResult r(m_pod);
  r.TaskID = 9;
  ASSERT_TRUE(r.RemoveObject());
  EXPECT_THROW(Tasks(m_pod, kListAllRun, false), CFindResult);
  EXPECT_THROW(Tasks(m_pod, kListAllRun, true), CFindResult);
  EXPECT_EQ(AllTasks(m_pod), (std::vector<int>{1, 4, 6, 7, 8, 9, 10}));
  // A child task's result is never looked at.
  r.TaskID = 5;
  ASSERT_TRUE(r.RemoveObject());
  r.TaskID = 9;
  r.RunStatus = kRunCompleted;
  r.PutObject();
  EXPECT_EQ(Tasks(m_pod, kListAllRun, true), (std::vector<int>{4, 10}));
}

TEST_F(TaskList, RemoveSpecifiedTaskLeavesNothingUnderItsID) {
  ASSERT_EQ(ClassesHolding(m_pod, 3), kTaskKeyedClasses) << "the fixture covers every class";
  const std::vector<int> others{1, 2, 4, 5, 6, 7, 8, 9, 10};
  const auto before = Holdings(m_pod, others);
  CTask::RemoveSpecifiedTask(m_pod, 3);
  EXPECT_EQ(ClassesHolding(m_pod, 3), std::vector<std::string>{});
  EXPECT_EQ(ChildTasksOf(m_pod, 1), (std::vector<int>{2}));
  EXPECT_EQ(CDBCtrl(m_pod).GetTaskID(false), 3) << "the ID is free again";
  EXPECT_EQ(Holdings(m_pod, others), before);

  // A combination child leaves its source's list; the source keeps the rest.
  CTask::RemoveSpecifiedTask(m_pod, 10);
  ASSERT_EQ(ClassesHolding(m_pod, 10), std::vector<std::string>{});
  EXPECT_EQ(CombChildTasksOf(m_pod, 1), std::vector<int>{});
  EXPECT_EQ(ChildTasksOf(m_pod, 1), (std::vector<int>{2}));

  // A later task under a freed ID is nobody's child.
  EXPECT_EQ(CTask(m_pod).RestartTask(1, 0, "again", false, false), 3);
  EXPECT_EQ(ChildTasksOf(m_pod, 1), (std::vector<int>{2}));
  EXPECT_EQ(CombChildTasksOf(m_pod, 1), std::vector<int>{});
}

TEST_F(TaskList, RemoveSpecifiedTaskKeepsTheTasksChildren) {
  ASSERT_EQ(ClassesHolding(m_pod, 2), kTaskKeyedClasses);
  CTask::RemoveSpecifiedTask(m_pod, 2);
  EXPECT_EQ(ClassesHolding(m_pod, 2), std::vector<std::string>{});
  EXPECT_EQ(ChildTasksOf(m_pod, 1), (std::vector<int>{3}));
  EXPECT_EQ(ClassesHolding(m_pod, 5), kTaskKeyedClasses);
  // The child is left as it was, parent ID included: it is no top-level
  // task, so no list offers it and the allocator does not skip the freed ID.
  EXPECT_EQ(long(Stored<CTask>(m_pod, {5, 0, 0}).ParentTask), 2);
  EXPECT_EQ(AllTasks(m_pod), (std::vector<int>{1, 4, 6, 7, 8, 9, 10}));
  EXPECT_EQ(CDBCtrl(m_pod).GetTaskID(false), 2);
}

TEST_F(TaskList, RemoveSpecifiedTaskOfNothing) {
  const std::vector<int> before = AllTasks(m_pod);
  CTask::RemoveSpecifiedTask(m_pod, 42);
  EXPECT_EQ(AllTasks(m_pod), before);
  EXPECT_THROW(CTask::RemoveSpecifiedTask(m_pod, 0), CInvalidArgument);
  EXPECT_THROW(CTask::RemoveSpecifiedTask(m_pod, -3), CInvalidArgument);
  EXPECT_THROW(CTask::RemoveSpecifiedTask(nullptr, 3), CNullPtr);
  std::vector<int> ids;
  EXPECT_THROW(CTask::GetAllTasks(nullptr, ids), CNullPtr);
  EXPECT_THROW(CTask::GetTasks(nullptr, ids, kListAllRun, true), CNullPtr);
}

TEST_F(TaskList, RemoveTaskTakesChildrenOneLevelDeep) {
  const std::vector<int> kept{4, 5, 6, 7, 8, 9, 10}; // 5 a grandchild, 10 a combination child
  const auto before = Holdings(m_pod, kept);
  CTask t = Stored<CTask>(m_pod, {1, 0, 0});
  t.RemoveTask();
  for (int gone : {1, 2, 3})
    EXPECT_EQ(ClassesHolding(m_pod, gone), std::vector<std::string>{}) << "task " << gone;
  EXPECT_EQ(Holdings(m_pod, kept), before);
  EXPECT_EQ(AllTasks(m_pod), (std::vector<int>{4, 6, 7, 8, 9, 10}));
  EXPECT_EQ(long(Stored<CTask>(m_pod, {5, 0, 0}).ParentTask), 2) << "the grandchild as it was";
}

TEST_F(TaskList, RemoveTaskOnAnObjectHoldingOnlyTheID) {
  CTask t(m_pod);
  t.TaskID = 1;
  t.RemoveTask();
  EXPECT_EQ(ClassesHolding(m_pod, 1), std::vector<std::string>{});
  for (int kept : {2, 3})
    EXPECT_EQ(ClassesHolding(m_pod, kept), kTaskKeyedClasses) << "task " << kept;
  // The removed task's combination child no longer names a source that
  // lists it; it stays a task of its own.
  EXPECT_EQ(ClassesHolding(m_pod, 10), kTaskKeyedClasses);
}

TEST_F(TaskList, RemoveChildTasks) {
  const std::vector<std::string> ownBefore = ClassesHolding(m_pod, 1);
  CTask t = Stored<CTask>(m_pod, {1, 0, 0});
  t.RemoveChildTasks();
  for (int gone : {2, 3})
    EXPECT_EQ(ClassesHolding(m_pod, gone), std::vector<std::string>{}) << "task " << gone;
  EXPECT_EQ(ClassesHolding(m_pod, 1), ownBefore);
  EXPECT_EQ(ChildTasksOf(m_pod, 1), std::vector<int>{});
  EXPECT_EQ(CombChildTasksOf(m_pod, 1), std::vector<int>{10});
  EXPECT_EQ(ClassesHolding(m_pod, 5), kTaskKeyedClasses);
}

TEST_F(TaskList, MemberRemovalsNeedADatabase) {
  const std::vector<std::string> before = ClassesHolding(m_pod, 1);
  CTask unbound;
  unbound.TaskID = 1;
  EXPECT_THROW(unbound.RemoveTask(), CNoDatabaseOpen);
  EXPECT_THROW(unbound.RemoveChildTasks(), CNoDatabaseOpen);
  EXPECT_EQ(ClassesHolding(m_pod, 1), before);
}
