// The cantilever example end to end, as `make run` runs it: the build tree
// installed into a fresh prefix, the example's run script building the study
// program against that prefix, Jobexec optimizing the task and Reportex
// writing its results. The run must complete (status 2) at the known optimum
// (README.md of the example: 65419.66 cm^3, found independently) within
// 1e-3 relative, and the results report must name that design.
#include "MorvCodes.h"
#include "morvkit/CProcess.h"
#include "results/CResult.h"
#include "session/OpenDatabase.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

namespace {

constexpr double kKnownOptimum = 65419.66; // cm^3

struct Step {
  int exit = -1000;
  std::string out, err;
};

Step RunStep(const morvtest::TempDir& dir, const std::vector<std::string>& args, const std::string& name) {
  CRunRequest request;
  request.m_vArgs = args;
  request.m_sWorkDir = dir.path().string();
  request.m_sStdOut = dir.file(name + ".out");
  request.m_sStdErr = dir.file(name + ".err");
  const CRunResult r = CProcess::Run(request);
  Step s;
  if (r.m_eOutcome == CRunResult::EOutcome::kExited)
    s.exit = r.m_nExitCode;
  s.out = morvtest::ReadFile(request.m_sStdOut);
  s.err = morvtest::ReadFile(request.m_sStdErr);
  return s;
}

} // namespace

TEST(CantileverExample, ReachesItsKnownOptimum) {
  morvtest::TempDir dir(false);
  const std::string prefix = dir.file("prefix"), work = dir.file("work");
  if (*MORV_STUDY_FLAGS) {
    setenv("CFLAGS", MORV_STUDY_FLAGS, 1);
    setenv("LDFLAGS", MORV_STUDY_FLAGS, 1);
  }
  const Step install = RunStep(dir, {MORV_CMAKE, "--install", MORV_BUILD_DIR, "--prefix", prefix}, "install");
  ASSERT_EQ(install.exit, 0) << install.err;
  const Step run = RunStep(dir, {prefix + "/share/morvanite/examples/cantilever/run-example", work}, "run");
  ASSERT_EQ(run.exit, 0) << run.out << run.err;

  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m, std::regex(R"(gradient task (\d+))"))) << run.out;
  const int task = std::stoi(m[1]);
  OpenDatabase(work + "/cantilever");
  CResult result(GetPOD());
  result.TaskID = task;
  const bool stored = result.GetObject();
  CloseDatabase();
  ASSERT_TRUE(stored);
  EXPECT_EQ(long(result.RunStatus), kRunCompleted);
  const double best = result.BestObjective;
  EXPECT_NEAR(best, kKnownOptimum, 1e-3 * kKnownOptimum) << run.out;

  // The results report names the run's best design and its objective.
  const std::string report = morvtest::ReadFile(work + "/cantilever_report.txt");
  EXPECT_NE(report.find("Completed"), std::string::npos);
  ASSERT_TRUE(std::regex_search(report, m, std::regex(R"(Best Objective \(cont\.\) :\s*(\S+))"))) << report;
  EXPECT_NEAR(std::stod(m[1]), best, 1e-5 * best) << m[0];
  EXPECT_FALSE(std::filesystem::exists(work + "/rpt000.log")) << "the report runs were clean";
}
