// Synth run as a program on definition files: what it prints, its exit
// status, its log and that the definition file stays as it was.
#include "backends/backends_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using morvtest::Entries;
using morvtest::ProgramRun;
using morvtest::ReadFile;
using morvtest::RunIn;
using morvtest::TempDir;
using morvtest::WriteFile;
namespace fs = std::filesystem;

namespace {
const std::string kSynth = MORV_SYNTH;
const char* const kArea = "name = area\nargs = w, h\nvalues = [[2] [3]]\nbody =\nw*h\n";
} // namespace

// Definition files that are read and evaluated (or fail to evaluate, which is
// still exit 0 with not-a-number), and the log each leaves.
TEST(SynthProgram, Evaluations) {
  struct Case {
    const char* definition;
    const char* out;
    const char* logged; // null: no log is left
  };
  const Case cases[] = {
      {kArea, "6\n", nullptr},
      {"ignored line\nargs =  x, y \nname = first\nvalues = [[1] [1 2 3]]\nname = sum4\nbody = not used\n"
       "x + y[0] + y[1]\\\n  + y[2]\n",
       "7\n", nullptr},
      {"name = t\nargs = x\nvalues = [[1]]\nbody =\n(x, x)\n", "nan\n", "Synthetic function did not evaluate ... STOP\n"},
      {"name = t\nargs = x\nvalues = [[1]]\nbody =\nopen('ran', 'w')\n", "nan\n",
       "Synthetic function (t) is not a plain expression: a call of open is not allowed\n"},
      {"name = z\nargs = x\nvalues = [[0]]\nbody =\n1/x\n", "nan\n",
       "<class 'ZeroDivisionError'>: float division by zero\n"},
  };
  for (const Case& c : cases) {
    TempDir dir(false);
    WriteFile(dir.file("def.txt"), c.definition);
    const ProgramRun run = RunIn(dir.path(), kSynth, {"\"def.txt\""});
    EXPECT_EQ(run.Exit(), 0) << c.definition;
    EXPECT_EQ(run.out, c.out) << c.definition;
    EXPECT_EQ(ReadFile(dir.file("def.txt")), c.definition);
    if (c.logged) {
      EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"def.txt", "def.txt.log"}));
      EXPECT_NE(ReadFile(dir.file("def.txt.log")).find(c.logged), std::string::npos)
          << ReadFile(dir.file("def.txt.log"));
    } else {
      EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"def.txt"}) << c.definition;
    }
  }
}

// Every status that ends the program before an evaluation.
TEST(SynthProgram, ExitStatuses) {
  struct Case {
    std::vector<std::string> args;
    int mode;          // of def.txt
    const char* setup; // "socket": def.txt is a socket; "logdir": def.txt.log is a directory
    int exit;
    const char* out;
  };
  const Case cases[] = {
      {{"-v"}, 0600, "", 0, "Synth v6.21 (0) - Synthetic Function Evaluation Driver\n"},
      {{}, 0600, "", 1, "nan"},
      {{"def.txt", "def.txt"}, 0600, "", 1, "nan"},
      {{"missing.txt"}, 0600, "", 2, "nan"},
      {{"def.txt"}, 0200, "", 3, "nan"},
      {{"def.txt"}, 0400, "", 4, "nan"},
      {{"def.txt"}, 0600, "socket", 5, "nan"},
      {{"def.txt"}, 0600, "logdir", 6, "nan"},
  };
  for (const Case& c : cases) {
    TempDir dir(false);
    if (std::string(c.setup) == "socket") {
      const int s = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      snprintf(addr.sun_path, sizeof addr.sun_path, "%s", dir.file("def.txt").c_str());
      ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
      close(s);
    } else {
      WriteFile(dir.file("def.txt"), kArea);
    }
    if (std::string(c.setup) == "logdir")
      fs::create_directory(dir.file("def.txt.log"));
    chmod(dir.file("def.txt").c_str(), static_cast<mode_t>(c.mode));
    const ProgramRun run = RunIn(dir.path(), kSynth, c.args);
    EXPECT_EQ(run.Exit(), c.exit) << c.args.size() << " " << c.setup << " " << c.mode;
    EXPECT_EQ(run.out, c.out) << c.exit;
  }
}

// Every missing key is logged, in the order of the keys.
TEST(SynthProgram, MissingKeys) {
  struct Case {
    const char* definition;
    const char* logged;
    int errors; // error lines in the log
  };
  const Case cases[] = {
      {"name = area\nargs = w, h\nbody =\nw*h\n", "Synthetic function test values were missing ... STOP\n", 1},
      {"", "Synthetic function name was missing ... STOP\n"
           "\nERROR: (TIME) Synthetic function arguments were missing ... STOP\n"
           "\nERROR: (TIME) Synthetic function test values were missing ... STOP\n"
           "\nERROR: (TIME) Synthetic function body was missing ... STOP\n",
       4},
  };
  for (const Case& c : cases) {
    TempDir dir(false);
    WriteFile(dir.file("def.txt"), c.definition);
    const ProgramRun run = RunIn(dir.path(), kSynth, {"def.txt"});
    EXPECT_EQ(run.Exit(), 7);
    EXPECT_EQ(run.out, "nan");
    const std::string log = morvtest::MaskTimes(ReadFile(dir.file("def.txt.log")));
    EXPECT_NE(log.find(std::string("\nERROR: (TIME) ") + c.logged), std::string::npos) << log;
    int errors = 0;
    for (size_t at = 0; (at = log.find("\nERROR:", at)) != std::string::npos; ++at)
      ++errors;
    EXPECT_EQ(errors, c.errors) << log;
  }
}
