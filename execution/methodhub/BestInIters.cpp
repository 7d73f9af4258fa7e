/*
 * Carries one running best design forward through a task's stored iteration records and rewrites
 * those that name a different point. The outer function owns that design and drives the loops; the
 * step function reads one record, may improve the design through its reference argument and stores
 * the record. Each step builds on the ones before it, so records must be visited in ascending
 * order.
 */
#include "methodhub/BestInIters.h"

#include "evalkit/Measures.h"
#include "journal/MorvErr.h"
#include "results/CIter.h"
#include "results/FetchRecord.h"
#include "runstore/RunContext.h"

void AdjustBestPointInIters(int task, int nCon, int minimize, double tolerance) {
  morv::Relog(__FILE__, __LINE__, [&] {
    const CIter start = results::Require<CIter>(RunDatabase(), {task, 0, 0});
    IterDesign best{int(start.BestPoint), start.BestObjective, start.BestWorstConstraint};
    for (int k = 1;; ++k) {
      bool updated = false;
      for (int s = 1;; ++s) {
        const int r = CompareAndUpdateSubIter(task, nCon, minimize, tolerance, k, s, best);
        if (r == kNoIterRecord) {
          if (s == 1)
            return;
          break;
        }
        updated = updated || r == 1;
      }
      // Record (k, 0) comes after its sub-iterations because best covers all of them only now.
      if (updated)
        CompareAndUpdateSubIter(task, nCon, minimize, tolerance, k, 0, best);
    }
  });
}

int CompareAndUpdateSubIter(int task, int nCon, int minimize, double tolerance, int iteration,
                            int subIteration, IterDesign& best) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    auto rec = results::Find<CIter>(RunDatabase(), {task, iteration, subIteration});
    if (!rec)
      return kNoIterRecord;
    if (IsBetterPoint(nCon, minimize, tolerance, rec->ThisObjective, best.objective,
                      rec->ThisWorstConstraint, best.constraint) == 1)
      best = {int(rec->ThisPoint), rec->ThisObjective, rec->ThisWorstConstraint};
    // Only point numbers are compared: with best at point 7, a record naming 4 is rewritten, while
    // one naming 7 keeps its stored objective and constraint.
    if (best.point == rec->BestPoint)
      return 0;
    if (subIteration == 0) {
      rec->ThisPoint = best.point;
      rec->ThisObjective = best.objective;
      rec->ThisWorstConstraint = best.constraint;
    }
    rec->BestPoint = best.point;
    rec->BestObjective = best.objective;
    rec->BestWorstConstraint = best.constraint;
    rec->PutObject();
    return 1;
  });
}
