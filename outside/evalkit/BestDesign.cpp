/*
 * Keeps the stored records of a gradient run in agreement about which design is best, and tests an
 * objective history for convergence. Both record functions take the lock first, load the result
 * and reach the iteration records through one helper, so their reads and writes happen under a
 * single lock. SetBestDesign starts from given values and writes the iteration record, then the
 * result; UpdateBestPoint starts from the newest iteration record and writes only the result. The
 * convergence test touches no record and works on its arguments alone.
 */
#include "evalkit/BestDesign.h"

#include <cmath>
#include <memory>

#include "MorvCodes.h"
#include "evalkit/Compare.h"
#include "evalkit/Measures.h"
#include "evalkit/RecordIO.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "results/CDPoint.h"
#include "results/CIter.h"
#include "results/CResult.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"
#include "session/CLock.h"

using evalkit::LoadResult;
using evalkit::Read;
using evalkit::Write;

namespace {

// Iteration record (task, i, 0), read when stored, else keyed and empty.
std::unique_ptr<CIter> Iteration(POD* pod, int task, int i, bool& stored) {
  auto record = std::make_unique<CIter>(pod);
  // The three key fields must be set before Read, which finds the record by them.
  record->TaskID = task;
  record->Iteration = i;
  record->SubIteration = 0;
  stored = Read(*record);
  return record;
}

} // namespace

bool SetBestDesign(int task, std::valarray<double>& x, double tol) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    CDB& db = RunCopy();
    POD* pod = RunDatabase();
    CLock lock(pod, 0);
    CResult result = LoadResult(pod, task);
    CDPoint point(pod);
    point.TaskID = task;
    std::valarray<double> ind;
    // The first number that cannot be read ends the search, and of several matching points the
    // lowest number wins.
    for (int id = 0;; ++id) {
      point.PointID = id;
      if (!Read(point))
        return false;
      point.GetIndDV(ind);
      if (CompareArraysEps(ind, x, tol))
        break;
    }
    std::valarray<double> link, syn, iresp, lresp, sresp, values;
    point.GetLinkDV(link);
    point.GetSynDV(syn);
    point.GetIndResp(iresp);
    point.GetLinkResp(lresp);
    point.GetSynResp(sresp);
    // Measured on the stored ind, which may differ from x within tol. The constraint values go to
    // a local array, so the problem copy's m_valdConsValue is not overwritten.
    const double con = EvalConstr(ind, link, syn, iresp, lresp, sresp, db.m_valdConsBound,
                                  db.m_valdConsScale, db.m_valnConsMult, values,
                                  db.m_valnConsSubj, db.m_valnConsSubjType);
    const double obj = EvalObj(ind, link, syn, iresp, lresp, sresp, db.m_valnObjWorstDefined,
                               db.m_valnObjSubj, db.m_valnObjSubjType, db.m_valdObjWorst,
                               db.m_valnObjGoal, db.m_valdObjTarget, db.m_valdObjWeight);
    // A LastIter of -1 becomes 0, so the record (task, 0, 0) is written and the result then counts
    // iteration 0 as its last.
    const int last = std::max(int(result.LastIter), 0);
    bool stored = false;
    // The stored flag is not needed here: an existing record keeps its other fields, and a new one
    // already has its key.
    std::unique_ptr<CIter> record = Iteration(pod, task, last, stored);
    record->ThisPoint = record->BestPoint = point.PointID;
    record->ThisObjective = record->BestObjective = obj;
    record->ThisWorstConstraint = record->BestWorstConstraint = con;
    Write(*record);
    result.LastIter = last;
    result.BestIter = last;
    result.BestSubIter = 0;
    result.BestObjective = obj;
    result.WorstConstraint = con;
    Write(result);
    return true;
  });
}

void UpdateBestPoint(int firstTask, int task) {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = RunDatabase();
    CLock lock(pod, 0);
    CResult result = LoadResult(pod, task);
    if (result.LastIter < 0)
      return;
    bool stored = false;
    const std::unique_ptr<CIter> last = Iteration(pod, task, result.LastIter, stored);
    if (!stored)
      return;
    const std::unique_ptr<CIter> held = Iteration(pod, task, result.BestIter, stored);
    // BestSubIter has to be 0 as well, because held was read with sub-iteration 0 and says nothing
    // about another one.
    if (stored && held->BestPoint == last->BestPoint && result.BestSubIter == 0)
      return;
    // The first iteration that checked the best design as its own.
    int found = result.LastIter;
    // With LastIter 5, best point 7 and iteration 3 the first whose own point is 7, found becomes
    // 3; without a match it stays 5.
    for (int i = 0; i <= result.LastIter; ++i) {
      const std::unique_ptr<CIter> r = Iteration(pod, task, i, stored);
      if (stored && r->ThisPoint == last->BestPoint) {
        found = i;
        break;
      }
    }
    result.BestIter = found;
    result.BestSubIter = 0;
    result.BestObjective = last->BestObjective;
    result.WorstConstraint = last->BestWorstConstraint;
    Write(result);
    if (firstTask != task)
      LPrint("Best design of task %d (first task of the run %d) is point %d\n", task, firstTask,
             int(last->BestPoint));
  });
}

int CheckHardConvergence(double obj, std::valarray<double>& history, double dabobj,
                         double delobj, bool log) {
  if (history.size() == 0)
    return 0;
  bool absolute = true, relative = true;
  for (double h : history) {
    if (std::isnan(h))
      return 0;
    const double d = std::fabs(obj - h);
    absolute = absolute && d <= dabobj;
    relative = relative && d <= delobj * std::max(std::fabs(h), 1e-10);
  }
  // With obj 10, history {10.05, 9.98} and both tolerances 0.01, the differences 0.05 and 0.02
  // break the absolute limit but keep within the relative limits 0.1005 and 0.0998, so the code is
  // kStopRelHardConv.
  const int code = absolute ? kStopAbsHardConv : relative ? kStopRelHardConv : 0;
  if (log && code != 0)
    LPrint("Objective converged (%s) over the last %d iterations\n",
           code == kStopAbsHardConv ? "absolute" : "relative", int(history.size()));
  return code;
}
