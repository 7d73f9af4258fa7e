/*
 * Checks how COSUtil finds folders, programs and settings from the environment and the file
 * system. The tests build small folder trees in temporary directories, set variables such as
 * MHOME, PATH and PYTHONPATH through EnvVar objects, then compare return values, strings changed
 * in place, variables and journal text. The preferences file sits in the home folder, and its
 * PathList goes ahead of PATH in the search path. Set-up order matters, since the calls depend on
 * the variables, modes and working directory in force when they run.
 */
#include "foundation/journal_fixture.h"

#include "morvkit/COSUtil.h"
#include "journal/MorvErr.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using morvtest::EnvVar;
using morvtest::LogCapture;
using morvtest::MaskLines;
using morvtest::MaskTimes;
using morvtest::ReadFile;
using morvtest::TempDir;
using morvtest::WorkDir;
using morvtest::WriteFile;
namespace fs = std::filesystem;

namespace {
// An account without a password entry gives an empty name; InitFilePath then expects morv.ini,
// while UserNameBuffer stops at once.
std::string LoginName() {
  const struct passwd* pw = getpwuid(getuid());
  return pw ? pw->pw_name : "";
}

// Unset and empty must stay apart, so an unset variable comes back as a marker text that no test
// expects.
std::string Env(const char* name) {
  const char* v = getenv(name);
  return v ? v : "<unset>";
}

// Each round searches again from the start, so the new text must not contain the old one, and the
// old one must not be empty, or the loop would not end. CheckDirMessages swaps a folder path for
// DIR, which meets both.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at; (at = text.find(from)) != std::string::npos;)
    text.replace(at, from.size(), to);
  return text;
}

// The mode is set after the write, so the umask has no say in it. The default text is not empty
// because FindExeInList expects an empty file to be passed over.
void MakeProgram(const std::string& path, int mode = 0755, const char* text = "#!/bin/sh\n") {
  fs::create_directories(fs::path(path).parent_path());
  WriteFile(path, text);
  chmod(path.c_str(), mode);
}
} // namespace

TEST(OSUtil, HomeDirChoice) {
  struct Case {
    const char* name;
    int mhome; // -1 unset, else owner permission bits of the folder MHOME names
    int home;
    const char* expected; // "MHOME", "HOME" or null (throws)
  };
  // A usable folder needs its owner's write and execute bits: 0500 lacks the first and 0600 the
  // second, so both hand over to HOME. HOME is checked too, and with 0400 there no folder is left
  // and the call throws.
  const Case cases[] = {
      {"MHOME usable", 0700, 0700, "MHOME"},
      {"MHOME lacks owner write", 0500, 0700, "HOME"},
      {"MHOME lacks owner exec", 0600, 0700, "HOME"},
      {"MHOME unset", -1, 0700, "HOME"},
      {"neither usable", 0500, 0400, nullptr},
      {"neither set", -1, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir(false);
    const std::string m = dir.file("m"), h = dir.file("h");
    fs::create_directory(m);
    fs::create_directory(h);
    chmod(m.c_str(), c.mhome < 0 ? 0700 : c.mhome);
    chmod(h.c_str(), c.home < 0 ? 0700 : c.home);
    EnvVar em("MHOME", c.mhome < 0 ? nullptr : m.c_str());
    EnvVar eh("HOME", c.home < 0 ? nullptr : h.c_str());
    if (c.expected) {
      EXPECT_EQ(COSUtil::GetHomeDir(), std::string(c.expected) == "MHOME" ? m : h);
    } else {
      LogCapture log;
      EXPECT_THROW(COSUtil::GetHomeDir(), CFileNotReady);
    }
    chmod(m.c_str(), 0700);
    chmod(h.c_str(), 0700);
  }
}

TEST(OSUtil, NoHomeLogsTrailOfGetInitFile) {
  EnvVar em("MHOME", nullptr);
  EnvVar eh("HOME", "/nonexistent/home/folder");
  LogCapture log;
  try {
    COSUtil::GetInitFile();
    // This records a failure without leaving the test, so the journal is compared with its golden
    // file even when nothing was thrown.
    ADD_FAILURE() << "no exception";
  } catch (const CEngErr& e) {
    EXPECT_STREQ(e.what(), "File not ready");
  }
  EXPECT_TRUE(morvtest::MatchesGolden("foundation/osutil_no_home.txt", MaskLines(MaskTimes(log.text()))));
}

TEST(OSUtil, InitFilePath) {
  TempDir dir;
  const std::string user = LoginName();
  const std::string want = dir.path().string() + "/morv" + (user.empty() ? "" : "_" + user) + ".ini";
  // The home folder must give the same path with and without a slash at its end, so no double
  // slash may appear.
  for (const std::string& home : {dir.path().string(), dir.path().string() + "/"}) {
    EnvVar em("MHOME", home.c_str());
    EXPECT_EQ(COSUtil::GetInitFile(), want) << home;
  }
}

TEST(OSUtil, UserNameBuffer) {
  const std::string user = LoginName();
  ASSERT_FALSE(user.empty());
  struct Case {
    int length;
    std::string expected;
  };
  // The length goes in as the buffer size, NUL included, and comes back as the number of
  // characters without it. Size 2 thus holds one letter and comes back as 1; size 1 holds just the
  // NUL and comes back as 0.
  const std::vector<Case> cases = {
      {256, user}, {static_cast<int>(user.size()) + 1, user}, {2, user.substr(0, 1)}, {1, ""}};
  for (const Case& c : cases) {
    char buffer[300];
    // The X filling makes a write past the given length visible; 300 bytes leave one to look at
    // behind the largest fixed length, 256.
    memset(buffer, 'X', sizeof buffer);
    int length = c.length;
    EXPECT_EQ(COSUtil::GetUserName(buffer, length), 1);
    EXPECT_EQ(std::string(buffer), c.expected) << c.length;
    EXPECT_EQ(length, static_cast<int>(c.expected.size()));
    EXPECT_EQ(buffer[c.length], 'X'); // nothing past the caller's length
  }
  // Four bytes take three letters and the NUL. A length of zero has no room even for the NUL, yet
  // the call still answers 1 and the length stays 0.
  char small[4];
  int length = 4;
  EXPECT_EQ(getusername(small, &length), 1);
  EXPECT_EQ(std::string(small), user.substr(0, 3));
  length = 0;
  EXPECT_EQ(COSUtil::GetUserName(small, length), 1);
  EXPECT_EQ(length, 0);
}

TEST(OSUtil, TmpDirOrder) {
  struct Case {
    const char *mtmp, *tmpdir, *tmp, *expected;
    bool info;
  };
  // MTMP comes before TMPDIR and TMP, and /var/tmp/ is the last resort. An empty variable is
  // passed over like an unset one, backslashes become slashes, and a slash at the end of a value
  // is neither added nor removed.
  const Case cases[] = {
      {"/m\\t", "/td", "/t", "/m/t", true},
      {"", "/td", "/t", "/td", true}, // set but empty: the next one
      {nullptr, "C:\\td", "/t", "C:/td", false},
      {nullptr, nullptr, "/t/", "/t/", false},
      {nullptr, "", "", "/var/tmp/", false},
      {nullptr, nullptr, nullptr, "/var/tmp/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    LogCapture log; // before TMPDIR changes: the test folder is made under it
    EnvVar a("MTMP", c.mtmp), b("TMPDIR", c.tmpdir), t("TMP", c.tmp);
    EXPECT_EQ(COSUtil::GetTmpDir(), c.expected);
    if (c.info) {
      // The journal shows MTMP as it was set, so the first case logs its backslash but returns
      // /m/t. An empty MTMP is announced too, though the folder then comes from TMPDIR.
      EXPECT_EQ(log.text(), std::string("\nINFO : MTMP already defined as an environment variable\n"
                                        "INFO : Defined value will be used:\n") +
                                c.mtmp + "\n");
    } else {
      EXPECT_EQ(log.text(), "");
    }
  }
}

TEST(OSUtil, CheckDirMessages) {
  // Every message CheckDir can give, in one log, compared whole.
  TempDir dir;
  struct Case {
    const char* sub; // folder under dir; "file" is a plain file; "none" is missing
    int mode;
    const char* kind;
    bool ok;
  };
  // Modes 0300, 0500 and 0600 each take away one owner right: read, write and execute. The rows
  // run in the order of the messages in the golden file, so moving one means changing that file.
  const Case cases[] = {
      {"good", 0700, "home", true},          {"noread", 0300, "home", false},
      {"nowrite", 0500, "temporary", false}, {"noexec", 0600, "working", false},
      {"none", 0, "temporary", false},       {"file", 0700, "home", false},
      {"none", 0, "other", false},
  };
  LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sub);
    const std::string path = dir.file(c.sub);
    if (std::string(c.sub) == "file")
      WriteFile(path, "x");
    else if (std::string(c.sub) != "none")
      fs::create_directory(path);
    if (std::string(c.sub) != "none")
      chmod(path.c_str(), c.mode);
    EXPECT_EQ(COSUtil::CheckDir(path, c.kind), c.ok);
  }
  // The temporary folder's path is not fixed, so it is replaced before the comparison.
  const std::string text = Replace(MaskTimes(log.text()), dir.path().string(), "DIR");
  EXPECT_TRUE(morvtest::MatchesGolden("foundation/osutil_checkdir.txt", text));
}

TEST(OSUtil, SearchPathAssembly) {
  struct Case {
    const char* name;
    const char* pathList; // null: no PathList line
    const char* path;     // null: PATH unset
    std::string expected;
  };
  // PathList entries come first, without the blanks around them, then the PATH entries not yet
  // present. In the first row /opt/y/ from PATH loses its slash, equals the listed /opt/y and is
  // left out. Repeats are dropped among PATH entries but kept within the list.
  const std::vector<Case> cases = {
      {"list first, blanks and one slash dropped", " /opt/x/ : /opt/y ", "/usr/bin:/opt/y/:/bin",
       "/opt/x:/opt/y:/usr/bin:/bin"},
      {"no list", nullptr, "/a:/a/:/b", "/a:/b"},
      {"list duplicates kept", "/x:/x", "/x:/y", "/x:/x:/y"},
      {"backslashes", "C:\\tools\\", "D:\\bin", "C:/tools:D:/bin"},
      {"empty entries stay", "", "/a::/b", "/a::/b"},
      {"root stays root", "/", "/:/usr/", "/:/usr"},
      {"only one slash removed, no trim in PATH", "/l//", " /p//", "/l/: /p/"},
      {"no PATH", "/only", nullptr, "/only"},
      {"nothing", nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir home;
    // A null pathList writes no file, so that case starts without preferences; an empty one writes
    // a PathList line with no value.
    if (c.pathList)
      WriteFile(COSUtil::GetInitFile(), std::string("# prefs\nPathList = ") + c.pathList + "\n");
    EnvVar p("PATH", c.path);
    // SetUserPATH overwrites PATH with the assembled text, so GetUserPATH has to be checked first,
    // while PATH still holds the case's own value.
    EXPECT_EQ(COSUtil::GetUserPATH(), c.expected);
    ASSERT_TRUE(COSUtil::SetUserPATH());
    EXPECT_EQ(Env("PATH"), c.expected);
  }
}

TEST(OSUtil, SearchPathCreatesPreferencesFile) {
  TempDir home;
  EnvVar p("PATH", "/bin");
  // Asking for the search path has a side effect: it creates the preferences file. Checking
  // beforehand shows that neither the fixture nor GetInitFile made it.
  ASSERT_FALSE(fs::exists(COSUtil::GetInitFile()));
  EXPECT_EQ(COSUtil::GetUserPATH(), "/bin");
  EXPECT_TRUE(fs::exists(COSUtil::GetInitFile()));
}

TEST(OSUtil, FindExeInList) {
  WorkDir dir;
  MakeProgram(dir.file("a/prog"));
  MakeProgram(dir.file("b/prog"));
  MakeProgram(dir.file("c/prog"), 0644);                // not executable
  MakeProgram(dir.file("e/prog"), 0755, "");            // empty
  fs::create_directories(dir.file("d/prog"));           // a folder
  MakeProgram(dir.file("here"), 0644);
  MakeProgram(dir.file("herex"), 0700);
  const std::string a = dir.file("a"), b = dir.file("b"), c = dir.file("c"), d = dir.file("d"),
                    e = dir.file("e");
  struct Case {
    const char* name;
    std::string program, list;
    bool found;
    std::string after;
  };
  // On success the name is changed in place to the full path. The folders c, d and e each hold a
  // prog that does not qualify: no execute bit, a folder, an empty file. The two "here" names
  // exist in the working directory, and the answer follows their execute bit.
  const std::vector<Case> cases = {
      {"first entry", "prog", a + ":" + b, true, a + "/prog"},
      {"skips unusable", "prog", c + ":" + d + ":" + e + ":" + b, true, b + "/prog"},
      {"not found", "prog", c + ":" + d, false, "prog"},
      {"existing name, no exec bit", "here", a, false, "here"},
      {"existing name with exec bit", "herex", a, true, "herex"},
      {"cut at NUL", std::string("prog\0junk", 9), a, true, a + "/prog"},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    std::string name = cs.program;
    EXPECT_EQ(COSUtil::FindExeInStringPATH(name, cs.list), cs.found);
    EXPECT_EQ(name, cs.after);
  }
}

TEST(OSUtil, FindInstallationFromProgramName) {
  WorkDir dir; // also HOME, so the preferences file lands here
  const std::string w = dir.path().string();
  MakeProgram(dir.file("inst/bin/prog"));
  MakeProgram(dir.file("prog")); // a program of that name in the working directory
  MakeProgram(dir.file("other/bin/tool"));
  struct Case {
    const char* name;
    std::string program, dir, path;
    std::string root, after;
    std::string cwd = ""; // the process's working directory; empty: the test folder
  };
  // The root is the folder above bin, with a slash at its end. A relative name holding a slash is
  // resolved against dir and not searched for; a bare name is searched for, and then becomes the
  // full path. Nothing is created under /opt/m here, so an absolute name is answered from its
  // text.
  const std::vector<Case> cases = {
      {"absolute", "/opt/m/bin/prog", w, "", "/opt/m/", "/opt/m/bin/prog"},
      {"absolute with backslashes", "\\opt\\m\\bin\\prog", w, "", "/opt/m/", "/opt/m/bin/prog"},
      {"relative to dir", "inst/bin/prog", w, "", w + "/inst/", "inst/bin/prog"},
      {"relative to dir with slash", "inst/bin/prog", w + "/", "", w + "/inst/", "inst/bin/prog"},
      {"relative, missing: not searched", "bin/prog", w, w + "/inst/bin", "", "bin/prog"},
      {"relative with backslash", "inst\\bin\\prog", w, "", w + "/inst/", "inst/bin/prog"},
      {"bare name on the search path", "prog", w, "/nowhere:" + w + "/inst/bin", w + "/inst/",
       w + "/inst/bin/prog"},
      {"bare name in working dir only: not taken", "prog", w, "/nowhere:" + w + "/other/bin", "", "prog"},
      {"empty search entry is the working dir", "tool", w + "/other/bin", "/nowhere:", w + "/other/",
       w + "/other/bin/tool", w + "/other/bin"},
      {"relative search entry", "tool", w, "other/bin", w + "/other/", w + "/other/bin/tool"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnvVar p("PATH", c.path.c_str());
    // Set anew for each row because empty and relative search entries depend on it: "/nowhere:"
    // ends in an empty entry, which finds tool when other/bin is the working directory.
    fs::current_path(c.cwd.empty() ? w : c.cwd);
    std::string name = c.program;
    EXPECT_EQ(COSUtil::FindInstallation(name, c.dir), c.root);
    EXPECT_EQ(name, c.after);
  }
  fs::current_path(dir.path());
}

TEST(OSUtil, SetupPythonEnvironment) {
  WorkDir dir;
  const std::string w = dir.path().string();
  MakeProgram(dir.file("inst/bin/Jobexec"));
  const std::string py = w + "/inst/" + COSUtil::ArchName();
  struct Case {
    const char* name;
    const char* pythonPath; // null: unset
    std::string expected;
    bool info;
  };
  // The new value is the platform folder, the test folder, then the earlier path with its
  // backslashes turned. An earlier path that is set but empty adds no colon, yet the journal still
  // gets the message.
  const std::vector<Case> cases = {
      {"no earlier path", nullptr, py + ":" + w, false},
      {"earlier path kept last", "/p", py + ":" + w + ":/p", true},
      {"backslashes in earlier path", "C:\\p", py + ":" + w + ":C:/p", true},
      {"empty earlier path adds nothing", "", py + ":" + w, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // PYTHONHOME and MPYTHON start out unset, so the values checked below must come from
    // SetupPython.
    EnvVar pp("PYTHONPATH", c.pythonPath), ph("PYTHONHOME", nullptr), mp("MPYTHON", nullptr);
    EnvVar path("PATH", (w + "/inst/bin").c_str());
    LogCapture log;
    std::string program = "Jobexec";
    EXPECT_TRUE(COSUtil::SetupPython(program));
    EXPECT_EQ(Env("PYTHONPATH"), c.expected);
    EXPECT_EQ(Env("PYTHONHOME"), py + "/Python");
    EXPECT_EQ(Env("MPYTHON"), py);
    const std::string info = "\nINFO : PYTHONPATH already defined as an environment variable.\n"
                             "       Directory with Morvanite Python installation is prepended to it:\n"
                             "PYTHONPATH=" + c.expected + "\n";
    EXPECT_EQ(log.text(), c.info ? info : "");
  }
}

TEST(OSUtil, ArchAndFixedAnswers) {
  EXPECT_EQ(COSUtil::ArchName(), "Linux_ix86"); // the platform the system is built on
  EXPECT_EQ(COSUtil::GetSeparator(), ':');
  EXPECT_FALSE(COSUtil::IsWin9x());
  EXPECT_TRUE(COSUtil::StartSockets());
  const struct { const char* path; bool root; } roots[] = {{"/a", true}, {"a/b", false}, {"", false}};
  for (const auto& r : roots)
    EXPECT_EQ(COSUtil::FromRoot(r.path), r.root) << r.path;
}

TEST(OSUtil, LockDirNames) {
  WorkDir dir;
  fs::create_directory("study.lck");
  fs::create_directory("x.Mrb.lck");
  struct Case {
    const char* name;
    bool exists;
  };
  // An ending of .mrb or .MRB gives way to .lck, while a mixed-case one stays part of the name:
  // x.Mrb matches the folder x.Mrb.lck.
  const Case cases[] = {
      {"study.mrb", true}, {"study", true},     {"study.MRB", true}, {"x.Mrb", true},
      {"other.mrb", false}, {"study.mrx", false}, {".mrb", false},   {"mrb", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(COSUtil::LockDirExist(c.name), c.exists) << c.name;
  // Made after the loop, because the table expects .mrb to have no lock folder.
  fs::create_directory(".lck");
  EXPECT_TRUE(COSUtil::LockDirExist(".mrb")); // four characters: the base is empty
}

TEST(OSUtil, SplitLineWidths) {
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> pieces;
  };
  // A piece ends behind the last blank or tab that fits and keeps it: "abcd efgh " is exactly 10.
  // A word longer than the width stays whole. A newline ends a piece and is dropped, but after an
  // overlong word it yields an empty piece of its own.
  const std::vector<Case> cases = {
      {"abcd efgh ijkl", 10, {"abcd efgh ", "ijkl"}},
      {"abcd efgh ijkl", 8, {"abcd ", "efgh ", "ijkl"}},
      {"abcdefghijklmno", 10, {"abcdefghijklmno"}},
      {"abcdefghijklmno\nnext", 10, {"abcdefghijklmno", "", "next"}},
      {"short\nlines\n", 10, {"short", "lines"}},
      {"ab\tcd", 3, {"ab\t", "cd"}},
      {"exactly10!", 10, {"exactly10!"}},
      {"", 5, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + std::to_string(c.width));
    std::string text = c.text, piece;
    std::vector<std::string> got;
    // SplitLine takes each piece off the front of text. The body runs at least once because empty
    // text still yields one empty piece, and the limit of ten ends the loop if text should stop
    // shrinking.
    do {
      COSUtil::SplitLine(text, c.width, piece);
      got.push_back(piece);
    } while (!text.empty() && got.size() < 10);
    EXPECT_EQ(got, c.pieces);
  }
}

TEST(OSUtil, NoCStringsAndSleep) {
  using namespace std::string_literals;
  const std::pair<std::string, std::string> cuts[] = {{"ab\0cd"s, "ab"}, {"abc", "abc"}, {"\0x"s, ""}};
  for (const auto& [in, out] : cuts) {
    std::string s = in;
    COSUtil::NoCStrings(s);
    EXPECT_EQ(s, out);
  }
  // The wait is one second plus 50 ms, and either part alone stays below the 1040 ms demanded. The
  // steady clock keeps changes of the system time out of the measurement.
  const auto start = std::chrono::steady_clock::now();
  COSUtil::mySleep(1050);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_GE(ms.count(), 1040); // whole seconds and the milliseconds both count
}
