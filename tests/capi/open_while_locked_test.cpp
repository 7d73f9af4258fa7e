// MORV_Open_DB while another process has the database's lock, told to
// respect the lock (ignoreLock 0): a live process's lock, held for a moment
// or taken again and again as a run's bookkeeping does, is waited for like by
// every lock user; a lock whose holder is gone is taken over at once. Only a
// lock directory no owner can be found for is refused (CSession.HeldLock).
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>
#include <unistd.h>

#include "capi/capi_fixture.h"
#include "session/CLock.h"
#include "session/OpenDatabase.h"
#include "support/forked_process.h"

namespace fs = std::filesystem;
using namespace morvtest;


TEST(COpenWhileLocked, LiveLocksAreWaitedForAndGoneOnesTakenOver) {
  struct Case {
    const char* what;
    std::function<void(int)> hold; // in the other process
    int opens;                     // MORV_Open_DB and MORV_Close_DB, one after the other
    const char* expected;          // the return codes; then "waited" when the first open waited
  };
  const Case cases[] = {
      {"a live process holds the lock for a moment",
       [](int ready) {
         CLock lock(GetPOD(), 0);
         Forked::Ready(ready);
         usleep(400 * 1000);
       },
       1, "1 waited"},
      {"a live run's bookkeeping takes the lock again and again",
       [](int ready) {
         Forked::Ready(ready);
         const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
         while (std::chrono::steady_clock::now() < end) {
           CLock lock(GetPOD(), 0);
           usleep(3000);
           lock.UnLock();
           usleep(500);
         }
       },
       40, "1111111111111111111111111111111111111111"},
      {"the holder died holding the lock",
       [](int ready) {
         new CLock(GetPOD(), 0); // never released
         Forked::Ready(ready);
       },
       1, "1 taken over"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir home, dir(false);
    const std::string study = (dir.path() / "study").string();
    OpenDatabase(study);
    CloseDatabase();
    // Another process that opens the study and holds its lock as the case
    // says.
    Forked holder([&](int ready) {
      OpenDatabase(study);
      c.hold(ready);
    });
    ASSERT_TRUE(holder.WasReady());
    const ChildResult r = InChild(dir.path(), [&] {
      std::ostringstream out;
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < c.opens; ++i) {
        out << MORV_Open_DB("study", 0);
        if (i == 0 && c.opens == 1) {
          const double waited =
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
          if (waited > 0.3)
            out << " waited";
          if (ReadFile("morv_000.log").find("INFO : The lock directory (study.lck) of process " +
                                            std::to_string(holder.Pid())) != std::string::npos)
            out << " taken over";
        }
        MORV_Close_DB();
      }
      return out.str();
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.text, c.expected);
  }
}
