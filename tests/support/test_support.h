// Shared helpers of the test programs: a fresh temporary folder per test and
// whole-text comparison against files under tests/golden/.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace morvtest {

// Where a test's folder lives: a memory file system when the machine has one
// (studies, run folders: nothing a test checks depends on the disk), or the
// disk, for the crash and kill tests, which are about what a real file
// system keeps.
enum class Storage { kMemory, kDisk };

// A folder of its own, removed with the object: under /dev/shm when it is a
// writable folder and storage is kMemory, else under the system temporary
// directory. Sets HOME and MHOME to it unless told not to, so that nothing a
// test does reaches the real home directory.
class TempDir {
public:
  explicit TempDir(bool setHome = true, Storage storage = Storage::kMemory);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
  std::filesystem::path m_path;
  std::string m_oldHome, m_oldMHome;
  bool m_hadHome = false, m_hadMHome = false, m_setHome;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

// Compares text with tests/golden/<name>; on a difference the failure shows a
// line-by-line diff. With MORV_UPDATE_GOLDEN=1 in the environment the golden
// file is written instead (for review with git diff).
::testing::AssertionResult MatchesGolden(const std::string& name, const std::string& text);

} // namespace morvtest
