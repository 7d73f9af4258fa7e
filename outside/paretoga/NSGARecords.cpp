/*
 * Turns a generation's first front into one iteration record per member, then brings the task's
 * result in line with it. The front is chosen before the database lock is taken; the records and
 * the result are then written under that one lock.
 */
#include "paretoga/NSGARecords.h"

#include <numeric>
#include <valarray>

#include "MorvCodes.h"
#include "morvkit/CLogTime.h"
#include "results/CIter.h"
#include "results/CResult.h"
#include "results/FetchRecord.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"
#include "session/CLock.h"

namespace paretoga::detail {

namespace {

double Sum(const Member& m) { return std::accumulate(m.f.begin(), m.f.end(), 0.0); }

} // namespace

void WriteGeneration(int task, int g, const std::vector<Member>& pop, double tol, bool last) {
  const std::vector<int> front = StoredFront(pop, tol);
  if (front.empty())
    return;
  POD* pod = RunDatabase();
  CLock lock(pod, 0);
  // Best means smallest first objective, not smallest sum: with a front of (1, 9) and (2, 3) the
  // first member is best and BestObjective is 10, although the second sums to 5.
  const Member& best = pop[std::size_t(front[0])];
  std::valarray<int> points(front.size());
  std::valarray<double> viol(front.size());
  for (std::size_t k = 0; k < front.size(); ++k) {
    points[k] = pop[std::size_t(front[k])].point;
    viol[k] = pop[std::size_t(front[k])].g;
  }
  CTimedStretch writing(dbWriteTime);
  for (std::size_t s = 0; s < front.size(); ++s) {
    const Member& m = pop[std::size_t(front[s])];
    CIter record(pod);
    record.TaskID = task;
    record.Iteration = g;
    record.SubIteration = int(s);
    record.ThisPoint = m.point;
    record.ThisObjective = Sum(m);
    record.ThisWorstConstraint = m.g;
    record.BestPoint = best.point;
    record.BestObjective = Sum(best);
    record.BestWorstConstraint = best.g;
    // The whole front sits on sub-iteration 0 alone.
    if (s == 0) {
      record.SetParetoFront(points);
      record.SetConsViol(viol);
    }
    record.PutObject();
  }
  // Fields not set below, such as StopCode before the last generation, keep their fetched values.
  CResult result = results::Require<CResult>(pod, {task, 0, 0});
  result.LastIter = g;
  result.BestIter = g;
  result.BestSubIter = 0;
  result.BestObjective = Sum(best);
  result.WorstConstraint = best.g;
  if (last)
    result.StopCode = kStopMaxIter;
  result.PutObject();
}

} // namespace paretoga::detail
