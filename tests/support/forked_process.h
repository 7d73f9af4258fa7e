// Another process for a test that needs one beside it (a lock holder, a
// claim holder, a waiter, a program started with exec): forked from the
// test, it runs body(ready) and ends with _exit(0). The constructor returns
// once body wrote a byte to ready, or ended, or replaced itself by a program
// (ready closes on exec); Wait reaps it, and the object kills (SIGKILL) and
// reaps a child that is still there when it goes.
//
// The child shares the test's open files: a test with a database open
// closes it before forking, so that the child opens its own.
#pragma once

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace morvtest {

class Forked {
public:
  explicit Forked(const std::function<void(int ready)>& body) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
      return;
    fflush(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
      close(fds[0]);
      body(fds[1]);
      _exit(0);
    }
    close(fds[1]);
    char x;
    m_bReady = read(fds[0], &x, 1) == 1;
    close(fds[0]);
  }
  ~Forked() {
    if (m_pid > 0 && !m_bReaped) {
      kill(m_pid, SIGKILL);
      Wait();
    }
  }
  Forked(const Forked&) = delete;
  Forked& operator=(const Forked&) = delete;

  // body's signal that it is ready (or a value written before it).
  static void Ready(int ready) { (void)!write(ready, "x", 1); }

  pid_t Pid() const { return m_pid; }
  // body wrote its byte before the constructor returned.
  bool WasReady() const { return m_bReady; }
  // The status as waitpid gives it.
  int Wait() {
    Reap(0);
    return m_nStatus;
  }
  // The child has ended (and is reaped); never waits.
  bool Done() { return Reap(WNOHANG); }

private:
  bool Reap(int options) {
    if (m_pid > 0 && !m_bReaped && waitpid(m_pid, &m_nStatus, options) == m_pid)
      m_bReaped = true;
    return m_bReaped;
  }

  pid_t m_pid = -1;
  bool m_bReady = false;
  bool m_bReaped = false;
  int m_nStatus = 0;
};

} // namespace morvtest
