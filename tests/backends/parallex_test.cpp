// Parallex run as a program in a folder of its own, on request files and
// analysis scripts written there; what it prints, returns and leaves.
#include "backends/backends_fixture.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using morvtest::Entries;
using morvtest::LogOf;
using morvtest::MaskLines;
using morvtest::MaskTimes;
using morvtest::MatchesGolden;
using morvtest::ProgramRun;
using morvtest::ReadFile;
using morvtest::RunIn;
using morvtest::TempDir;
using morvtest::WriteFile;
using morvtest::WriteScript;
namespace fs = std::filesystem;

namespace {
const std::string kParallex = MORV_PARALLEX;

// Writes the responses sum and product of the values in "in put.txt" (a name
// with a blank) to out.txt.
const char* const kSumProduct = "#!/bin/sh\n"
                                "awk '{s+=$1; p=(NR==1)?$1:p*$1} END {print s; print p}' \"in put.txt\" > out.txt\n";

class ParallexDir : public ::testing::Test {
protected:
  TempDir m_dir{false};

  std::string File(const std::string& name) const { return m_dir.file(name); }
  // A request of ndv values and nresp responses per point for the program.
  void Request(int ndv, int nresp, const std::vector<std::string>& points, const std::string& program = "./ana.sh",
               const std::string& npts = "") {
    std::string text = std::to_string(ndv) + "\n" + std::to_string(nresp) + "\n" +
                       (npts.empty() ? std::to_string(points.size()) : npts) + "\n" + "in put.txt\nout.txt\n" +
                       program + "\n\n";
    for (const std::string& p : points)
      text += p + "\n";
    WriteFile(File("dvar_par.mef"), text);
  }
  ProgramRun Run(const std::vector<std::string>& args) { return RunIn(m_dir.path(), kParallex, args); }
};
} // namespace

// The work directories' names from -id and -nc, the point files as the
// analysis finds them, the response file, and what stays afterwards.
TEST_F(ParallexDir, PointsWorkDirectoriesAndResponses) {
  WriteScript(File("ana.sh"), kSumProduct);
  Request(3, 2, {"1.5,2;3", "0.1 -2 1e3 99"});
  const ProgramRun kept = Run({"-np", "4", "-id", "3", "-nc", "10", "-b"});
  ASSERT_EQ(kept.Exit(), 0) << kept.err << LogOf(m_dir.path(), "plx");
  EXPECT_EQ(Entries(m_dir.path() / "_Task_3_"), (std::vector<std::string>{"_DesignPt_10_", "_DesignPt_11_"}));
  const fs::path first = m_dir.path() / "_Task_3_" / "_DesignPt_10_";
  EXPECT_EQ(ReadFile((first / "in put.txt").string()), "  1.5000000000000000e+00\n"
                                                      "  2.0000000000000000e+00\n"
                                                      "  3.0000000000000000e+00\n");
  EXPECT_EQ(ReadFile(File("resp_par.mef")), "6.5\t9\t\n998.1\t-200\t\n");
  // The exchange directories go; a clean run leaves no log.
  EXPECT_EQ(Entries(m_dir.path()),
            (std::vector<std::string>{"_Task_3_", "ana.sh", "dvar_par.mef", "resp_par.mef"}));

  fs::remove_all(m_dir.path() / "_Task_3_");
  const ProgramRun removed = Run({"-np", "1", "-id", "3", "-nc", "10"});
  ASSERT_EQ(removed.Exit(), 0) << removed.err;
  EXPECT_EQ(ReadFile(File("resp_par.mef")), "6.5\t9\t\n998.1\t-200\t\n");
  EXPECT_EQ(Entries(m_dir.path()), (std::vector<std::string>{"ana.sh", "dvar_par.mef", "resp_par.mef"}));
}

// Every exit status of the command line, with its exact error text.
TEST_F(ParallexDir, CommandLine) {
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* err;
  };
  const Case cases[] = {
      {{}, 1, ""},
      {{"-v"}, 0, ""},
      {{"-h"}, 0, ""},
      {{"-?", "-np", "0"}, 0, ""}, // help comes before every check
      {{"-np", "0"}, 1, "\nERROR: Invalid -np switch value specified!\n"},
      {{"-np", "x"}, 1, "\nERROR: Invalid -np switch value specified!\n"},
      {{"-np", "-2"}, 1, "\nERROR: Invalid -np switch value specified!\n"},
      {{"-id", "2", "-np"}, 1, "\nERROR: -np switch requires a number!\n"},
      {{"-id", "2"}, 1, "\nERROR: -np switch requires a number!\n"}, // no -np at all
      {{"-np", "2", "-id"}, 1, "\nERROR: -id switch requires a number!\n"},
      {{"-np", "2", "-id", "-1"}, 1, "\nERROR: Invalid -id switch value specified!\n"},
      {{"-np", "2", "-nc", "-b"}, 1, "\nERROR: -nc switch requires a number!\n"},
      {{"-np", "2", "-nc", "-7"}, 1, "\nERROR: Invalid -nc switch value specified!\n"},
      {{"-np", "2", "-ef"}, 1, "\nERROR: -ef switch requires a string!\n"},
      {{"-np", "2", "-ef", "ok;a[b"}, 1, "\nERROR: Invalid -ef switch value specified!\n"},
  };
  const char* path = getenv("PATH");
  for (const Case& c : cases) {
    std::string words;
    for (const std::string& w : c.args)
      words += w + " ";
    const ProgramRun run = Run(c.args);
    EXPECT_EQ(run.Exit(), c.exit) << words;
    EXPECT_EQ(run.err, c.err) << words;
    // The usage text follows every refusal: PATH, then the fixed lines.
    const size_t firstLine = run.out.find('\n');
    ASSERT_NE(firstLine, std::string::npos) << words;
    EXPECT_EQ(run.out.substr(0, firstLine), std::string("PATH=") + (path ? path : "")) << words;
    std::string usage = run.out.substr(firstLine + 1);
    for (size_t at; (at = usage.find(kParallex)) != std::string::npos;)
      usage.replace(at, kParallex.size(), "Parallex");
    EXPECT_TRUE(MatchesGolden("backends/parallex_usage.txt", usage)) << words;
    EXPECT_FALSE(fs::exists(File("resp_par.mef"))) << words;
  }
}

// Faults of the request file: the exit status and the message in the log.
TEST_F(ParallexDir, RequestFaults) {
  struct Case {
    const char* request; // null: no request file
    int exit;
    const char* logged;
  };
  const Case cases[] = {
      {nullptr, 256 - 101, "Was  not able to open the multi-processor design variable transfer file"},
      {"", 256 - 101, "Was  not able to read the number of design variables from the multi-processor transfer file"},
      {"0\n", 256 - 101,
       "Was  not able to read a valid number of design variables from the multi-processor transfer file"},
      {"2\n", 256 - 101, "Was  not able to read the number of responses from the multi-processor transfer file"},
      {"2\n-1\n", 256 - 101,
       "Was  not able to read a valid number of responses from the multi-processor transfer file"},
      {"2\n1\n", 256 - 101, "Was  not able to read the number of points from the multi-processor transfer file"},
      {"2\n1\n0\n", 256 - 101,
       "Was  not able to read a valid number of points from the multi-processor transfer file"},
      {"2\n1\n1\n", 256 - 101,
       "Was  not able to read the name of the input file from the multi-processor transfer file"},
      {"2\n1\n1\nin\n", 256 - 101,
       "Was  not able to read the name of the output file from the multi-processor transfer file"},
      {"2\n1\n1\nin\nout\n", 256 - 101,
       "Was  not able to read the executable name from the multi-processor transfer file"},
      {"2\n1\n1\nin\nout\nprog\n", 256 - 101,
       "Was  not able to read the command line arguments from the multi-processor transfer file"},
      {"2\n1\n2\nin\nout\nprog\n\n1 2\n", 256 - 101,
       "Was not able to read point # 2 from the design variables multi-processor transfer file"},
      {"0x2\n010\n-3\nin\nout\nprog\n\n", 255, "No tasks to run.  Abort.\n"}, // hexadecimal, octal, negative
      {"2\n1\n1\n/etc/passwd\nout\nprog\n\n1 2\n", 256 - 101,
       "Was  not able to read a valid name of the input file from the multi-processor transfer file (/etc/passwd: "
       "the name is absolute)"},
      {"2\n1\n1\nin\n  ../out \nprog\n\n1 2\n", 256 - 101,
       "Was  not able to read a valid name of the output file from the multi-processor transfer file (../out: the "
       "name has a \"..\" component)"},
  };
  for (const Case& c : cases) {
    TempDir dir(false);
    if (c.request)
      WriteFile(dir.file("dvar_par.mef"), c.request);
    const ProgramRun run = RunIn(dir.path(), kParallex, {"-np", "2"});
    EXPECT_EQ(run.Exit(), c.exit) << (c.request ? c.request : "none");
    EXPECT_NE(LogOf(dir.path(), "plx").find(c.logged), std::string::npos)
        << (c.request ? c.request : "none") << "\n" << LogOf(dir.path(), "plx");
    EXPECT_FALSE(fs::exists(dir.file("resp_par.mef")));
  }
}

// What a request claims is bounded by what the file holds before anything is
// written: a count of points the file does not hold fails at the first
// missing point with no point file written, and a count of responses no
// analysis could hand back is refused before a child would hold them all.
TEST_F(ParallexDir, RequestClaimsBoundedByTheFile) {
  struct Case {
    const char* request;
    const char* logged;
  };
  const Case cases[] = {
      {"2\n1\n1000000000\nin\nout\nprog\n\n1 2\n3 4\n",
       "Was not able to read point # 3 from the design variables multi-processor transfer file"},
      {"2\n1\n3\nin\nout\nprog\n\n1 2\n3 4\n",
       "Was not able to read point # 3 from the design variables multi-processor transfer file"},
      {"2\n1000001\n1\nin\nout\nprog\n\n1 2\n",
       "Was  not able to read a valid number of responses from the multi-processor transfer file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    TempDir dir(false);
    WriteFile(dir.file("dvar_par.mef"), c.request);
    const ProgramRun run = RunIn(dir.path(), kParallex, {"-np", "2"});
    EXPECT_EQ(run.Exit(), 256 - 101);
    EXPECT_NE(LogOf(dir.path(), "plx").find(c.logged), std::string::npos) << LogOf(dir.path(), "plx");
    EXPECT_FALSE(fs::exists(dir.file("resp_par.mef")));
    for (const std::string& name : Entries(dir.path())) {
      if (name.rfind("_plx_dvar_", 0) == 0) {
        EXPECT_EQ(Entries(dir.path() / name), std::vector<std::string>{}) << "a point file was written";
      }
    }
  }
}

// A point line that is not numbers: the whole conversion message, naming the
// request file and the line (point 2 is line 9).
TEST_F(ParallexDir, PointLineThatIsNotNumbers) {
  Request(2, 1, {"1 2", "1.0 2.0abc"});
  const ProgramRun run = Run({"-np", "2"});
  EXPECT_EQ(run.Exit(), 256 - 101);
  EXPECT_TRUE(MatchesGolden("backends/parallex_point_line.log", MaskLines(MaskTimes(LogOf(m_dir.path(), "plx")))));
}

// The response file line by line: Windows line ends dropped, every line
// copied (after the responses an empty line is a lone tab); a point whose analysis fails and one whose
// analysis is killed give "***FAILED***" lines, the run goes on and exits 1.
TEST_F(ParallexDir, ResponseLinesAndFailedPoints) {
  // The first value picks what the analysis does.
  WriteScript(File("ana.sh"), "#!/bin/sh\n"
                              "case $(awk 'NR==1 {print $1+0}' \"in put.txt\") in\n"
                              "1) printf '1\\r\\n2\\r\\n3\\r\\n' > out.txt ;;\n"
                              "2) printf '4\\n5\\n6\\n\\n7\\n' > out.txt ;;\n"
                              "3) printf '7\\n8\\n' > out.txt ;;\n"
                              "4) printf '9\\n9\\n9\\n' > out.txt; kill -KILL $$ ;;\n"
                              "5) printf '1\\nx\\n3\\n' > out.txt ;;\n"
                              "esac\n");
  Request(1, 3, {"1", "2", "3", "4", "5"});
  const ProgramRun run = Run({"-np", "3", "-id", "1"});
  EXPECT_EQ(run.Exit(), 1);
  EXPECT_EQ(ReadFile(File("resp_par.mef")), "1\t2\t3\t\n"
                                            "4\t5\t6\t\t7\t\n"
                                            "***FAILED***\t***FAILED***\t***FAILED***\t\n"
                                            "***FAILED***\t***FAILED***\t***FAILED***\t\n"
                                            "***FAILED***\t***FAILED***\t***FAILED***\t\n");
  const std::string log = LogOf(m_dir.path(), "plx");
  EXPECT_NE(log.find("Incorrect number of responses being transferred from the analysis ... STOP\n"
                     "     Expected: 3   Read: 2\n"),
            std::string::npos)
      << log;
  // Killed after writing its responses: they are not its answer.
  EXPECT_NE(log.find("/ana.sh) was ended by signal 9 ... STOP\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Read line # 2 from the design variable file:\n     --->out.txt<---"), std::string::npos) << log;
  // Failed points keep their work directories; done ones are gone.
  EXPECT_EQ(Entries(m_dir.path()),
            (std::vector<std::string>{"_Task_1_DesignPt_2_", "_Task_1_DesignPt_3_", "_Task_1_DesignPt_4_", "ana.sh",
                                      "dvar_par.mef", "plx000.log", "resp_par.mef"}));
}

// A point whose analysis cannot start fails alone: the work directory's name
// taken by a file, or a program that is not there. Its line says
// "***FAILED***", the log says why, the other point runs, the exit is 1.
TEST_F(ParallexDir, PointsThatCannotStart) {
  struct Case {
    const char* name;
    const char* program;
    const char* takenName; // a file in the way of the first point's work directory, or null
    const char* logged;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"work directory taken", "./ana.sh", "_Task_0_DesignPt_0_",
       "Could not change into the process work directory\n",
       {"_Task_0_DesignPt_0_", "ana.sh", "dvar_par.mef", "plx000.log", "resp_par.mef"}},
      {"no such program", "morv-no-such-analysis", nullptr,
       "Your analysis program (morv-no-such-analysis) should have created this file ... STOP\n"
       "     This indicates that your analysis program did not successfuly complete or\n"
       "     that the transfer files are either not properly named or reside in a different\n"
       "     directory. Have you tested your analysis program?\n"
       "     The program could not be started: No such file or directory\n",
       {"_Task_0_DesignPt_0_", "_Task_0_DesignPt_1_", "ana.sh", "dvar_par.mef", "plx000.log", "resp_par.mef"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir(false);
    WriteScript(dir.file("ana.sh"), kSumProduct);
    if (c.takenName)
      WriteFile(dir.file(c.takenName), "in the way");
    WriteFile(dir.file("dvar_par.mef"),
              std::string("1\n2\n2\nin put.txt\nout.txt\n") + c.program + "\n\n2\n3\n");
    const ProgramRun run = RunIn(dir.path(), kParallex, {"-np", "2"});
    EXPECT_EQ(run.Exit(), 1);
    const std::string log = LogOf(dir.path(), "plx");
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_EQ(ReadFile(dir.file("resp_par.mef")),
              std::string("***FAILED***\t***FAILED***\t\n") +
                  (c.takenName ? "3\t3.0000000000000000e+00\t\n" : "***FAILED***\t***FAILED***\t\n"));
    EXPECT_EQ(Entries(dir.path()), c.left);
  }
}

// What the work-directory copies hold: the fixed patterns and the -ef names
// are regular expressions matched anywhere in a name; hidden names stay out
// at the top only; modes are kept and links copied as links; names with a
// blank or a line end are copied like any other.
TEST_F(ParallexDir, WorkDirectoryCopies) {
  WriteScript(File("ana.sh"), kSumProduct);
  const char* const files[] = {"a.dat", "axdat", "b.dat", "c.dat", "keep me.txt", "line\nend", "study.mrb",
                               "study.mrx", "old.mef", "morv_000.log", "notes~", "x.xml", ".hidden",
                               "study.mrj", "morv_transfer.mrc"};
  for (const char* f : files)
    WriteFile(File(f), f);
  fs::create_directories(m_dir.path() / "sub" / ".inner");
  WriteFile(File("sub/.inner/deep"), "deep");
  fs::create_directory(m_dir.path() / "study.lck");
  fs::create_symlink("/nonexistent/target", m_dir.path() / "dangling");
  chmod(File("c.dat").c_str(), 0640);
  Request(1, 2, {"2"});
  const ProgramRun run = Run({"-np", "1", "-b", "-ef", "a.dat;b\\.dat;;"});
  ASSERT_EQ(run.Exit(), 0) << run.err << LogOf(m_dir.path(), "plx");
  const fs::path point = m_dir.path() / "_Task_0_" / "_DesignPt_0_";
  EXPECT_EQ(Entries(point), (std::vector<std::string>{"ana.sh", "c.dat", "dangling", "in put.txt", "keep me.txt",
                                                      "line\nend", "out.txt", "sub"}));
  EXPECT_EQ(ReadFile((point / "line\nend").string()), "line\nend");
  EXPECT_EQ(ReadFile((point / "sub/.inner/deep").string()), "deep");
  EXPECT_EQ(fs::status(point / "c.dat").permissions(), fs::perms(0640));
  EXPECT_EQ(fs::status(point / "ana.sh").permissions(), fs::perms(0755));
  ASSERT_TRUE(fs::is_symlink(point / "dangling"));
  EXPECT_EQ(fs::read_symlink(point / "dangling"), "/nonexistent/target");
}

// A Python analysis script runs under the system's Python with the
// installation's folder on PYTHONPATH and "-s 0" after its arguments; without
// MPYTHON the point fails with the message that says how to set it.
TEST_F(ParallexDir, PythonScripts) {
  WriteFile(File("run.py"), "import os, sys\n"
                            "with open('out.txt', 'w') as f:\n"
                            "    f.write('%d\\n' % len(sys.argv))\n"
                            "    f.write('%d\\n' % (sys.argv[1:] == ['-x', 'a b', '-s', '0']))\n"
                            "    f.write('%d\\n' % os.environ['PYTHONPATH'].startswith('/opt/morv/Linux_ix86'))\n");
  WriteFile(File("dvar_par.mef"), "1\n3\n2\nin put.txt\nout.txt\n\"run.py\"\n-x 'a b'\n1\n2\n");
  setenv("MPYTHON", "\\opt\\morv\\Linux_ix86", 1);
  const ProgramRun run = Run({"-np", "2"});
  unsetenv("MPYTHON");
  ASSERT_EQ(run.Exit(), 0) << LogOf(m_dir.path(), "plx");
  EXPECT_EQ(ReadFile(File("resp_par.mef")), "5\t1\t1\t\n5\t1\t1\t\n");

  const ProgramRun without = Run({"-np", "2"});
  EXPECT_EQ(without.Exit(), 1);
  EXPECT_NE(LogOf(m_dir.path(), "plx").find("Environment variable MPYTHON does not exist.\n"), std::string::npos);
}

// At most -np analyses run at once, and that many do run together. Each
// analysis leaves a mark in run/ while it runs, takes the next start number
// in started/, waits until it sees -np marks, says so in counted/ and
// records the most marks it saw while running (more than -np when the limit
// did not hold, fewer when Parallex left a slot empty). It stays until the
// -np - 1 analyses after it have started and every analysis running beside
// it has counted: then each one has seen its whole batch, however slowly the
// machine starts them, and none waits longer than its batch takes.
TEST_F(ParallexDir, ChildrenRunTogether) {
  WriteScript(File("ana.sh"), "#!/bin/sh\n"
                              "mkdir \"$MARKS/run/$$\"\n"
                              "s=1; while ! mkdir \"$MARKS/started/$s\" 2>/dev/null; do s=$((s+1)); done\n"
                              "most=0\n"
                              "look() { n=$(ls \"$MARKS/run\" | wc -l); [ $n -gt $most ] && most=$n; }\n"
                              "look; i=0\n"
                              "while [ $n -lt $LIMIT ] && [ $i -lt 600 ]; do sleep 0.02; look; i=$((i+1)); done\n"
                              "touch \"$MARKS/counted/$$\"\n"
                              "last=$((s+LIMIT-1)); [ $last -gt $TOTAL ] && last=$TOTAL\n"
                              "i=0\n"
                              "while [ $i -lt 1500 ]; do\n"
                              "  look; ok=1\n"
                              "  [ $(ls \"$MARKS/started\" | wc -l) -ge $last ] || ok=0\n"
                              "  for r in $(ls \"$MARKS/run\"); do [ -e \"$MARKS/counted/$r\" ] || ok=0; done\n"
                              "  [ $ok = 1 ] && break\n"
                              "  sleep 0.02; i=$((i+1))\n"
                              "done\n"
                              "rmdir \"$MARKS/run/$$\"\n"
                              "printf '%s\\n%s\\n' $most $most > out.txt\n");
  struct Case {
    const char* np;
    const char* response;
  };
  const Case cases[] = {{"4", "4\t4\t\n"}, {"2", "2\t2\t\n"}};
  for (const Case& c : cases) {
    TempDir marks(false);
    for (const char* sub : {"run", "started", "counted"})
      fs::create_directory(marks.path() / sub);
    setenv("MARKS", marks.path().c_str(), 1);
    setenv("LIMIT", c.np, 1);
    setenv("TOTAL", "4", 1);
    Request(1, 2, {"1", "2", "3", "4"});
    const ProgramRun run = Run({"-np", c.np});
    ASSERT_EQ(run.Exit(), 0) << LogOf(m_dir.path(), "plx");
    std::string expected;
    for (int i = 0; i < 4; ++i)
      expected += c.response;
    EXPECT_EQ(ReadFile(File("resp_par.mef")), expected) << "-np " << c.np;
    EXPECT_EQ(Entries(marks.path() / "started").size(), 4u) << "-np " << c.np;
  }
  unsetenv("MARKS");
  unsetenv("LIMIT");
  unsetenv("TOTAL");
}
