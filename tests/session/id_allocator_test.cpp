// The control record: ID sequences, task IDs, old records and the report.
#include "session/CDBCtrl.h"
#include "tasks/CTask.h"
#include "support/legacy_writer.h"
#include "journal/MorvErr.h"
#include "session/session_fixture.h"

using morvtest::RecordBytes;

namespace {
void StoreTask(POD* pod, int id, int parent = 0) {
  CTask task(pod);
  task.TaskID = id;
  task.ParentTask = parent;
  task.PutObject();
}
} // namespace

using IdAllocator = morvtest::SessionTest;

TEST_F(IdAllocator, CountersOnlyGrow) {
  CDBCtrl ctrl(m_pod);
  struct Step {
    int (CDBCtrl::*get)(bool);
    bool commit;
    int want;
  };
  // The steps share one object, so each answer depends on those before it. With false a getter
  // only shows the next ID; with true it hands that ID out and moves on, so the input IDs go 1, 1,
  // 1, 2, 3. Inputs, responses and auxiliaries count separately.
  const Step steps[] = {
      {&CDBCtrl::GetInputID, false, 1}, {&CDBCtrl::GetInputID, false, 1},
      {&CDBCtrl::GetInputID, true, 1},  {&CDBCtrl::GetInputID, true, 2},
      {&CDBCtrl::GetInputID, false, 3}, {&CDBCtrl::GetRespID, true, 1},
      {&CDBCtrl::GetAuxID, true, 1},    {&CDBCtrl::GetAuxID, true, 2},
      {&CDBCtrl::GetRespID, false, 2},
  };
  for (const Step& s : steps)
    EXPECT_EQ((ctrl.*s.get)(s.commit), s.want);
  Reopen();
  CDBCtrl again(m_pod);
  EXPECT_EQ(again.GetInputID(false), 3);
  EXPECT_EQ(again.GetAuxID(false), 3);
  EXPECT_EQ(again.CountObjects(), 1) << "a commit replaces the record";
}

TEST_F(IdAllocator, TaskIDsFillGaps) {
  CDBCtrl ctrl(m_pod);
  // Even with true, a task ID is not taken until a task record with it is stored. Until then the
  // same 1 comes back, so a caller has to store its task before asking for another ID.
  EXPECT_EQ(ctrl.GetTaskID(true), 1);
  EXPECT_EQ(ctrl.GetTaskID(false), 1) << "nothing is reserved";
  for (int id : {1, 2, 4})
    StoreTask(m_pod, id);
  // IDs 1, 2 and 4 leave 3 as the lowest gap; once 3 is stored too, the next free one is 5.
  EXPECT_EQ(ctrl.GetTaskID(false), 3);
  StoreTask(m_pod, 3, /*parent*/ 1); // a child task still takes its ID
  EXPECT_EQ(ctrl.GetTaskID(false), 5);
}

TEST(IdAllocatorStatic, NewTaskID) {
  struct Case {
    std::vector<int> ids;
    int want;
  };
  // The answer is the smallest positive number not in the list. Order and repeats don't matter, so
  // {1, 1, 2} gives 3, and -1 and 0 are passed over.
  const Case cases[] = {{{}, 1}, {{2, 3}, 1}, {{1, 1, 2}, 3}, {{3, 1, 2}, 4}, {{-1, 0, 1}, 2}};
  for (const Case& c : cases)
    EXPECT_EQ(CDBCtrl::GetNewTaskID(c.ids), c.want);
}

TEST_F(IdAllocator, OldRecordsAndTaskIDList) {
  // A version-1 record: the four counters, no list; its task counter says
  // IDs 1..4 were handed out.
  morvtest::StoreRecord(m_pod, registry::CDBCtrl, 1, {1, 0, 0},
                        RecordBytes().Int(5).Int(7).Int(8).Int(9));
  CDBCtrl ctrl(m_pod);
  ctrl.m_TaskIDs = {vbINT32(99)};
  ASSERT_TRUE(ctrl.GetObject());
  EXPECT_EQ(long(ctrl.m_nNextTaskID), 5);
  EXPECT_EQ(long(ctrl.m_nNextInputID), 7);
  EXPECT_EQ(ctrl.m_TaskIDs.size(), 1u) << "a version-1 record leaves the list as it was";

  StoreTask(m_pod, 2);
  StoreTask(m_pod, 4);
  CDBCtrl fresh(m_pod);
  // After this the stored list is {2} and the next task ID is 1, the lowest gap, in place of the 5
  // from the old record.
  fresh.RemoveTaskID(4, true);
  CDBCtrl stored(m_pod);
  ASSERT_TRUE(stored.GetObject());
  EXPECT_EQ(long(stored.m_nNextTaskID), 1);
  ASSERT_EQ(stored.m_TaskIDs.size(), 1u);
  EXPECT_EQ(long(stored.m_TaskIDs[0]), 2);
  stored.RemoveID(17); // absent: unchanged
  EXPECT_EQ(stored.m_TaskIDs.size(), 1u);
}

TEST_F(IdAllocator, MissingRecordOrDatabase) {
  CDBCtrl ctrl(m_pod);
  // With the record gone the getters throw instead of starting a new count, while the report just
  // prints nothing.
  ASSERT_TRUE(ctrl.RemoveObject());
  EXPECT_THROW(ctrl.GetInputID(false), CObjectNotFound);
  EXPECT_THROW(ctrl.GetTaskID(false), CObjectNotFound);
  EXPECT_EQ(morvtest::Captured([&](FILE* f) { CDBCtrl::Dump(m_pod, f); }), "");
  Reopen(); // opening puts a missing singleton back with its defaults
  CDBCtrl again(m_pod);
  EXPECT_EQ(again.GetInputID(false), 1);
  CDBCtrl none(static_cast<POD*>(nullptr));
  EXPECT_THROW(none.GetRespID(true), CNoDatabaseOpen);
  EXPECT_THROW(CDBCtrl::Dump(nullptr, stdout), CNullPtr);
}

TEST_F(IdAllocator, Report) {
  CDBCtrl ctrl(m_pod);
  // Moves the input counter on to 2, so the report shows a counter that has left its starting
  // value.
  ctrl.GetInputID(true);
  StoreTask(m_pod, 1);
  const std::string text = morvtest::Captured([&](FILE* f) { CDBCtrl::Dump(m_pod, f); });
  EXPECT_TRUE(morvtest::MatchesGolden("session/dbctrl_report.txt", text));
}
