#include "methodhub/Module.h"

#include <ctime>
#include <exception>
#include <string>
#include <vector>

#include "MorvCodes.h"
#include "evalkit/ResultRecords.h"
#include "evalkit/RunCounts.h"
#include "evalkit/Synthetic.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "matbridge/CMatBridge.h"
#include "methodhub/CleanUpTask.h"
#include "methodhub/MethodModules.h"
#include "methodhub/ModuleCodes.h"
#include "morvkit/CLogTime.h"
#include "results/CDPoint.h"
#include "results/CResult.h"
#include "results/FetchRecord.h"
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
//                     │     terminated, engine closed)             │
//                     v                                            │
//                  EndRun (messages and timings stored) <──────────┘
//                     │
//                     v
//   finished (1) or fatal (6): further calls without 0 get the same answer;
//   the next call with 0 starts a new run.
class CDispatcher {
public:
  int Call(int code, int task, ModuleArrays& arrays) {
    if (code == kCodeInit)
      m_nCode = kCodeInit;
    if (m_nCode == kCodeFatal) {
      LError("A fatal error was detected - no further progress is possible!\n");
      return kCodeFatal;
    }
    if (m_nCode == kCodeDone) {
      LWarn("The task has completed. No further calls to functional module are required!\n");
      return kCodeDone;
    }
    if (code == kCodeInit && !Start(task)) {
      EndRun(task);
      return m_nCode;
    }
    Dispatch(arrays);
    if (m_bFinished)
      EndRun(task);
    return m_nCode;
  }

private:
  // False when the run was refused (the result is then marked terminated).
  bool Start(int task) {
    CJournal::Debug_3("Initialization\n");
    m_nCode = kCodeInit;
    m_bFinished = false;
    m_nRunTask = task;
    try {
      return morv::Relog(__FILE__, __LINE__, [&] { return Prepare(task); });
    } catch (...) {
      Abandon();
      throw;
    }
  }

  bool Prepare(int task) {
    POD* pod = RunDatabase();
    CLock lock(pod, 0);
    if (!pDB) {
      totalTime.m_dStart = NowSeconds();
      pDB = new CDB(task, journal.GetDebugLevel());
    } else if (CDB::m_bIsRestartForDGOMeanValue) {
      // The mean-value pass restarts from the starting design on the same copy.
      const CDPoint start = results::Require<CDPoint>(pod, {task, 0, 0});
      start.GetIndDV(pDB->m_valdIDVar);
    }
    const std::string missing = MissingModule(*pDB);
    if (!missing.empty()) {
      LError("The %s module is not built into this installation: task (ID=%d) cannot be run.\n",
             missing.c_str(), task);
      return Refuse(lock, task, -1);
    }
    if (!CDB::m_bIsRestartForDGOMeanValue) {
      if (!pDB->m_vstrEqnName.empty()) {
        try {
          LoadPython(pDB->m_vstrEqnName, pDB->m_vstrEqnArgs, pDB->m_vstrEqnExpr);
        } catch (const CSyntheticFuncErr& e) {
          LException(__FILE__, __LINE__, e.what());
          return Refuse(lock, task, kStopSynthetic);
        }
      }
      m_bEngineOpened = false;
      if (pDB->IsMATLAB() && pDB->m_Task.NumIndResp > 0) {
        CTimedStretch opening(analyTime);
        try {
          CMatBridge::OpenMATLAB();
        } catch (const std::exception&) {
          LError("Could not open MATLAB engine.\n");
          return Refuse(lock, task, kStopMATLAB);
        }
        m_bEngineOpened = true;
        std::string directory, output;
        CMatBridge::GetMPath(directory, pDB->m_Task.AnalysisProgram);
        CMatBridge::PathMATLAB(directory, output);
      }
    }
    m_bGradientTask = pDB->m_Task.TaskType == kDGOTask;
    CleanUpTask(task);
    UpdateResult(task, kRunRunning, -1, CalendarNow());
    lock.UnLock();
    return true;
  }

  // The result is marked terminated (with the stop code when it is not
  // negative) and the run ends fatally; the caller stores its messages.
  bool Refuse(CLock& lock, int task, int stopCode) {
    CResult result = results::Require<CResult>(RunDatabase(), {task, 0, 0});
    result.RunStatus = kRunTerminated;
    if (stopCode >= 0)
      result.StopCode = stopCode;
    result.PutObject();
    lock.UnLock();
    Abandon();
    return false;
  }

  void Dispatch(ModuleArrays& arrays) {
    try {
      const EMethod method = MethodOf(RunCopy().m_Task);
      m_nCode = CallMethodModule(method, m_nCode, m_nRunTask, arrays);
      if (method != EMethod::kGradient)
        arrays.flags.resize(arrays.designs.cols(), 0);
      if (m_nCode == kCodeDone || m_nCode == kCodeFatal)
        EndTask();
    } catch (const std::exception& e) {
      LException(__FILE__, __LINE__, e.what());
      Fail();
    } catch (...) {
      LGenException(__FILE__, __LINE__);
      Fail();
    }
  }

  void EndTask() {
    delete pDB;
    pDB = nullptr;
    // A fatal end is never stored as completed; the direct-gradient module
    // marks its own completed result.
    if (m_nCode == kCodeFatal)
      UpdateResult(m_nRunTask, kRunTerminated, -1, "");
    else if (!m_bGradientTask)
      UpdateResult(m_nRunTask, kRunCompleted, -1, "");
    if (m_bGradientTask)
      CJournal::Debug_3(m_nCode == kCodeDone ? "DGO Finished\n" : "DGO Finished - Error Detected\n");
    else
      CJournal::Debug_3(m_nCode == kCodeDone ? "Functional module finished\n"
                                             : "Functional module finished - Error Detected\n");
    m_bFinished = true;
    CloseEngine();
  }

  // A failure of the module or of the end of the task ends the run fatally;
  // the result is marked terminated even when the task's end had marked it
  // completed before the failure.
  void Fail() {
    Abandon();
    try {
      UpdateResult(m_nRunTask, kRunTerminated, -1, "");
    } catch (const std::exception& e) {
      LException(__FILE__, __LINE__, e.what());
    }
  }

  // Ends the run fatally without the module: no problem copy, no engine.
  void Abandon() {
    delete pDB;
    pDB = nullptr;
    m_nCode = kCodeFatal;
    m_bFinished = true;
    try {
      CloseEngine();
    } catch (const std::exception& e) {
      LException(__FILE__, __LINE__, e.what());
    }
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

  int m_nCode = kCodeInit;      // the last code returned
  int m_nRunTask = 0;           // the task being run
  bool m_bGradientTask = false; // its type is direct gradient optimization
  bool m_bFinished = false;     // the run has ended
  bool m_bEngineOpened = false; // this run opened the MATLAB engine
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
