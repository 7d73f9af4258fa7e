// Remote runs against a real SSH server on the loopback address, with the
// task's default templates.
#include "backends/farcall/farcall_fixture.h"

#include "farcall/Farcall.h"

#include <cstdio>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

using morvtest::kConnectTemplate;
using morvtest::kCopyFromTemplate;
using morvtest::kCopyToTemplate;
using morvtest::MatchesGolden;
using morvtest::ReadFile;
using morvtest::RemoteTest;
using morvtest::SshServer;
using morvtest::UserName;
using morvtest::WriteFile;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

namespace {
constexpr int kTimeout = 30; // seconds; generous for a loaded machine

std::string Host() { return SshServer::kHost; }

bool HasTestFiles(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().rfind("rmt_", 0) == 0)
      return true;
  }
  return false;
}
} // namespace

// A whole remote analysis: the directory is made, the extra files and the
// input go there, the analysis runs there, the response comes back and the
// remote transfer files are cleaned away.
TEST_F(RemoteTest, AnalysisWithDefaultTemplates) {
  MORV_REQUIRE_SSHD();
  const fs::path remote = Server().Remote() / "run";
  std::string user = UserName(), host = Host(), dir = remote.string();

  std::string connect = kConnectTemplate;
  ASSERT_EQ(CreateRemote(connect, user, host, dir, kTimeout), kRemoteOk);
  EXPECT_TRUE(fs::is_directory(remote));
  EXPECT_EQ(connect, "ssh morvhost -x -l " + user + " \"mkdir -p '" + dir + "'\"");

  WriteFile(m_work.file("model.dat"), "3\n");
  WriteFile(m_work.file("dvar.mef"), "1.5\n2.5\n");
  std::string copyTo = kCopyToTemplate;
  std::vector<std::string> files = {"model.dat"};
  ASSERT_EQ(InitRemote(copyTo, user, host, dir, files, kTimeout), kRemoteOk);
  EXPECT_EQ(copyTo, kCopyToTemplate);
  EXPECT_EQ(ReadFile((remote / "model.dat").string()), "3\n");

  // The analysis sums its inputs and the model's value; what it prints is
  // unexpected output.
  std::string copyFrom = kCopyFromTemplate, analysis = "awk '{ s += $1 } END { print s }' dvar.mef model.dat > "
                                                         "resp.mef && echo analysed",
              in = "dvar.mef", out = "resp.mef";
  WriteFile(m_work.file("resp.mef"), "stale\n");
  ASSERT_EQ(RunRemote(connect = kConnectTemplate, copyTo, copyFrom, user, host, dir, analysis, in, out, kTimeout),
            kRemoteOk)
      << Log();
  EXPECT_EQ(ReadFile(m_work.file("resp.mef")), "7\n");
  EXPECT_FALSE(fs::exists(remote / "dvar.mef"));
  EXPECT_FALSE(fs::exists(remote / "resp.mef"));
  EXPECT_TRUE(fs::exists(remote / "model.dat"));

  // The templates now hold the commands of the analysis and copy steps.
  EXPECT_EQ(connect, "ssh morvhost -x -l " + user + " \"cd '" + dir + "/' && " + analysis + "\"");
  EXPECT_EQ(copyTo, "scp -r dvar.mef " + user + "@morvhost:" + dir + "/");
  EXPECT_EQ(copyFrom, "scp -r " + user + "@morvhost:" + dir + "/resp.mef .");
  const std::string log = Log();
  EXPECT_THAT(log, HasSubstr("\nWARN:  (TIME) Unexected output from command: " + connect + "\n       analysed\n"));
  EXPECT_THAT(log, Not(HasSubstr("ERROR")));
}

// The remote shell gets the directory as one quoted word, whatever it holds.
TEST_F(RemoteTest, DirectoryQuotedForTheRemoteShell) {
  MORV_REQUIRE_SSHD();
  const fs::path remote = Server().Remote() / "it's a $(dir) `x`";
  std::string connect = kConnectTemplate, user = UserName(), host = Host(), dir = remote.string();
  ASSERT_EQ(CreateRemote(connect, user, host, dir, kTimeout), kRemoteOk) << Log();
  EXPECT_TRUE(fs::is_directory(remote));
  EXPECT_EQ(std::distance(fs::directory_iterator(Server().Remote()), fs::directory_iterator()), 1);
}

// Steps that fail: each ends the run with its result and an error line
// naming the command; the cleaning steps only warn.
TEST_F(RemoteTest, FailingSteps) {
  MORV_REQUIRE_SSHD();
  struct Case {
    const char* name;
    std::string dir;
    const char* analysis;
    int result;
    std::string error;   // the error line's text
    std::string command; // the failed command
    const char* output;  // part of what it printed
  };
  const std::string remote = Server().Remote().string(), user = UserName();
  const std::vector<Case> cases = {
      {"the analysis leaves no response", remote, "true", kRemoteFailed, "Command ended with exit status 1",
       "scp -r " + user + "@morvhost:" + remote + "/resp.mef .", "No such file"},
      {"the analysis fails", remote, "echo bad input >&2; exit 3", kRemoteFailed,
       "Command ended with exit status 3",
       "ssh morvhost -x -l " + user + " \"cd '" + remote + "/' && echo bad input >&2; exit 3\"", "bad input"},
      {"no remote directory", remote + "/missing", "true", kRemoteFailed, "Command ended with exit status 1",
       "scp -r dvar.mef " + user + "@morvhost:" + remote + "/missing/", "No such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(m_work.file("dvar.mef"), "1\n");
    WriteFile(m_work.file("resp.mef"), "stale\n");
    const size_t logStart = Log().size();
    std::string connect = kConnectTemplate, copyTo = kCopyToTemplate, copyFrom = kCopyFromTemplate, u = user,
                host = Host(), dir = c.dir, analysis = c.analysis, in = "dvar.mef", out = "resp.mef";
    EXPECT_EQ(RunRemote(connect, copyTo, copyFrom, u, host, dir, analysis, in, out, kTimeout), c.result);
    const std::string log = Log().substr(logStart);
    EXPECT_THAT(log, HasSubstr("\nERROR: (TIME) " + c.error + "\n       Command: " + c.command +
                               "\n       Output from command:\n       "));
    EXPECT_THAT(log, HasSubstr(c.output));
    EXPECT_FALSE(fs::exists(m_work.file("resp.mef")));
  }
}

// The diagnostic report, compared whole with the host name, user, remote
// folder and test-file name masked.
TEST_F(RemoteTest, TestRemoteReport) {
  MORV_REQUIRE_SSHD();
  struct Case {
    const char* golden;
    std::string connect, copyTo, copyFrom;
    int timeout;
    int result;
  };
  const std::vector<Case> cases = {
      {"backends/testremote_report.txt", kConnectTemplate, kCopyToTemplate, kCopyFromTemplate, kTimeout,
       kRemoteOk},
      {"backends/testremote_copy_fails.txt", kConnectTemplate, "false ${FILE}", kCopyFromTemplate, kTimeout,
       kRemoteFailed},
      {"backends/testremote_no_host.txt", "false ${RMT_HOST} ${COMMAND}", kCopyToTemplate, kCopyFromTemplate,
       kTimeout, kRemoteFailed},
      {"backends/testremote_timeout.txt", "sh -c \"sleep 30\" ${COMMAND}", kCopyToTemplate, kCopyFromTemplate, 1,
       kRemoteTimedOut},
  };
  char hostName[256] = {};
  gethostname(hostName, sizeof hostName - 1);
  const std::string remote = Server().Remote().string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    FILE* report = std::tmpfile();
    std::string connect = c.connect, copyTo = c.copyTo, copyFrom = c.copyFrom, user = UserName(), host = Host(),
                dir = remote;
    EXPECT_EQ(TestRemote(report, connect, copyTo, copyFrom, user, host, dir, c.timeout), c.result);
    std::rewind(report);
    std::string text;
    for (int ch; (ch = std::fgetc(report)) != EOF;)
      text += static_cast<char>(ch);
    std::fclose(report);

    text = std::regex_replace(text, std::regex("rmt_[A-Za-z0-9]{6}"), "rmt_XXXXXX");
    text = std::regex_replace(text, std::regex("\n  " + std::string(hostName) + "\n"), "\n  HOSTNAME\n");
    for (size_t at; (at = text.find(remote)) != std::string::npos;)
      text.replace(at, remote.size(), "REMOTE");
    text = std::regex_replace(text, std::regex("\\b" + user + "\\b"), "USER");
    EXPECT_TRUE(MatchesGolden(c.golden, text));
    EXPECT_FALSE(HasTestFiles(m_work.path()));
    EXPECT_FALSE(HasTestFiles(Server().Remote()));
  }
}
