// The wait unit read from "LockTimeOut" in the preferences file. It is read
// once per process, so each case runs in a fresh process: this test program
// itself, started again with only the probe below.
#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "session/CLock.h"
#include "morvkit/COSUtil.h"
#include "session/OpenDatabase.h"
#include "session/session_fixture.h"

namespace {
constexpr const char* kProbeOut = "MORV_LOCK_PROBE_OUT";

// The unit seen by a fresh process whose preferences file holds text (no
// file when text is null).
long UnitInFreshProcess(const char* text) {
  morvtest::TempDir home; // HOME and MHOME point here for the child too
  const std::string prefs = COSUtil::GetInitFile();
  if (text)
    morvtest::WriteFile(prefs, text);
  const std::string out = home.file("unit.txt");
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    setenv(kProbeOut, out.c_str(), 1);
    if (FILE* quiet = freopen("/dev/null", "w", stdout))
      (void)quiet;
    execl("/proc/self/exe", "session_tests", "--gtest_filter=LockWaitUnitProbe.*",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(out);
  long unit = -1;
  in >> unit;
  return unit;
}
} // namespace

// Runs only inside the fresh process started above; CTest does not list it
// (HELPERS in this folder's CMakeLists.txt), and a hand run of the whole
// program skips it.
TEST(LockWaitUnitProbe, Report) {
  const char* out = getenv(kProbeOut);
  if (!out)
    GTEST_SKIP() << "started by LockWaitUnit.FromPreferences only";
  morvtest::TempDir dir(false);
  OpenDatabase(dir.file("study"));
  CloseDatabase();
  std::ofstream(out) << CLock::WaitUnit();
}

TEST(LockWaitUnit, FromPreferences) {
  struct Case {
    const char* prefs;
    long unit;
  };
  const Case cases[] = {
      {nullptr, 150},
      {"LockTimeOut = 1000\n", 500},
      {"LockTimeOut = 3\n", 150},
      {"LockTimeOut = 4\n", 2},
      {"LockTimeOut = -1000\n", 150},
      {"LockTimeOut = soon\n", 150},
      {"LockTimeOut =\n", 150},
      {"Other = 1\n", 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefs ? c.prefs : "(no file)");
    EXPECT_EQ(UnitInFreshProcess(c.prefs), c.unit);
  }
}
