// Running commands: results, captured output, time-outs, and the log of a
// remote run whose commands are local programs (so every outcome can be
// made on purpose).
#include "backends/farcall/farcall_fixture.h"

#include "farcall/Farcall.h"
#include "morvkit/CArgSplit.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using morvtest::LogCapture;
using morvtest::MatchesGolden;
using morvtest::MaskLines;
using morvtest::MaskTimes;
using morvtest::WorkDir;
using Clock = std::chrono::steady_clock;

TEST(Submit, ResultsAndOutput) {
  struct Case {
    const char* command;
    int result;
    const char* output; // after "prev " was in it
  };
  const Case cases[] = {
      {"sh -c \"echo out; echo err >&2\"", kRemoteOk, "prev out\nerr"},
      {"sh -c \"printf ' \\n\\t'\"", kRemoteOk, "prev"},
      {"sh -c \"echo partial; exit 3\"", kRemoteFailed, "prev partial"},
      {"sh -c \"kill -9 $$\"", kRemoteFailed, "prev"},
      {"no-such-program-of-the-tests x", kRemoteNotStarted, "prev"},
      {"", kRemoteOk, "prev "},
      {" \t \"\" '' ", kRemoteOk, "prev "},
  };
  WorkDir work;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::string command = c.command, output = "prev ";
    EXPECT_EQ(Submit(command, output, 0), c.result);
    EXPECT_EQ(output, c.output);
    // The capture files are gone.
    EXPECT_TRUE(std::filesystem::is_empty(work.path()));
  }
  std::string unterminated = "echo \"x", output;
  EXPECT_THROW(Submit(unterminated, output, 0), CArgTextErr);
}

TEST(SystemFork, TimeOut) {
  WorkDir work;
  struct Case {
    const char* command;
    int timeout;
    int result;
  };
  const Case cases[] = {
      {"true", 1, kRemoteOk},
      {"false", 0, kRemoteFailed},
      {"sleep 30", 1, kRemoteTimedOut},
      {"sh -c \"sleep 1\"", -1, kRemoteOk}, // no time-out: waits however long it takes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::string command = c.command;
    const auto start = Clock::now();
    EXPECT_EQ(SystemFork(command, c.timeout), c.result);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
  }
}

// The log of RunRemote for each way a step can end. The cleaning steps
// report a time-out in the long form and only warn about a failure; the
// other steps use the short form and fail.
TEST(RunRemote, LogOfEachOutcome) {
  struct Case {
    const char* golden;
    const char* connect;
    const char* copyTo;
    const char* copyFrom;
    const char* analysis;
    int result;
  };
  const Case cases[] = {
      {"backends/farcall_clean_timeout.txt", "sleep 30", "true", "true", "./a", kRemoteTimedOut},
      {"backends/farcall_copy_timeout.txt", "true", "sleep 30", "true", "./a", kRemoteTimedOut},
      {"backends/farcall_copy_fails.txt", "true", "sh -c \"echo no route to ${RMT_HOST}; exit 4\"", "true", "./a",
       kRemoteFailed},
      {"backends/farcall_analysis_fails.txt", "false", "true", "true", "./a", kRemoteFailed},
      {"backends/farcall_not_started.txt", "true", "true", "no-such-copy-program ${FILE}", "./a", kRemoteNotStarted},
      {"backends/farcall_unexpected_output.txt", "echo ${COMMAND}", "true", "true", "./analysis -v", kRemoteOk},
      // The analysis runs without a time-out, however long it takes.
      {"backends/farcall_slow_analysis.txt", "sh -c ${ANALYSIS}", "true", "true", "sleep 2", kRemoteOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    WorkDir work;
    // A response file of an earlier design: never read as this one's.
    morvtest::WriteFile(work.file("resp.mef"), "stale\n");
    LogCapture log;
    std::string connect = c.connect, copyTo = c.copyTo, copyFrom = c.copyFrom, user = "u", host = "h", dir = "d",
                analysis = c.analysis, in = "dvar.mef", out = "resp.mef";
    EXPECT_EQ(RunRemote(connect, copyTo, copyFrom, user, host, dir, analysis, in, out, 1), c.result);
    EXPECT_TRUE(MatchesGolden(c.golden, MaskLines(MaskTimes(log.text()))));
    EXPECT_FALSE(std::filesystem::exists(work.file("resp.mef")));
  }
}

TEST(InitRemote, EmptyListRunsNothing) {
  WorkDir work;
  std::string copyTo = "touch ran", user = "u", host = "h", dir = "d";
  std::vector<std::string> files;
  EXPECT_EQ(InitRemote(copyTo, user, host, dir, files, 1), kRemoteOk);
  EXPECT_FALSE(std::filesystem::exists(work.file("ran")));
}
