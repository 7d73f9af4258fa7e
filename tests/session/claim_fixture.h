// Another process holding run claims (session/RunClaims.h), as a live run
// holds its task's: a forked child takes them and keeps them until the
// object goes. What it could not take, it reports as the holder it found.
#pragma once

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "session/RunClaims.h"

namespace morvtest {

class ClaimHolder {
public:
  // claims: (claims file, byte) pairs.
  explicit ClaimHolder(std::vector<std::pair<std::string, long long>> claims) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    fflush(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
      close(ready[0]);
      long failed = 0;
      for (const auto& [file, key] : claims)
        if (const long holder = runclaims::Take(file, key); holder != 0)
          failed = holder;
      (void)!write(ready[1], &failed, sizeof failed);
      for (;;)
        pause();
    }
    close(ready[1]);
    long failed = -1;
    EXPECT_EQ(read(ready[0], &failed, sizeof failed), static_cast<ssize_t>(sizeof failed));
    close(ready[0]);
    EXPECT_EQ(failed, 0) << "the claims were held by another process";
  }
  ~ClaimHolder() {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  ClaimHolder(const ClaimHolder&) = delete;
  ClaimHolder& operator=(const ClaimHolder&) = delete;

  long Pid() const { return static_cast<long>(m_pid); }

private:
  pid_t m_pid = -1;
};

} // namespace morvtest
