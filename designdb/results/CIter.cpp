/*
 * Resets an iteration record's scalars, copies its two Pareto lists to and from valarrays, and
 * removes a task's records from iteration 0 upward. The lists are set separately although they are
 * parallel, so callers must keep their lengths equal.
 */
#include "results/CIter.h"

#include "tables/TableSupport.h"

void CIter::SetDefaultAttributes() {
  TaskID = 0;
  Iteration = 0;
  SubIteration = 0;
  ThisPoint = 0;
  BestPoint = 0;
  BestObjective = 0.0;
  BestWorstConstraint = 0.0;
  ThisObjective = 0.0;
  ThisWorstConstraint = 0.0;
}

void CIter::GetParetoFront(std::valarray<int>& points) const {
  tables::CopyList(points, m_vnParetoFront);
}
void CIter::SetParetoFront(const std::valarray<int>& points) {
  tables::CopyList(m_vnParetoFront, points);
}
void CIter::GetConsViol(std::valarray<double>& viol) const { tables::CopyList(viol, m_vdConsViol); }
void CIter::SetConsViol(const std::valarray<double>& viol) { tables::CopyList(m_vdConsViol, viol); }

bool CIter::RemoveIters(POD* pod, int task) {
  return RemoveTaskRecords(pod, task, 0, /*useGet*/ false, /*noRecords*/ true);
}
