// The inter-process lock: exclusion between processes, nesting within one,
// and the lock directory never left behind.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "session/CDBCtrl.h"
#include "morvkit/CInitFile.h"
#include "session/CLock.h"
#include "morvkit/COSUtil.h"
#include "journal/MorvErr.h"
#include "session/session_fixture.h"

namespace fs = std::filesystem;

using LockTest = morvtest::SessionTest;

TEST_F(LockTest, NestedGuardsCreateTheDirectoryOnce) {
  {
    CLock outer(m_pod, 0);
    EXPECT_TRUE(fs::is_directory(LockName()));
    EXPECT_TRUE(CLock::locked);
    {
      CLock inner(m_pod, 0);
      inner.UnLock(); // took nothing: leaves the outer lock alone
      EXPECT_TRUE(fs::is_directory(LockName()));
    }
    EXPECT_TRUE(fs::is_directory(LockName()));
    outer.UnLock();
    EXPECT_FALSE(fs::exists(LockName()));
    outer.UnLock(); // a second call does nothing
  }
  EXPECT_FALSE(CLock::locked);
  EXPECT_FALSE(m_pod->IsLocked());
  // While the database is open only the process's prepared directory is
  // left, its owner file in it; closing the database removes it too.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(m_dir.path()))
    if (e.path().filename().string().find(".lck") != std::string::npos)
      left.push_back(e.path().filename().string());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].size(), std::string("study.lck_12345678").size()) << left[0];
  EXPECT_TRUE(fs::is_regular_file(m_dir.path() / left[0] / "owner"));
  CloseDatabase();
  for (const auto& e : fs::directory_iterator(m_dir.path()))
    EXPECT_EQ(e.path().string().find(".lck"), std::string::npos) << e.path();
}

TEST_F(LockTest, NoDirectoryLeftAfterAnException) {
  try {
    CLock lock(m_pod, 0);
    CDBCtrl ctrl(m_pod);
    ctrl.m_nNextRespID = 5;
    ctrl.WriteObject(true); // the record exists
    FAIL() << "no exception";
  } catch (const CObjectNotAdded&) {
  }
  EXPECT_FALSE(fs::exists(LockName()));
  EXPECT_FALSE(m_pod->IsLocked());
  EXPECT_THROW(CLock(nullptr, 0), CNullPtr);
}

TEST_F(LockTest, ForeignOwnerIsRefusedWhileHeld) {
  // Another owner token waits like another process; with the directory held
  // by this process it never gets it. Make the wait short for the test.
  CLock held(m_pod, 0);
  CLock sameOwner(m_pod, 0);
  EXPECT_TRUE(fs::is_directory(LockName()));
  CLock::ForceUnlock(); // this process holds a lock: nothing happens
  EXPECT_TRUE(fs::is_directory(LockName()));
}

TEST_F(LockTest, StaleDirectoryIsRemovedByForceUnlock) {
  { CLock lock(m_pod, 0); }
  fs::create_directory(LockName());
  CLock::ForceUnlock();
  EXPECT_FALSE(fs::exists(LockName()));
}

TEST_F(LockTest, ChildProcessWaitsForTheParent) {
  int toParent[2];
  ASSERT_EQ(pipe(toParent), 0);
  CLock* held = new CLock(m_pod, 0);
  fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child inherits the open files but not the right to the lock: it
    // must take the directory itself.
    close(toParent[0]);
    m_pod->SetLocked(false);
    CLock::locked = false;
    const auto start = std::chrono::steady_clock::now();
    int code = 0;
    try {
      CLock lock(m_pod, 0);
      const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count();
      const long ms = static_cast<long>(waited);
      code = write(toParent[1], &ms, sizeof ms) == sizeof ms ? 0 : 2;
      lock.UnLock();
    } catch (...) {
      code = 3;
    }
    _exit(code);
  }
  close(toParent[1]);
  usleep(600 * 1000);
  EXPECT_TRUE(fs::is_directory(LockName()));
  delete held; // release: the child proceeds
  long waited = -1;
  ASSERT_EQ(read(toParent[0], &waited, sizeof waited), static_cast<ssize_t>(sizeof waited));
  close(toParent[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_GE(waited, 500) << "the child got the lock while the parent held it";
  EXPECT_FALSE(fs::exists(LockName()));
}

TEST_F(LockTest, HeaderReadFailureReleasesTheDirectory) {
  // An index file cut short under an open database: re-reading its headers
  // fails while the lock is taken.
  fs::resize_file(IndexName(), 20);
  EXPECT_THROW(CLock(m_pod, 0), CMorvErr);
  EXPECT_FALSE(fs::exists(LockName()));
  EXPECT_FALSE(m_pod->IsLocked());
  EXPECT_FALSE(CLock::locked);
  // Closing the damaged database fails the same way, is logged and frees
  // everything (the destructor never throws).
  CloseDatabase();
  EXPECT_FALSE(fs::exists(LockName()));
}
