#include "SystemRun.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "MORV_C_API.h"
#include "MorvCodes.h"
#include "Process.h"

namespace dgobench {
namespace {

void Check(int code, const char* call) {
  if (code == MORV_OK)
    return;
  std::string text;
  int size = 0;
  if (MORV_Get_ErrMsg_Size(&size) == MORV_OK && size > 0) {
    text.resize(std::size_t(size));
    if (MORV_Get_ErrMsg(text.data()) != MORV_OK)
      text.clear();
  }
  MORV_Close_DB();
  throw std::runtime_error(std::string(call) + " failed: " + text.c_str());
}

#define DGO_CALL(call) Check((call), #call)

// Keeps what the interface prints while a task is made off the benchmark's
// output; its findings stay in its log.
class QuietStdout {
public:
  QuietStdout() {
    std::fflush(stdout);
    m_saved = ::dup(1);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, 1);
      ::close(null);
    }
  }
  ~QuietStdout() {
    std::fflush(stdout);
    if (m_saved >= 0) {
      ::dup2(m_saved, 1);
      ::close(m_saved);
    }
  }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

private:
  int m_saved = -1;
};

// Defines the task of p in a new study "study" of the working folder, with
// `program args` as its analysis; its task ID.
int DefineTask(const DgoProblem& p, int method, const std::string& program,
               const std::string& args) {
  const int n = int(p.start.size()), m = int(p.limits.size()) + 1;
  const QuietStdout quiet;
  DGO_CALL(MORV_Open_DB("study", 0));
  std::vector<int> inputs(std::size_t(n), 0), resps(std::size_t(m), 0);
  DGO_CALL(MORV_Put_Input_All(n, inputs.data(), p.start.data(), p.lower.data(), p.upper.data()));
  // Response 0 is the objective (no limit); the others carry their limits
  // and the limits' scale.
  Vec lower{-kFree}, upper{kFree}, scale{1.0};
  for (const Limit& l : p.limits) {
    lower.push_back(l.lower);
    upper.push_back(l.upper);
    scale.push_back(l.scale);
  }
  DGO_CALL(MORV_Put_Resp_All(m, resps.data(), lower.data(), upper.data(), scale.data(),
                             scale.data()));
  DGO_CALL(MORV_Put_Resp_Obj(&resps[0], 0 /* minimize */, 0.0, 1.0, 0.0));
  DGO_CALL(MORV_Put_Analysis_Exe(program.c_str()));
  DGO_CALL(MORV_Put_Analysis_Args(args.c_str()));
  DGO_CALL(MORV_Put_Analysis_Inp("dvar.mef"));
  DGO_CALL(MORV_Put_Analysis_Out("resp.mef"));
  DGO_CALL(MORV_Put_Task_Type(0));
  DGO_CALL(MORV_Put_Task_Title(p.name.c_str()));
  DGO_CALL(MORV_Put_DGO_Control_Method(method));
  // Convergence tighter than the defaults (those of the gradient module's
  // end-to-end tests), so that a converged run can come within the
  // comparison's 1e-4.
  DGO_CALL(MORV_Put_DGO_Control_Gen(100, 3, 1));
  DGO_CALL(MORV_Put_DGO_Control_Constr(-0.01, kTolerance));
  DGO_CALL(MORV_Put_DGO_Control_HardConv(1e-5, 1e-7));
  DGO_CALL(MORV_Put_DGO_Control_FD(0 /* forward */, kFdRelative, kFdMinimum));
  int task = 0;
  DGO_CALL(MORV_Make_Task(&task));
  DGO_CALL(MORV_Close_DB());
  return task;
}

std::string Join(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) {
    if (!text.empty())
      text += ' ';
    text += w;
  }
  return text;
}

// Why a run stopped, in the table's words.
std::string StopText(int code) {
  switch (code) {
  case kStopNormal: return "ended normally";
  case kStopAbsHardConv: return "absolute convergence";
  case kStopRelHardConv: return "relative convergence";
  case kStopKuhnTucker: return "Kuhn-Tucker conditions";
  case kStopNullSearch: return "null search direction";
  case kStopMaxIter: return "iteration limit";
  case kStopSoftConv: return "soft convergence";
  case kStopNoFeasible: return "no feasible design";
  default: return "stop code " + std::to_string(code);
  }
}

struct Pass {
  double seconds = 0, best = 0, worst = 0;
  int status = 0, runStatus = 0, stopCode = 0;
};

// Runs Jobexec on the task and reads its result.
Pass RunTask(int task) {
  Pass pass;
  const auto start = std::chrono::steady_clock::now();
  pass.status = RunProgram({DGO_BENCH_JOBEXEC, "-d", "study", "-t", std::to_string(task)});
  pass.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  DGO_CALL(MORV_Open_DB("study", 0));
  int bestIter = 0, bestSub = 0;
  DGO_CALL(MORV_Get_Results_Opt(&task, &pass.best, &pass.worst, &bestIter, &bestSub,
                                &pass.stopCode, &pass.runStatus));
  DGO_CALL(MORV_Close_DB());
  return pass;
}

Trace ReadLog(const std::string& file) {
  Trace trace;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    Vec r;
    std::istringstream values(line);
    double v;
    while (values >> v)
      r.push_back(v);
    trace.push_back(r); // "failed" reads as no values
  }
  return trace;
}

} // namespace

Outcome RunSystem(const DgoProblem& p, int method, bool timedPass) {
  Outcome o;
  const std::string tag = p.name + "_" + std::to_string(method);
  Pass counted;
  {
    WorkFolder folder("count_" + tag);
    const std::string log = folder.path() + "/analyses.txt";
    const int task = DefineTask(p, method, DGO_BENCH_ANALYSIS_LOG,
                                Join({log, "resp.mef", p.program, Join(p.args)}));
    counted = RunTask(task);
    CountAnalyses(p, ReadLog(log), o);
  }
  Pass timed = counted;
  if (timedPass) {
    WorkFolder folder("time_" + tag);
    timed = RunTask(DefineTask(p, method, p.program, Join(p.args)));
  }
  o.seconds = timed.seconds;
  o.finalF = timed.best;
  o.finalWorst = timed.worst;
  o.completed = timed.status == 0 && timed.runStatus == 2;
  o.note = StopText(timed.stopCode);
  if (!o.completed)
    o.note += "; Jobexec exit " + std::to_string(timed.status) + ", run status " +
              std::to_string(timed.runStatus);
  // Both passes run the same designs; a difference would make the counts
  // those of another run.
  if (counted.best != timed.best)
    o.note += "; the counted run ended elsewhere";
  return o;
}

} // namespace dgobench
