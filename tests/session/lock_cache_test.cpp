// Several processes storing and reading under the lock. Each drops its page
// cache when it takes the lock, so it sees the records the others committed;
// nothing is lost and nothing is stored twice. The workers are this test
// program started again with only the probe below, so that each reads a
// short lock wait from the preferences file.
#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "morvkit/COSUtil.h"
#include "session/CLock.h"
#include "store/workload_fixture.h"
#include "support/test_support.h"

namespace {

constexpr const char* kRole = "MORV_LOCK_CACHE_ROLE"; // "<worker> <workers> <base>"
constexpr int kRows = 40;

bool Has(POD* pod, int worker, int row) {
  storetest::TRow r(pod);
  r.Set = worker + 1;
  r.Row = row;
  return r.GetObject() && r.Values.size() == 2 && r.Values[0] == worker && r.Values[1] == row;
}

// Under one lock: every row seen before is still there, and each worker's
// frontier moves on over the rows it has committed since.
void Advance(POD* pod, std::vector<int>& seen) {
  CLock lock(pod, 0);
  for (int w = 0; w < static_cast<int>(seen.size()); ++w) {
    for (int i = 0; i < seen[w]; ++i) ASSERT_TRUE(Has(pod, w, i)) << "lost: " << w << "/" << i;
    while (seen[w] < kRows && Has(pod, w, seen[w])) ++seen[w];
  }
}

} // namespace

// Runs only inside the processes started below.
TEST(LockCacheProbe, Worker) {
  const char* role = getenv(kRole);
  if (!role) GTEST_SKIP() << "started by LockCache.ProcessesSeeEachOther only";
  int me = 0, workers = 0;
  char base[4096] = {};
  ASSERT_EQ(sscanf(role, "%d %d %4095s", &me, &workers, base), 3);
  auto pod = storetest::OpenPod(base);
  std::vector<int> seen(static_cast<std::size_t>(workers), 0);
  for (int i = 0; i < kRows; ++i) {
    storetest::TRow r(pod.get());
    r.Set = me + 1;
    r.Row = i;
    r.Values = {double(me), double(i)};
    r.WriteObject(true);
    Advance(pod.get(), seen);
  }
  // Every other worker's rows become visible once it has stored them.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    Advance(pod.get(), seen);
    bool all = true;
    for (int s : seen) all = all && s == kRows;
    if (all) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (int w = 0; w < workers; ++w) EXPECT_EQ(seen[w], kRows) << "rows of worker " << w;
}

TEST(LockCache, ProcessesSeeEachOther) {
  for (const int workers : {2, 4}) {
    SCOPED_TRACE(std::to_string(workers) + " processes");
    morvtest::TempDir dir; // HOME and MHOME: the workers' preferences
    morvtest::WriteFile(COSUtil::GetInitFile(), "LockTimeOut = 10\n");
    const std::string base = dir.file("shared");
    storetest::OpenPod(base)->Close();
    fflush(nullptr);
    std::vector<pid_t> pids;
    for (int w = 0; w < workers; ++w) {
      const pid_t pid = fork();
      if (pid == 0) {
        const std::string role = std::to_string(w) + " " + std::to_string(workers) + " " + base;
        setenv(kRole, role.c_str(), 1);
        if (FILE* quiet = freopen("/dev/null", "w", stdout)) (void)quiet;
        execl("/proc/self/exe", "session_tests", "--gtest_filter=LockCacheProbe.*",
              static_cast<char*>(nullptr));
        _exit(127);
      }
      pids.push_back(pid);
    }
    for (const pid_t pid : pids) {
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "worker status " << status;
    }
    // Every row once: by key, and by a scan of the data file.
    auto pod = storetest::OpenPod(base);
    CLock lock(pod.get(), 0);
    for (int w = 0; w < workers; ++w)
      for (int i = 0; i < kRows; ++i) EXPECT_TRUE(Has(pod.get(), w, i)) << w << "/" << i;
    storetest::TRow any(pod.get());
    EXPECT_EQ(any.CountObjects(), workers * kRows);
  }
}
