// What the branch-and-bound tests share: a stored gradient task with every
// record a defined task has, a mixed discrete problem whose discrete optimum
// is known by enumeration, and a test run in the study's own folder (where
// the analysis program's exchange files go).
#pragma once

#include <vector>

#include "direx_fixture.h"

namespace dirextest {

// min (x1 - 1)^2 + (x2 - 2)^2 subject to x1 + x2 <= 2 (the analysis
// program's "quadratic"), x1 from the set {0.2, 0.45, 1.3}, x2 continuous
// in [-10, 10]. The continuous optimum (0.5, 1.5) is not discrete; the
// search cuts x1 >= 1.3 (0.09 + 1.69) and x1 <= 0.45, whose optimum
// (0.45, 1.55), 0.505, is the discrete one.
inline Problem MixedQuadratic() {
  Problem p = Bowl(1, 2, 2);
  p.name = "mixed quadratic";
  p.start = {1.3, 0.0};
  p.lower = {0.2, -10.0};
  p.upper = {1.3, 10.0};
  p.discrete = {12, 0};
  p.set = {0.2, 0.45, 1.3};
  return p;
}

// The settings of a run of MixedQuadratic by the analysis program.
inline Settings QuadraticProgram(int method) {
  Settings s = Method(method, kGradForward);
  s.program = MORV_PROBLEM_ANALYSIS;
  s.args = "quadratic analyse dvar.mef resp.mef";
  return s;
}

inline std::vector<int> ChildTasks(POD* pod, int task) {
  CTask t(pod);
  t.TaskID = task;
  EXPECT_TRUE(t.GetObject()) << "task " << task;
  std::vector<int> ids;
  t.GetChildTasks(ids);
  return ids;
}

} // namespace dirextest
