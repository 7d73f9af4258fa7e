/*
 * Exercises CJournal and the free print functions around it, which share one global stream, fMLog.
 * Opening a journal points fMLog at its file, the L... functions write there, and closing or
 * destroying a journal sets it back to stdout. Because of that shared state the tests keep
 * journals in inner blocks and look at the files after the block ends. A journal destroyed while
 * its log is open deletes the file if no line starts with a warning, error or exception tag, so
 * tests that read the file afterwards log a warning or close the journal first.
 */
#include "foundation/journal_fixture.h"

#include "journal/Journal.h"
#include "support/test_support.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using morvtest::LogCapture;
using morvtest::MaskTimes;
using morvtest::ReadFile;
using morvtest::WorkDir;
using morvtest::WriteFile;
namespace fs = std::filesystem;

namespace {
// Debug takes a va_list, so this wrapper turns a plain argument list into one and passes the
// returned count on.
int DebugLine(CJournal& j, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = j.Debug(format, args);
  va_end(args);
  return n;
}
} // namespace

TEST(Journal, LineShapes) {
  struct Case {
    const char* name;
    std::function<int(CJournal&)> write; // returns the count it reports, or -1
    std::string expected;                // with the time stamp masked
  };
  const std::vector<Case> cases = {
      {"print", [](CJournal&) { return LPrint("a %d b", 5); }, "a 5 b"},
      {"error", [](CJournal&) { return LError("bad %s", "thing"); }, "\nERROR: (TIME) bad thing"},
      {"warn", [](CJournal&) { return LWarn("%d left", 3); }, "\nWARN:  (TIME) 3 left"},
      {"debug", [](CJournal& j) { return DebugLine(j, "x=%d", 1); }, "(TIME) x=1"},
      {"new exception, backslash path",
       [](CJournal&) { LNewException("C:\\src\\db\\Task.cpp", 12, "File open error"); return -1; },
       "\nEXCEPTION: (TIME) File open error in db/Task.cpp at line 12\n"},
      {"re-logged exception, percent kept",
       [](CJournal&) { LException("a/b/src/Task.cpp", 40, "100%d %s"); return -1; },
       "\nEXCEPTION:     (TIME) 100%d %s in src/Task.cpp at line 40\n"},
      {"general exception, short name",
       [](CJournal&) { LGenException("Task.cpp", 7); return -1; },
       "\nEXCEPTION:     (TIME) General exception in Task.cpp at line 7\n"},
      {"one slash is shown whole",
       [](CJournal&) { LGenException("/Task.cpp", -2); return -1; },
       "\nEXCEPTION:     (TIME) General exception in /Task.cpp at line -2\n"},
      {"debug level 3 writes nothing", [](CJournal&) { return CJournal::Debug_3("x %d", 1); }, ""},
  };
  // A fresh LogCapture for each case makes its file hold that case's output and nothing else.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    const int n = c.write(log.journal());
    const std::string raw = log.text();
    EXPECT_EQ(MaskTimes(raw), c.expected);
    if (n >= 0) {
      // The count is compared with the unmasked text, since masking shortens a stamp of 17
      // characters, parentheses included, to the 6 of "(TIME)". Writers that return no count give
      // -1 and skip this check; the level 3 debug call must report 0 for its empty text.
      EXPECT_EQ(n, static_cast<int>(raw.size()));
    }
  }
}

TEST(Journal, TimeStampShape) {
  // TimeStamp gives the bare time; the parentheses seen in log lines are not part of it.
  // regex_match has to cover the whole string, so extra text at either end fails.
  const std::string ts = TimeStamp();
  EXPECT_TRUE(std::regex_match(ts, std::regex(R"(\d\d:\d\d:\d\d\.\d{6})"))) << ts;
}

TEST(Journal, WritesToStandardOutputWithoutLogFile) {
  // The rest makes sense only if no earlier test left a log file as the stream, hence an assertion
  // that stops the test.
  ASSERT_EQ(fMLog, stdout);
  testing::internal::CaptureStdout();
  LError("no file %d", 1);
  // LError starts its line with a line end but does not finish it, so the closing line end is
  // printed separately.
  LPrint("\n");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(MaskTimes(out), "\nERROR: (TIME) no file 1\n");
}

TEST(Journal, OpenRefusals) {
  WorkDir dir;
  struct Case {
    const char* name;
    const char* file;
    const char* mode;
  };
  const Case cases[] = {
      {"empty name", "", "w"},  {"two-letter mode", "a.log", "wb"}, {"other mode", "a.log", "r"},
      {"empty mode", "a.log", ""}, {"read-write mode", "a.log", "w+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CJournal j;
    EXPECT_FALSE(j.Open(c.file, c.mode));
    EXPECT_EQ(fMLog, stdout);
    // A constructor returns no result, so a refusal shows only in the stream still being stdout.
    CJournal k(c.file, c.mode);
    EXPECT_EQ(fMLog, stdout);
    EXPECT_FALSE(fs::exists("a.log"));
  }
  // A second log while one is the log stream: refused, stream untouched.
  CJournal first;
  ASSERT_TRUE(first.Open("one.log"));
  FILE* stream = fMLog;
  CJournal second;
  EXPECT_FALSE(second.Open("two.log"));
  EXPECT_EQ(fMLog, stream);
  EXPECT_FALSE(fs::exists("two.log"));
  // Missing folder: the file cannot be opened.
  EXPECT_TRUE(first.Close());
  // The first journal has been closed by now, so the stream is free and the missing folder is the
  // only reason left for the refusal.
  EXPECT_FALSE(second.Open("nofolder/x.log"));
  EXPECT_EQ(fMLog, stdout);
  // Closing a journal that never got a file open reports false.
  EXPECT_FALSE(second.Close());
}

TEST(Journal, WriteEmptiesAndAppendExtends) {
  WorkDir dir;
  WriteFile("x.log", "old text\n");
  {
    CJournal j("x.log", "a");
    LPrint("more");
    EXPECT_TRUE(j.Close());
  }
  // The first 13 characters are the old line with its line end (9) and "more" (4). Whatever
  // closing adds behind them is left out of the comparison.
  EXPECT_EQ(MaskTimes(ReadFile("x.log")).substr(0, 13), "old text\nmore");
  {
    CJournal j("x.log");
    LPrint("new");
    EXPECT_TRUE(j.Close());
  }
  EXPECT_EQ(ReadFile("x.log").substr(0, 5), "new\n\n");
}

TEST(Journal, PlantedLinksAreNotFollowed) {
  WorkDir dir;
  WriteFile("victim", "keep me");
  fs::create_symlink("victim", "w.log");
  fs::create_symlink("victim", "a.log");
  {
    CJournal j;
    ASSERT_TRUE(j.Open("w.log", "w")); // the link is replaced by a new file
    // The warning makes the destructor keep w.log, so there is still a file to look at after the
    // block.
    LWarn("w");
  }
  EXPECT_FALSE(fs::is_symlink("w.log"));
  {
    CJournal j;
    EXPECT_FALSE(j.Open("a.log", "a")); // appending through a link is refused
  }
  // Neither opening may have changed the link's target: "w" would have emptied it and "a" would
  // have added to it.
  EXPECT_EQ(ReadFile("victim"), "keep me");
  EXPECT_TRUE(fs::is_symlink("a.log"));
}

TEST(Journal, LogNameTakesFirstGap) {
  struct Case {
    const char* name;
    std::vector<int> existing;
    bool all;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"empty folder", {}, false, "morv_000.log"},
      {"gap at one", {0, 2}, false, "morv_001.log"},
      {"after a run", {0, 1, 2}, false, "morv_003.log"},
      {"three digits", {}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkDir dir;
    char name[32];
    // Goes through all 1000 three-digit numbers, so the case with all set uses up the whole range
    // and LogName has nothing left to give but an empty name.
    for (int n = 0; n < 1000; ++n) {
      bool make = c.all;
      for (int e : c.existing)
        make = make || e == n;
      snprintf(name, sizeof name, "morv_%03d.log", n);
      if (make)
        WriteFile(name, "");
    }
    EXPECT_EQ(CJournal::LogName("morv_"), c.expected);
  }
  WorkDir dir;
  // The prefix is used exactly as given: without an underscore in it, the number follows "rpt"
  // directly.
  WriteFile("rpt000.log", "");
  EXPECT_EQ(CJournal::LogName("rpt"), "rpt001.log");
  // A check that follows links would call rpt001.log free, because its target does not exist; the
  // name has to count as taken all the same.
  fs::create_symlink("nowhere", "rpt001.log"); // a dangling link takes its name
  EXPECT_EQ(CJournal::LogName("rpt"), "rpt002.log");
  EXPECT_TRUE(fs::exists("rpt000.log"));
  EXPECT_FALSE(fs::exists("rpt002.log")); // nothing is created
}

TEST(Journal, PermissionsUseOwnerBits) {
  // Runs as root in CI, so the owner bits are what is tested, not access().
  const std::string noCwd = "ERROR: Could not get a curent working directory.\n";
  const std::string badCwd = "ERROR: Curent working directory does not have read/write/execute permissions.\n";
  const std::string badFile = "ERROR: Log file does not have read/write permissions.\n";
  struct Case {
    const char* name;
    fs::perms dirPerms;
    int filePerms; // -1: no file
    std::string expected;
    std::string logName;
  };
  const std::vector<Case> cases = {
      {"usable, no file", fs::perms::owner_all, -1, "", "morv_000.log"},
      {"usable file", fs::perms::owner_all, 0600, "", "morv_000.log"},
      {"read-only file", fs::perms::owner_all, 0400, badFile, "morv_000.log"},
      {"write-only file", fs::perms::owner_all, 0200, badFile, "morv_000.log"},
      {"no owner write", fs::perms::owner_read | fs::perms::owner_exec, -1, badCwd, ""},
      {"no owner read", fs::perms::owner_write | fs::perms::owner_exec, -1, badCwd, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkDir dir;
    if (c.filePerms >= 0) {
      WriteFile("log.log", "");
      chmod("log.log", c.filePerms);
    }
    // The folder's permissions are set last, since the log file must be created while the folder
    // can still be written. The call replaces the whole mode, so the group and other bits are
    // cleared too.
    fs::permissions(dir.path(), c.dirPerms);
    // An empty message means that the permissions will do. LogName depends on the folder alone
    // here: an unusable log.log still gives morv_000.log, while an unusable folder gives an empty
    // name.
    EXPECT_EQ(CJournal::CheckLogPermissions("log.log"), c.expected);
    EXPECT_EQ(CJournal::LogName("morv_"), c.logName);
  }
  // A working directory that no longer exists.
  WorkDir dir;
  fs::create_directory("gone");
  fs::current_path("gone");
  // Linux lets a process remove its own working directory; asking for the current path then fails,
  // which is the state the next two checks need.
  fs::remove(dir.path() / "gone");
  EXPECT_EQ(CJournal::CheckLogPermissions("x.log"), noCwd);
  EXPECT_EQ(CJournal::LogName("morv_"), "");
  fs::current_path(dir.path());
}

TEST(Journal, CleanLogDeletedDirtyLogKept) {
  struct Case {
    const char* name;
    std::function<void(CJournal&)> run;
    bool kept;
  };
  // The first case holds "ERROR:" behind five blanks, which must not count because a tag has to
  // start its line. The last one closes the journal itself: the destructor then finds no open log
  // and leaves even a clean file in place.
  const std::vector<Case> cases = {
      {"print only", [](CJournal&) { LPrint("hello\n     ERROR: not at line start"); }, false},
      {"nothing", [](CJournal&) {}, false},
      {"warning", [](CJournal&) { LWarn("w"); }, true},
      {"error", [](CJournal&) { LError("e"); }, true},
      {"exception", [](CJournal&) { LNewException("f.cpp", 1, "m"); }, true},
      {"re-logged exception", [](CJournal&) { LGenException("f.cpp", 1); }, true},
      {"closed clean", [](CJournal& j) { LPrint("x"); EXPECT_TRUE(j.Close()); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkDir dir;
    {
      CJournal j("run.log");
      // Stops the case if the log did not open; otherwise the output would go to stdout and the
      // file check would mean nothing.
      ASSERT_NE(fMLog, stdout);
      c.run(j);
    }
    EXPECT_EQ(fMLog, stdout);
    EXPECT_EQ(fs::exists("run.log"), c.kept);
  }
}

TEST(Journal, CleanLogFoundAfterDirectoryChange) {
  WorkDir dir;
  fs::create_directory("elsewhere");
  WriteFile("elsewhere/run.log", "someone else's log\n");
  {
    CJournal j("run.log");
    LPrint("clean");
    // The log was opened by a relative name, which from here on leads to the other run.log.
    // Scanning and the decision in the destructor must still reach the file that was opened.
    fs::current_path("elsewhere");
    std::vector<std::string> lines;
    LError("seen");
    j.ScanLog(lines);
    EXPECT_EQ(lines.size(), 1u); // the log itself is scanned, not the file here
  }
  EXPECT_TRUE(fs::exists(dir.path() / "run.log")); // it holds an error
  // The working directory is still "elsewhere", so this relative name reads the other file, which
  // must be unchanged.
  EXPECT_EQ(ReadFile("run.log"), "someone else's log\n");
  fs::current_path(dir.path());
  {
    CJournal j("clean.log");
    fs::current_path("elsewhere");
    // This second file carries an error tag. Judging by it would keep the clean log, and deleting
    // by the relative name would remove it instead; the two checks after the block rule out both.
    WriteFile("clean.log", "ERROR: not ours\n");
  }
  EXPECT_FALSE(fs::exists(dir.path() / "clean.log"));
  EXPECT_TRUE(fs::exists(dir.path() / "elsewhere" / "clean.log"));
  fs::current_path(dir.path());
}

TEST(Journal, ClosingBoxes) {
  WorkDir dir;
  {
    CJournal j("box.log");
    CJournal::PrintHeader();
    LWarn("kept");
  }
  // The file is read after the destructor has run, so text written while closing is included.
  // Times and dates are masked because they differ in each run.
  EXPECT_TRUE(morvtest::MatchesGolden("foundation/journal_boxes.txt", MaskTimes(ReadFile("box.log"))));
}

TEST(Journal, AnyDestructorGivesStreamBack) {
  WorkDir dir;
  CJournal owner("own.log");
  {
    CJournal other;
  }
  // The journal destroyed in the block never opened a file, yet its destructor resets the shared
  // stream although another journal had set it.
  EXPECT_EQ(fMLog, stdout);
  EXPECT_TRUE(owner.Open("again.log")); // the old handle is let go, not leaked
  EXPECT_TRUE(owner.Close());
}

TEST(Journal, ScanLogCollectsTaggedLinesAndContinuations) {
  const std::string longText(400, 'x');
  struct Case {
    const char* name;
    std::string log;
    std::vector<std::string> expected;
  };
  // A tag at the start of a line begins an entry, and lines starting with five blanks belong to it
  // until some other line comes. In the first case "     orphan" follows "plain" and is therefore
  // dropped.
  const std::vector<Case> cases = {
      {"continuations end at untagged line",
       "start\nERROR: one\n     two\n      three\nplain\n     orphan\n",
       {"ERROR: one", "     two", "      three"}},
      {"last line without line end", "x\nWARN:  last", {"WARN:  last"}},
      {"word WARNING is no tag", "WARNING: no\nWARN: yes\n", {"WARN: yes"}},
      {"both exception forms", "EXCEPTION: (t) a\nEXCEPTION:     (t) b\n     c\n",
       {"EXCEPTION: (t) a", "EXCEPTION:     (t) b", "     c"}},
      {"tag right after continuation", "ERROR: a\n     b\nWARN: c\n     d\n",
       {"ERROR: a", "     b", "WARN: c", "     d"}},
      {"four blanks do not continue", "ERROR: a\n    b\n", {"ERROR: a"}},
      {"long line kept whole", "ERROR: " + longText + "\n     " + longText + "\n",
       {"ERROR: " + longText, "     " + longText}},
      {"no tag", "hello\n     there\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    // The text goes through "%s" so that it is written as it stands and not read as a format.
    LPrint("%s", c.log.c_str());
    // ScanLog must add to the vector it is given, so an entry put in beforehand has to survive at
    // the front.
    std::vector<std::string> got = {"kept"};
    log.journal().ScanLog(got);
    std::vector<std::string> want = {"kept"};
    want.insert(want.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(got, want);
  }
  // Real writers: the shapes they produce are what the scan finds.
  LogCapture log;
  // LError and LNewException begin with a line end, which finishes the line before and puts their
  // tag at a line start. The continuation printed between them has to bring its own line end and
  // five blanks.
  LError("first");
  LPrint("\n     more");
  LNewException("a/b.cpp", 3, "boom");
  std::vector<std::string> got;
  log.journal().ScanLog(got);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(MaskTimes(got[0]), "ERROR: (TIME) first");
  EXPECT_EQ(got[1], "     more");
  EXPECT_EQ(MaskTimes(got[2]), "EXCEPTION: (TIME) boom in a/b.cpp at line 3");
  // While stdout is the log stream nothing is collected.
  CJournal none;
  std::vector<std::string> empty;
  none.ScanLog(empty);
  EXPECT_TRUE(empty.empty());
}

TEST(Journal, LCountCases) {
  WorkDir dir;
  const std::string longLine = std::string(2047, 'x') + "ERROR: tail\n";
  struct Case {
    const char* name;
    std::string text; // empty name: the file is not made
    const char* prefix;
    int expected;
  };
  // In "counts line starts" the lines "ERROR: a" and "ERROR:c" count and "x ERROR: b" does not,
  // which gives 2. In the last case the prefix follows 2047 other characters on the same line and
  // still counts once, because a new piece of the line begins exactly there.
  const std::vector<Case> cases = {
      {"empty file", "", "ERROR:", 0},
      {"counts line starts", "ERROR: a\nx ERROR: b\nERROR:c\n\nWARN: d", "ERROR:", 2},
      {"last line without end", "WARN: a\nWARN: b", "WARN:", 2},
      {"empty prefix", "ERROR: a\n", "", 0},
      {"long line counts as pieces", longLine, "ERROR:", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("count.txt", c.text);
    EXPECT_EQ(LCount("count.txt", c.prefix), c.expected);
  }
  // A missing file gives -1, which keeps it apart from the 0 of a file without matches.
  EXPECT_EQ(LCount("missing.txt", "ERROR:"), -1);
}

TEST(Journal, AttachRedirectsAStream) {
  WorkDir dir;
  CJournal none;
  EXPECT_EQ(none.Attach(stdout), -1); // needs an open log
  {
    CJournal j("att.log");
    ASSERT_EQ(j.Attach(stderr), 0);
    fprintf(stderr, "via stderr");
    // The text must leave the stream's buffer while stderr still leads to the log, so it is
    // flushed before Release.
    fflush(stderr);
    EXPECT_EQ(j.Release(), 0);
    // A second Release with nothing attached any more also reports 0.
    EXPECT_EQ(j.Release(), 0);
    LWarn("x");
  }
  EXPECT_NE(ReadFile("att.log").find("via stderr"), std::string::npos);
  // stderr writes to its own place again.
  testing::internal::CaptureStderr();
  fprintf(stderr, "back");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "back");
}

TEST(Journal, StandardPrintsFollowNoStdOutput) {
  WorkDir dir;
  {
    CJournal j("std.log");
    // Sends what SOPrint and SEPrint write to the open log until that log is closed; 0 means
    // success.
    EXPECT_EQ(NoStdOutput(), 0);
    SOPrint("out %d;", 1);
    SEPrint("err %d;", 2);
    LWarn("keep");
  }
  // Both prints give 6 characters, so the first 12 show them in the order of the calls, with
  // nothing in between.
  EXPECT_EQ(ReadFile("std.log").substr(0, 12), "out 1;err 2;");
  // The log is closed: the prints go to the standard streams again.
  testing::internal::CaptureStdout();
  SOPrint("later");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "later");
}

TEST(Journal, DebugLevelAndVersion) {
  CJournal j;
  EXPECT_EQ(j.GetDebugLevel(), 0);
  // Pairs of the level set and the level expected: values are limited to 0 through 3. As -1 comes
  // right after a level of 3, the 0 read back must result from that call.
  const int levels[][2] = {{2, 2}, {3, 3}, {7, 3}, {-1, 0}, {0, 0}};
  for (const auto& l : levels) {
    j.SetDebugLevel(l[0]);
    EXPECT_EQ(j.GetDebugLevel(), l[1]) << l[0];
  }
  // Starting from -1, a part of the version that the call leaves unset would show up in the
  // comparison.
  int v[3] = {-1, -1, -1};
  GetJournalVersion(&v[0], &v[1], &v[2]);
  EXPECT_EQ(std::vector<int>(v, v + 3), (std::vector<int>{6, 21, 0}));
}
