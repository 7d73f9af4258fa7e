// Run claims between processes: who holds a claim is named by its process
// id, a claim goes with its process however it ends, this process's own
// claims answer for themselves, and a claims file is neither made by a
// question nor kept open once this process holds nothing in it.
#include <csignal>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "session/claim_fixture.h"
#include "session/RunClaims.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// The descriptors of this process open on path.
int OpenOn(const std::string& path) {
  int n = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(e.path(), ec) == fs::path(path))
      ++n;
  }
  return n;
}

TEST(RunClaims, HoldersBetweenProcesses) {
  morvtest::TempDir dir(false);
  const std::string file = dir.file("study.mrc");
  // A question makes no claims file.
  EXPECT_EQ(runclaims::Holder(file, 3), 0);
  EXPECT_FALSE(fs::exists(file));
  {
    morvtest::ClaimHolder other({{file, 3}, {file, 1LL << 61}});
    const long pid = other.Pid();
    struct Case {
      long long key;
      long holder; // Holder's answer
      long take;   // Take's answer
    };
    const Case cases[] = {
        {3, pid, pid},             // another process's
        {1LL << 61, pid, pid},     // far beyond the file's end
        {4, 0, 0},                 // nobody's: taken
        {4, getpid(), 0},          // now this process's own
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.key);
      EXPECT_EQ(runclaims::Holder(file, c.key), c.holder);
      EXPECT_EQ(runclaims::Take(file, c.key), c.take);
    }
    EXPECT_EQ(runclaims::HolderText(pid), "process " + std::to_string(pid));
    EXPECT_EQ(runclaims::HolderText(-1), "another process");
    EXPECT_EQ(OpenOn(file), 1);
    runclaims::Release(file, 4);
    EXPECT_EQ(runclaims::Holder(file, 4), 0);
    EXPECT_EQ(OpenOn(file), 0);
  } // the other process is killed: its claims go with it
  EXPECT_EQ(runclaims::Holder(file, 3), 0);
  EXPECT_EQ(runclaims::Take(file, 3), 0);
  EXPECT_EQ(runclaims::Take(file, 5), 0);
  runclaims::ReleaseAll(file);
  EXPECT_EQ(OpenOn(file), 0);
  morvtest::ClaimHolder again({{file, 3}, {file, 5}}); // both free again
}

} // namespace
