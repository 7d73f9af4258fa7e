// Clean-up before a run: a task that has run before is brought back to what
// its definition holds. Each case leaves the records of an earlier run (six
// design points, iteration records, messages, an approximation record, a
// finished result, a branch-and-bound child task) and checks what survives.
#include <string>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "execution/execution_fixture.h"
#include "journal/MorvErr.h"
#include "methodhub/CleanUpTask.h"
#include "results/CDPoint.h"
#include "results/CIter.h"
#include "results/CRApproxMod.h"
#include "results/CResult.h"
#include "session/CMessage.h"
#include "tables/CDVar.h"
#include "tasks/CTask.h"

namespace {

using exectest::RunTest;
using exectest::TaskSpec;

constexpr int kEarlierPoints = 6;

class CleanUp : public RunTest {
protected:
  // What an earlier run of the task left behind. multiStartPoint >= 0 writes
  // the iteration record (2, 1) of an earlier multi-start run naming it.
  void LeaveEarlierRun(int task, int multiStartPoint) {
    for (int id = 1; id < kEarlierPoints; ++id) {
      CDPoint p(m_pod);
      p.TaskID = task;
      p.PointID = id;
      p.SetIndDV(std::vector<double>{double(id), 2.0});
      p.PutObject();
    }
    for (const auto& [it, sub] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {2, 1}}) {
      if (it == 2 && sub == 1 && multiStartPoint < 0)
        continue;
      CIter i(m_pod);
      i.TaskID = task;
      i.Iteration = it;
      i.SubIteration = sub;
      i.ThisPoint = sub == 1 ? multiStartPoint : it;
      i.PutObject();
    }
    CMessage m(m_pod);
    m.m_nTaskID = task;
    m.Lines = {"WARN:  (10:00:00.000000) left by the earlier run"};
    m.PutObject();
    CRApproxMod a(m_pod);
    a.TaskID = task;
    a.PutObject();
    CResult r = Result(task);
    r.NumPoints = kEarlierPoints;
    r.TotalPoints = kEarlierPoints;
    r.RunStatus = kRunCompleted;
    r.LastIter = 2;
    r.PutObject();
    // A branch-and-bound child of the earlier run.
    CTask child(m_pod);
    child.TaskID = task + 100;
    child.Title = "sub-task";
    child.PutObject();
    CTask parent(m_pod);
    parent.TaskID = task;
    ASSERT_TRUE(parent.GetObject());
    parent.AddChildTask(task + 100);
    parent.PutObject();
  }
  void SetConstRef(int task, int ref) {
    CDVar v(m_pod);
    v.TaskID = task;
    ASSERT_TRUE(v.GetObject());
    v.SetConstRef(std::valarray<int>{ref});
    v.PutObject();
  }
  int StoredPoints(int task) {
    int n = 0;
    while (PointExists(task, n))
      ++n;
    return n;
  }
  template <class Rec> bool Exists(std::array<long, 3> key) {
    Rec rec(m_pod);
    rec.SetKey(key);
    return rec.GetObject();
  }
};

TEST_F(CleanUp, KeepsWhatTheDefinitionHoldsAndRemovesTheRest) {
  struct Case {
    const char* name;
    int type;
    int doeMethod = 0;
    int multiStart = 0;       // the direct-gradient control's flag
    int constRef = 0;         // the one constant's reference
    int multiStartPoint = -1; // ThisPoint of the earlier run's (2, 1); -1: none
    int userPoints = 1;
    std::vector<int> analyze = {1};
    int kept;                  // design points left, numbered from 0
    bool responsesEmptied;     // of design point 0
  };
  const Case cases[] = {
      {"gradient task keeps its user points", kDGOTask, 0, 0, 0, -1, 2, {1}, 2, true},
      {"analysis task", kANLTask, 0, 0, 0, -1, 1, {1}, 1, true},
      {"experiment with user points", kDOETask, kDOEUserDefined, 0, 0, -1, 3, {1}, 3, true},
      {"experiment with generated points", kDOETask, kDOEFactorial, 0, 0, -1, 3, {1}, 1, true},
      {"multi-start rerun keeps its starting designs", kDGOTask, 0, 1, 0, 3, 1, {1}, 3, true},
      {"multi-start first run keeps the result's count", kDGOTask, 0, 1, 0, -1, 1, {1}, kEarlierPoints, true},
      {"the flag counts for gradient tasks only", kRSATask, 0, 1, 0, 3, 1, {1}, 1, true},
      {"constant combinations", kANLTask, 0, 0, 2, 4, 1, {1}, 4, true},
      {"negative constant references count as none", kANLTask, 0, 0, -3, 4, 1, {1}, 1, true},
      {"starting design not analysed keeps its responses", kDGOTask, 0, 0, 0, -1, 1, {0}, 1, false},
      {"no analyze flags", kDGOTask, 0, 0, 0, -1, 1, {}, 1, true},
  };
  int task = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++task;
    TaskSpec spec;
    spec.type = c.type;
    CDB& db = Run(task, spec);
    LeaveEarlierRun(task, c.multiStartPoint);
    SetConstRef(task, c.constRef);
    db.m_Task.m_DGOControl.MultiPoint = c.multiStart;
    db.m_Task.m_DOEControl.Method = c.doeMethod;
    db.m_Task.NumUserPoints = unsigned(c.userPoints);
    db.m_Task.SetAnalyzeFlags(c.analyze);

    CleanUpTask(task);

    EXPECT_EQ(StoredPoints(task), c.kept);
    const CResult r = Result(task);
    EXPECT_EQ(r.NumPoints, c.kept);
    EXPECT_EQ(r.TotalPoints, c.kept);
    EXPECT_EQ(r.RunStatus, kRunNotRun);
    EXPECT_FALSE((Exists<CIter>({task, 0, 0})));
    EXPECT_FALSE((Exists<CIter>({task, 2, 1})));
    EXPECT_FALSE((Exists<CRApproxMod>({task, 0, 0})));
    CMessage m(m_pod);
    m.m_nTaskID = task;
    ASSERT_TRUE(m.GetObject());
    EXPECT_TRUE(m.Lines.empty());
    CDPoint start(m_pod);
    start.TaskID = task;
    start.PointID = 0;
    ASSERT_TRUE(start.GetObject());
    std::valarray<double> resp, x;
    start.GetIndResp(resp);
    start.GetIndDV(x);
    EXPECT_EQ(resp.size(), c.responsesEmptied ? 0u : 2u);
    EXPECT_EQ(x.size(), 2u); // the design itself stays
    // Branch-and-bound children belong to direct-gradient runs only.
    CTask stored(m_pod);
    stored.TaskID = task;
    ASSERT_TRUE(stored.GetObject());
    std::vector<int> children;
    stored.GetChildTasks(children);
    EXPECT_EQ(children.size(), c.type == kDGOTask ? 0u : 1u);
    EXPECT_EQ((Exists<CTask>({task + 100, 0, 0})), c.type != kDGOTask);
  }
}

// A task that never ran has no message record; it is cleaned all the same.
TEST_F(CleanUp, WithoutMessagesOrEarlierRun) {
  Run(3, TaskSpec());
  CleanUpTask(3);
  EXPECT_EQ(Result(3).NumPoints, 1);
  EXPECT_TRUE(PointExists(3, 0));
  EXPECT_FALSE((Exists<CMessage>({3, 0, 0})));
}

TEST_F(CleanUp, MissingRecordsAreFailures) {
  struct Case {
    const char* name;
    int removedKind; // 0 result, 1 design-variable table, 2 point 0, 3 no problem copy
  };
  const Case cases[] = {{"result", 0}, {"design variables", 1}, {"design point 0", 2}, {"problem copy", 3}};
  int task = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++task;
    Run(task, TaskSpec());
    switch (c.removedKind) {
    case 0: { CResult r(m_pod); r.TaskID = task; r.RemoveObject(); break; }
    case 1: { CDVar v(m_pod); v.TaskID = task; v.RemoveObject(); break; }
    case 2: { CDPoint p(m_pod); p.TaskID = task; p.PointID = 0; p.RemoveObject(); break; }
    case 3: delete pDB; pDB = nullptr; break;
    }
    if (c.removedKind == 3)
      EXPECT_THROW(CleanUpTask(task), CNullPtr);
    else
      EXPECT_THROW(CleanUpTask(task), CGetObject);
  }
}

} // namespace
