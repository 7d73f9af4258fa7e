// Shared pieces of the result-record tests: a fresh database with the study
// task of task_fixture.h, a result whose every field differs from its
// default, and the keys of every stored record of a class.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <valarray>
#include <vector>

#include "results/CDPoint.h"
#include "results/CIter.h"
#include "results/CResult.h"
#include "results/task_fixture.h"
#include "session/session_fixture.h"
#include "store/vbRecord.h"

namespace morvtest {

// A result whose every field differs from its default: a completed gradient
// run with a best design, a last message, a branch and bound whose best
// sub-task is subTask, timings and multipliers.
inline CResult FilledResult(POD* pod, int task, int subTask) {
  CResult r(pod);
  r.TaskID = task;
  r.NumPoints = 12;
  r.TotalPoints = 14;
  r.LastIter = 6;
  r.AnalysisCalls = 31;
  r.GradientRequests = 7;
  r.BestIter = 5;
  r.BestSubIter = 2;
  r.BestObjective = -12.345678;
  r.WorstConstraint = 0.0031;
  r.LastMessage = "converged after 6 iterations";
  r.RunStatus = kRunCompleted;
  r.StopCode = kStopKuhnTucker;
  r.BestSubTask = subTask;
  r.DiscreteSolution = 1;
  r.DOEStatus = kDOEPointsStored;
  r.RunStarted = "Tue Mar  3 10:15:02 2026";
  r.RunStopped = "Tue Mar  3 10:17:45 2026";
  for (int s = 0; s < CResult::kTimingSlots; ++s)
    r.Timing[static_cast<std::size_t>(s)] = 0.5 * (s + 1);
  r.SetLagrangeMult(std::valarray<int>{2, 5}, std::valarray<double>{0.75, 1.5}, 2);
  r.NPointsSet = 1;
  return r;
}

// The first key integer of every stored record of the class, ascending.
template <class Rec> std::vector<int> StoredTasks(POD* pod) {
  std::vector<int> keys = vbframe::FirstKeysOfClass(pod, vbINT32(Rec::kClass.id));
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Whether the record with the given key integers is stored.
template <class Rec> bool Stored(POD* pod, std::array<long, 3> key) {
  return vbframe::KeyExists(pod, Rec::kClass, key);
}

// A database with the study task (id kStudyTask) stored: the task record,
// its tables and its point 0.
class ResultsTest : public SessionTest {
protected:
  static constexpr int kStudyTask = 4;
  void SetUp() override {
    SessionTest::SetUp();
    StoreTaskRecord(m_pod, kStudyTask, kDGOTask);
    StoreStudyTables(m_pod, kStudyTask);
    StorePoint(m_pod, kStudyTask, 0, StudyPoint(0));
  }
};

} // namespace morvtest
