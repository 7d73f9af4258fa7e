#include "parallex/ParWorkers.h"

#include "parallex/ProcDir.h"

#include "journal/Journal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr const char* kErrorTag = "\nERROR: ";
constexpr const char* kNoWorkDir = "Could not change into the process work directory\n";

const std::string& WorkDir(const CParPoints& points, int n) { return points.m_workDirs[static_cast<size_t>(n - 1)]; }

std::string PointFile(const std::string& dir, const char* stem, int n) {
  return dir + "/" + stem + std::to_string(n) + ".mef";
}

// Whether the analysis could be started in dir: a directory it can enter.
bool Enterable(const std::string& dir) {
  struct stat st;
  return !dir.empty() && stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(dir.c_str(), X_OK) == 0;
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

std::string StartPoint(const CParPoints& points, int n, CPointRun& run) {
  run = CPointRun{};
  run.m_nPoint = n;
  const std::string& workDir = WorkDir(points, n);
  if (!Enterable(workDir))
    return kNoWorkDir;
  const CShortRun& request = points.m_request.m_run;
  // Named as seen from the work directory, where the analysis runs.
  const std::string up = points.m_bKeep ? "../../" : "../";
  const std::string from = PointFile(points.m_sInputDir, "dvar_", n);
  if (rename(from.c_str(), (workDir + "/" + request.m_sInput).c_str()) != 0)
    return "Could not move the dvar.mef file to the work directory\nTried to move:\n" + up + from + "\n";
  // Every point's command is built as a process of its own would build its
  // first one (a Python command carries "-s 0").
  int pythonRuns = 0;
  CShortCommand command;
  std::string message = ShortCommand(request, workDir, pythonRuns, command);
  if (!message.empty())
    return message;
  run.m_sProgram = command.m_sProgram;
  unlink((workDir + "/" + request.m_sOutput).c_str());
  CRunRequest start;
  start.m_vArgs = std::move(command.m_vArgs);
  start.m_sWorkDir = workDir;
  CRunResult notStarted;
  run.m_pid = CProcess::Start(start, notStarted);
  if (run.m_pid >= 0)
    return {};
  switch (notStarted.m_eStage) {
  case CRunResult::EStage::kFork:
    run.m_bNoProcess = true;
    return "\nERROR: Child fork error.  Abort.\n";
  case CRunResult::EStage::kWorkDir:
    return kNoWorkDir;
  default: {
    // As the serial evaluation reports it: no responses, and why.
    std::vector<double> responses(static_cast<size_t>(request.m_nResp));
    return ShortOutcome(request, workDir, run.m_sProgram, notStarted, responses);
  }
  }
}

std::string FinishPoint(const CParPoints& points, const CPointRun& run, const CRunResult& ran) {
  const CShortRun& request = points.m_request.m_run;
  const std::string& workDir = WorkDir(points, run.m_nPoint);
  std::vector<double> responses(static_cast<size_t>(request.m_nResp));
  const std::string message = ShortOutcome(request, workDir, run.m_sProgram, ran, responses);
  if (!message.empty())
    return message;
  // A failed copy shows as a failed point in the response file. Without
  // keep the work directory goes, so its output file is moved, not copied.
  const std::string output = workDir + "/" + request.m_sOutput;
  const std::string copy = PointFile(points.m_sOutputDir, "resp_", run.m_nPoint);
  if (points.m_bKeep || rename(output.c_str(), copy.c_str()) != 0)
    CopyFile(output, copy);
  if (!points.m_bKeep)
    RemoveTree(workDir);
  return {};
}

CParOutcome RunPoints(const CParPoints& points) {
  CParOutcome outcome;
  const int total = points.m_request.m_nPoints;
  std::map<pid_t, CPointRun> running;
  int next = 1;
  // Starts points until as many run as may, or none is left to start.
  auto fill = [&] {
    while (next <= total && static_cast<int>(running.size()) < points.m_nAtOnce && !outcome.m_bForkFailed) {
      CPointRun run;
      const std::string message = StartPoint(points, next++, run);
      if (message.empty()) {
        running[run.m_pid] = std::move(run);
        continue;
      }
      LogFailure(message);
      if (run.m_bNoProcess)
        outcome.m_bForkFailed = true;
      else
        ++outcome.m_nFailed;
    }
  };
  fill();
  while (!running.empty()) {
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0) {
      if (errno == EINTR)
        continue;
      // Nothing left to wait for (the exit statuses were thrown away): the
      // points still counted as running have no answer.
      for (const auto& [unused, run] : running) {
        LError("The analysis of point # %d could not be waited for\n", run.m_nPoint);
        ++outcome.m_nFailed;
      }
      break;
    }
    const auto it = running.find(pid);
    if (it == running.end())
      continue;
    const CPointRun run = std::move(it->second);
    running.erase(it);
    const std::string message = FinishPoint(points, run, CProcess::Outcome(status));
    if (!message.empty()) {
      LogFailure(message);
      ++outcome.m_nFailed;
    }
    fill();
  }
  return outcome;
}
