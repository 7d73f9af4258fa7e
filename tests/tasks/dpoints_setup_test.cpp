// The user's design points of a new task (CTask::SetupDPoints) and the
// trimming of an experiment's constraints to those that design-variable
// values alone decide (CTask::SetupDOEDCons).
#include <string>
#include <vector>

#include "MorvCodes.h"
#include "journal/MorvErr.h"
#include "results/CDPoint.h"
#include "results/CGPoint.h"
#include "tables/CDCons.h"
#include "tables/CDResp.h"
#include "tasks/make_task_fixture.h"
#include "tasks/tasks_fixture.h"

using morvtest::Fields;
using morvtest::LogCapture;
using DPointsSetup = morvtest::MakeTaskTest;

// A matrix without used rows changes nothing: no point, no table read.
TEST_F(DPointsSetup, NoUsedRowChangesNothing) {
  CGPoint points(m_pod);
  ASSERT_TRUE(points.GetObject());
  points.SetUsed({0, 0});
  points.SetAnalyze({1, 1});
  points.SetDVMatrix({{1}, {2}});
  points.PutObject();
  CTask task = Task(kDGOTask);
  task.NumUserPoints = 1u;
  task.SetupDPoints(1, 0, 0, 0, 1, 0, 0);
  EXPECT_EQ(long(task.NumUserPoints), 1);
  CDPoint any(m_pod);
  EXPECT_EQ(any.CountObjects(), 0);
}

namespace {

// One constraint: subject, subject type, bound, side, scale.
struct Con {
  int subj, type;
  double bound;
  int mult;
  double scale;
};

CDCons Table(POD* pod, int task, const std::vector<Con>& cons) {
  CDCons t(pod);
  t.TaskID = task;
  std::vector<int> subj, type, mult;
  std::vector<double> bound, scale;
  for (const Con& c : cons) {
    subj.push_back(c.subj), type.push_back(c.type), mult.push_back(c.mult);
    bound.push_back(c.bound), scale.push_back(c.scale);
  }
  t.SetSubj(subj), t.SetSubjType(type), t.SetMult(mult), t.SetBound(bound), t.SetScale(scale);
  return t;
}

} // namespace

TEST_F(DPointsSetup, ExperimentConstraints) {
  // Linked response 0 over a design variable and a constant, linked 1 over
  // a response; synthetic 0 over a linked response, synthetic 1 over
  // design variables.
  const Con indLower{0, kIndResp, -1, kLowerSide, 1}, indUpper{0, kIndResp, 4, kUpperSide, 4};
  const Con link0{0, kLinkResp, 2, kUpperSide, 2}, link1{1, kLinkResp, 3, kUpperSide, 3};
  const Con syn0{0, kSynResp, 5, kLowerSide, 5}, syn1{1, kSynResp, 6, kUpperSide, 6};
  const Con dv{0, kLinkDVar, 1, kLowerSide, 1}, dv2{1, kSynDVar, 7, kUpperSide, 7};
  struct Case {
    const char* name;
    std::vector<Con> cons, kept;
    long numConstraints; // 99: the task's count was not touched
  };
  const Case cases[] = {
      {"both sides of an independent response", {indLower, indUpper}, {}, 0},
      {"linked and synthetic responses by their arguments",
       {dv, link0, link1, syn0, indLower, syn1}, {dv, link0, syn1}, 3},
      {"design variables only: not rewritten", {dv, dv2}, {dv, dv2}, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDResp resps(m_pod);
    resps.TaskID = kTask;
    resps.SetLinkRef({41, 41});
    resps.SetLinkSubjType({{kIndDVar, kConstDVar}, {kIndDVar, kIndResp}});
    resps.SetSynRef({42, 42});
    resps.SetSynSubjType({{kLinkResp}, {kIndDVar, kSynDVar}});
    resps.PutObject();
    Table(m_pod, kTask, c.cons).PutObject();
    CTask task = Task(kDOETask);
    task.NumConstraints = 99u;
    task.SetupDOEDCons();
    EXPECT_EQ(Fields(morvtest::Stored<CDCons>(m_pod, {kTask, 0, 0})),
              Fields(Table(m_pod, kTask, c.kept)));
    EXPECT_EQ(long(task.NumConstraints), c.numConstraints);
  }
  Table(m_pod, kTask, {{0, 27, 1, kLowerSide, 1}}).PutObject();
  CTask task = Task(kDOETask);
  LogCapture log;
  EXPECT_THROW(task.SetupDOEDCons(), CInvalidType);
  EXPECT_EQ(morvtest::BeforeExceptions(log.Text()),
            "\nERROR: (T) Invalid Input/Resp object type!\n");
  CTask other = Task(kDOETask);
  other.TaskID = kTask + 1;
  EXPECT_THROW(other.SetupDOEDCons(), CObjectNotFound);
}
