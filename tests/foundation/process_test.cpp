// CProcess runs real programs: the helper program built beside these tests
// (helpers/process_helper.cpp), copies of it under awkward names, and a
// shell script run as a program.
#include "foundation/journal_fixture.h"

#include "morvkit/CProcess.h"
#include "journal/MorvErr.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using morvtest::EnvVar;
using morvtest::LogCapture;
using morvtest::ReadFile;
using morvtest::TempDir;
using morvtest::WorkDir;
using morvtest::WriteFile;
using EOutcome = CRunResult::EOutcome;
using EStage = CRunResult::EStage;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {
const std::string kHelper = MORV_PROCESS_HELPER;

// Runs the helper with argText, its standard output into a file; returns the
// result and sets out to what it printed.
CRunResult RunHelper(const std::string& argText, std::string& out, std::chrono::milliseconds timeout = 0ms,
                     const std::string& program = kHelper) {
  TempDir dir(false);
  CRunRequest request;
  request.m_vArgs = CProcess::Command(program, argText);
  request.m_sStdOut = dir.file("out");
  request.m_timeout = timeout;
  const CRunResult r = CProcess::Run(request);
  out = fs::exists(request.m_sStdOut) ? ReadFile(request.m_sStdOut) : "";
  return r;
}

std::string Bracketed(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words)
    s += "[" + w + "]\n";
  return s;
}

// A process that has ended (gone, or a zombie nobody reaped yet).
bool Ended(pid_t pid) {
  const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
  if (!fs::exists(stat))
    return true;
  const std::string text = ReadFile(stat);
  const size_t paren = text.rfind(')');
  return paren == std::string::npos || text.compare(paren + 2, 1, "Z") == 0;
}

bool EndsWithin(pid_t pid, std::chrono::milliseconds limit) {
  for (const auto until = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < until;) {
    if (Ended(pid))
      return true;
    std::this_thread::sleep_for(10ms);
  }
  return Ended(pid);
}
} // namespace

namespace {
// What each helper mode ends as.
struct OutcomeCase {
  const char* argText;
  EOutcome outcome;
  int exitCode;
  int signal;
};
const OutcomeCase kOutcomes[] = {
    {"exit 0", EOutcome::kExited, 0, 0},
    {"exit 3", EOutcome::kExited, 3, 0},
    {"exit 255", EOutcome::kExited, 255, 0},
    {"exit 127", EOutcome::kExited, 127, 0}, // ran, so not "cannot be started"
    {"sleep 200", EOutcome::kExited, 0, 0},
    {"signal 15", EOutcome::kSignalled, -1, SIGTERM},
    {"signal 9", EOutcome::kSignalled, -1, SIGKILL},
    {"signal 1", EOutcome::kSignalled, -1, SIGHUP},
};
} // namespace

// Each outcome with and without a time-out: the two wait in different ways.
TEST(Process, Outcomes) {
  for (const auto timeout : {0ms, 20000ms}) {
    for (const OutcomeCase& c : kOutcomes) {
      SCOPED_TRACE(std::string(c.argText) + (timeout.count() ? " with a time-out" : ""));
      std::string out;
      const auto start = std::chrono::steady_clock::now();
      const CRunResult r = RunHelper(c.argText, out, timeout);
      EXPECT_LT(std::chrono::steady_clock::now() - start, 10s); // ends with the child, not the time-out
      EXPECT_EQ(r.m_eOutcome, c.outcome);
      EXPECT_EQ(r.m_nExitCode, c.exitCode);
      EXPECT_EQ(r.m_nSignal, c.signal);
      EXPECT_TRUE(r.Started());
      EXPECT_EQ(r.Succeeded(), c.outcome == EOutcome::kExited && c.exitCode == 0);
      EXPECT_EQ(r.m_eStage, EStage::kNone);
    }
  }
}

// Started without waiting, all at once, and reaped by the caller in
// whatever order they end: each child's status read by Outcome matches what
// Run reports for the same program.
TEST(Process, StartedTogetherAndReapedByTheCaller) {
  std::map<pid_t, const OutcomeCase*> running;
  for (const OutcomeCase& c : kOutcomes) {
    CRunRequest request;
    request.m_vArgs = CProcess::Command(kHelper, c.argText);
    CRunResult notStarted;
    const pid_t pid = CProcess::Start(request, notStarted);
    ASSERT_GT(pid, 0) << c.argText << ": " << strerror(notStarted.m_nErrno);
    running[pid] = &c;
  }
  while (!running.empty()) {
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    ASSERT_GT(pid, 0) << strerror(errno);
    ASSERT_EQ(running.count(pid), 1u) << "a child Start did not report";
    const OutcomeCase& c = *running[pid];
    running.erase(pid);
    SCOPED_TRACE(c.argText);
    const CRunResult r = CProcess::Outcome(status);
    EXPECT_EQ(r.m_eOutcome, c.outcome);
    EXPECT_EQ(r.m_nExitCode, c.exitCode);
    EXPECT_EQ(r.m_nSignal, c.signal);
    EXPECT_EQ(r.m_eStage, EStage::kNone);
  }
}

TEST(Process, CannotBeStarted) {
  TempDir dir(false);
  const std::string plain = dir.file("not_executable");
  WriteFile(plain, "#!/bin/sh\nexit 0\n");
  chmod(plain.c_str(), 0644);
  struct Case {
    const char* name;
    std::string program;
    std::string workDir, stdOut, stdErr;
    EStage stage;
    int err;
  };
  const std::string missing = dir.file("missing");
  const Case cases[] = {
      {"no such program", missing + "/prog", "", "", "", EStage::kExec, ENOENT},
      {"bare name not on PATH", "morv-no-such-program-here", "", "", "", EStage::kExec, ENOENT},
      {"empty program name", "", "", "", "", EStage::kExec, ENOENT},
      {"file without execute permission", plain, "", "", "", EStage::kExec, EACCES},
      {"a directory", dir.path().string(), "", "", "", EStage::kExec, EACCES},
      {"working directory missing", kHelper, missing, "", "", EStage::kWorkDir, ENOENT},
      {"working directory is a file", kHelper, plain, "", "", EStage::kWorkDir, ENOTDIR},
      {"standard output file cannot be made", kHelper, "", missing + "/out", "", EStage::kStdOut, ENOENT},
      {"standard error file cannot be made", kHelper, "", "", missing + "/err", EStage::kStdErr, ENOENT},
  };
  for (const auto timeout : {0ms, 20000ms}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (timeout.count() ? " with a time-out" : ""));
      CRunRequest request;
      request.m_vArgs = {c.program, "exit", "0"};
      request.m_sWorkDir = c.workDir;
      request.m_sStdOut = c.stdOut;
      request.m_sStdErr = c.stdErr;
      request.m_timeout = timeout;
      const CRunResult r = CProcess::Run(request);
      EXPECT_EQ(r.m_eOutcome, EOutcome::kNotStarted);
      EXPECT_FALSE(r.Started());
      EXPECT_FALSE(r.Succeeded());
      EXPECT_EQ(r.m_eStage, c.stage);
      EXPECT_EQ(r.m_nErrno, c.err) << strerror(r.m_nErrno);
    }
  }
  // Start reports the same, and leaves no child behind to reap.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " by Start");
    CRunRequest request;
    request.m_vArgs = {c.program, "exit", "0"};
    request.m_sWorkDir = c.workDir;
    request.m_sStdOut = c.stdOut;
    request.m_sStdErr = c.stdErr;
    CRunResult r;
    EXPECT_EQ(CProcess::Start(request, r), -1);
    EXPECT_EQ(r.m_eOutcome, EOutcome::kNotStarted);
    EXPECT_EQ(r.m_eStage, c.stage);
    EXPECT_EQ(r.m_nErrno, c.err) << strerror(r.m_nErrno);
    int status;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
  }
}

// Program names that a shell would split or choke on run as they are, by
// path and through PATH.
TEST(Process, AwkwardProgramNames) {
  TempDir dir(false);
  const char* names[] = {"my analysis", "it's", "say \"q\"", "$(touch X)", "a;b"};
  EnvVar path("PATH", (dir.path().string() + ":" + getenv("PATH")).c_str());
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string program = dir.file(name);
    fs::copy_file(kHelper, program);
    for (const std::string& called : {program, std::string(name)}) {
      std::string out;
      const CRunResult r = RunHelper("args 'one two' three", out, 0ms, called);
      EXPECT_TRUE(r.Succeeded());
      EXPECT_EQ(out, Bracketed({called, "args", "one two", "three"}));
    }
  }
  EXPECT_FALSE(fs::exists(dir.file("X")));
}

// A stored argument text holding shell syntax reaches the program as words
// and runs nothing: no file appears, no glob is expanded.
TEST(Process, ArgumentTextIsNeverShellSyntax) {
  WorkDir dir;
  WriteFile(dir.file("present.mef"), "1\n");
  const std::string x = dir.file("X"), y = dir.file("Y"), z = dir.file("Z"), w = dir.file("W");
  const std::string text = "args \"$(touch " + x + ")\" $(touch " + y + ") `touch " + z + "` ; touch " + w +
                           " | cat > out2 && *.mef $HOME";
  std::string out;
  const CRunResult r = RunHelper(text, out);
  EXPECT_TRUE(r.Succeeded());
  EXPECT_EQ(out, Bracketed({kHelper, "args", "$(touch " + x + ")", "$(touch", y + ")", "`touch", z + "`", ";",
                            "touch", w, "|", "cat", ">", "out2", "&&", "*.mef", "$HOME"}));
  for (const std::string& f : {x, y, z, w, dir.file("out2")})
    EXPECT_FALSE(fs::exists(f)) << f;
}

TEST(Process, ScriptRunByItsInterpreter) {
  TempDir dir(false);
  const std::string script = dir.file("analysis script.sh");
  WriteFile(script, "for a in \"$0\" \"$@\"; do echo \"[$a]\"; done\n"); // not executable itself
  EXPECT_EQ(CProcess::ScriptCommand("/bin/sh", script, "-x 'a b' \"$(id)\""),
            (std::vector<std::string>{"/bin/sh", script, "-x", "a b", "$(id)"}));
  std::string out;
  CRunRequest request;
  request.m_vArgs = CProcess::ScriptCommand("/bin/sh", script, "-x 'a b' \"$(id)\"");
  request.m_sStdOut = dir.file("out");
  EXPECT_TRUE(CProcess::Run(request).Succeeded());
  EXPECT_EQ(ReadFile(dir.file("out")), Bracketed({script, "-x", "a b", "$(id)"}));
}

// The time-out kills the child and the grandchild it started (the whole
// process group), and says so.
TEST(Process, TimeOutKillsTheProcessGroup) {
  TempDir dir(false);
  const std::string pidFile = dir.file("grandchild.pid");
  std::string out;
  const auto start = std::chrono::steady_clock::now();
  const CRunResult r = RunHelper("tree '" + pidFile + "'", out, 1500ms);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.m_eOutcome, EOutcome::kTimedOut);
  EXPECT_EQ(r.m_nSignal, SIGKILL);
  EXPECT_FALSE(r.Succeeded());
  EXPECT_GE(took, 1500ms);
  EXPECT_LT(took, 10s);
  ASSERT_TRUE(fs::exists(pidFile)) << "the helper did not start its grandchild in time";
  const pid_t grandchild = std::stoi(ReadFile(pidFile));
  EXPECT_TRUE(EndsWithin(grandchild, 5s)) << "grandchild " << grandchild << " survived the time-out";
  if (!Ended(grandchild))
    kill(grandchild, SIGKILL);
}

// Standard input is /dev/null even when the caller's holds data.
TEST(Process, StandardInputIsDevNull) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "secret\n", 7), 7);
  close(ends[1]);
  const int saved = dup(STDIN_FILENO);
  dup2(ends[0], STDIN_FILENO);
  close(ends[0]);
  std::string out;
  const CRunResult r = RunHelper("stdin", out);
  dup2(saved, STDIN_FILENO);
  close(saved);
  EXPECT_TRUE(r.Succeeded());
  EXPECT_EQ(out, "/dev/null\nread 0\n");
}

// The working directory is the child's only; the redirection files are
// named from the caller's directory and emptied first.
TEST(Process, WorkingDirectoryAndRedirection) {
  WorkDir dir;
  fs::create_directory(dir.file("work"));
  WriteFile(dir.file("out.txt"), std::string(100, 'x'));
  CRunRequest request;
  request.m_vArgs = {kHelper, "pwd"};
  request.m_sWorkDir = "work";
  request.m_sStdOut = "out.txt";
  EXPECT_TRUE(CProcess::Run(request).Succeeded());
  EXPECT_EQ(ReadFile(dir.file("out.txt")), fs::canonical(dir.file("work")).string() + "\n");
  EXPECT_FALSE(fs::exists(dir.file("work/out.txt")));
  EXPECT_EQ(fs::current_path(), dir.path());

  request.m_vArgs = {kHelper, "outerr"};
  request.m_sWorkDir.clear();
  request.m_sStdErr = "err.txt";
  EXPECT_TRUE(CProcess::Run(request).Succeeded());
  EXPECT_EQ(ReadFile(dir.file("out.txt")), "out\n");
  EXPECT_EQ(ReadFile(dir.file("err.txt")), "err\n");
}

namespace {
void Caught(int) {}

// The lines of this thread's /proc status that the helper's "signals" mode
// prints, the caught signals as a program just started has them (none).
std::string SignalState() {
  std::string state;
  std::istringstream in(ReadFile("/proc/thread-self/status"));
  for (std::string line; std::getline(in, line);)
    if (line.rfind("SigBlk:", 0) == 0 || line.rfind("SigIgn:", 0) == 0)
      state += line + "\n";
  return state + "SigCgt:\t0000000000000000\n";
}
} // namespace

// The program starts with the caller's blocked and ignored signals and none
// of the caller's handlers, and the caller keeps its own: the child is
// started in the caller's memory with every signal blocked, so a mask left
// blocked or a handler reset on the wrong side would show here.
TEST(Process, SignalsAsTheCallerHasThem) {
  struct Case {
    const char* name;
    std::vector<int> blocked, handled, ignored;
  };
  const Case cases[] = {
      {"nothing set", {}, {}, {}},
      {"handled and ignored signals", {}, {SIGTERM, SIGINT, SIGUSR1}, {SIGUSR2}},
      {"blocked signals, one of them handled", {SIGUSR1, SIGHUP}, {SIGUSR1}, {SIGQUIT}},
  };
  for (const auto timeout : {0ms, 20000ms}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (timeout.count() ? " with a time-out" : ""));
      sigset_t block, callerMask;
      sigemptyset(&block);
      for (int sig : c.blocked)
        sigaddset(&block, sig);
      ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &block, &callerMask), 0);
      std::vector<std::pair<int, struct sigaction>> saved;
      auto set = [&](int sig, void (*handler)(int)) {
        struct sigaction action{}, old{};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        ASSERT_EQ(sigaction(sig, &action, &old), 0);
        saved.emplace_back(sig, old);
      };
      for (int sig : c.handled)
        set(sig, Caught);
      for (int sig : c.ignored)
        set(sig, SIG_IGN);
      const std::string before = SignalState();

      std::string out;
      const CRunResult r = RunHelper("signals", out, timeout);
      EXPECT_TRUE(r.Succeeded());
      EXPECT_EQ(out, before);
      EXPECT_EQ(SignalState(), before) << "the caller's mask or ignored signals changed";
      for (int sig : c.handled) {
        struct sigaction now{};
        sigaction(sig, nullptr, &now);
        EXPECT_EQ(now.sa_handler, &Caught) << "signal " << sig << " lost the caller's handler";
      }

      for (auto it = saved.rbegin(); it != saved.rend(); ++it)
        sigaction(it->first, &it->second, nullptr);
      pthread_sigmask(SIG_SETMASK, &callerMask, nullptr);
    }
  }
}

TEST(Process, EmptyArgumentVectorIsRefused) {
  LogCapture log;
  EXPECT_THROW(CProcess::Run(CRunRequest{}), CInvalidArgument);
  CRunResult notStarted;
  EXPECT_THROW(CProcess::Start(CRunRequest{}, notStarted), CInvalidArgument);
}
