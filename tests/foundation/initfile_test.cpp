/*
 * Checks CInitFile against real files in temporary folders: what its constructor leaves on disk,
 * and what Get finds for a key. The tests prepare a path, construct the object on it, then compare
 * the file's text or the value handed back. Get fills a caller's string that already holds a
 * preset, so an untouched preset shows that no value was found.
 */
#include "foundation/journal_fixture.h"

#include "morvkit/CInitFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

using morvtest::LogCapture;
using morvtest::MaskTimes;
using morvtest::ReadFile;
using morvtest::TempDir;
using morvtest::WriteFile;
namespace fs = std::filesystem;

namespace {
// Header text as MaskTimes leaves it: the creation date, which differs from run to run, has become
// the word DATE.
const std::string kFreshFile = "#\n#\tMorvanite user preferences file\n#\tCreated on: DATE\n#\n";
}

TEST(InitFile, CreatedWhenMissingOrEmptyOrAsked) {
  struct Case {
    const char* name;
    const char* before; // null: no file
    bool recreate;
    bool fresh; // the file holds the new header afterwards
  };
  const Case cases[] = {
      {"missing", nullptr, false, true},
      {"empty", "", false, true},
      {"user lines kept", "LockTimeOut = 9\n", false, false},
      {"recreated on request", "LockTimeOut = 9\n", true, true},
      {"missing, recreate", nullptr, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("morv_u.ini");
    if (c.before)
      WriteFile(path, c.before);
    CInitFile ini(path, c.recreate);
    // A case with fresh unset must give a text in before, because that side builds a std::string
    // from it and a null pointer is not allowed there. The conditional evaluates only the chosen
    // side, so the null cases never reach it.
    EXPECT_EQ(MaskTimes(ReadFile(path)), c.fresh ? kFreshFile : std::string(c.before));
  }
}

TEST(InitFile, NotCreatedThroughAPlantedLink) {
  TempDir dir;
  const std::string path = dir.file("morv_u.ini");
  fs::create_symlink(dir.file("elsewhere"), path); // dangling: the file counts as missing
  CInitFile ini(path, false);
  // exists follows a link while is_symlink looks at the name itself: together they show that the
  // target was not made and that the link is gone.
  EXPECT_FALSE(fs::exists(dir.file("elsewhere")));
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(MaskTimes(ReadFile(path)), kFreshFile);
}

TEST(InitFile, GetParsesLines) {
  struct Case {
    const char* name;
    std::string text;
    const char* key;
    std::string expected; // the preset is "default"
  };
  // The key starts more than 9000 characters into a single line, so finding it takes a search that
  // goes on through the later pieces.
  const std::string longLine = "Filler = " + std::string(9000, 'x') + " PathList = /late\n";
  const std::vector<Case> cases = {
      {"value with comment", "LockTimeOut = 400 # units of 10 ms\n", "LockTimeOut", "400"},
      {"commented out", "#LockTimeOut = 400\n", "LockTimeOut", "default"},
      {"comment before key", "x # LockTimeOut = 400\n", "LockTimeOut", "default"},
      {"key without equals", "LockTimeOut\n", "LockTimeOut", ""},
      {"part of a longer key", "MyPathList = /x\nPathList = /y\n", "PathList", "/x"},
      {"first matching line wins", "PathList=/a\nPathList=/b\n", "PathList", "/a"},
      {"key only in value skipped", "Other = PathList\nPathList = /z\n", "PathList", "/z"},
      {"absent key keeps preset", "# nothing\nA = 1\n", "PathList", "default"},
      {"blanks and tabs trimmed", "PathList =\t /p:/q \t\r\n", "PathList", "/p:/q"},
      {"empty value", "PathList =   # none\n", "PathList", ""},
      {"last line without line end", "PathList = /end", "PathList", "/end"},
      {"second equals kept", "PathList = a=b\n", "PathList", "a=b"},
      {"long line read in pieces", longLine, "PathList", "/late"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("p.ini");
    WriteFile(path, c.text);
    CInitFile ini(path, false);
    std::string value = "default";
    // Get reports true for an absent key too; the next test shows false for a file that cannot be
    // read.
    EXPECT_TRUE(ini.Get(c.key, value));
    EXPECT_EQ(value, c.expected);
  }
}

TEST(InitFile, UnreadableFileGivesError) {
  TempDir dir;
  LogCapture log;
  fs::create_directory(dir.file("sub.ini")); // opens, but reading fails
  CInitFile ini(dir.file("sub.ini"), false);
  std::string value = "default";
  EXPECT_FALSE(ini.Get("LockTimeOut", value));
  EXPECT_EQ(value, "default");
  EXPECT_EQ(MaskTimes(log.text()),
            "\nERROR: (TIME) ERROR: Getting initialization file parameter: LockTimeOut\n");

  CInitFile gone(dir.file("nofolder/x.ini"), false); // cannot be created
  EXPECT_FALSE(gone.Get("PathList", value));
  EXPECT_EQ(value, "default");
}
