#include "morvkit/CProcess.h"

#include "morvkit/CArgSplit.h"
#include "journal/MorvErr.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using EStage = CRunResult::EStage;
using Clock = std::chrono::steady_clock;

// What a child that could not exec leaves for its parent before it ends.
struct ChildFault {
  int stage;
  int err;
};

// The child runs in the caller's memory (vfork) until it execs or ends, so
// between the two only async-signal-safe calls are made: no allocation, no
// stdio, no exceptions, and nothing of the caller's is written but the
// fault.
[[noreturn]] void ChildFail(volatile ChildFault& fault, EStage stage) {
  fault.err = errno;
  fault.stage = static_cast<int>(stage);
  _exit(127);
}

// Makes fd the child's descriptor target; the opened descriptor is dropped.
void ChildRedirect(int fd, int target, volatile ChildFault& fault, EStage stage) {
  if (fd < 0 || dup2(fd, target) < 0)
    ChildFail(fault, stage);
  if (fd != target)
    close(fd);
}

int OpenOutput(const char* path) { return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); }

// The caller's signal handlers must never run in the child: they would run
// on the caller's memory (a lock handler would give up the caller's lock).
// Every handled signal gets its default action back (exec would give it
// anyway) before the caller's mask is restored; ignored ones stay ignored.
void ChildSignals(const sigset_t& callerMask) {
  for (int sig = 1; sig < NSIG; ++sig) {
    struct sigaction action{};
    if (sigaction(sig, nullptr, &action) != 0)
      continue;
    if (action.sa_handler == SIG_DFL || action.sa_handler == SIG_IGN)
      continue;
    action.sa_handler = SIG_DFL;
    action.sa_flags = 0;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
  }
  sigprocmask(SIG_SETMASK, &callerMask, nullptr);
}

[[noreturn]] void Child(const CRunRequest& request, char* const* argv, const sigset_t& callerMask,
                        volatile ChildFault& fault, bool ownGroup) {
  ChildSignals(callerMask);
  if (ownGroup)
    setpgid(0, 0);
  ChildRedirect(open("/dev/null", O_RDONLY | O_CLOEXEC), STDIN_FILENO, fault, EStage::kStdIn);
  if (!request.m_sStdOut.empty())
    ChildRedirect(OpenOutput(request.m_sStdOut.c_str()), STDOUT_FILENO, fault, EStage::kStdOut);
  if (!request.m_sStdErr.empty())
    ChildRedirect(OpenOutput(request.m_sStdErr.c_str()), STDERR_FILENO, fault, EStage::kStdErr);
  if (!request.m_sWorkDir.empty() && chdir(request.m_sWorkDir.c_str()) != 0)
    ChildFail(fault, EStage::kWorkDir);
  execvp(argv[0], argv);
  ChildFail(fault, EStage::kExec);
}

// Starts the child with vfork: the caller's memory is lent to the child, not
// copied, and the caller waits until the child has exec'd or ended. A fork
// copies the caller's page tables and makes every page the caller writes
// afterwards fault once; with a trivial analysis that was most of what a
// run added to each design. All signals are blocked
// while the child borrows the memory (see ChildSignals). Returns the child's
// process id, or -1 with errno set.
pid_t StartChild(const CRunRequest& request, char* const* argv, volatile ChildFault& fault, bool ownGroup) {
  sigset_t all, callerMask;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &callerMask);
  const pid_t pid = vfork();
  if (pid == 0)
    Child(request, argv, callerMask, fault, ownGroup);
  const int err = errno;
  pthread_sigmask(SIG_SETMASK, &callerMask, nullptr);
  errno = err;
  return pid;
}

// Waits for pid however long it takes. False when it cannot be waited for.
bool Reap(pid_t pid, int& status) {
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR)
      return false;
  }
  return true;
}

enum class EWait { kReaped, kUnwaitable, kRunning };

// Waits for pid to end until deadline: reaped with status set, not waitable,
// or still running (unreaped) at the deadline.
EWait ReapBy(pid_t pid, Clock::time_point deadline, int& status) {
  // A process descriptor becomes readable when the child ends, so the wait
  // needs neither a signal handler nor polling. Kernels without
  // pidfd_open (or sandboxes that refuse it) fall back to polling below.
  const int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidFd >= 0) {
    for (;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0)
        break;
      pollfd watch{pidFd, POLLIN, 0};
      const int ready = poll(&watch, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
      if (ready > 0 || (ready < 0 && errno != EINTR)) {
        close(pidFd);
        return Reap(pid, status) ? EWait::kReaped : EWait::kUnwaitable;
      }
    }
    close(pidFd);
    return EWait::kRunning;
  }
  for (auto step = std::chrono::milliseconds(1);; step = std::min(step * 2, std::chrono::milliseconds(50))) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid)
      return EWait::kReaped;
    if (done < 0 && errno != EINTR)
      return EWait::kUnwaitable;
    const auto now = Clock::now();
    if (now >= deadline)
      return EWait::kRunning;
    const auto nap = std::min<Clock::duration>(step, deadline - now);
    usleep(static_cast<useconds_t>(std::chrono::duration_cast<std::chrono::microseconds>(nap).count()));
  }
}

CRunResult NotStarted(EStage stage, int err) {
  CRunResult r;
  r.m_eOutcome = CRunResult::EOutcome::kNotStarted;
  r.m_eStage = stage;
  r.m_nErrno = err;
  return r;
}

} // namespace

std::vector<std::string> CProcess::Command(const std::string& program, const std::string& argText) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    std::vector<std::string> args{program};
    for (std::string& word : CArgSplit::Split(argText))
      args.push_back(std::move(word));
    return args;
  });
}

std::vector<std::string> CProcess::ScriptCommand(const std::string& interpreter, const std::string& script,
                                                 const std::string& argText) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    std::vector<std::string> args = Command(script, argText);
    args.insert(args.begin(), interpreter);
    return args;
  });
}

namespace {
// The argument vector of execvp over request's words; built before the
// child starts, since the child may not allocate.
std::vector<char*> ArgVector(const CRunRequest& request) {
  if (request.m_vArgs.empty())
    throw CInvalidArgument(__FILE__, __LINE__);
  std::vector<char*> argv;
  for (const std::string& a : request.m_vArgs)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Starts the child; -1 with notStarted set when it never ran (reaped then).
pid_t Launch(const CRunRequest& request, bool ownGroup, CRunResult& notStarted) {
  std::vector<char*> argv = ArgVector(request);
  volatile ChildFault fault{static_cast<int>(EStage::kNone), 0};
  const pid_t pid = StartChild(request, argv.data(), fault, ownGroup);
  if (pid < 0) {
    notStarted = NotStarted(EStage::kFork, errno);
    return -1;
  }
  if (fault.stage != static_cast<int>(EStage::kNone)) {
    int ignored;
    Reap(pid, ignored);
    notStarted = NotStarted(static_cast<EStage>(fault.stage), fault.err);
    return -1;
  }
  return pid;
}
} // namespace

pid_t CProcess::Start(const CRunRequest& request, CRunResult& notStarted) {
  return morv::Relog(__FILE__, __LINE__, [&] { return Launch(request, false, notStarted); });
}

CRunResult CProcess::Outcome(int waitStatus) {
  CRunResult result;
  if (WIFSIGNALED(waitStatus)) {
    result.m_eOutcome = CRunResult::EOutcome::kSignalled;
    result.m_nSignal = WTERMSIG(waitStatus);
  } else {
    result.m_eOutcome = CRunResult::EOutcome::kExited;
    result.m_nExitCode = WEXITSTATUS(waitStatus);
  }
  return result;
}

CRunResult CProcess::Run(const CRunRequest& request) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    const bool ownGroup = request.m_timeout.count() > 0;
    CRunResult notStarted;
    const pid_t pid = Launch(request, ownGroup, notStarted);
    if (pid < 0)
      return notStarted;

    int status = 0;
    EWait wait = EWait::kReaped;
    bool timedOut = false;
    if (!ownGroup) {
      wait = Reap(pid, status) ? EWait::kReaped : EWait::kUnwaitable;
    } else if ((wait = ReapBy(pid, Clock::now() + request.m_timeout, status)) == EWait::kRunning) {
      // Still unreaped here, so pid is still ours. The direct kill covers a
      // child that left its group (setsid), which the group kill misses.
      killpg(pid, SIGKILL);
      kill(pid, SIGKILL);
      timedOut = true;
      wait = Reap(pid, status) ? EWait::kReaped : EWait::kUnwaitable;
    }
    CRunResult result;
    if (wait == EWait::kUnwaitable) {
      // The caller ignores SIGCHLD, so the status is lost: count the child
      // as exited with -1, never as a success.
      result.m_eOutcome = CRunResult::EOutcome::kExited;
    } else {
      result = Outcome(status);
    }
    if (timedOut)
      result.m_eOutcome = CRunResult::EOutcome::kTimedOut;
    return result;
  });
}
