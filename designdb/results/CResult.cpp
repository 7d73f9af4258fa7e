/*
 * Fills, copies and replaces the result record of a task. The defaults describe a task that has
 * not run, and CleanResult stores them through a second object, so the caller's own fields
 * survive. The multiplier lists lie outside the defaults and change through their setter.
 */
#include "results/CResult.h"

#include "tables/TableSupport.h"

void CResult::SetDefaultAttributes() {
  TaskID = 0;
  NumPoints = 0;
  TotalPoints = 0;
  LastIter = -1;
  AnalysisCalls = 0;
  GradientRequests = 0;
  BestIter = 0;
  BestSubIter = 0;
  // Starts at the largest double, so a finite objective compares lower.
  BestObjective = DBL_MAX;
  WorstConstraint = -DBL_MAX;
  LastMessage.clear();
  RunStatus = kRunNotRun;
  StopCode = kStopNormal;
  BestSubTask = 0;
  DiscreteSolution = 0;
  DOEStatus = kDOENotStarted;
  RunStarted.clear();
  RunStopped.clear();
  Timing.fill(vbFLOAT64(0.0));
  NPointsSet = 0;
}

void CResult::SetLagrangeMult(const std::valarray<int>& ids, const std::valarray<double>& values,
                              int n) {
  morv::Relog(__FILE__, __LINE__, [&] {
    // Tested before either assign, so a rejected n leaves both lists as they were.
    if (n < 0 || static_cast<std::size_t>(n) > ids.size() ||
        static_cast<std::size_t>(n) > values.size())
      throw CInvalidArgument(__FILE__, __LINE__);
    m_vnLagrangeMultIDs.assign(std::begin(ids), std::begin(ids) + n);
    m_vdLagrangeMultValues.assign(std::begin(values), std::begin(values) + n);
  });
}

void CResult::GetLagrangeMultIDs(std::valarray<int>& ids) const {
  tables::CopyList(ids, m_vnLagrangeMultIDs);
}
void CResult::GetLagrangeMultValues(std::valarray<double>& values) const {
  tables::CopyList(values, m_vdLagrangeMultValues);
}
void CResult::GetVersion7Ints(std::vector<int>& v) const { tables::CopyList(v, m_vnVersion7Ints); }

void CResult::CleanResult(const int n) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CLock lock(m_pDatabase, 0);
    CResult fresh(m_pDatabase);
    // Only the key and the counts are set; the new object's lists are empty, so old multipliers go
    // too.
    fresh.TaskID = TaskID;
    fresh.NumPoints = n;
    fresh.TotalPoints = n;
    fresh.PutObject();
    lock.UnLock();
  });
}
