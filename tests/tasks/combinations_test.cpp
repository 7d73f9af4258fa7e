// Point combinations (CTask::SetupDPointsCombin): one design point per
// combination of the values of the combinatorial constants, the first one
// varying fastest; counts, point contents and the result's point counts.
#include <vector>

#include "MorvCodes.h"
#include "journal/MorvErr.h"
#include "results/CDPoint.h"
#include "results/CResult.h"
#include "session/StudyEntry.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"
#include "tasks/make_task_fixture.h"
#include "tasks/tasks_fixture.h"

using morvtest::AsVector;
using Combinations = morvtest::MakeTaskTest;

namespace {

// One constant of the task: its discrete-set reference (below 1: ordinary),
// the range of set values to use and its value at point 0.
struct Constant {
  int ref;
  double lower, upper, value;
};

struct Set {
  int auxID;
  std::vector<double> values;
};

// A task with one independent variable followed by the constants, its
// discrete sets, its point 0 and a result that counts one point.
void StoreTask(POD* pod, int task, const std::vector<Constant>& constants,
               const std::vector<Set>& sets) {
  CDVar vars(pod);
  vars.TaskID = task;
  std::vector<int> seq{0}, type{kIndDVar}, refs;
  std::vector<double> lower, upper, values;
  for (std::size_t c = 0; c < constants.size(); ++c) {
    seq.push_back(static_cast<int>(c));
    type.push_back(kConstDVar);
    refs.push_back(constants[c].ref);
    lower.push_back(constants[c].lower);
    upper.push_back(constants[c].upper);
    values.push_back(constants[c].value);
  }
  vars.SetSeq(seq);
  vars.SetType(type);
  vars.SetConstRef(std::valarray<int>(refs.data(), refs.size()));
  vars.SetConstLower(std::valarray<double>(lower.data(), lower.size()));
  vars.SetConstUpper(std::valarray<double>(upper.data(), upper.size()));
  vars.PutObject();
  CDSet table(pod);
  table.TaskID = task;
  for (const Set& s : sets) {
    CAuxiliary a(pod);
    a.DB_ID = s.auxID;
    a.Name = "set" + std::to_string(s.auxID);
    a.SetDiscreteSet(s.values);
    table.AddSet(a);
  }
  table.PutObject();
  CDPoint start(pod);
  start.TaskID = task;
  start.PointID = 0;
  start.SetIndDV(std::vector<double>{0.5});
  start.SetConstDV(values);
  start.PutObject();
  CResult result(pod);
  result.TaskID = task;
  result.NumPoints = 1;
  result.TotalPoints = 1;
  result.PutObject();
}

// The constant values of every stored point of the task, by point ID.
std::vector<std::vector<double>> ConstantsOfPoints(POD* pod, int task) {
  std::vector<std::vector<double>> all;
  for (int p = 0;; ++p) {
    CDPoint point(pod);
    point.TaskID = task;
    point.PointID = p;
    if (!point.GetObject())
      return all;
    std::vector<double> c;
    point.GetConstDV(c);
    all.push_back(c);
    std::valarray<double> ind;
    point.GetIndDV(ind);
    EXPECT_EQ(AsVector(ind), std::vector<double>{0.5}) << "point " << p;
  }
}

} // namespace

TEST_F(Combinations, CountsAndPoints) {
  struct Case {
    const char* name;
    std::vector<Constant> constants;
    std::vector<Set> sets;
    int combinations;
    std::vector<std::vector<double>> points; // constants of points 0, 1, ...
  };
  const Set five{40, {1, 2, 3, 4, 5}};
  const Case cases[] = {
      {"no combinatorial constant", {{0, 0, 0, 7}, {-1, 0, 0, 8}}, {five}, 0, {{7, 8}}},
      {"no constant at all", {}, {}, 0, {{}}},
      {"three of five values within the range, ends included",
       {{40, 2, 4, 9}},
       {five},
       3,
       {{9}, {2}, {3}, {4}}},
      {"two combinatorial constants around an ordinary one: the first varies fastest",
       {{40, 1, 3, 0}, {0, 0, 0, 7}, {41, -1e30, 1e30, 0}},
       {five, {41, {10, 20}}},
       6,
       {{0, 7, 0}, {1, 7, 10}, {2, 7, 10}, {3, 7, 10}, {1, 7, 20}, {2, 7, 20}, {3, 7, 20}}},
      {"a set with no value in range: none, point 1 stays a copy of point 0",
       {{40, 6, 9, 4}},
       {five},
       0,
       {{4}, {4}}},
      {"no value in range for the first: the second is only counted",
       {{40, 6, 9, 4}, {41, -1e30, 1e30, 0}},
       {five, {41, {10, 20}}},
       0,
       {{4, 0}, {4, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    morvtest::FreshDatabase(m_dir, c.name, m_pod);
    StoreTask(m_pod, kTask, c.constants, c.sets);
    // Counting alone writes nothing.
    EXPECT_EQ(CTask::SetupDPointsCombin(m_pod, kTask, false), c.combinations);
    EXPECT_EQ(ConstantsOfPoints(m_pod, kTask).size(), 1u);
    EXPECT_EQ(CTask::SetupDPointsCombin(m_pod, kTask, true), c.combinations);
    EXPECT_EQ(ConstantsOfPoints(m_pod, kTask), c.points);
    CResult result = morvtest::Stored<CResult>(m_pod, {kTask, 0, 0});
    EXPECT_EQ(long(result.NumPoints), static_cast<long>(c.points.size()));
    EXPECT_EQ(long(result.TotalPoints), static_cast<long>(c.points.size()));
  }
}

// A reference to a set that the task does not hold: with createPoints the
// points of the constants before it are already written.
TEST_F(Combinations, SetNotHeldByTheTask) {
  StoreTask(m_pod, kTask, {{40, 1, 2, 0}, {42, 0, 9, 0}}, {{40, {1, 2, 3}}});
  EXPECT_THROW(CTask::SetupDPointsCombin(m_pod, kTask, false), CDiscreteSetErr);
  EXPECT_EQ(ConstantsOfPoints(m_pod, kTask).size(), 1u);
  EXPECT_THROW(CTask::SetupDPointsCombin(m_pod, kTask, true), CDiscreteSetErr);
  const std::vector<std::vector<double>> written = {{0, 0}, {1, 0}, {2, 0}};
  EXPECT_EQ(ConstantsOfPoints(m_pod, kTask), written);
  EXPECT_THROW(CTask::SetupDPointsCombin(m_pod, kTask + 1, false), CGetObject);
  EXPECT_THROW(CTask::SetupDPointsCombin(nullptr, kTask, false), CNoDatabaseOpen);
}

TEST_F(Combinations, CopyPointModifyConst) {
  StoreTask(m_pod, kTask, {{0, 0, 0, 7}, {0, 0, 0, 8}}, {});
  CTask::CopyPointModifyConst(m_pod, kTask, 0, 4, 1, 2.5, true);
  EXPECT_EQ(ConstantsOfPoints(m_pod, kTask).front(), (std::vector<double>{7, 8}));
  CDPoint copy = morvtest::Stored<CDPoint>(m_pod, {kTask, 4, 0});
  std::vector<double> c;
  copy.GetConstDV(c);
  EXPECT_EQ(c, (std::vector<double>{7, 2.5}));
  const CResult result = morvtest::Stored<CResult>(m_pod, {kTask, 0, 0});
  EXPECT_EQ(long(result.NumPoints), 5);
  EXPECT_EQ(long(result.TotalPoints), 5);
  EXPECT_THROW(CTask::CopyPointModifyConst(m_pod, kTask, 0, 1, 2, 1.0, true), CInvalidArgument);
  EXPECT_THROW(CTask::CopyPointModifyConst(m_pod, kTask, 9, 1, 0, 1.0, false), CGetObject);
}
