/*
 * Runs a task once from each of its starting designs and folds the outcomes into the parent task's
 * records. Control first takes the comparison rule from a short-lived problem copy, then counts
 * the designs; a lone design goes straight to MethodHub, while several get placeholder iterations
 * and one child run each. After a child finishes, its best design, counts, times and analysed
 * starting design are copied back before the next child begins. The process-wide analysis and
 * gradient counters are emptied into running totals after each completed child and set to those
 * totals at the end.
 */
#include "methodhub/MultiStart.h"

#include <array>
#include <cstdio>
#include <exception>
#include <string>

#include "MorvCodes.h"
#include "evalkit/Measures.h"
#include "evalkit/RunCounts.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "methodhub/BestInIters.h"
#include "methodhub/CleanUpTask.h"
#include "methodhub/MethodHub.h"
#include "morvkit/CLogTime.h"
#include "results/CDPoint.h"
#include "results/CIter.h"
#include "results/CResult.h"
#include "results/FetchRecord.h"
#include "results/TaskRuns.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "session/CLock.h"
#include "tasks/CTask.h"

namespace {

// How two designs of the task compare (IsBetterPoint's first three
// arguments), from a problem copy of the parent.
struct Comparison {
  int nCon = 0;
  int minimize = 0;
  double tolerance = 0.0;
  // Any answer but 1 keeps the earlier best, so the order in which designs are compared can decide
  // between them.
  bool Better(const IterDesign& candidate, const IterDesign& best) const {
    return IsBetterPoint(nCon, minimize, tolerance, candidate.objective, best.objective,
                         candidate.constraint, best.constraint) == 1;
  }
};

// The result's timing values the parent sums over its children.
constexpr std::array<CResult::TimingSlot, 6> kSummedTimes = {
    CResult::kAnalyTime,  CResult::kMefReadTime, CResult::kMefWriteTime,
    CResult::kDbReadTime, CResult::kDbWriteTime, CResult::kTotalTime};

struct Totals {
  int analyses = 0;
  int gradients = 0;
  std::array<double, kSummedTimes.size()> times{};
};

// Takes the comparison from a problem copy of the parent and removes what an
// earlier multi-start run left beyond the starting designs.
Comparison Prepare(POD* pod, int taskId) {
  CLock lock(pod, 0);
  struct CopyGuard {
    ~CopyGuard() {
      delete pDB;
      pDB = nullptr;
    }
  } guard;
  delete pDB;
  pDB = new CDB(taskId, journal.GetDebugLevel());
  // The values are copied out here because the guard deletes the problem copy on return; the
  // comparison then serves the whole loop without pDB.
  Comparison cmp{int(pDB->m_valdConsValue.size()), pDB->GetKEPMinimize(), pDB->m_vdRPRM[1]};
  CleanUpTask(taskId);
  lock.UnLock();
  return cmp;
}

// Point 0 is taken as present without a lookup, so the answer is at least 1. Counting stops at the
// first gap: points 0, 1 and 3 give 2, and point 3 is not run.
int CountStartingDesigns(POD* pod, int taskId) {
  int n = 1;
  while (results::Find<CDPoint>(pod, {taskId, n, 0}))
    ++n;
  return n;
}

void WriteIter(POD* pod, int task, int iteration, int sub, const IterDesign& current,
               const IterDesign& best) {
  CIter rec(pod);
  rec.TaskID = task;
  rec.Iteration = iteration;
  rec.SubIteration = sub;
  rec.ThisPoint = current.point;
  rec.ThisObjective = current.objective;
  rec.ThisWorstConstraint = current.constraint;
  rec.BestPoint = best.point;
  rec.BestObjective = best.objective;
  rec.BestWorstConstraint = best.constraint;
  rec.PutObject();
}

// Placeholders that name only the points, since nothing is analysed yet. With n = 3, iteration 0
// names point 0, sub-iterations 1 and 2 of iteration 1 name points 1 and 2, and its sub-iteration
// 0 names point 1. TakeStartingDesign later writes the same keys with real values. Needs n of at
// least 2, as point 1 is named regardless.
void WriteStartingIters(POD* pod, int taskId, int n) {
  const auto onlyThis = [&](int it, int sub, int point) {
    CIter rec(pod);
    rec.TaskID = taskId;
    rec.Iteration = it;
    rec.SubIteration = sub;
    rec.ThisPoint = point;
    rec.PutObject();
  };
  onlyThis(0, 0, 0);
  for (int i = 1; i < n; ++i)
    onlyThis(1, i, i);
  onlyThis(1, 0, 1);
  CResult parent = results::Require<CResult>(pod, {taskId, 0, 0});
  parent.LastIter = 1;
  parent.PutObject();
}

// The state of the loop over the starting designs.
class CMultiStart {
public:
  CMultiStart(POD* pod, CTask& task, int taskId, int taskType, Comparison cmp, bool constRefs)
      : m_pod(pod), m_task(task), m_nTask(taskId), m_nType(taskType), m_cmp(cmp),
        m_bConstRefs(constRefs) {}

  // One starting design: its child task is made, run, and taken back. False
  // when the child's run ended fatally.
  bool RunChild(int i, int debugLevel, bool parallel, bool allAtOnce, int processes,
                bool keepWorkFiles, std::string& excludedFiles) {
    // The timers accumulate, so they start afresh here; otherwise the sums below would count
    // earlier children's time again.
    ResetTiming();
    char number[32];
    std::snprintf(number, sizeof number, "%d: ", i);
    const std::string title = "Starting Point # " + std::string(number) + m_task.Title;
    const bool clearMultiStart = !m_bConstRefs && m_nType == kDGOTask;
    const int child = CTask(m_pod).RestartTask(m_nTask, i, title, m_bConstRefs, clearMultiStart);

    taskruns::ClaimOrThrow(m_pod, child);
    SetRunStatus(child, kRunRunning);
    CTask childTask = results::Require<CTask>(m_pod, {child, 0, 0});
    const int code = MethodHub(childTask, child, m_nType, debugLevel, parallel, allAtOnce,
                               processes, keepWorkFiles, excludedFiles);
    if (code == kReqFatal) {
      SetRunStatus(child, kRunTerminated);
      LError("The run from starting point # %d (task ID=%d) ended with a fatal error.\n", i, child);
      return false;
    }
    // The result is read anew after the run, so the returned record carries the timings and best
    // iteration used below.
    const CResult childResult = SetRunStatus(child, kRunCompleted);
    Totals& t = m_totals;
    for (std::size_t s = 0; s < kSummedTimes.size(); ++s)
      t.times[s] += childResult.Timing[kSummedTimes[s]];

    // The child's result names its best iteration, that record names the best point, and the point
    // record holds the design itself.
    const CIter childBest = results::Require<CIter>(
        m_pod, {child, childResult.BestIter, childResult.BestSubIter});
    const IterDesign found{int(childBest.BestPoint), childBest.BestObjective,
                           childBest.BestWorstConstraint};
    CDPoint foundPoint = results::Require<CDPoint>(m_pod, {child, found.point, 0});

    CResult parent = results::Require<CResult>(m_pod, {m_nTask, 0, 0});
    if (m_nType != kANLTask)
      TakeBestDesign(found, foundPoint, parent);
    // Each counter is added and then zeroed so that the next child adds only its own: 40 analyses
    // followed by 25 give the parent 40, then 65.
    t.analyses += nNumAnalyses;
    nNumAnalyses = 0;
    t.gradients += nNumGradCalc;
    nNumGradCalc = 0;
    parent.AnalysisCalls = t.analyses;
    parent.GradientRequests = t.gradients;
    for (std::size_t s = 0; s < kSummedTimes.size(); ++s)
      parent.Timing[kSummedTimes[s]] = t.times[s];
    parent.PutObject();

    TakeStartingDesign(i, child);
    return true;
  }

  // The sums of all children, for the caller to see.
  const Totals& totals() const { return m_totals; }

private:
  CResult SetRunStatus(int task, int status) {
    CResult r = results::Require<CResult>(m_pod, {task, 0, 0});
    r.RunStatus = status;
    r.PutObject();
    return r;
  }

  // The child's best design becomes the parent's next point and iteration.
  void TakeBestDesign(const IterDesign& found, CDPoint& point, CResult& parent) {
    // This must be settled before the flag is set: for the first design taken, m_best holds
    // nothing to compare with.
    const bool better = !m_bHaveBest || m_cmp.Better(found, m_best);
    m_bHaveBest = true;
    // The parent's point count doubles as the next free number: with 3 points numbered 0 to 2, the
    // child's design becomes point 3 and the count 4.
    const int p = parent.NumPoints;
    point.TaskID = m_nTask;
    point.PointID = p;
    point.PutObject();
    ++m_nIteration;
    if (better)
      m_best = {p, found.objective, found.constraint};
    // Sub-iteration 1 shows this child's design beside the best so far; sub-iteration 0 sums up
    // the iteration with the best alone.
    WriteIter(m_pod, m_nTask, m_nIteration, 1, {p, found.objective, found.constraint}, m_best);
    WriteIter(m_pod, m_nTask, m_nIteration, 0, m_best, m_best);
    parent.NumPoints = p + 1;
    parent.TotalPoints = p + 1;
    parent.LastIter = m_nIteration;
    if (better) {
      parent.BestIter = m_nIteration;
      parent.BestSubIter = 1;
      parent.BestObjective = found.objective;
      parent.WorstConstraint = found.constraint;
    }
  }

  // The child's analysed starting design replaces the parent's point i.
  void TakeStartingDesign(int i, int child) {
    // Iteration 0 and point 0 of the child describe its starting design, which is point i in the
    // parent.
    const CIter start = results::Require<CIter>(m_pod, {child, 0, 0});
    const IterDesign s{i, start.ThisObjective, start.ThisWorstConstraint};
    CDPoint point = results::Require<CDPoint>(m_pod, {child, 0, 0});
    point.TaskID = m_nTask;
    point.PointID = i;
    point.PutObject();
    if (!m_bHaveBestStart || m_cmp.Better(s, m_bestStart))
      m_bestStart = s;
    m_bHaveBestStart = true;
    WriteIter(m_pod, m_nTask, i == 0 ? 0 : 1, i, s, m_bestStart);
    // Iteration 1's summary is rewritten after each later start, so it ends up naming the best
    // start taken back. Start 0 has iteration 0 to itself but still competes for that place.
    if (i > 0)
      WriteIter(m_pod, m_nTask, 1, 0, m_bestStart, m_bestStart);
  }

  POD* m_pod;
  CTask& m_task;
  int m_nTask;
  int m_nType;
  Comparison m_cmp;
  bool m_bConstRefs;
  // Iterations 0 and 1 belong to the starting designs, so the first child's best design goes to
  // iteration 2.
  int m_nIteration = 1;   // the parent's last iteration written
  // The first design taken is the best so far, also when the children
  // before it failed.
  bool m_bHaveBest = false;
  IterDesign m_best; // the best child design, numbered in the parent
  bool m_bHaveBestStart = false;
  IterDesign m_bestStart; // the best starting design
  Totals m_totals;
};

} // namespace

int CallMultiStartModules(CTask& task, int taskId, int taskType, int debugLevel, bool parallel,
                          bool allAtOnce, int processes, bool keepWorkFiles,
                          std::string& excludedFiles) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = RunDatabase();
    // The clean-up has to precede the count, or points left by an earlier run would be taken for
    // starting designs.
    const Comparison cmp = Prepare(pod, taskId);
    const int n = CountStartingDesigns(pod, taskId);
    if (n == 1)
      return MethodHub(task, taskId, taskType, debugLevel, parallel, allAtOnce, processes,
                       keepWorkFiles, excludedFiles);
    WriteStartingIters(pod, taskId, n);
    const bool constRefs = LargestConstRef(taskId) > 0;

    CMultiStart run(pod, task, taskId, taskType, cmp, constRefs);
    int done = 0;
    for (int i = 0; i < n; ++i) {
      // Caught per child, so one failure does not keep the remaining starting designs from
      // running.
      try {
        if (run.RunChild(i, debugLevel, parallel, allAtOnce, processes, keepWorkFiles, excludedFiles))
          ++done;
      } catch (const std::exception& e) {
        LException(__FILE__, __LINE__, e.what());
      } catch (...) {
        LGenException(__FILE__, __LINE__);
      }
    }
    // RunChild left the counters at zero after its last completed child, so the caller gets the
    // sums from here.
    nNumAnalyses = run.totals().analyses;
    nNumGradCalc = run.totals().gradients;
    if (taskType != kANLTask)
      AdjustBestPointInIters(taskId, cmp.nCon, cmp.minimize, cmp.tolerance);
    // One completed child is enough: with 4 designs and 3 failures the answer is still finished.
    if (done > 0)
      return int(kReqFinished);
    // Not one starting design gave a result: the run failed.
    CResult parent = results::Require<CResult>(pod, {taskId, 0, 0});
    parent.LastMessage = "The runs from all " + std::to_string(n) + " starting points failed.";
    parent.PutObject();
    LError("%s\n", parent.LastMessage.c_str());
    return int(kReqFatal);
  });
}
