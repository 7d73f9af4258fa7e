// The MATLAB bridge against a real engine (octave-cli): user functions in a
// folder put on the engine's path, evaluated as responses and gradients.
#include "foundation/journal_fixture.h"
#include "platform/platform_fixture.h"

#include "journal/MorvErr.h"
#include "matbridge/CMatBridge.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <valarray>
#include <vector>

using morvtest::EnvVar;
using morvtest::LogCapture;
using morvtest::MaskLines;
using morvtest::MaskTimes;
using morvtest::MatchesGolden;
using morvtest::TempDir;
using morvtest::WorkDir;
using morvtest::WriteFile;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

// The user's m-files of the tests.
const std::pair<const char*, const char*> kFunctions[] = {
    {"row.m", "function r = row(x)\n  r = [sum(x), prod(x), x(1)];\nend\n"},
    {"col.m", "function r = col(x)\n  r = 2 * x(:);\nend\n"},
    {"one.m", "function r = one(x)\n  r = x(2);\nend\n"},
    {"unset.m", "function r = unset(x)\n  y = x;\nend\n"},
    {"square.m", "function r = square(x)\n  r = [1 2; 3 4];\nend\n"},
    {"ints.m", "function r = ints(x)\n  r = int32([1 2]);\nend\n"},
    {"cells.m", "function r = cells(x)\n  r = {1, 2};\nend\n"},
    {"empty.m", "function r = empty(x)\n  r = zeros(1, 0);\nend\n"},
    {"chatty.m", "function r = chatty(x)\n  printf('100%% of %d values\\n', numel(x));\n  r = x\nend\n"},
    {"fails.m", "function r = fails(x)\n  error('bad design %g', x(1));\nend\n"},
    {"count.m", "function r = count(x)\n  persistent n;\n  if isempty(n), n = 0; end\n  n = n + 1;\n  r = n;\nend\n"},
    {"grads.m", "function g = grads(x)\n  g = [2 * x(1); 3 * x(2)];\nend\n"},
};

// An engine session (the bridge's, process-wide) with the test functions in
// "models" put on its path, in a fresh working directory, logging to a file.
class MatBridge : public ::testing::Test {
protected:
  void SetUp() override {
    MORV_REQUIRE_OCTAVE();
    fs::create_directory(m_work.path() / "models");
    for (const auto& [file, text] : kFunctions)
      WriteFile(m_work.file(std::string("models/") + file), text);
    CMatBridge::OpenMATLAB();
    m_open = true;
    std::string dir = m_work.file("models"), output;
    CMatBridge::PathMATLAB(dir, output);
    EXPECT_EQ(output, "");
  }
  void TearDown() override {
    if (m_open) {
      CMatBridge::CloseMATLAB();
    }
  }

  WorkDir m_work;
  LogCapture m_log;
  bool m_open = false;
};

} // namespace

// One table of user functions: the values they give, or the failure and its
// log lines (the whole log is compared at the end).
TEST_F(MatBridge, EvaluationTable) {
  struct Case {
    const char* function;
    bool gradients;
    std::vector<double> result; // when it succeeds
    bool fails;
  };
  const std::vector<Case> cases = {
      {"row", false, {0.5, -9.0, 1.5}, false},
      {"col", false, {3.0, 4.0, -6.0}, false},
      {"one", false, {2.0}, false},
      {"unset", false, {}, true},
      {"square", false, {}, true},
      {"ints", false, {}, true},
      {"cells", false, {}, true},
      {"empty", false, {}, true},
      {"chatty", false, {1.5, 2.0, -3.0}, false},
      {"fails", false, {}, true},
      {"count", false, {1.0}, false},
      {"count", false, {2.0}, false}, // the session, and the function's state, last between designs
      {"bad-name", false, {}, true},
      {"grads", true, {3.0, 6.0}, false},
      {"square", true, {}, true},
      {"fails", true, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    std::string function = c.function;
    std::valarray<double> x = {1.5, 2.0, -3.0}, result = {99.0};
    if (c.fails) {
      try {
        CMatBridge::EvalMATLAB(function, x, result, c.gradients);
        ADD_FAILURE() << "no failure";
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "EvalMATLAB");
      }
    } else {
      CMatBridge::EvalMATLAB(function, x, result, c.gradients);
      EXPECT_EQ(std::vector<double>(std::begin(result), std::end(result)), c.result);
    }
  }
  EXPECT_TRUE(MatchesGolden("backends/matbridge_evaluations.txt", MaskLines(MaskTimes(m_log.text()))));
}

// Directories are added in front of the path, single quotes and all; a
// failing path command only shows in its output.
TEST_F(MatBridge, PathCommand) {
  const fs::path quoted = m_work.path() / "it's here";
  fs::create_directory(quoted);
  WriteFile((quoted / "row.m").string(), "function r = row(x)\n  r = -1;\nend\n");
  std::string dir = quoted.string(), output;
  CMatBridge::PathMATLAB(dir, output);
  EXPECT_EQ(output, "");
  std::string function = "row";
  std::valarray<double> x = {1.0}, result;
  CMatBridge::EvalMATLAB(function, x, result, false);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0], -1.0); // found before models/row.m

  dir = m_work.file("no such folder");
  CMatBridge::PathMATLAB(dir, output);
  EXPECT_THAT(output, HasSubstr("no such folder"));
}

// Without octave-cli the session cannot open: the error the dispatcher
// turns into the MATLAB stop code.
TEST(MatBridgeEngine, MissingEngine) {
  LogCapture log;
  TempDir empty(false);
  {
    EnvVar path("PATH", empty.path().c_str());
    try {
      CMatBridge::OpenMATLAB();
      ADD_FAILURE() << "opened without an engine";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "OpenMATLAB");
    }
  }
  EXPECT_TRUE(MatchesGolden("backends/matbridge_no_engine.txt", MaskLines(MaskTimes(log.text()))));

  std::string name = "row", dir, output;
  std::valarray<double> x = {1.0}, result;
  EXPECT_THROW(CMatBridge::EvalMATLAB(name, x, result, false), CNullPtr);
  EXPECT_THROW(CMatBridge::PathMATLAB(dir, output), CNullPtr);
  EXPECT_THROW(CMatBridge::CloseMATLAB(), CNullPtr);
}

TEST(MatBridgeNames, FunctionAndDirectoryOfAPath) {
  struct Case {
    const char* path;
    const char* function;
    const char* directory; // null: the working directory
  };
  const Case cases[] = {
      {"/home/u/opt/model.m", "model", "/home/u/opt"},
      {"model.m", "model", nullptr},
      {"C:\\work\\f2.m", "f2", "C:\\work"},
      {"/a/b\\c.m", "b\\c", "/a"}, // both separators: the earlier of the two counts
      {"/opt/x", "", "/opt"},
  };
  WorkDir work;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string path = c.path, name = "old", directory = "old";
    CMatBridge::GetMFunc(name, path);
    CMatBridge::GetMPath(directory, path);
    EXPECT_EQ(name, c.function);
    EXPECT_EQ(directory, c.directory ? c.directory : fs::current_path().string());
  }
}
