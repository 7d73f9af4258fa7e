// What-if tasks: fixed variables become constants in every list of the
// design-variable table, start values and response bounds change, the rest
// is copied; arrays of the wrong length and failures after the new ID is
// taken leave nothing behind; the source is never written.
//
// The source is the study task of results/task_fixture.h: independent
// variables panel_thickness_x_1, panel_thickness_x_2, n (integer), d (on
// discrete set 40) and free (discrete mark -2); constants c and k; responses
// s_1..s_3, pf, the linked lr and the synthetic sr.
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

constexpr int kSource = 3;
using Flags = std::valarray<bool>;
using Values = std::valarray<double>;
using Ints = std::vector<int>;
using Names = std::vector<std::string>;

const Values kStarts{1, 2, 3, 4, 5};
const Values kNoLower{-1e30, -1e30, -1e30, -1e30, -1e30, -1e30};
const Values kNoUpper{1e30, 1e30, 1e30, 1e30, 1e30, 1e30};

class WhatIf : public SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    CLock lock(m_pod, 0); // one commit for the whole set-up
    StoreTaskRecord(m_pod, 1, kDGOTask);
    StoreSource();
  }

  void StoreSource() {
    CTask t(m_pod);
    t.TaskID = kSource;
    t.TaskType = kDGOTask;
    t.Title = "panel";
    t.NumIndDV = 5;
    t.NumConstDV = 2;
    t.NumConstraints = 7;
    t.CreateTime = "Tue Mar  3 10:15:02 2026";
    t.PutObject();
    StoreStudyTables(m_pod, kSource);
    StorePoint(m_pod, kSource, 0, StudyPoint(0));
    StorePoint(m_pod, kSource, 1, StudyPoint(10));
  }

  int NextID() { return CDBCtrl(m_pod).GetTaskID(false); }

  // As the front end calls it: on an object that holds only the source's ID.
  int Make(const Flags& fixed, const Values& starts, const Values& lower = kNoLower,
           const Values& upper = kNoUpper) {
    const int id = NextID();
    CTask source(m_pod);
    source.TaskID = kSource;
    source.CreateModifiedGPostTask("what if", fixed, starts, lower, upper);
    return id;
  }

  template <class Table> void ExpectTableCopied(int task) {
    Table expected = Stored<Table>(m_pod, {kSource, 0, 0});
    expected.TaskID = task;
    EXPECT_EQ(Fields(Stored<Table>(m_pod, {task, 0, 0})), Fields(expected))
        << Table::kClass.name;
  }
};

} // namespace

TEST_F(WhatIf, FixedVariablesBecomeConstants) {
  struct Case {
    const char* what;
    Flags fixed;
    Ints seq, type, indIDs;
    Names indName;
    std::vector<double> lower, upper, lowerUser, upperUser, scale;
    std::valarray<int> discrete;
    Ints constIDs;
    Names constName;
    std::valarray<int> constRef;
    Values constLower, constUpper;
    std::vector<double> pointInd, pointConst;
  } cases[] = {
      {"nothing fixed",
       {false, false, false, false, false},
       {0, 1, 2, 3, 4, 0, 1, 0, 0, 1},
       {kIndDVar, kIndDVar, kIndDVar, kIndDVar, kIndDVar, kLinkDVar, kLinkDVar, kSynDVar,
        kConstDVar, kConstDVar},
       {3, 3, 5, 6, 13},
       {"panel_thickness_x_1", "panel_thickness_x_2", "n", "d", "free"},
       {0.05, 0.05, 0.125, 0, -1},
       {1, 1, 1, 1, 1},
       {0.5, 0.5, 1, 0, -1},
       {10, 10, 8, 9, 1},
       {2, 2, 0, 0, 0},
       {0, 0, -1, 40, -2},
       {9, 10},
       {"c", "k"},
       {40, 0},
       {1, 0},
       {3, 0},
       {1, 2, 3, 4, 5},
       {2, 6}},
      // n's neighbour d keeps its discrete set, and the bounds stay its own.
      {"n fixed, next to the discrete d",
       {false, false, true, false, false},
       {0, 1, 2, 2, 3, 0, 1, 0, 0, 1},
       {kIndDVar, kIndDVar, kConstDVar, kIndDVar, kIndDVar, kLinkDVar, kLinkDVar, kSynDVar,
        kConstDVar, kConstDVar},
       {3, 3, 6, 13},
       {"panel_thickness_x_1", "panel_thickness_x_2", "d", "free"},
       {0.05, 0.05, 0, -1},
       {1, 1, 1, 1},
       {0.5, 0.5, 0, -1},
       {10, 10, 9, 1},
       {2, 2, 0, 0},
       {0, 0, 40, -2},
       {9, 10, 5},
       {"c", "k", "n"},
       {40, 0, 0},
       {1, 0, 3},
       {3, 0, 3},
       {1, 2, 4, 5},
       {2, 6, 3}},
      {"two fixed: panel_thickness_x_2 and d",
       {false, true, false, true, false},
       {0, 2, 1, 3, 2, 0, 1, 0, 0, 1},
       {kIndDVar, kConstDVar, kIndDVar, kConstDVar, kIndDVar, kLinkDVar, kLinkDVar, kSynDVar,
        kConstDVar, kConstDVar},
       {3, 5, 13},
       {"panel_thickness_x_1", "n", "free"},
       {0.05, 0.125, -1},
       {1, 1, 1},
       {0.5, 1, -1},
       {10, 8, 1},
       {2, 0, 0},
       {0, -1, -2},
       {9, 10, 3, 6},
       {"c", "k", "panel_thickness_x_2", "d"},
       {40, 0, 0, 0},
       {1, 0, 2, 4},
       {3, 0, 2, 4},
       {1, 3, 5},
       {2, 6, 2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int id = Make(c.fixed, kStarts);

    CDVar expected = StudyVars(m_pod, id);
    expected.SetSeq(c.seq);
    expected.SetType(c.type);
    expected.SetIndIDs(c.indIDs);
    expected.SetIndName(c.indName);
    expected.SetLower(c.lower);
    expected.SetUpper(c.upper);
    expected.SetLowerUser(c.lowerUser);
    expected.SetUpperUser(c.upperUser);
    expected.SetScaleUser(c.scale);
    expected.SetDiscreteRef(c.discrete);
    expected.SetConstIDs(c.constIDs);
    expected.SetConstName(c.constName);
    expected.SetConstRef(c.constRef);
    expected.SetConstLower(c.constLower);
    expected.SetConstUpper(c.constUpper);
    if (c.fixed[2]) {
      // n is the mean of the study's one random variable, which goes with it.
      expected.SetRBOIndices(Ints(10, -1));
      expected.SetRBOParams(Ints{});
      expected.SetRBODists(Ints{});
    }
    EXPECT_EQ(Fields(Stored<CDVar>(m_pod, {id, 0, 0})), Fields(expected));

    CDPoint point = Stored<CDPoint>(m_pod, {kSource, 0, 0});
    point.TaskID = id;
    point.SetIndDV(c.pointInd);
    point.SetConstDV(c.pointConst);
    const std::vector<double> none;
    point.SetLinkDV(none);
    point.SetSynDV(none);
    point.SetIndResp(none);
    point.SetLinkResp(none);
    point.SetSynResp(none);
    EXPECT_EQ(Fields(Stored<CDPoint>(m_pod, {id, 0, 0})), Fields(point));
    EXPECT_FALSE(results::Find<CDPoint>(m_pod, {id, 1, 0}));

    const CTask made = Stored<CTask>(m_pod, {id, 0, 0});
    CTask expectedTask = Stored<CTask>(m_pod, {kSource, 0, 0});
    expectedTask.TaskID = id;
    expectedTask.Title = "what if";
    expectedTask.CreateTime = made.CreateTime;
    expectedTask.NumIndDV = static_cast<unsigned long>(c.indIDs.size());
    expectedTask.NumConstDV = static_cast<unsigned long>(c.constIDs.size());
    EXPECT_EQ(TaskFields(made), TaskFields(expectedTask));
  }
}

// A fixed variable that carries a random variable (its mean or first
// parameter) takes that random variable with it: every member stops being
// random, later random variables move down by one, the distribution goes and
// the task counts one random variable less; with none left RBOParams is
// empty, as in a task made without any. Fixing a variable that only supplies
// a parameter (a standard deviation) leaves the random variable as it is.
TEST_F(WhatIf, FixingARandomVariableRemovesIt) {
  // Transfer order: x_1, x_2, n, d, free, two linked, one synthetic, two
  // constants. Random 0: mean x_1, standard deviation x_2 (normal); random
  // 1: mean n (lognormal); random 2: first parameter d (Weibull).
  const Ints none(10, -1);
  {
    CLock lock(m_pod, 0);
    CDVar vars = Stored<CDVar>(m_pod, {kSource, 0, 0});
    vars.SetRBOIndices({0, 0, 1, 2, -1, -1, -1, -1, -1, -1});
    vars.SetRBOParams({kRandMean, -2, kRandMean, kRandParam1, 0, 0, 0, 0, 0, 0});
    vars.SetRBODists({0, 2, 3});
    vars.PutObject();
    CTask source = Stored<CTask>(m_pod, {kSource, 0, 0});
    source.NumRandomDV = 3;
    source.PutObject();
  }
  struct Case {
    const char* what;
    Flags fixed;
    Ints indices, params, dists;
    unsigned long count;
  } cases[] = {
      {"nothing fixed",
       {false, false, false, false, false},
       {0, 0, 1, 2, -1, -1, -1, -1, -1, -1},
       {kRandMean, -2, kRandMean, kRandParam1, 0, 0, 0, 0, 0, 0},
       {0, 2, 3},
       3},
      {"the standard deviation x_2 fixed",
       {false, true, false, false, false},
       {0, 0, 1, 2, -1, -1, -1, -1, -1, -1},
       {kRandMean, -2, kRandMean, kRandParam1, 0, 0, 0, 0, 0, 0},
       {0, 2, 3},
       3},
      {"the mean x_1 fixed",
       {true, false, false, false, false},
       {-1, -1, 0, 1, -1, -1, -1, -1, -1, -1},
       {0, 0, kRandMean, kRandParam1, 0, 0, 0, 0, 0, 0},
       {2, 3},
       2},
      {"the mean n fixed",
       {false, false, true, false, false},
       {0, 0, -1, 1, -1, -1, -1, -1, -1, -1},
       {kRandMean, -2, 0, kRandParam1, 0, 0, 0, 0, 0, 0},
       {0, 3},
       2},
      {"every random variable fixed", {true, false, true, true, false}, none, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int id = Make(c.fixed, kStarts);
    const CDVar vars = Stored<CDVar>(m_pod, {id, 0, 0});
    Ints indices, params, dists;
    vars.GetRBOIndices(indices);
    vars.GetRBOParams(params);
    vars.GetRBODists(dists);
    EXPECT_EQ(indices, c.indices);
    EXPECT_EQ(params, c.params);
    EXPECT_EQ(dists, c.dists);
    EXPECT_EQ(static_cast<unsigned long>(Stored<CTask>(m_pod, {id, 0, 0}).NumRandomDV), c.count);
  }
}

TEST_F(WhatIf, ResponseBoundsAndCopies) {
  CTask source = Stored<CTask>(m_pod, {kSource, 0, 0});
  source.AddChildTask(9);
  source.PutObject();
  // Response transfer order: s_1, s_2, s_3, pf, lr (linked 0), sr (synthetic 0).
  const Values lower{-1, -2, -3, -4, -5e30, -6};
  const Values upper{11, 12, 13, 14, 15, 2e30};
  const int id = Make({false, false, false, false, false}, kStarts, lower, upper);
  // s_1..s_3 upper; lr lower (beyond the no-bound magnitude, held at it),
  // not the independent response of the same index; sr lower and upper
  // (held at the no-bound magnitude); lk, a linked variable, keeps its bound.
  CDCons expected = StudyCons(m_pod, id);
  expected.SetBound(std::vector<double>{11, 12, 13, -1e30, -6, 1e30, 4});
  EXPECT_EQ(Fields(Stored<CDCons>(m_pod, {id, 0, 0})), Fields(expected));

  ExpectTableCopied<CDVar>(id);
  ExpectTableCopied<CDResp>(id);
  ExpectTableCopied<CDObj>(id);
  ExpectTableCopied<CDLink>(id);
  ExpectTableCopied<CDEqn>(id);
  ExpectTableCopied<CDSet>(id);
  CResult result(m_pod);
  result.TaskID = id;
  result.NumPoints = 1;
  result.TotalPoints = 1;
  EXPECT_EQ(Fields(Stored<CResult>(m_pod, {id, 0, 0})), Fields(result));
  EXPECT_TRUE(Stored<CMessage>(m_pod, {id, 0, 0}).Lines.empty());
  EXPECT_EQ(ChildTasksOf(m_pod, id), Ints{});
}

TEST_F(WhatIf, SourceIsNeverWritten) {
  const CTask before = Stored<CTask>(m_pod, {kSource, 0, 0});
  const CDVar varsBefore = Stored<CDVar>(m_pod, {kSource, 0, 0});
  const CDCons consBefore = Stored<CDCons>(m_pod, {kSource, 0, 0});
  Make({true, false, true, false, false}, kStarts);
  const CTask after = Stored<CTask>(m_pod, {kSource, 0, 0});
  EXPECT_EQ(TaskFields(after), TaskFields(before));
  EXPECT_EQ(long(after.GetAddress()), long(before.GetAddress())) << "rewritten in place";
  EXPECT_EQ(long(Stored<CDVar>(m_pod, {kSource, 0, 0}).GetAddress()), long(varsBefore.GetAddress()));
  EXPECT_EQ(long(Stored<CDCons>(m_pod, {kSource, 0, 0}).GetAddress()), long(consBefore.GetAddress()));
}

TEST_F(WhatIf, ResponseSurfaceSourceKeepsItsUserPoints) {
  CTask source = Stored<CTask>(m_pod, {kSource, 0, 0});
  source.TaskType = kRSATask;
  source.NumUserPoints = 2;
  source.PutObject();
  const int id = Make({false, false, false, false, false}, kStarts);
  for (int p = 0; p < 2; ++p) {
    CDPoint expected = Stored<CDPoint>(m_pod, {kSource, p, 0});
    expected.TaskID = id;
    expected.PointID = p + 1;
    EXPECT_EQ(Fields(Stored<CDPoint>(m_pod, {id, p + 1, 0})), Fields(expected)) << "point " << p;
  }
  const CResult result = Stored<CResult>(m_pod, {id, 0, 0});
  EXPECT_EQ(long(result.NumPoints), 3);
  EXPECT_EQ(long(result.TotalPoints), 3);
  const CTask made = Stored<CTask>(m_pod, {id, 0, 0});
  EXPECT_EQ(static_cast<unsigned long>(made.NumUserPoints), 3u);
  std::valarray<int> flags;
  made.GetAnalyzeFlags(flags);
  EXPECT_EQ(std::vector<int>(std::begin(flags), std::end(flags)), (Ints{0, 0, 0}));
}

TEST_F(WhatIf, ArraysOfTheWrongLengthStoreNothing) {
  const Flags five{false, false, false, false, false};
  struct Case {
    const char* what;
    Flags fixed;
    Values starts, lower, upper;
  } cases[] = {
      {"isFixed short", {false, false}, kStarts, kNoLower, kNoUpper},
      {"dvarValues long", five, {1, 2, 3, 4, 5, 6}, kNoLower, kNoUpper},
      {"respLower short", five, kStarts, {1, 2}, kNoUpper},
      {"respUpper long", five, kStarts, kNoLower, {1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int next = NextID();
    EXPECT_THROW(Make(c.fixed, c.starts, c.lower, c.upper), CInvalidArgument);
    EXPECT_EQ(ClassesHolding(m_pod, next), std::vector<std::string>{});
  }
}

TEST_F(WhatIf, RefusedSources) {
  const Flags five{false, false, false, false, false};
  EXPECT_THROW(CTask().CreateModifiedGPostTask("x", five, kStarts, kNoLower, kNoUpper),
               CNoDatabaseOpen);
  // The stored type counts, not the calling object's (which holds only the ID).
  CTask s = Stored<CTask>(m_pod, {kSource, 0, 0});
  s.TaskType = kDOETask;
  s.PutObject();
  const int next = NextID();
  EXPECT_THROW(Make(five, kStarts), CMakeTask);
  EXPECT_EQ(ClassesHolding(m_pod, next), std::vector<std::string>{});
  CTask::RemoveSpecifiedTask(m_pod, kSource);
  EXPECT_THROW(Make(five, kStarts), CGetObject);
  EXPECT_EQ(ClassesHolding(m_pod, next), std::vector<std::string>{});
}

TEST_F(WhatIf, FailureAfterTheIDLeavesNothingUnderIt) {
  struct Case {
    const char* what;
    std::function<void(POD*)> damage;
  } cases[] = {
      {"a table of the source missing",
       [](POD* pod) { Stored<CDSet>(pod, {kSource, 0, 0}).RemoveObject(); }},
      {"the source's point 0 missing",
       [](POD* pod) { Stored<CDPoint>(pod, {kSource, 0, 0}).RemoveObject(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTask::RemoveSpecifiedTask(m_pod, kSource);
    StoreSource();
    c.damage(m_pod);
    const int next = NextID();
    EXPECT_THROW(Make({false, true, false, false, false}, kStarts), CGetObject);
    EXPECT_EQ(ClassesHolding(m_pod, next), std::vector<std::string>{});
    EXPECT_EQ(NextID(), next);
  }
}
