// A small complete study for the tests of Make Task and of loading a task
// back: every kind of input and response, the auxiliary objects they use
// (and two that nothing uses), one objective and a user point matrix, with
// counts of the records of every task-keyed class.
//
// Transfer order of the study (ids in parentheses):
//   inputs     x (1) independent, two elements [0, 10] starting at 1 and 2;
//              d (2) discrete over set 31 {1, 2, 3, 5}, bounds [0, 4];
//              lk (3) linked through link 21 over x[0], bounded below by -5;
//              sy (4) synthetic through equation 22 over both elements of x;
//              k (5) constant 7
//   responses  f (1) the objective (minimize); g (2) bounded above by 3;
//              lr (3) linked through link 21 over g; sr (4) synthetic
//              through equation 22 over f
//   auxiliary  link 21 "lin" (1 + 2 a), equation 22 "twice(a) = 2*a",
//              set 31 "steps"; link 24 and set 32 used by nothing
//   points     three rows of the user point matrix: row 0 used and analysed,
//              row 1 unused, row 2 used with its responses given and locked
#pragma once

#include <map>
#include <string>
#include <vector>

#include "MorvCodes.h"
#include "results/CGPoint.h"
#include "session/RecordRegistry.h"
#include "store/vbRecord.h"
#include "tasks/make_task_fixture.h"

namespace morvtest {

class DefineTaskTest : public MakeTaskTest {
protected:
  void StoreFullStudy() {
    StoreStudy(m_pod,
               {{21, CAuxiliary::kLink, {1, 2}, "", "lin"},
                {22, CAuxiliary::kEquation, {}, "a", "twice", "2*a"},
                {31, CAuxiliary::kDiscreteSet, {1, 2, 3, 5}, "", "steps"},
                {24, CAuxiliary::kLink, {0, 1}, "", "spare"},
                {32, CAuxiliary::kDiscreteSet, {4, 8}, "", "unused"}},
               {});
    Input({1, "x", CInput::kIndependent, 0, 10, 1, 0, {}, {}, {}, 2, 0, 0.0, 1});
    Input({2, "d", CInput::kDiscrete, 0, 4, 2, 31, {}, {}, {}, 1, 0, 0.0, 3});
    Input({3, "lk", CInput::kLinked, -5, 1e30, 0, 21, {-1}, {0}, {1}, 1, 0, 0.0, 4});
    Input({4, "sy", CInput::kSynthetic, -1e30, 1e30, 0, 22, {-1}, {0}, {2}, 1, 0, 0.0, 5});
    Input({5, "k", CInput::kConstant, -1e30, 1e30, 7, 0, {}, {}, {}, 1, 0, 0.0, 6});
    Resp({1, "f", CResp::kIndependent, 0, {}, {}, {}, 1, 0, -1e30, 1e30, 1});
    Resp({2, "g", CResp::kIndependent, 0, {}, {}, {}, 1, 1}, [](CResp& r) {
      r.UpperBoundFlag = 1;
      r.UpperBound = 3;
    });
    Resp({3, "lr", CResp::kLinked, 21, {2}, {0}, {1}, 1, 0});
    Resp({4, "sr", CResp::kSynthetic, 22, {1}, {0}, {1}, 1, 0});
    CGPoint points(m_pod);
    ASSERT_TRUE(points.GetObject());
    points.SetUsed({1, 0, 1});
    points.SetAnalyze({1, 1, 0});
    points.SetLocked({0, 0, 1});
    points.SetDVMatrix({{1, 2, 3, 4, 5, 6}, {9, 9, 9, 9, 9, 9}, {2, 3, 1, 8, 9, 7}});
    points.SetRespMatrix({{0, 0, 0, 0}, {9, 9, 9, 9}, {10, 20, 30, 40}});
    points.PutObject();
  }

  // The number of stored records of every class, by class name.
  std::map<std::string, int> RecordCounts() {
    std::map<std::string, int> counts;
    for (const vbRecordClass* c : registry::kAll)
      counts[c->name] = static_cast<int>(vbframe::FirstKeysOfClass(m_pod, vbINT32(c->id)).size());
    return counts;
  }

  // Runs Make Task as the C interface does (checks of the program skipped).
  CTask Define() {
    CTask task(m_pod);
    task.DefineTask(false, true);
    return task;
  }
};

} // namespace morvtest
