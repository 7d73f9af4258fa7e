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

#include "support/forked_process.h"
#include "support/test_support.h"

namespace morvtest {

// A program started in a folder (its standard output and error into files
// outside it) and waited for only when asked; killed with SIGKILL and reaped
// if the object goes first.
class Started {
public:
  // out: a descriptor for standard output (-1: a file); the child gets its
  // copy, the caller keeps its own.
  Started(const std::filesystem::path& dir, const std::vector<std::string>& argv, int out = -1)
      : m_start(std::chrono::steady_clock::now()), m_child([&](int) {
          const std::string outFile = m_io.file("out"), err = m_io.file("err");
          std::vector<char*> args;
          for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
          args.push_back(nullptr);
          const int o = out >= 0 ? out : open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
          const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
          if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 || chdir(dir.c_str()) != 0)
            _exit(126);
          execv(args[0], args.data());
          _exit(127);
        }) {}

  pid_t Pid() const { return m_child.Pid(); }
  void Signal(int sig) const { kill(m_child.Pid(), sig); }
  bool Done() { return m_child.Done() ? Finish() : false; }
  // Waits for the end; the status as waitpid gives it.
  int Wait() {
    const int status = m_child.Wait();
    Finish();
    return status;
  }
  // The exit code; -1 after a signal.
  int Exit() {
    const int status = Wait();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int Killer() {
    const int status = Wait();
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  std::string Out() { return Wait(), ReadFile(m_io.file("out")); }
  std::string Err() { return Wait(), ReadFile(m_io.file("err")); }
  // From the start to the end (Wait).
  double Seconds() { return Wait(), std::chrono::duration<double>(m_end - m_start).count(); }

private:
  bool Finish() {
    if (m_end == std::chrono::steady_clock::time_point())
      m_end = std::chrono::steady_clock::now();
    return true;
  }

  TempDir m_io{false};
  std::chrono::steady_clock::time_point m_start, m_end;
  Forked m_child;
};

} // namespace morvtest
