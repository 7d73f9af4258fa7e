// The task's copies of the auxiliary objects (CTask::SetupDLink, SetupDEqn,
// SetupDSet): only the candidates the tables reference, once each, in
// ascending ID order, with the task's counts.
#include <set>
#include <valarray>
#include <vector>

#include "journal/MorvErr.h"
#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDResp.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"
#include "tasks/make_task_fixture.h"
#include "tasks/tasks_fixture.h"

using morvtest::Aux;
using morvtest::Fields;
using AuxSetup = morvtest::MakeTaskTest;

namespace {

// The design-variable and response tables of the task with the given
// references.
void StoreRefs(POD* pod, int task, std::valarray<int> dvLinks, std::valarray<int> dvSyns,
               std::valarray<int> discrete, std::valarray<int> constRefs,
               std::vector<int> respLinks, std::vector<int> respSyns) {
  CDVar vars(pod);
  vars.TaskID = task;
  vars.SetLinkRef(dvLinks);
  vars.SetSynRef(dvSyns);
  vars.SetDiscreteRef(discrete);
  vars.SetConstRef(constRefs);
  vars.PutObject();
  CDResp resps(pod);
  resps.TaskID = task;
  resps.SetLinkRef(respLinks);
  resps.SetSynRef(respSyns);
  resps.PutObject();
}

} // namespace

TEST_F(AuxSetup, CopiesWhatTheTablesReference) {
  morvtest::StoreStudy(m_pod,
                       {{12, CAuxiliary::kLink, {1, 2}, "", "l12"},
                        {3, CAuxiliary::kLink, {0, 1}, "", "l3"},
                        {7, CAuxiliary::kLink, {5}, "", "l7"},
                        {9, CAuxiliary::kLink, {1}, "", "unused"},
                        {20, CAuxiliary::kEquation, {}, "a,b", "f", "a+b"},
                        {21, CAuxiliary::kEquation, {}, "a", "g", "a"},
                        {30, CAuxiliary::kDiscreteSet, {1, 2}, "", "s30"},
                        {31, CAuxiliary::kDiscreteSet, {4}, "", "s31"},
                        {32, CAuxiliary::kDiscreteSet, {8}, "", "s32"}},
                       {});
  // Link 3 is used by a linked variable and two linked responses; set 31
  // only by a combinatorial constant; the integer variable (-1) selects no
  // set; 99 is referenced but is no candidate.
  StoreRefs(m_pod, kTask, {12, 3}, {20}, {0, -1, 30}, {31, 0, 99}, {7, 3, 3}, {20});
  CTask task = Task();
  std::set<int> links{12, 3, 7, 9}, equations{20, 21}, sets{30, 31, 32};
  task.SetupDLink(links);
  task.SetupDEqn(equations);
  task.SetupDSet(sets);
  EXPECT_EQ(Fields(morvtest::Stored<CDLink>(m_pod, {kTask, 0, 0})),
            "3 [3 7 12 ] [\"l3\" \"l7\" \"l12\" ] [[0 1 ] [5 ] [1 2 ] ] ");
  EXPECT_EQ(Fields(morvtest::Stored<CDEqn>(m_pod, {kTask, 0, 0})),
            "3 [\"f\" ] [\"a,b\" ] [\"a+b\" ] [20 ] ");
  EXPECT_EQ(Fields(morvtest::Stored<CDSet>(m_pod, {kTask, 0, 0})),
            "3 [\"s30\" \"s31\" ] [30 31 ] [[1 2 ] [4 ] ] ");
  EXPECT_EQ(long(task.NumLinkSpecs), 3);
  EXPECT_EQ(long(task.NumSynSpecs), 1);
  EXPECT_EQ(long(task.NumDiscreteSets), 2);

  // No candidate: an empty table is stored all the same.
  std::set<int> none;
  task.SetupDLink(none);
  EXPECT_EQ(Fields(morvtest::Stored<CDLink>(m_pod, {kTask, 0, 0})), "3 [] [] [] ");
  EXPECT_EQ(long(task.NumLinkSpecs), 0);
}

TEST_F(AuxSetup, MissingRecords) {
  StoreRefs(m_pod, kTask, {5}, {}, {}, {}, {}, {});
  CTask task = Task();
  std::set<int> links{5};
  EXPECT_THROW(task.SetupDLink(links), CObjectNotFound) << "referenced auxiliary not stored";
  EXPECT_FALSE(results::Find<CDLink>(m_pod, {kTask, 0, 0}));
  CTask other = Task();
  other.TaskID = kTask + 1;
  std::set<int> sets{5};
  EXPECT_THROW(other.SetupDSet(sets), CObjectNotFound) << "no design-variable table";
  CTask unbound;
  EXPECT_THROW(unbound.SetupDEqn(sets), CNoDatabaseOpen);
}
