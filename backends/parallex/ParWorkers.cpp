#include "parallex/ParWorkers.h"

#include "parallex/ProcDir.h"

#include "journal/Journal.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr char kDone = 'c';
constexpr char kQuit = 'q';
constexpr const char* kErrorTag = "\nERROR: ";

// One report; far below PIPE_BUF, so a write of it is never split or mixed
// with another child's.
struct Report {
  int32_t m_nPoint;
  char m_cCode;
};

// TELL_WAIT: the pipe, made before the first child; both ends close on exec
// so the analysis programs never hold them.
bool MakePipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) {
    LError("TELL_WAIT: Pipe create error\n");
    return false;
  }
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  return true;
}

// TELL_PARENT / QUIT_PARENT.
void Tell(int fd, int point, char code) {
  Report r{};
  r.m_nPoint = point;
  r.m_cCode = code;
  ssize_t n;
  do
    n = write(fd, &r, sizeof r);
  while (n < 0 && errno == EINTR);
  if (n != static_cast<ssize_t>(sizeof r))
    LError(code == kDone ? "TELL_PARENT: Pipe write error\n" : "QUIT_PARENT: Pipe write error\n");
}

// WAIT_CHILD, without waiting: every report that is in the pipe.
void TakeReports(int fd, std::map<int, char>& reports) {
  Report r;
  for (;;) {
    const ssize_t n = read(fd, &r, sizeof r);
    if (n == static_cast<ssize_t>(sizeof r)) {
      if (r.m_cCode != kDone && r.m_cCode != kQuit)
        LError("WAIT_CHILD: Incorrect data received (%c instead of %c or %c)\n", r.m_cCode, kDone, kQuit);
      reports[r.m_nPoint] = r.m_cCode;
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n > 0 || (n < 0 && errno != EAGAIN))
      LError("WAIT_CHILD: Pipe read error\n");
    return;
  }
}

std::string HowItEnded(int status) {
  if (WIFSIGNALED(status))
    return "killed by signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status))
    return "exit status " + std::to_string(WEXITSTATUS(status));
  return "status " + std::to_string(status);
}

// The child's whole life: the point's work, its report, its end. It never
// returns into the parent's code (no destructors, no log trailer).
[[noreturn]] void Child(const CParPoints& points, int n, int reportFd) {
  const std::string message = SlaveWork(points, n);
  if (message.empty()) {
    Tell(reportFd, n, kDone);
  } else {
    LogFailure(message);
    Tell(reportFd, n, kQuit);
  }
  fflush(nullptr);
  _exit(0);
}
} // namespace

void LogFailure(const std::string& message) {
  // A text that carries its own tag gets the log's tag in its place.
  const size_t tag = strlen(kErrorTag);
  if (message.compare(0, tag, kErrorTag) == 0)
    LError("%s\n", message.c_str() + tag);
  else
    LError("%s\n", message.c_str());
}

std::string SlaveWork(const CParPoints& points, int n) {
  const std::string& workDir = points.m_workDirs[static_cast<size_t>(n - 1)];
  std::string message = changeDir(workDir);
  if (!message.empty())
    return message;
  const std::string up = points.m_bKeep ? "../../" : "../";
  const CShortRun& run = points.m_request.m_run;
  const std::string from = up + points.m_sInputDir + "/dvar_" + std::to_string(n) + ".mef";
  if (rename(from.c_str(), run.m_sInput.c_str()) != 0)
    return "Could not move the dvar.mef file to the work directory\nTried to move:\n" + from + "\n";
  std::vector<double> responses(static_cast<size_t>(run.m_nResp));
  message = AnalysisShort(run, 1, {}, responses);
  if (!message.empty())
    return message;
  // A failed copy shows as a failed point in the response file.
  CopyFile(run.m_sOutput, up + points.m_sOutputDir + "/resp_" + std::to_string(n) + ".mef");
  if (!points.m_bKeep)
    FinalizeProcDir(workDir);
  return {};
}

CParOutcome RunPoints(const CParPoints& points) {
  CParOutcome outcome;
  const int total = points.m_request.m_nPoints;
  int fds[2];
  if (!MakePipe(fds)) {
    outcome.m_bForkFailed = true;
    return outcome;
  }
  std::map<pid_t, int> running; // child -> point
  std::map<int, char> reports;  // point -> report
  int started = 0;
  auto start = [&] {
    fflush(nullptr); // nothing buffered may be written twice
    const pid_t pid = fork();
    if (pid < 0) {
      LError("Child fork error.  Abort.\n");
      outcome.m_bForkFailed = true;
      return;
    }
    ++started;
    if (pid == 0) {
      close(fds[0]);
      Child(points, started, fds[1]);
    }
    running[pid] = started;
  };
  auto closeWriteEnd = [&] {
    if (fds[1] >= 0) {
      close(fds[1]);
      fds[1] = -1;
    }
  };
  while (started < std::min(points.m_nAtOnce, total) && !outcome.m_bForkFailed)
    start();
  if (started == total || outcome.m_bForkFailed)
    closeWriteEnd();
  while (!running.empty()) {
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0) {
      if (errno == EINTR)
        continue;
      break; // no children left to wait for
    }
    const auto it = running.find(pid);
    if (it == running.end())
      continue;
    const int point = it->second;
    running.erase(it);
    TakeReports(fds[0], reports);
    const auto report = reports.find(point);
    if (report == reports.end()) {
      LError("The child of point # %d ended without reporting (%s)\n", point, HowItEnded(status).c_str());
      ++outcome.m_nFailed;
    } else if (report->second != kDone) {
      ++outcome.m_nFailed;
    }
    if (started < total && !outcome.m_bForkFailed) {
      start();
      if (started == total || outcome.m_bForkFailed)
        closeWriteEnd();
    }
  }
  closeWriteEnd();
  close(fds[0]);
  return outcome;
}
