// The file checks and operating-system locks that every maintenance tool
// starts with, and what a tool does when another run holds its file.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "maintenance/Maintenance.h"
#include "maintenance/maintenance_fixture.h"

namespace fs = std::filesystem;
using namespace morvtest;

TEST(MStatus, ExistenceAndOwnerPermissions) {
  struct Case {
    const char* what;
    int mode; // -1: no file
    const char* error; // "": accepted
  };
  const Case cases[] = {
      {"missing", -1, CNoFileExists::kText},
      {"write only", 0200, CFileRead::kText},
      {"read only", 0400, CFileNotWriteable::kText},
      {"neither", 0000, CFileRead::kText},
      {"owner read and write", 0600, ""},
      {"group and others may do everything", 0077, CFileRead::kText},
      {"owner read and write, whatever the others", 0677, ""},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir.file("f.mrb");
    fs::remove(file);
    if (c.mode >= 0) {
      WriteFile(file, "x");
      chmod(file.c_str(), static_cast<mode_t>(c.mode));
    }
    EXPECT_EQ(FailureOf([&] { MStatus(file); }), c.error);
    chmod(file.c_str(), 0600);
  }
}

TEST(NSFLock, OneHolderAtATime) {
  TempDir dir;
  const std::string file = dir.file("f.mrb");
  WriteFile(file, "0123456789");
  FILE* a = fopen(file.c_str(), "r+b");
  FILE* b = fopen(file.c_str(), "r+b");
  ASSERT_TRUE(a && b);
  fseek(a, 5, SEEK_SET);
  NSFLock(a);
  EXPECT_EQ(ftell(a), 0) << "the stream is positioned at the start";
  // Another opening of the file, in this process...
  EXPECT_THROW(NSFLock(b), CFileLock);
  // ...and in another process.
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    FILE* c = fopen(file.c_str(), "r+b");
    int code = 0;
    try {
      NSFLock(c);
    } catch (const CFileLock&) {
      code = 9;
    }
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 9);
  NSFUnlock(a);
  NSFLock(b);
  EXPECT_THROW(NSFLock(a), CFileLock);
  NSFUnlock(b);
  fclose(a);
  fclose(b);
  EXPECT_THROW(NSFLock(nullptr), CNullPtr);
  EXPECT_TRUE(ReadFile(file) == "0123456789");
}

// A run that finds its file locked by another run gives up at once, prints
// its end banner, leaves both files as they were and holds nothing after.
TEST_F(MaintenanceTest, ToolsRefuseAFileAnotherRunHolds) {
  struct Case {
    const char* what;
    std::function<void()> run;
    const char* locked; // which file the other run holds
  };
  const std::string base = m_base, data = Data(), index = Index();
  const Case cases[] = {
      {"unlock", [&] { MForceUnlock(data); }, ".mrb"},
      {"statistics", [&] { MFileStats(data, true); }, ".mrb"},
      {"check", [&] { MFileCheck(data); }, ".mrb"},
      {"index statistics", [&] { MIndexStats(base, false); }, ".mrx"},
      {"index compare", [&] { MIndexRebuildCheck(base, false); }, ".mrx"},
      {"index rebuild", [&] { MIndexRebuildCheck(base, true); }, ".mrb"},
      // Last: the index is stale after it (every record moved).
      {"rebuild", [&] { MFileRebuild(data); }, ".mrb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dataBefore = FileBytes(data), indexBefore = FileBytes(index);
    FILE* other = fopen((base + c.locked).c_str(), "r+b");
    NSFLock(other);
    m_log.Clear();
    EXPECT_THROW(c.run(), CFileLock);
    EXPECT_NE(Log().find("***** End -- "), std::string::npos) << Log();
    NSFUnlock(other);
    fclose(other);
    EXPECT_TRUE(FileBytes(data) == dataBefore);
    EXPECT_TRUE(FileBytes(index) == indexBefore);
    EXPECT_FALSE(fs::exists(base + ".lck"));
    EXPECT_FALSE(fs::exists(data + ".new"));
    // Nothing of the failed run is held: the same tool now runs.
    EXPECT_NO_THROW(c.run());
  }
}

// Every tool takes the database's lock directory like any writer: while
// another process holds it, the tool waits and touches nothing.
TEST_F(MaintenanceTest, ToolsWaitForTheDatabaseLock) {
  struct Case {
    const char* what;
    std::function<void()> run;
  };
  const std::string base = m_base, data = Data(), index = Index();
  const Case cases[] = {
      {"unlock", [&] { MForceUnlock(data); }},
      {"statistics", [&] { MFileStats(data, true); }},
      {"check", [&] { MFileCheck(data); }},
      {"index statistics", [&] { MIndexStats(base, false); }},
      {"index compare", [&] { MIndexRebuildCheck(base, false); }},
      {"rebuild", [&] { MFileRebuild(data); }},
      {"index rebuild", [&] { MIndexRebuildCheck(base, true); }},
  };
  constexpr auto kHeld = std::chrono::milliseconds(300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dataBefore = FileBytes(data), indexBefore = FileBytes(index);
    fs::create_directory(base + ".lck");
    bool untouched = false;
    // Timed from before the holder starts its hold, so that the wait is never
    // measured short however the two threads are scheduled.
    const auto start = std::chrono::steady_clock::now();
    std::thread holder([&] {
      std::this_thread::sleep_for(kHeld);
      untouched = FileBytes(data) == dataBefore && FileBytes(index) == indexBefore &&
                  !fs::exists(data + ".new") && !fs::exists(index + ".old");
      fs::remove(base + ".lck");
    });
    c.run();
    const auto took = std::chrono::steady_clock::now() - start;
    holder.join();
    EXPECT_TRUE(untouched);
    EXPECT_GE(took, kHeld);
  }
}
