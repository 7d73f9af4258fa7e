#include "methodhub/Module.h"

#include <ctime>
#include <exception>
#include <string>
#include <vector>

#include "MorvCodes.h"
#include "discrete/Discrete.h"
#include "evalkit/ResultRecords.h"
#include "evalkit/RunCounts.h"
#include "evalkit/Synthetic.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "matbridge/CMatBridge.h"
#include "methodhub/CleanUpTask.h"
#include "methodhub/MethodModules.h"
#include "morvkit/CLogTime.h"
#include "relia/ApproxFit.h"
#include "results/CDPoint.h"
#include "results/CResult.h"
#include "results/FetchRecord.h"
#include "results/TaskRuns.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"
#include "session/CLock.h"
#include "session/CMessage.h"

namespace {

// The run of one task, across the calls of the caller's loop:
//
//   call with 0 ──> Start ──refused──────────────────────────────┐
//                     │ (problem copy, functions, engine,          │
//                     │  clean-up, result running)                 │
//                     v                                            v
//   call with 2/3/5 ─> Dispatch ── module answers 2, 3 or 5 ──> back to the caller
//                     │ module answers 1 or 6, or fails             │
//                     v                                            │
//                  EndTask (copy deleted, result completed or      │
//                     │     terminated)                            │
//                     v                                            │
//                  BranchAndBound ── next sub-task written ──> 0 back to the caller,
//                     │ (gradient task with discrete variables      whose call with 0
//                     │  whose run ended with 1)                    starts the sub-task
//                     v                                            │
//                  EndRun (engine closed, messages and timings     │
//                          stored) <───────────────────────────────┘
//                     │
//                     v
//   finished (1) or fatal (6): further calls without 0 get the same answer;
//   the next call with 0 starts a new run.
//
// During the branch and bound the caller's task stays the continuous task:
// its result gets the run status, the messages and the timings; each
// sub-task runs on its own problem copy, with its own result, while the
// continuous run's synthetic functions and MATLAB engine stay in place.
class CDispatcher {
public:
  int Call(int code, int task, ModuleArrays& arrays) {
    if (code == kReqStart)
      m_nCode = kReqStart;
    if (m_nCode == kReqFatal) {
      LError("A fatal error was detected - no further progress is possible!\n");
      return kReqFatal;
    }
    if (m_nCode == kReqFinished) {
      LWarn("The task has completed. No further calls to functional module are required!\n");
      return kReqFinished;
    }
    if (code == kReqStart && !Start(task)) {
      EndRun(task);
      return m_nCode;
    }
    Dispatch(task, arrays);
    if (m_bFinished)
      EndRun(task);
    return m_nCode;
  }

private:
  // False when the run was refused (the result is then marked terminated).
  bool Start(int task) {
    CJournal::Debug_3("Initialization\n");
    if (m_bRunOpen && !Continues(task))
      AbandonEarlierRun();
    m_nCode = kReqStart;
    m_bFinished = false;
    // A sub-task left pending by a run of another task that its caller
    // abandoned is not this run's.
    if (m_nPending != 0 && task != m_nSearchTask)
      ClearSearch();
    m_nRunTask = m_nPending > 0 ? m_nPending : task;
    try {
      return morv::Relog(__FILE__, __LINE__, [&] { return Prepare(m_nRunTask); });
    } catch (...) {
      // A sub-task that cannot start ends the branch and bound: the
      // continuous task is not left running.
      const bool subTask = m_nRunTask != task;
      Abandon();
      if (subTask)
        MarkTerminated(task);
      throw;
    }
  }

  // A start call that goes on with the open run rather than starting a new
  // one: the next branch-and-bound sub-task of the caller's task, or the
  // mean-value pass restarting on the task's own problem copy.
  bool Continues(int task) const {
    if (m_nPending > 0 && task == m_nSearchTask)
      return true;
    return CDB::m_bIsRestartForDGOMeanValue && pDB && pDB->m_Task.TaskID == task;
  }

  // A caller (the C interface's) that starts a run while its earlier run
  // has not ended abandons that run: it is marked terminated, with the
  // reason, and nothing of it is carried into the new one.
  void AbandonEarlierRun() {
    const int earlier = m_nRunTask, search = m_nSearchTask;
    const std::string reason = "The run was abandoned: a new run was started in the process "
                               "before it had ended.";
    LWarn("%s (task ID=%d)\n", reason.c_str(), search > 0 ? search : earlier);
    Abandon();
    MarkTerminated(earlier, reason);
    if (search > 0 && search != earlier)
      MarkTerminated(search, reason);
  }

  bool Prepare(int task) {
    POD* pod = RunDatabase();
    // The run (a sub-task's too) holds its task's claim before it marks the
    // task running: a report finds it running only while the run lives.
    taskruns::ClaimOrThrow(pod, task);
    CLock lock(pod, 0);
    // A copy that a caller left behind mid-run belongs to another run unless
    // it is of this task (the mean-value pass restarts on its own copy).
    if (pDB && pDB->m_Task.TaskID != task) {
      delete pDB;
      pDB = nullptr;
    }
    const bool subTask = m_nPending > 0;
    if (!pDB && !subTask) {
      // A new run: nothing of an earlier run's reliability approximations
      // (its histories, a mean-value restart it left pending) carries over.
      CDB::m_bIsRestartForDGOMeanValue = false;
      ResetRandApproxHistories();
    }
    if (!pDB) {
      // The timer of the whole run starts with the continuous task.
      if (!subTask)
        totalTime.m_dStart = NowSeconds();
      pDB = new CDB(task, journal.GetDebugLevel());
    } else if (CDB::m_bIsRestartForDGOMeanValue) {
      // The mean-value pass restarts from the starting design on the same copy.
      const CDPoint start = results::Require<CDPoint>(pod, {task, 0, 0});
      start.GetIndDV(pDB->m_valdIDVar);
    }
    const std::string missing = MissingModule(*pDB);
    if (!missing.empty()) {
      const std::string reason = "The " + missing +
                                 " module is not built into this installation: task (ID=" +
                                 std::to_string(task) + ") cannot be run.";
      LError("%s\n", reason.c_str());
      return Refuse(lock, task, -1, reason);
    }
    // A sub-task runs with the continuous run's functions and engine.
    if (!CDB::m_bIsRestartForDGOMeanValue && !subTask) {
      if (!pDB->m_vstrEqnName.empty()) {
        try {
          LoadPython(pDB->m_vstrEqnName, pDB->m_vstrEqnArgs, pDB->m_vstrEqnExpr);
        } catch (const CSyntheticFuncErr& e) {
          LException(__FILE__, __LINE__, e.what());
          return Refuse(lock, task, kStopSynthetic, e.what());
        }
      }
      m_bEngineOpened = false;
      if (pDB->IsMATLAB() && pDB->m_Task.NumIndResp > 0) {
        CTimedStretch opening(analyTime);
        try {
          CMatBridge::OpenMATLAB();
        } catch (const std::exception&) {
          LError("Could not open MATLAB engine.\n");
          return Refuse(lock, task, kStopMATLAB, "Could not open MATLAB engine.");
        }
        m_bEngineOpened = true;
        std::string directory, output;
        CMatBridge::GetMPath(directory, pDB->m_Task.AnalysisProgram);
        CMatBridge::PathMATLAB(directory, output);
      }
    }
    m_bDiscrete = pDB->IsDiscrete();
    m_bGradientTask = pDB->m_Task.TaskType == kDGOTask;
    CleanUpTask(task);
    UpdateResult(task, kRunRunning, -1, CalendarNow());
    lock.UnLock();
    m_bRunOpen = true;
    return true;
  }

  // The result is marked terminated (with the stop code when it is not
  // negative, and the reason as its last message) and the run ends fatally;
  // the caller stores its messages.
  bool Refuse(CLock& lock, int task, int stopCode, const std::string& reason) {
    CResult result = results::Require<CResult>(RunDatabase(), {task, 0, 0});
    result.RunStatus = kRunTerminated;
    result.LastMessage = reason;
    if (stopCode >= 0)
      result.StopCode = stopCode;
    result.PutObject();
    lock.UnLock();
    Abandon();
    return false;
  }

  void Dispatch(int task, ModuleArrays& arrays) {
    try {
      const EMethod method = MethodOf(RunCopy().m_Task);
      m_nCode = CallMethodModule(method, m_nCode, m_nRunTask, arrays);
      if (method != EMethod::kGradient)
        arrays.flags.resize(arrays.designs.cols(), 0);
      if (m_nCode == kReqFinished || m_nCode == kReqFatal) {
        EndTask();
        EndOrBranch(task);
      }
    } catch (const std::exception& e) {
      LException(__FILE__, __LINE__, e.what());
      Fail(task, e.what());
    } catch (...) {
      LGenException(__FILE__, __LINE__);
      Fail(task, "The run ended on an exception outside the system's family.");
    }
  }

  void EndTask() {
    delete pDB;
    pDB = nullptr;
    // A fatal end is never stored as completed; the direct-gradient module
    // marks its own completed result.
    if (m_nCode == kReqFatal)
      UpdateResult(m_nRunTask, kRunTerminated, -1, "");
    else if (!m_bGradientTask)
      UpdateResult(m_nRunTask, kRunCompleted, -1, "");
  }

  // After the task's end: the branch and bound of a gradient task with
  // discrete variables goes on with its next sub-task (0 is returned), or
  // the run ends. task is the caller's, the continuous task.
  void EndOrBranch(int task) {
    if (!m_bGradientTask) {
      CJournal::Debug_3(m_nCode == kReqFinished ? "Functional module finished\n"
                                             : "Functional module finished - Error Detected\n");
      Finish();
      return;
    }
    if (m_nCode == kReqFinished && m_bDiscrete) {
      if (!m_bBranchBound) {
        CJournal::Debug_3("DGO Discrete Initialization\n");
        m_bBranchBound = true;
        m_nSearchTask = task;
        m_nCode = kReqStart;
        m_nPending = GenDiscreteTask(task, &journal);
        // The continuous task is running again while its sub-tasks run; it
        // keeps the start time of its continuous run.
        if (m_nPending > 0)
          UpdateResult(task, kRunRunning, -1,
                       results::Require<CResult>(RunDatabase(), {task, 0, 0}).RunStarted);
      } else {
        PostDiscreteTask(m_nPending, false);
        CJournal::Debug_3("DGO Discrete Task Generation\n");
        m_nCode = kReqStart;
        m_nPending = GenDiscreteTask(0, nullptr);
      }
      if (m_nPending == 0) {
        m_nCode = kReqFinished;
        UpdateResult(task, kRunCompleted, -1, "");
        Finish();
      } else if (m_nPending < 0) {
        m_nCode = kReqFatal;
        UpdateResult(task, kRunTerminated, -1, "");
        Finish();
      }
      return;
    }
    CJournal::Debug_3(m_nCode == kReqFinished ? "DGO Finished\n" : "DGO Finished - Error Detected\n");
    // A sub-task's fatal end ends the whole branch and bound: the
    // continuous task is not completed either.
    if (m_nCode == kReqFatal && m_nRunTask != task) {
      const CResult sub = results::Require<CResult>(RunDatabase(), {m_nRunTask, 0, 0});
      UpdateResult(task, kRunTerminated, -1,
                   "The branch-and-bound sub-task (ID=" + std::to_string(m_nRunTask) +
                       ") failed" + (sub.LastMessage.empty() ? "" : ": " + sub.LastMessage));
    }
    Finish();
  }

  void Finish() {
    m_bFinished = true;
    m_bRunOpen = false;
    CloseEngine();
  }

  // A failure of the module, of the end of the task or of the branch and
  // bound ends the run fatally; the result (and the continuous task's,
  // during the branch and bound) is marked terminated even when the task's
  // end had marked it completed before the failure.
  void Fail(int task, const std::string& reason) {
    const int runTask = m_nRunTask;
    Abandon();
    MarkTerminated(runTask, reason);
    if (task != runTask)
      MarkTerminated(task, reason);
  }

  // reason, when not empty, becomes the result's last message.
  static void MarkTerminated(int task, const std::string& reason = "") {
    try {
      UpdateResult(task, kRunTerminated, -1, reason);
    } catch (const std::exception& e) {
      LException(__FILE__, __LINE__, e.what());
    }
  }

  // Ends the run fatally without the module: no problem copy, no engine, no
  // branch and bound left for the next run.
  void Abandon() {
    delete pDB;
    pDB = nullptr;
    ClearSearch();
    m_nCode = kReqFatal;
    m_bFinished = true;
    m_bRunOpen = false;
    try {
      CloseEngine();
    } catch (const std::exception& e) {
      LException(__FILE__, __LINE__, e.what());
    }
  }

  void ClearSearch() {
    m_bBranchBound = false;
    m_nPending = 0;
    m_nSearchTask = 0;
  }

  void CloseEngine() {
    if (!m_bEngineOpened)
      return;
    m_bEngineOpened = false;
    CMatBridge::CloseMATLAB();
  }

  // The log's warning, error and exception lines go to the task's messages,
  // the timers' totals and the analysis count to its result.
  void EndRun(int task) {
    ClearSearch(); // the run is over, whatever the bookkeeping meets
    morv::Relog(__FILE__, __LINE__, [&] {
      POD* pod = RunDatabase();
      CLock lock(pod, 0);
      std::vector<std::string> lines;
      journal.ScanLog(lines);
      CMessage messages = results::Require<CMessage>(pod, {task, 0, 0});
      messages.Lines.insert(messages.Lines.end(), lines.begin(), lines.end());
      messages.PutObject();

      totalTime.m_dTotal += NowSeconds() - totalTime.m_dStart;
      CResult result = results::Require<CResult>(pod, {task, 0, 0});
      StoreTimings(result);
      result.AnalysisCalls = nNumAnalyses;
      result.PutObject();
      lock.UnLock();
    });
  }

  static void StoreTimings(CResult& result) {
    const std::pair<CResult::TimingSlot, const CLogTime*> timers[] = {
        {CResult::kKepTime, &kepTime},         {CResult::kAnalyTime, &analyTime},
        {CResult::kSynthTime, &synthTime},     {CResult::kLinkTime, &linkTime},
        {CResult::kConsTime, &consTime},       {CResult::kObjTime, &objTime},
        {CResult::kGradTime, &gradTime},       {CResult::kMefWriteTime, &mefWriteTime},
        {CResult::kMefReadTime, &mefReadTime}, {CResult::kDbReadTime, &dbReadTime},
        {CResult::kDbWriteTime, &dbWriteTime}, {CResult::kMlimitsTime, &mlimitsTime},
        {CResult::kDmodelTime, &dmodelTime},   {CResult::kMbuildTime, &mbuildTime},
        {CResult::kMevalTime, &mevalTime},     {CResult::kConvTime, &convTime},
        {CResult::kDiscSetupTime, &discSetupTime}, {CResult::kResidTime, &residTime},
    };
    double timed = 0.0;
    for (const auto& [slot, timer] : timers) {
      result.Timing[slot] = timer->m_dTotal;
      timed += timer->m_dTotal;
    }
    result.Timing[CResult::kTotalTime] = totalTime.m_dTotal;
    result.Timing[CResult::kOtherTime] = totalTime.m_dTotal - timed;
  }

  // The 24-character calendar text (ctime without its line end).
  static std::string CalendarNow() {
    const std::time_t now = std::time(nullptr);
    char text[26];
    ctime_r(&now, text);
    return std::string(text, 24);
  }

  int m_nCode = kReqStart;      // the last code returned
  int m_nRunTask = 0;           // the task being run (the caller's, or its pending sub-task)
  int m_nPending = 0;           // > 0: the branch-and-bound sub-task to run next
  int m_nSearchTask = 0;        // the continuous task of the branch and bound
  bool m_bDiscrete = false;     // the run's task has discrete variables
  bool m_bBranchBound = false;  // the branch and bound of the run has begun
  bool m_bGradientTask = false; // its type is direct gradient optimization
  bool m_bFinished = false;     // the run has ended
  bool m_bEngineOpened = false; // this run opened the MATLAB engine
  bool m_bRunOpen = false;      // a run has started and not ended yet
};

CDispatcher& Dispatcher() {
  static CDispatcher dispatcher;
  return dispatcher;
}

} // namespace

int Module(const int code, const int task, CMatrix<double>& designs, std::valarray<int>& ids,
           std::valarray<double>& objectives, std::valarray<double>& constraints,
           std::valarray<double>& constraintTable, std::valarray<int>& flags,
           CMatrix<double>& responses, std::valarray<int>& gradRequests, int* freshStart) {
  RunDatabase();
  ModuleArrays arrays{designs,   ids,       objectives,   constraints, constraintTable,
                      flags,     responses, gradRequests, freshStart};
  return Dispatcher().Call(code, task, arrays);
}
