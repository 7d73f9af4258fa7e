// Another process holding run claims (session/RunClaims.h), as a live run
// holds its task's: a forked child takes them and keeps them until the
// object goes.
#pragma once

#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "session/RunClaims.h"
#include "support/forked_process.h"

namespace morvtest {

class ClaimHolder {
public:
  // claims: (claims file, byte) pairs.
  explicit ClaimHolder(const std::vector<std::pair<std::string, long long>>& claims)
      : m_child([&](int ready) {
          for (const auto& [file, key] : claims)
            if (runclaims::Take(file, key) != 0)
              _exit(1); // held by another: no byte
          Forked::Ready(ready);
          for (;;)
            pause();
        }) {
    EXPECT_TRUE(m_child.WasReady()) << "the claims were held by another process";
  }

  long Pid() const { return static_cast<long>(m_child.Pid()); }

private:
  Forked m_child;
};

} // namespace morvtest
