// MForceUnlock: the file lock header of a store file is zeroed, and nothing
// else changes; files without that header are left alone.
#include <filesystem>

#include "maintenance/Maintenance.h"
#include "maintenance/maintenance_fixture.h"

namespace fs = std::filesystem;
using namespace morvtest;

TEST_F(MaintenanceTest, ForceUnlockClearsTheLockHeaderOnly) {
  std::string bytes = FileBytes(Data());
  PutWordAt(bytes, 28, 7); // protect
  PutWordAt(bytes, 36, 1); // write lock value
  WriteFile(Data(), bytes);
  MForceUnlock(Data());
  std::string want = bytes;
  want.replace(28, 12, std::string(12, '\0'));
  EXPECT_TRUE(FileBytes(Data()) == want);
  EXPECT_TRUE(MatchesGolden("maintenance/force_unlock.txt", Log()));
  EXPECT_FALSE(fs::exists(m_base + ".lck"));
}

TEST(ForceUnlock, FilesOfOtherRevisionsAndOtherFiles) {
  // A 28-byte file header of the given signature, then 12 bytes that are a
  // lock header only in revisions B and C.
  auto store = [](const std::string& signature) {
    std::string b(28, '\0');
    b.replace(16, 8, signature);
    return b + std::string(12, '\x5A');
  };
  const std::string unlocked = store("VBDFILEB").substr(0, 28) + std::string(12, '\0');
  struct Case {
    const char* what;
    std::string bytes;   // the file; empty: no file
    std::string after;   // its bytes afterwards
    const char* error;   // "": no failure
    const char* logLine; // a line the log must hold
  };
  const std::string leftAlone =
      "This file revision has no file lock header; the file was left unchanged.\n";
  const Case cases[] = {
      {"revision B has the header", store("VBDFILEB"), unlocked, "",
       "Reinitialized file lock.\n"},
      {"lower-case c too", store("VBDBASEc"), store("VBDBASEc").substr(0, 28) + std::string(12, '\0'),
       "", "Reinitialized file lock.\n"},
      {"revision A: offset 28 is data", store("VBDFILEA"), store("VBDFILEA"), "",
       leftAlone.c_str()},
      {"no revision letter", store(std::string("VBDBASE\0", 8)),
       store(std::string("VBDBASE\0", 8)), "", leftAlone.c_str()},
      {"not a store", store("NOTASTOR"), store("NOTASTOR"), CWrongFileType::kText,
       "***** End -- Unlocking File *****\n"},
      {"shorter than a file header", std::string(20, 'x'), std::string(20, 'x'),
       CFileRead::kText, "***** End -- Unlocking File *****\n"},
      {"no file", "", "", CNoFileExists::kText, "***** End -- Unlocking File *****\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string file = dir.file("f.mrb");
    if (!c.bytes.empty())
      WriteFile(file, c.bytes);
    LogCapture log;
    EXPECT_EQ(FailureOf([&] { MForceUnlock(file); }), c.error);
    EXPECT_NE(log.Text().find(c.logLine), std::string::npos) << log.Text();
    if (!c.bytes.empty()) {
      EXPECT_TRUE(ReadFile(file) == c.after);
    }
    EXPECT_FALSE(fs::exists(dir.file("f.lck")));
  }
}
