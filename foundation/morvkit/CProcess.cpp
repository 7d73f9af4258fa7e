#include "morvkit/CProcess.h"

#include "morvkit/CArgSplit.h"
#include "journal/MorvErr.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using EStage = CRunResult::EStage;
using Clock = std::chrono::steady_clock;

// What a child that could not exec writes to its parent before it ends.
struct ChildFault {
  int stage;
  int err;
};

// In the child between fork and exec only async-signal-safe calls are made:
// no allocation, no stdio, no exceptions.
[[noreturn]] void ChildFail(int pipeFd, EStage stage) {
  const ChildFault fault{static_cast<int>(stage), errno};
  while (write(pipeFd, &fault, sizeof fault) < 0 && errno == EINTR) {
  }
  _exit(127);
}

// Makes fd the child's descriptor target; the opened descriptor is dropped.
void ChildRedirect(int fd, int target, int pipeFd, EStage stage) {
  if (fd < 0 || dup2(fd, target) < 0)
    ChildFail(pipeFd, stage);
  if (fd != target)
    close(fd);
}

int OpenOutput(const char* path) { return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); }

[[noreturn]] void Child(const CRunRequest& request, char* const* argv, int pipeFd, bool ownGroup) {
  if (ownGroup)
    setpgid(0, 0);
  ChildRedirect(open("/dev/null", O_RDONLY | O_CLOEXEC), STDIN_FILENO, pipeFd, EStage::kStdIn);
  if (!request.m_sStdOut.empty())
    ChildRedirect(OpenOutput(request.m_sStdOut.c_str()), STDOUT_FILENO, pipeFd, EStage::kStdOut);
  if (!request.m_sStdErr.empty())
    ChildRedirect(OpenOutput(request.m_sStdErr.c_str()), STDERR_FILENO, pipeFd, EStage::kStdErr);
  if (!request.m_sWorkDir.empty() && chdir(request.m_sWorkDir.c_str()) != 0)
    ChildFail(pipeFd, EStage::kWorkDir);
  execvp(argv[0], argv);
  ChildFail(pipeFd, EStage::kExec);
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

// Moves fd to 3 or above, so that setting up descriptors 0 to 2 in the child
// cannot overwrite it when the caller runs with one of them closed.
int AboveStdio(int fd) {
  if (fd > STDERR_FILENO)
    return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  close(fd);
  return moved;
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

CRunResult CProcess::Run(const CRunRequest& request) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    if (request.m_vArgs.empty())
      throw CInvalidArgument(__FILE__, __LINE__);
    // Built before fork: the child may not allocate.
    std::vector<char*> argv;
    for (const std::string& a : request.m_vArgs)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const bool ownGroup = request.m_timeout.count() > 0;

    // The child's report pipe: close-on-exec, so a successful exec closes the
    // child's end and the parent reads end of file; a failed one carries the
    // step and errno.
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
      return NotStarted(EStage::kPipe, errno);
    ends[0] = AboveStdio(ends[0]);
    ends[1] = AboveStdio(ends[1]);
    if (ends[0] < 0 || ends[1] < 0) {
      const int err = errno;
      close(ends[0]);
      close(ends[1]);
      return NotStarted(EStage::kPipe, err);
    }

    const pid_t pid = fork();
    if (pid < 0) {
      const int err = errno;
      close(ends[0]);
      close(ends[1]);
      return NotStarted(EStage::kFork, err);
    }
    if (pid == 0) {
      close(ends[0]);
      Child(request, argv.data(), ends[1], ownGroup);
    }
    close(ends[1]);
    ChildFault fault{};
    ssize_t got;
    while ((got = read(ends[0], &fault, sizeof fault)) < 0 && errno == EINTR) {
    }
    close(ends[0]);
    if (got == static_cast<ssize_t>(sizeof fault)) {
      int ignored;
      Reap(pid, ignored);
      return NotStarted(static_cast<EStage>(fault.stage), fault.err);
    }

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
    } else if (WIFSIGNALED(status)) {
      result.m_eOutcome = CRunResult::EOutcome::kSignalled;
      result.m_nSignal = WTERMSIG(status);
    } else {
      result.m_eOutcome = CRunResult::EOutcome::kExited;
      result.m_nExitCode = WEXITSTATUS(status);
    }
    if (timedOut)
      result.m_eOutcome = CRunResult::EOutcome::kTimedOut;
    return result;
  });
}
