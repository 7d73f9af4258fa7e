// The helper routines of Parallex that its own flow does not call: text and
// search-path helpers, and the work directories named by the process (a
// point's, and the backup of the working directory), made and removed without
// a shell.
#include "backends/backends_fixture.h"

#include "parallex/ProcDir.h"
#include "parallex/ShortMORV.h"
#include "parallex/ShortText.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using morvtest::Entries;
using morvtest::EnvVar;
using morvtest::ReadFile;
using morvtest::WorkDir;
using morvtest::WriteFile;
using morvtest::WriteScript;
namespace fs = std::filesystem;

TEST(ParallexHelpers, FindChar) {
  struct Case {
    const char* text;
    char c;
    int direction;
    int index;
  };
  const Case cases[] = {
      {"a\"b\"c", '"', 0, 1}, {"a\"b\"c", '"', 1, 3}, {"a\"b\"c", '"', -4, 1}, {"a\"b\"c", '"', 7, 3},
      {"abc", 'x', 0, -1},    {"abc", 'x', 1, -1},    {"", 'x', 0, -1},        {"", 'x', 1, -1},
      {"x", 'x', 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindChar(c.text, c.c, c.direction), c.index) << c.text << " " << c.direction;
}

TEST(ParallexHelpers, ReplaceChar) {
  struct Case {
    const char* text;
    char from, to;
    const char* result;
  };
  const Case cases[] = {
      {"C:\\morv\\bin\\", '\\', '/', "C:/morv/bin/"}, {"abc", 'x', 'y', "abc"}, {"", 'a', 'b', ""}, {"aaa", 'a', 'b', "bbb"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(ReplaceChar(text, c.from, c.to), static_cast<int>(text.size())) << c.text;
    EXPECT_EQ(text, c.result);
  }
}

TEST(ParallexHelpers, TrimSpace) {
  struct Case {
    const char* text;
    const char* left;  // after TrimSpaceLeft
    const char* right; // after TrimSpaceRight
  };
  const Case cases[] = {
      {"   abc", "abc", "   abc"},
      {"abc \t\n", "abc \t\n", "abc"},
      {" \t\v\f\r\n", "", ""},
      {"", "", ""},
      {"\ta b\r", "a b\r", "\ta b"},
  };
  for (const Case& c : cases) {
    std::string left = c.text, right = c.text;
    TrimSpaceLeft(left);
    TrimSpaceRight(right);
    EXPECT_EQ(left, c.left) << c.text;
    EXPECT_EQ(right, c.right) << c.text;
  }
}

// A piece begins with the text; an empty text is always found.
TEST(ParallexHelpers, StringInSeparatedString) {
  struct Case {
    const char* text;
    const char* list;
    const char* separators;
    int found;
  };
  const Case cases[] = {
      {"/usr", "/bin:/usr/local/bin", ":", 1},  {"/usr/local/bin/x", "/bin:/usr/local/bin", ":", 0},
      {"bin", "/bin:/usr/bin", ":", 0},         {"/opt", "/bin;/opt/m", ";:", 1},
      {"/opt", "/bin:/opt", ";", 0},            {"", "", ":", 1},
      {"a", "", ":", 0},                        {"ab", "a:b", ":", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsStringInSeparatedString(c.text, c.list, c.separators), c.found) << c.text << " in " << c.list;

  struct PathCase {
    const char* path; // null: PATH unset
    const char* text;
    int found;
  };
  const PathCase paths[] = {
      {"\\opt\\morv\\Linux_ix86:/usr/bin", "/opt/morv/Linux", 1},
      {"\\opt\\morv\\Linux_ix86:/usr/bin", "\\opt\\morv", 0}, // the path is read with "/"
      {"/usr/bin", "/opt", 0},
      {nullptr, "/usr", 0},
      {nullptr, "", 1},
  };
  for (const PathCase& c : paths) {
    const EnvVar path("PATH", c.path);
    EXPECT_EQ(IsStringInPath(c.text), c.found) << (c.path ? c.path : "(unset)") << " " << c.text;
  }
}

// An existing name answers by its owner execute bit; otherwise the first
// entry of the list that holds it as a non-empty program becomes its path.
TEST(ParallexHelpers, FindExeInStringPATHShort) {
  WorkDir dir;
  for (const char* d : {"empty", "plain", "good", "later"})
    fs::create_directory(d);
  WriteFile("empty/run", "");
  chmod("empty/run", 0755);
  WriteFile("plain/run", "data");
  chmod("plain/run", 0644);
  WriteScript("good/run", "#!/bin/sh\n");
  WriteScript("later/run", "#!/bin/sh\n");
  WriteScript("here", "#!/bin/sh\n");
  WriteFile("nox", "data");
  chmod("nox", 0644);
  struct Case {
    const char* name;
    const char* list;
    int found;
    const char* result; // the name afterwards
  };
  const Case cases[] = {
      {"here", "good", 1, "here"},
      {"nox", "good", 0, "nox"}, // exists: its own bit answers, the list is not looked at
      {"run", "empty:plain:good:later", 1, "good/run"},
      {"run", "missing:later", 1, "later/run"},
      {"run", "empty:plain", 0, "run"},
      {"run", "", 0, "run"},
  };
  for (const Case& c : cases) {
    std::string name = c.name;
    EXPECT_EQ(FindExeInStringPATHShort(name, c.list), c.found) << c.name << " in " << c.list;
    EXPECT_EQ(name, c.result);
  }
  EXPECT_EQ(IsWin9xShort(), 0);
}

// A point's work directory named by the process: a copy of the working
// directory without the system's names, entered at once.
TEST(ParallexHelpers, InitiateProcDir) {
  WorkDir dir;
  for (const char* name : {"input.dat", "notes~", "morv_000.ini", "study.mrb", "study.mrx", "run.log", "dvar.mef",
                           "out.xml", "x.gui", "_MORVtmp", "_plx_dvar_1_", "study.mrj", "study.mrc"})
    WriteFile(name, "x");
  fs::create_directories("study.lck");
  fs::create_directories("_wrkdir_backup_1_");
  fs::create_directories("_PID_1_0_");
  fs::create_directories("sub/deeper");
  WriteFile("sub/deeper/.hidden", "h");
  const std::string pid = std::to_string(getpid());
  const std::vector<std::string> copied = {"input.dat", "morv_000.ini", "notes~", "sub"};
  struct Case {
    int task;
    bool keep;
    long long point;
    std::string name;
  };
  const Case cases[] = {{3, false, 10, "_PID_" + pid + "_10_"}, {3, true, 11, "_Task_3_/_PID_" + pid + "_11_"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name;
    EXPECT_EQ(InitiateProcDir(c.task, c.keep, c.point, name), "");
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(fs::current_path(), dir.path() / c.name); // entered
    EXPECT_EQ(Entries("."), copied);
    EXPECT_EQ(ReadFile("sub/deeper/.hidden"), "h");
    fs::current_path(dir.path());
    // An existing one is refused and not entered.
    EXPECT_EQ(InitiateProcDir(c.task, c.keep, c.point, name),
              "\nERROR: Could not setup process sub-directory\nFile or directory with same name already "
              "exists.\nTried to create:\n" +
                  c.name + "\n");
    EXPECT_EQ(fs::current_path(), dir.path());
  }
  CleanWorkDir("_Task_3_");
  CleanWorkDir("_PID_" + pid + "_10_");
  CleanWorkDir("");
  EXPECT_FALSE(fs::exists("_Task_3_"));
  EXPECT_FALSE(fs::exists("_PID_" + pid + "_10_"));
  // A task directory that cannot be made.
  WriteFile("_Task_4_", "a file");
  std::string name;
  EXPECT_EQ(InitiateProcDir(4, true, 0, name),
            "\nERROR: Could not setup a copy of the work directory\nCould not create directory:\n_Task_4_/_PID_" + pid +
                "_0_\n");
  EXPECT_EQ(fs::current_path(), dir.path());
}

// The backup keeps the point directories named by process ids, but not
// itself nor the system's other names.
TEST(ParallexHelpers, BackupWorkDir) {
  WorkDir dir;
  for (const char* name : {"input.dat", "study.mrb", "run.log", "resp.mef"})
    WriteFile(name, "x");
  fs::create_directories("_PID_1_0_");
  fs::create_directories("_Task_1_DesignPt_0_");
  const std::string backup = "_wrkdir_backup_" + std::to_string(getpid()) + "_";
  std::string name;
  EXPECT_EQ(BackupWorkDir(0, name), "");
  EXPECT_EQ(name, backup);
  EXPECT_EQ(Entries(backup), (std::vector<std::string>{"_PID_1_0_", "input.dat"}));
  EXPECT_EQ(BackupWorkDir(7, name), "\nERROR: Could not setup a copy of the work directory\nFile or directory with "
                                    "same name already exists.\nTried to create:\n" +
                                        backup + "\n");
  CleanWorkDir(name);
  EXPECT_FALSE(fs::exists(backup));
  EXPECT_TRUE(fs::exists("input.dat"));
}
