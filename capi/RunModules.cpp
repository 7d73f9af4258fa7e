// A stored task run by reverse communication from the user's program: the
// request loop of the task runner, cut open where designs are evaluated.
//
//   caller: info 0 ──> start: the task's type is read, the restart mark
//                      cleared, the dispatcher starts the task
//                         │
//   caller: info 2/3/4 ─> the caller's analyses go to the second evaluation
//                         half (AnalysisGeneralOut); backward-step retries
//                         it asks for go straight back to the caller ──────┐
//   caller: info 5 ────> the caller's gradient rows go to the module      │
//                         │                                                │
//                         v                                                │
//                      Module (the dispatcher) ── 1: info 1, done          │
//                         │  0 (a gradient task's next sub-task):          │
//                         │    called again at once                        │
//                         │  5: the design and the gradient requests ──────┤
//                         v                                                │
//                      first evaluation half (AnalysisGeneralInp):         │
//                         designs the caller must analyse ─────────────────┤
//                         none (all processed here): back to the second    │
//                         half and the dispatcher                          v
//                                                       copy out: X, R, nDV, nResp,
//                                                       nPts (count, list); info
//
// The run state (the module's matrices and lists, the point counter, the
// fresh-start flag) lives for the process; one task runs at a time. The
// caller's matrices are built from X and R on every call and dropped on
// return.
#include "RunModules.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <source_location>
#include <stdexcept>
#include <string>
#include <utility>
#include <valarray>

#include "ArgText.h"
#include "Frame.h"
#include "MORV_C_API.h"
#include "MorvCodes.h"
#include "evalkit/PassFail.h"
#include "evalkit/RunCounts.h"
#include "evalkit/Vectors.h"
#include "methodhub/AnalysisGeneral.h"
#include "methodhub/Module.h"
#include "morvkit/CLogTime.h"
#include "runstore/CDB.h"
#include "tasks/CTask.h"

using namespace capi;

int GetTaskType(int task, int* type, int* subType) {
  POD* pod = GetPOD();
  if (!pod)
    return MORV_ERR_NO_DB;
  try {
    CLock lock(pod, 0);
    CTask t(pod);
    t.TaskID = task;
    if (!t.GetObject())
      return MORV_ERR_NOT_FOUND;
    lock.UnLock();
    const int stored = static_cast<int>(long(t.TaskType));
    if (stored < kDGOTask || stored > kANLTask)
      return MORV_ERR_TASK_TYPE;
    *type = stored;
    *subType = stored == kDOETask   ? static_cast<int>(long(t.m_DOEControl.Method))
               : stored == kNGOTask ? static_cast<int>(long(t.m_NGOControl.Method))
                                    : -1;
    return MORV_OK;
  } catch (const std::exception& e) {
    LException(__FILE__, __LINE__, e.what());
  } catch (...) {
    LGenException(__FILE__, __LINE__);
  }
  return MORV_ERR_NOT_FOUND;
}

int TaskTypeVsModule(int task, int module, int* subType) {
  int type = -1, sub = -1;
  const int rc = GetTaskType(task, &type, &sub);
  if (rc != MORV_OK)
    return rc;
  if (type != module)
    return MORV_ERR_TASK_TYPE;
  if (type == kDOETask || type == kNGOTask)
    *subType = sub;
  return MORV_OK;
}

int CArrToMatrix(int direction, int rows, int cols, CMatrix<double>& matrix, double* array) {
  try {
    if (rows < 1)
      return MORV_OK;
    if (cols < 1 || !array)
      throw std::out_of_range("CArrToMatrix: no values to copy");
    const std::size_t n = std::size_t(rows) * std::size_t(cols);
    if (direction == 1) {
      // The row-major array of designs is the column-major storage of a
      // matrix with one design per column.
      matrix = CMatrix<double>(uint32_t(cols), uint32_t(rows), std::valarray<double>(array, n),
                               true);
      return MORV_OK;
    }
    if (matrix.rows() < uint32_t(cols) || matrix.cols() < uint32_t(rows))
      throw std::out_of_range("CArrToMatrix: the matrix is smaller than the array");
    for (int i = 0; i < rows; ++i) {
      slice_iter<double> column = matrix.column(uint32_t(i));
      for (int j = 0; j < cols; ++j)
        array[std::size_t(i) * cols + j] = column[std::size_t(j)];
    }
    return MORV_OK;
  } catch (const std::exception& e) {
    LException(__FILE__, __LINE__, e.what());
  } catch (...) {
    LGenException(__FILE__, __LINE__);
  }
  return MORV_ERR_NO_DB;
}

namespace {

constexpr const char* kLoopHeader = "ERROR when running the functional module:\n";
constexpr const char* kLoopText = "ERROR when running the functional module.\n";
constexpr const char* kOutText =
    "ERROR: Internal error when preparing the matrix of responses for the functional module.\n";
constexpr const char* kModuleText = "ERROR: Internal error when running the functional module.\n";
constexpr const char* kSecondModuleText =
    "ERROR: Internal error when running the second instance of the functional module.\n";
constexpr const char* kInpText = "ERROR: Internal error when preparing the matrix of design "
                                 "variables for the user to evaluate.\n";
constexpr const char* kInfoLabel = "Information parameter: code of optimization progress";

// What the loop keeps from one call to the next.
struct RunState {
  CMatrix<double> designs, responses;                  // the module's
  CMatrix<double> analysedDesigns, analysedResponses;  // kept for the evaluation halves
  std::valarray<int> ids, indexMap, flags;
  // Kept too: a backward-step retry hands the batch back to the caller
  // before the module reads the other designs' values.
  std::valarray<double> objectives, constraints, table;
  int counter = -1;
  int state = 0; // the fresh-start flag: 1 for the first request of a run
  int type = -1, subType = -1;
  bool restartMark = false; // the mean-value restart of this run was made

  // The batch last handed out, which the caller passes back unchanged.
  bool outstanding = false;
  int task = 0, info = 0, nDV = 0, nResp = 0, nPts = 0, count = 0;
};

RunState& Run() {
  static RunState state;
  return state;
}

bool IsRequestCode(int code) {
  return code == kReqStart || (code >= kReqEvalMatrix && code <= kReqGradients);
}

int Refused(const std::string& lines) {
  SetLastError(kLoopHeader + lines);
  return MORV_ERR_ARG;
}

int RunFailed(const std::string& line) {
  SetLastError(kLoopHeader + line);
  return MORV_ERR_NO_DB;
}

// A value of the batch the caller was handed that comes back changed.
int NotPassedBack(Arg position, const char* label, int value, int returned) {
  return Refused(Illegal(position, label, Printed(value), kHasBlankValueInline) +
                 "The value returned by the previous call ( " + Printed(returned) +
                 " ) should be passed back.\n");
}

int CheckArguments(int task, int* info, int* nDV, int* nResp, int* nPts, double* X, double* R,
                   int* count, int* list) {
  if (task < 1)
    return Refused(IllegalTwoLines(Arg::First, "Task database ID", task));
  if (!info)
    return Refused(NullPointer(Arg::Second));
  if (!IsRequestCode(*info))
    return Refused(Illegal(Arg::Second, kInfoLabel, Printed(*info), kHasBlankValueInline) +
                   "The allowed are:\n0  2  3  4  5");
  if (!nDV)
    return Refused(NullPointer(Arg::Third));
  if (*nDV < 1)
    return Refused(IllegalTwoLines(Arg::Third, "Number of design variables", *nDV));
  if (!nResp)
    return Refused(NullPointer(Arg::Fourth));
  if (*nResp < 1)
    return Refused(IllegalTwoLines(Arg::Fourth, "Number of responses", *nResp));
  const std::pair<Arg, const void*> pointers[] = {
      {Arg::Fifth, nPts}, {Arg::Sixth, X}, {Arg::Seventh, R}, {Arg::Eighth, count},
      {Arg::Ninth, list}};
  for (const auto& [position, pointer] : pointers)
    if (!pointer)
      return Refused(NullPointer(position));
  // The batch is read from X and R by the sizes the caller passes: they
  // must be those it was handed.
  const RunState& s = Run();
  if (*info == kReqStart || !s.outstanding)
    return MORV_OK;
  if (task != s.task)
    return NotPassedBack(Arg::First, "Task database ID", task, s.task);
  if (*info != s.info)
    return NotPassedBack(Arg::Second, kInfoLabel, *info, s.info);
  if (*nDV != s.nDV)
    return NotPassedBack(Arg::Third, "Number of design variables", *nDV, s.nDV);
  if (*nResp != s.nResp)
    return NotPassedBack(Arg::Fourth, "Number of responses", *nResp, s.nResp);
  if (*nPts != s.nPts)
    return NotPassedBack(Arg::Fifth, "Number of design points", *nPts, s.nPts);
  if (s.type == kDGOTask && *info == kReqGradients && std::max(*count, 0) != s.count)
    return NotPassedBack(Arg::Eighth, "Number of gradient requests", *count, s.count);
  return MORV_OK;
}

// count rows of n values become n rows of count values, in place.
void Transpose(double* a, int count, int n) {
  std::valarray<double> t(std::size_t(count) * std::size_t(n));
  for (int c = 0; c < count; ++c)
    for (int j = 0; j < n; ++j)
      t[std::size_t(j) * count + c] = a[std::size_t(c) * n + j];
  std::copy(std::begin(t), std::end(t), a);
}

// The loop itself; the arguments are checked.
int Loop(const Call& call, int task, int* info, int* nDV, int* nResp, int* nPts, double* X,
         double* R, int* count, int* list) {
  RunState& s = Run();
  if (*count < 0)
    *count = 0;
  if (*info == kReqStart) {
    s.outstanding = false;
    s.restartMark = false;
    // The run's result counts its own analyses, gradient requests and
    // times, as a run of the task runner (one per process) does.
    nNumAnalyses = 0;
    nNumGradCalc = 0;
    ResetTiming();
    if (GetTaskType(task, &s.type, &s.subType) != MORV_OK)
      return RunFailed("Could not get the task type.\n");
  }
  const bool gradientTask = s.type == kDGOTask;
  std::valarray<int> requests;
  if (gradientTask)
    requests.resize(std::size_t(*count));

  // The caller's batch: a design per column, its responses (or, answering
  // a gradient request, one gradient row per request) beside it.
  CMatrix<double> userX, userR;
  if (*info != kReqStart) {
    if (CArrToMatrix(1, *nPts, *nDV, userX, X) != MORV_OK)
      return RunFailed("Could not convert C array into matrix of design variables\n");
    int converted = MORV_OK;
    if (gradientTask && *info == kReqGradients) {
      // Element (c, j) is the caller's R[c * nDV + j]; R is left transposed.
      Transpose(R, *count, *nDV);
      converted = CArrToMatrix(1, *nDV, *count, userR, R);
    } else {
      converted = CArrToMatrix(1, *nPts, *nResp, userR, R);
    }
    if (converted != MORV_OK)
      return RunFailed("Could not convert C array into matrix of responses.\n");
    if (gradientTask)
      std::copy(list, list + *count, std::begin(requests));
  }

  const auto step = [&](int code, const char* text) {
    // 1 for the first request of a run (and of each branch-and-bound
    // sub-task), unless it is the mean-value pass, as the task runner has it.
    s.state = code == kReqStart && !s.restartMark ? 1 : 0;
    int next = kReqFatal;
    const int rc = call.Region(text, [&] {
      next = Module(code, task, s.designs, s.ids, s.objectives, s.constraints, s.table, s.flags,
                    s.responses, requests, &s.state);
    });
    return rc == MORV_OK ? next : rc;
  };

  int code = *info;
  bool gradientsIn = gradientTask && code == kReqGradients;
  bool retryOut = false;
  for (;;) {
    if (code != kReqStart && gradientsIn) {
      // The gradients go to the module as the task runner's gradient
      // program's do: no design is evaluated for them.
      s.responses = userR;
      gradientsIn = false;
    } else if (code != kReqStart && !(gradientTask && code == kReqGradients)) {
      int retries = 0;
      const int rc = call.Region(kOutText, [&] {
        retries = AnalysisGeneralOut(&s.counter, s.indexMap, s.designs, s.analysedDesigns,
                                     s.analysedResponses, userX, userR, s.flags, s.ids,
                                     s.objectives, s.constraints, s.table, s.responses, s.state);
      });
      if (rc != MORV_OK)
        return rc;
      if (retries > 0) {
        retryOut = true;
        break;
      }
      if (CDB::m_bIsRestartForDGOMeanValue && !s.restartMark) {
        code = kReqStart;
        s.restartMark = true;
      }
    }
    code = step(code, kModuleText);
    if (code == MORV_ERR_NO_DB)
      return code;
    while (gradientTask && code == kReqStart) {
      code = step(code, kSecondModuleText);
      if (code == MORV_ERR_NO_DB)
        return code;
    }
    if (!IsRequestCode(code) && code != kReqFinished)
      return RunFailed("The information parameter (code of optimization progress) has \n"
                       "an illegal value obtained after running the functional module ( " +
                       Printed(code) + " )\n");
    if (code == kReqFinished) {
      s.outstanding = false;
      *info = kReqFinished;
      return MORV_OK;
    }
    if (gradientTask && code == kReqGradients) {
      if (requests.size() == 0)
        continue; // nothing asked of the caller: the module goes on
      break;
    }
    bool forCaller = false;
    const int rc = call.Region(kInpText, [&] {
      if (nNumAnalyses < 1)
        InitLocalTypeOrder();
      forCaller = AnalysisGeneralInp(&s.counter, s.designs, s.ids, s.indexMap, s.objectives,
                                     s.constraints, s.table, s.responses, s.analysedDesigns,
                                     s.analysedResponses, userX, userR, s.state);
    });
    if (rc != MORV_OK)
      return rc;
    if (forCaller)
      break;
  }

  // Copy out. A gradient request hands out the design and the requests; R
  // is the caller's to fill with count rows of nDV gradient values.
  const bool gradientsOut = !retryOut && gradientTask && code == kReqGradients;
  CMatrix<double>& outX = gradientsOut ? s.designs : userX;
  *nDV = int(outX.rows());
  *nPts = int(outX.cols());
  *nResp = gradientsOut ? int(requests.size()) : int(userR.rows());
  if (CArrToMatrix(0, *nPts, *nDV, outX, X) != MORV_OK)
    return RunFailed("Could not convert matrix of design variables into C array.\n");
  if (!gradientsOut && CArrToMatrix(0, *nPts, *nResp, userR, R) != MORV_OK)
    return RunFailed("Could not convert matrix of responses into C array.\n");
  if (gradientTask) {
    *count = int(requests.size());
    std::copy(std::begin(requests), std::end(requests), list);
  }
  *info = code;
  s.outstanding = true;
  s.task = task;
  s.info = code;
  s.nDV = *nDV;
  s.nResp = *nResp;
  s.nPts = *nPts;
  s.count = gradientTask ? *count : 0;
  return MORV_OK;
}

// An outer block with its own text around body(call).
template <class Body>
int Outer(const char* function, const std::string& text, Body&& body,
          std::source_location at = std::source_location::current()) {
  Call call(function);
  try {
    return std::forward<Body>(body)(call);
  } catch (const std::exception& e) {
    Call::Caught(text, at, e.what());
  } catch (...) {
    Call::Caught(text, at, nullptr);
  }
  return MORV_ERR_NO_DB;
}

int RunModule(int task, int* info, int* nDV, int* nResp, int* nPts, double* X, double* R,
              int* count, int* list) {
  return Outer("MORV_Run_Module", kLoopText, [&](const Call& call) {
    if (const int rc = CheckArguments(task, info, nDV, nResp, nPts, X, R, count, list);
        rc != MORV_OK)
      return rc;
    return Loop(call, task, info, nDV, nResp, nPts, X, R, count, list);
  });
}

// A run entry point of one task type: the task must be of that type.
int RunTyped(const char* function, int module, const char* moduleName, int task, int* info,
             int* nDV, int* nResp, int* nPts, double* X, double* R, int* count, int* list) {
  return Outer(function, FunctionText(function), [&](const Call&) {
    int subType = -1;
    if (const int rc = TaskTypeVsModule(task, module, &subType); rc != MORV_OK) {
      SetLastError(Header(function) + "Type of the current task can not be executed using " +
                   moduleName + " module.\n");
      return rc;
    }
    return RunModule(task, info, nDV, nResp, nPts, X, R, count, list);
  });
}

// The seven-argument form: no gradient requests.
int RunTyped7(const char* function, int module, const char* moduleName, int task, int* info,
              int* nDV, int* nResp, int* nPts, double* X, double* R) {
  int count = 0, list[1] = {0};
  return RunTyped(function, module, moduleName, task, info, nDV, nResp, nPts, X, R, &count,
                  list);
}

// A pass/fail form: the flags of the batch the caller analysed, then the
// plain run. A start call carries no batch, and a refused call hands none
// on to the next one.
template <class Plain>
int RunPassFail(const char* function, const std::string& header, const std::string& outer,
                Arg flagsPosition, const int* info, const int* nPts, int* flags, Plain&& plain) {
  return Outer(function, outer, [&](const Call&) {
    const int batch = info && *info != kReqStart && nPts ? std::max(*nPts, 0) : 0;
    if (batch > 0 && !flags) {
      Assign_PassFail(0, nullptr);
      SetLastError(header + NullPointer(flagsPosition));
      return MORV_ERR_ARG;
    }
    Assign_PassFail(batch, flags);
    const int rc = plain();
    if (rc != MORV_OK)
      Assign_PassFail(0, nullptr);
    return rc;
  });
}

template <class Plain>
int TypedPassFail(const char* function, Arg flagsPosition, const int* info, const int* nPts,
                  int* flags, Plain&& plain) {
  return RunPassFail(function, Header(function), FunctionText(function), flagsPosition, info,
                     nPts, flags, std::forward<Plain>(plain));
}

} // namespace

extern "C" {

int MORV_Run_Module(int task, int* info, int* nDV, int* nResp, int* nPts, double* X, double* R,
                    int* count, int* list) {
  return RunModule(task, info, nDV, nResp, nPts, X, R, count, list);
}

int MORV_Run_Module_PF(int task, int* info, int* nDV, int* nResp, int* nPts, double* X,
                       double* R, int* count, int* list, int* flags) {
  return RunPassFail("MORV_Run_Module_PF", kLoopHeader, kLoopText, Arg::Tenth, info, nPts, flags,
                     [&] { return RunModule(task, info, nDV, nResp, nPts, X, R, count, list); });
}

int MORV_Run_DGO(int task, int* info, int* nDV, int* nResp, int* nPts, double* X, double* R,
                 int* count, int* list) {
  return RunTyped("MORV_Run_DGO", kDGOTask, "DGO", task, info, nDV, nResp, nPts, X, R, count,
                  list);
}

int MORV_Run_DGO_PF(int task, int* info, int* nDV, int* nResp, int* nPts, double* X, double* R,
                    int* count, int* list, int* flags) {
  return TypedPassFail("MORV_Run_DGO_PF", Arg::Tenth, info, nPts, flags, [&] {
    return MORV_Run_DGO(task, info, nDV, nResp, nPts, X, R, count, list);
  });
}

int MORV_Run_RSA(int task, int* info, int* nDV, int* nResp, int* nPts, double* X, double* R) {
  return RunTyped7("MORV_Run_RSA", kRSATask, "RSA", task, info, nDV, nResp, nPts, X, R);
}

int MORV_Run_RSA_PF(int task, int* info, int* nDV, int* nResp, int* nPts, double* X, double* R,
                    int* flags) {
  return TypedPassFail("MORV_Run_RSA_PF", Arg::Eighth, info, nPts, flags,
                       [&] { return MORV_Run_RSA(task, info, nDV, nResp, nPts, X, R); });
}

int MORV_Run_DOE(int task, int* info, int* nDV, int* nResp, int* nPts, double* X, double* R) {
  return RunTyped7("MORV_Run_DOE", kDOETask, "DOE", task, info, nDV, nResp, nPts, X, R);
}

int MORV_Run_DOE_PF(int task, int* info, int* nDV, int* nResp, int* nPts, double* X, double* R,
                    int* flags) {
  return TypedPassFail("MORV_Run_DOE_PF", Arg::Eighth, info, nPts, flags,
                       [&] { return MORV_Run_DOE(task, info, nDV, nResp, nPts, X, R); });
}

int MORV_Run_NGO(int task, int* info, int* nDV, int* nResp, int* nPts, double* X, double* R) {
  return RunTyped7("MORV_Run_NGO", kNGOTask, "NGO", task, info, nDV, nResp, nPts, X, R);
}

int MORV_Run_NGO_PF(int task, int* info, int* nDV, int* nResp, int* nPts, double* X, double* R,
                    int* flags) {
  return TypedPassFail("MORV_Run_NGO_PF", Arg::Eighth, info, nPts, flags,
                       [&] { return MORV_Run_NGO(task, info, nDV, nResp, nPts, X, R); });
}

int MORV_Run_ANL(int task, int* info, int* nDV, int* nResp, int* nPts, double* X, double* R) {
  return RunTyped7("MORV_Run_ANL", kANLTask, "ANL", task, info, nDV, nResp, nPts, X, R);
}

} // extern "C"
