// The owner of the lock directory: recorded before the directory appears,
// taken over at once when its process is gone on this machine, waited for
// when it lives or cannot be told gone; a failure no wait mends fails at
// once. Other processes are real ones, forked with the database closed so
// that each opens it for itself.
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

#include "journal/MorvErr.h"
#include "session/CDBCtrl.h"
#include "session/CLock.h"
#include "session/session_fixture.h"
#include "support/forked_process.h"

namespace fs = std::filesystem;

namespace {

using LockOwnerTest = morvtest::SessionTest;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string HostName() {
  char name[256] = {0};
  gethostname(name, sizeof name - 1);
  return name;
}

// A process that opens the database for itself, takes the lock and ends
// holding it; its process id.
pid_t DiesHoldingTheLock(const std::string& base) {
  morvtest::Forked owner([&](int ready) {
    OpenDatabase(base);
    new CLock(GetPOD(), 0); // never released
    morvtest::Forked::Ready(ready);
  });
  owner.Wait();
  return owner.Pid();
}

} // namespace

TEST_F(LockOwnerTest, OwnerIsRecordedAndAGoneOneTakenOverAtOnce) {
  {
    CLock lock(m_pod, 0);
    std::ifstream owner(LockName() + "/owner");
    std::string host, boot;
    long pid = 0;
    owner >> host >> pid >> boot;
    EXPECT_EQ(host, HostName());
    EXPECT_EQ(pid, static_cast<long>(getpid()));
    EXPECT_FALSE(boot.empty());
  }
  CloseDatabase();
  const pid_t gone = DiesHoldingTheLock(m_base);
  ASSERT_TRUE(fs::exists(LockName() + "/owner"));
  morvtest::LogCapture log;
  const auto start = std::chrono::steady_clock::now();
  Reopen();
  // One try and the take-over: no wait (a wait unit is 75 ms at least).
  EXPECT_LT(SecondsSince(start), 5.0);
  EXPECT_NE(log.Text().find("INFO : The lock directory (" + LockName() + ") of process " +
                            std::to_string(gone) + " on host " + HostName() +
                            " was taken over: that process is gone.\n"),
            std::string::npos)
      << log.Text();
  EXPECT_FALSE(fs::exists(LockName()));
  CLock lock(m_pod, 0);
  EXPECT_TRUE(fs::exists(LockName() + "/owner"));
}

// A lock directory whose owner cannot be told gone is waited for as long as
// it is there: the waiter takes the lock only once it was removed.
TEST_F(LockOwnerTest, OwnersThatCannotBeToldGoneAreWaitedFor) {
  struct Case {
    const char* what;
    const char* owner; // the owner file's text; null: none
  };
  const Case cases[] = {
      {"no owner file (made by hand)", nullptr},
      {"an owner on another machine", "elsewhere 4242 00000000-0000-0000-0000-000000000000\n"},
      {"an owner record that cannot be read", "?\n"},
  };
  CloseDatabase();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directory(LockName());
    if (c.owner)
      morvtest::WriteFile(LockName() + "/owner", c.owner);
    // The database is open in the waiter once it waited for the lock the
    // opening takes; it says so by ending.
    morvtest::Forked waiter([&](int ready) {
      morvtest::Forked::Ready(ready);
      OpenDatabase(m_base);
      CloseDatabase();
    });
    usleep(800 * 1000);
    EXPECT_TRUE(fs::exists(LockName()));
    if (c.owner) {
      EXPECT_EQ(morvtest::ReadFile(LockName() + "/owner"), c.owner);
    }
    fs::remove_all(LockName());
    const auto released = std::chrono::steady_clock::now();
    const int status = waiter.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_LT(SecondsSince(released), 60.0);
  }
  OpenDatabase(m_base);
  m_pod = GetPOD();
}

// No folder, no directory where the folder should be, a name too long for
// the prepared directory beside it: the lock fails at once with the reason,
// without the hint to remove a lock directory.
TEST_F(LockOwnerTest, FailuresNoWaitMendsFailAtOnce) {
  morvtest::WriteFile(m_dir.file("plain"), "");
  struct Case {
    std::string data; // the data file's name
    const char* reason;
  };
  const Case cases[] = {
      {m_dir.file("missing/study.mrb"), "No such file or directory"},
      {m_dir.file("plain/study.mrb"), "Not a directory"},
      {m_dir.file(std::string(250, 's') + ".mrb"), "File name too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    POD pod(c.data);
    morvtest::LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(CLock(&pod, 0), CFileLock);
    EXPECT_LT(SecondsSince(start), 5.0);
    EXPECT_NE(log.Text().find("ERROR: (T) Error creating lock directory (" + pod.LockName() + "): " +
                              c.reason + "\n"),
              std::string::npos)
        << log.Text();
    EXPECT_EQ(log.Text().find("You may have to manually delete"), std::string::npos);
  }
}

// Prepared directories of processes that are gone are removed when a process
// prepares its own; a live process's stays, and so does anything else.
TEST_F(LockOwnerTest, PreparedDirectoriesOfGoneProcessesAreRemoved) {
  CloseDatabase();
  morvtest::Forked live([&](int ready) {
    OpenDatabase(m_base);
    CLock(GetPOD(), 0).UnLock();
    morvtest::Forked::Ready(ready);
    for (;;)
      pause();
  });
  ASSERT_TRUE(live.WasReady());
  std::vector<std::string> before;
  for (const auto& e : fs::directory_iterator(m_dir.path()))
    before.push_back(e.path().filename().string());
  fs::create_directories(m_dir.path() / "study.lck_deadbeef");
  morvtest::WriteFile(m_dir.file("study.lck_deadbeef/owner"), "gone 1 -\n");
  fs::create_directories(m_dir.path() / "study.lck_0000000a");
  fs::create_directories(m_dir.path() / "study.lck_notes");
  morvtest::WriteFile(m_dir.file("study.lck_notes/owner"), "mine\n");
  Reopen();
  EXPECT_FALSE(fs::exists(m_dir.path() / "study.lck_deadbeef"));
  EXPECT_FALSE(fs::exists(m_dir.path() / "study.lck_0000000a"));
  EXPECT_TRUE(fs::exists(m_dir.path() / "study.lck_notes/owner"));
  for (const std::string& name : before)
    EXPECT_TRUE(fs::exists(m_dir.path() / name)) << name; // the live process's among them
}

// Four processes wait on one gone owner's lock and then take it in turn:
// one takes it over, and no two ever hold it at once.
TEST_F(LockOwnerTest, TakeOverAndTurnsAreExclusive) {
  CloseDatabase();
  DiesHoldingTheLock(m_base);
  const std::string trace = m_dir.file("turns");
  std::vector<std::unique_ptr<morvtest::Forked>> workers;
  for (int w = 0; w < 4; ++w)
    workers.push_back(std::make_unique<morvtest::Forked>([&](int ready) {
      morvtest::Forked::Ready(ready);
      OpenDatabase(m_base);
      const std::string me = std::to_string(getpid());
      for (int turn = 0; turn < 20; ++turn) {
        CLock lock(GetPOD(), 0);
        std::ofstream(trace, std::ios::app) << "in " << me << "\n";
        usleep(500);
        std::ofstream(trace, std::ios::app) << "out " << me << "\n";
        lock.UnLock();
      }
      CloseDatabase();
    }));
  for (auto& w : workers) {
    const int status = w->Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::ifstream in(trace);
  std::string step, who, holder;
  int turns = 0;
  while (in >> step >> who) {
    if (step == "in") {
      EXPECT_TRUE(holder.empty()) << who << " entered while " << holder << " held the lock";
      holder = who;
      ++turns;
    } else {
      EXPECT_EQ(holder, who);
      holder.clear();
    }
  }
  EXPECT_EQ(turns, 80);
  OpenDatabase(m_base);
  m_pod = GetPOD();
}
