// Settings the design control refuses but a stored task can carry: Jobexec
// refuses the run at its start with the design control's text in the log,
// exit status 666 and the result terminated, and no generation is made.
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nsga_fixture.h"

namespace {

using namespace nsgatest;

// Jobexec exits with 666; a process status keeps its low eight bits.
constexpr int kFailedStatus = 666 % 256;

class NSGABadSettings : public NSGARuns {
protected:
  std::string ReadLog(const std::string& name) {
    std::ifstream in(m_dir.file(name));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(NSGABadSettings, RefusedAtTheStart) {
  struct Case {
    const char* what;
    std::function<void(NSGATask&)> set;
    std::vector<std::string> lines; // the error line, then its continuation
  };
  const Case cases[] = {
      {"a population of one", [](NSGATask& s) { s.P = 1; },
       {"Population size (1) must be larger than 1.\n"}},
      {"an empty population", [](NSGATask& s) { s.P = 0; },
       {"Population size (0) must be larger than 1.\n"}},
      {"a cross-over index of 0", [](NSGATask& s) { s.crossIndex = 0; },
       {"(Design Control): The Distribution Index for cross-over (0) must be",
        "     larger than zero and less than or equal to 100\n"}},
      {"a cross-over index of 101", [](NSGATask& s) { s.crossIndex = 101; },
       {"(Design Control): The Distribution Index for cross-over (101) must be"}},
      {"a mutation index of 0", [](NSGATask& s) { s.mutIndex = 0; },
       {"(Design Control): The Distribution Index for mutation (0) must be",
        "     larger than zero and less than or equal to 100.\n"}},
      {"a mutation index of 101", [](NSGATask& s) { s.mutIndex = 101; },
       {"(Design Control): The Distribution Index for mutation (101) must be"}},
      {"a cross-over probability above 1", [](NSGATask& s) { s.crossProb = 1.5; },
       {"(Design Control): The probability of performing cross-over (1.5) must be",
        "     larger than or equal to zero and less than or equal to 1.\n"}},
      {"a negative mutation probability", [](NSGATask& s) { s.mutProb = -0.1; },
       {"(Design Control): The probability of performing mutation (-0.1) must be",
        "     larger than or equal to zero and less than or equal to 1.\n"}},
      {"a random seed of 0", [](NSGATask& s) { s.seed = 0.0; },
       {"(Design Control): The Random Seed (0) must be", "     larger than zero and less than 1.\n"}},
      {"a random seed of 1", [](NSGATask& s) { s.seed = 1.0; },
       {"(Design Control): The Random Seed (1) must be"}},
      {"no objective", [](NSGATask& s) { s.noObjective = true; },
       {"NSGA-II needs at least one objective.\n"}},
  };
  int task = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NSGATask s;
    s.word = "parabolas";
    s.lower = -5.0;
    s.upper = 5.0;
    s.constrained = true;
    s.P = 4;
    s.maxIter = 3;
    c.set(s);
    const std::string log = "bad" + std::to_string(task) + ".log";
    const morvtest::ProgramRun run = Run(task, s, {"-N", log});
    EXPECT_EQ(run.Exit(), kFailedStatus);
    const std::string text = ReadLog(log);
    // The error line as the log writes it ("ERROR: (time) text"), its
    // continuation right after the text.
    const std::size_t at = text.find(c.lines[0]);
    ASSERT_NE(at, std::string::npos) << text;
    const std::size_t line = text.rfind('\n', at) + 1;
    EXPECT_EQ(text.compare(line, 8, "ERROR: ("), 0) << text.substr(line, at - line);
    EXPECT_EQ(text.find(") ", line) + 2, at) << text.substr(line, at - line);
    if (c.lines.size() > 1) {
      EXPECT_EQ(text.find(c.lines[1], at), at + c.lines[0].size()) << text;
    }
    EXPECT_EQ(Result(task).RunStatus, kRunTerminated);
    CIter record(m_pod);
    EXPECT_FALSE(Iteration(task, 0, 0, record));
    Vec x, r;
    EXPECT_FALSE(Point(task, 1, x, r)) << "nothing was analysed";
    ++task;
  }
}

} // namespace
