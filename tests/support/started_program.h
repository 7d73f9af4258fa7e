// A program started without waiting for it: its standard output and error
// go to files outside the folder it runs in (or standard output to a
// descriptor the test reads), and the test waits, signals or reaps it when it
// chooses.
#pragma once

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/test_support.h"

namespace morvtest {

// A program started in a folder (its standard output and error into files
// outside it) and waited for only when asked; killed with SIGKILL and reaped
// if the object goes first.
class Started {
public:
  // out: a descriptor for standard output (-1: a file); the child gets its
  // copy, the caller keeps its own.
  Started(const std::filesystem::path& dir, const std::vector<std::string>& argv, int out = -1) {
    m_start = std::chrono::steady_clock::now();
    const std::string outFile = m_io.file("out"), err = m_io.file("err");
    std::vector<char*> args;
    for (const std::string& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    fflush(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
      const int o = out >= 0 ? out : open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 || chdir(dir.c_str()) != 0)
        _exit(126);
      execv(args[0], args.data());
      _exit(127);
    }
  }
  ~Started() {
    if (m_pid > 0 && !m_bDone) {
      kill(m_pid, SIGKILL);
      Wait();
    }
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  pid_t Pid() const { return m_pid; }
  void Signal(int sig) const { kill(m_pid, sig); }
  bool Done() {
    if (!m_bDone && waitpid(m_pid, &m_nStatus, WNOHANG) == m_pid)
      Finish();
    return m_bDone;
  }
  // Waits for the end; the status as waitpid gives it.
  int Wait() {
    if (!m_bDone && waitpid(m_pid, &m_nStatus, 0) == m_pid)
      Finish();
    return m_nStatus;
  }
  // The exit code; -1 after a signal.
  int Exit() {
    Wait();
    return WIFEXITED(m_nStatus) ? WEXITSTATUS(m_nStatus) : -1;
  }
  int Killer() {
    Wait();
    return WIFSIGNALED(m_nStatus) ? WTERMSIG(m_nStatus) : 0;
  }
  std::string Out() { return Wait(), ReadFile(m_io.file("out")); }
  std::string Err() { return Wait(), ReadFile(m_io.file("err")); }
  // From the start to the end (Wait).
  double Seconds() { return Wait(), std::chrono::duration<double>(m_end - m_start).count(); }

private:
  void Finish() {
    m_bDone = true;
    m_end = std::chrono::steady_clock::now();
  }

  TempDir m_io{false};
  pid_t m_pid = -1;
  int m_nStatus = 0;
  bool m_bDone = false;
  std::chrono::steady_clock::time_point m_start, m_end;
};

} // namespace morvtest
