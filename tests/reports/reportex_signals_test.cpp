// Reportex ended by a signal while it writes a report and holds the
// database's lock (its output goes to a pipe nobody reads: "Reportex ... |
// head", or a user's interrupt): the program ends by that signal, gives the
// lock back and leaves no prepared lock directory; the study checks clean.
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "maintenance/Maintenance.h"
#include "maintenance/snapshot_fixture.h"
#include "reports/reports_fixture.h"
#include "support/started_program.h"

namespace {

namespace fs = std::filesystem;
using Reportex = morvtest::ReportexTest;

TEST_F(Reportex, SignalsGiveTheLockBack) {
  // A results report far longer than the pipe: two hundred iterations.
  StoreStudyRun(kGradient, kDGOTask, 0, [](CResult& r) {
    r.LastIter = 200;
    r.BestIter = 200;
    r.BestSubIter = 0;
  });
  for (int i = 0; i <= 200; ++i)
    StoreIter(kGradient, i, 0, i % 3, i % 3, 14.5 - 0.01 * i, -0.001);
  CloseDatabase();
  m_pod = nullptr;
  for (const int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    fcntl(out[1], F_SETPIPE_SZ, 4096);
    morvtest::Started report(m_dir.path(),
                             {MORV_REPORTEX, "-d", "study", "-t", std::to_string(kGradient), "-r"},
                             out[1]);
    close(out[1]);
    // The report waits on the full pipe, holding the lock.
    for (int i = 0; i < 3000 && !fs::exists(LockName()); ++i)
      usleep(10000);
    usleep(300 * 1000);
    ASSERT_TRUE(fs::exists(LockName()));
    ASSERT_FALSE(report.Done());
    if (sig == SIGPIPE)
      close(out[0]); // as head does once it has its lines
    else
      report.Signal(sig);
    EXPECT_EQ(report.Killer(), sig);
    if (sig != SIGPIPE)
      close(out[0]);
    for (const auto& e : fs::directory_iterator(m_dir.path()))
      EXPECT_EQ(e.path().filename().string().find("study.lck"), std::string::npos) << e.path();
    EXPECT_NO_THROW(MFileCheck(DataName()));
    for (const auto& [key, bytes] : morvtest::TakeSnapshot(m_base))
      EXPECT_NE(bytes, "unreadable") << key;
  }
}

} // namespace
