// The routines of Parallex called directly, for what the program tests do
// not reach: the exchange directories, the work-directory names and the
// removal, and the analysis of one point.
#include "backends/backends_fixture.h"

#include "parallex/ParRequest.h"
#include "parallex/ProcDir.h"
#include "parallex/ShortMORV.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using morvtest::ReadFile;
using morvtest::WorkDir;
using morvtest::WriteFile;
using morvtest::WriteScript;
namespace fs = std::filesystem;

// Empty pieces are dropped, so a leading, doubled or trailing separator adds no name: ";x;;y"
// gives x and y, and ";;" gives an empty list. This matters because the names serve as regular
// expressions, and an empty expression matches everything.
TEST(ParallexRoutines, ExcludedNamesSplit) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
  };
  const Case cases[] = {{"a.dat;b.dat;", {"a.dat", "b.dat"}}, {";;", {}}, {"one", {"one"}}, {";x;;y", {"x", "y"}}};
  for (const Case& c : cases)
    EXPECT_EQ(separate_string(c.text, ';'), c.names) << c.text;
}

TEST(ParallexRoutines, NameFilter) {
  CNameFilter filter;
  ASSERT_TRUE(filter.Add("a.dat"));
  EXPECT_FALSE(filter.Add("a[")); // refused, nothing added
  struct Case {
    const char* name;
    bool excluded;
  };
  // Only "a.dat" was added; the other excluded names match patterns the filter holds from the
  // start. An expression is searched for anywhere in a name and its dot stands for any character,
  // so "xa_dat" is excluded too. "a[" passes because the refused expression left nothing behind.
  const Case cases[] = {{"a.dat", true},      {"xa_dat", true}, {"b.dat", false},     {"study.mrb", true},
                        {"plx000.log", true}, {"notes~", true}, {"morv_1.ini", true}, {"analysis.in", false},
                        {"mydb.lck", true},   {"a[", false}};
  for (const Case& c : cases)
    EXPECT_EQ(filter.Excluded(c.name), c.excluded) << c.name;
}

// An exchange directory must be new; the messages name it.
TEST(ParallexRoutines, ExchangeDirectories) {
  WorkDir dir;
  std::string message;
  EXPECT_EQ(InitiateDir("_plx_dvar_7_", message), 0);
  // The directory made by the call before is what makes this one fail, so the order of the two
  // matters.
  EXPECT_EQ(InitiateDir("_plx_dvar_7_", message), kExchangeDirFailed);
  EXPECT_EQ(message, "Could not setup dvar/resp directory.\nFile or directory with same name already exists.\n"
                     "Tried to create:\n_plx_dvar_7_\n");
  // Only the last directory of a path is created: with no "missing" folder the call fails, with a
  // different text from that for a taken name.
  EXPECT_EQ(InitiateDir("missing/_plx_resp_7_", message), kExchangeDirFailed);
  EXPECT_EQ(message, "Could not setup dvar/resp directory.\nCould not create directory:\nmissing/_plx_resp_7_\n");
  // The response file cannot replace a directory.
  fs::create_directory("resp_par.mef");
  EXPECT_EQ(WriteResps(1, 1, "_plx_dvar_7_", "_plx_resp_7_", "resp_par.mef", message), kResponseFileFailed);
  EXPECT_EQ(message, "Was  not able to open the multi-processor responses transfer file");
}

// The work directory of a point: its names, and an existing one refused.
TEST(ParallexRoutines, WorkDirectoryNames) {
  WorkDir dir;
  CNameFilter filter;
  struct Case {
    bool keep;
    long long point;
    const char* name;
  };
  // With keep set, the point's directory is nested in one for the task; otherwise both numbers go
  // into a single flat name.
  const Case cases[] = {{false, 10, "_Task_3_DesignPt_10_"}, {true, 11, "_Task_3_/_DesignPt_11_"}};
  for (const Case& c : cases) {
    std::string name;
    EXPECT_EQ(InitiateProcDirSeq(3, c.keep, c.point, name, filter), "");
    EXPECT_EQ(name, c.name);
    EXPECT_TRUE(fs::is_directory(name));
    // An empty string means success, so the same call repeated must return the error text, as the
    // directory now exists.
    EXPECT_EQ(InitiateProcDirSeq(3, c.keep, c.point, name, filter),
              std::string("\nERROR: Could not setup process sub-directory\nFile or directory with same name already "
                          "exists.\nTried to create:\n") +
                  c.name + "\n");
  }
}

// Removal goes through the tree without following its links.
TEST(ParallexRoutines, RemovalLeavesLinkTargets) {
  WorkDir dir;
  fs::create_directories("outside");
  WriteFile("outside/precious", "x");
  fs::create_directories("_Task_1_DesignPt_0_/sub");
  // The target is absolute because a relative one would be resolved from sub/ and dangle, and the
  // check of the file outside would then prove nothing.
  fs::create_directory_symlink(fs::absolute("outside"), "_Task_1_DesignPt_0_/sub/link");
  chdir("_Task_1_DesignPt_0_");
  // Called from inside the directory it removes, so it must also step back to the parent, which
  // the next check confirms.
  FinalizeProcDir("_Task_1_DesignPt_0_");
  EXPECT_EQ(fs::current_path(), dir.path());
  EXPECT_FALSE(fs::exists("_Task_1_DesignPt_0_"));
  EXPECT_EQ(ReadFile("outside/precious"), "x");
  // A tree that does not exist counts as removed.
  EXPECT_TRUE(RemoveTree("not-there"));
}

// One analysis: the values written, the program run without a shell, the
// responses read; each failure with its text.
TEST(ParallexRoutines, AnalysisOfPoints) {
  WorkDir dir;
  fs::create_directory("my bin");
  // Doubles every value it reads.
  WriteScript("my bin/double.sh", "#!/bin/sh\nawk '{print 2*$1}' in.txt > out.txt\n");
  CShortRun run{"in.txt", "out.txt", "\"my bin/double.sh\"", "", 2, 2};
  const std::vector<double> values{1, 2, 3, 4};
  std::vector<double> responses(4);
  // Two points of two values each lie one after the other: 1, 2 and 3, 4 come back as 2, 4 and 6,
  // 8 in the same layout.
  EXPECT_EQ(AnalysisShort(run, 2, values, responses), "");
  EXPECT_EQ(responses, (std::vector<double>{2, 4, 6, 8}));

  run.m_sProgram = "./no-such-program";
  // The successful run above wrote out.txt too, yet it is reported missing here: responses left
  // from an earlier run must not pass for the answer of a program that never started.
  EXPECT_EQ(AnalysisShort(run, 1, values, responses),
            "\nERROR: Design responses file (out.txt) does not exist\n"
            "     Your analysis program (./no-such-program) should have created this file ... STOP\n"
            "     This indicates that your analysis program did not successfuly complete or\n"
            "     that the transfer files are either not properly named or reside in a different\n"
            "     directory. Have you tested your analysis program?\n"
            "     The program could not be started: No such file or directory\n");
  run.m_sProgram = "my bin/double.sh";
  run.m_sArgs = "'unclosed";
  EXPECT_NE(AnalysisShort(run, 1, values, responses).find("'unclosed"), std::string::npos);
  // The arguments are cleared so that the unclosed quote cannot be the cause of the next failure,
  // which comes from the missing folder of the input file.
  run.m_sArgs = "";
  run.m_sInput = "no-dir/in.txt";
  EXPECT_EQ(AnalysisShort(run, 1, values, responses),
            "\nERROR: Could not open file (no-dir/in.txt) to transfer design variables ... STOP\n");
}
