// The cantilever example's analysis program, run as a program in a folder of
// its own: its responses against closed forms of beam theory, and the
// inputs it refuses without writing a responses file.
#include "morvkit/CProcess.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The example's beam: 50000 N at the end of 500 cm, E = 2e7 N/cm^2, five
// segments of 100 cm.
constexpr double kP = 50000, kE = 2e7, kL = 500, kSeg = 100;

struct Analysis {
  int exit = -1000;
  std::vector<double> resp; // empty when no responses file was written
};

Analysis RunBeam(const morvtest::TempDir& dir, const std::string& variables,
             const std::vector<std::string>& args = {}, const std::string& respFile = "resp.mef") {
  if (!variables.empty())
    morvtest::WriteFile(dir.file(args.empty() ? "dvar.mef" : args[0]), variables);
  CRunRequest request;
  request.m_vArgs = {MORV_BEAM_ANALYSIS};
  request.m_vArgs.insert(request.m_vArgs.end(), args.begin(), args.end());
  request.m_sWorkDir = dir.path().string();
  request.m_sStdErr = dir.file("stderr");
  const CRunResult r = CProcess::Run(request);
  Analysis a;
  if (r.m_eOutcome == CRunResult::EOutcome::kExited)
    a.exit = r.m_nExitCode;
  if (std::filesystem::exists(dir.file(respFile))) {
    std::istringstream in(morvtest::ReadFile(dir.file(respFile)));
    for (double v; in >> v;) a.resp.push_back(v);
  }
  return a;
}

std::string Lines(const std::vector<double>& x) {
  std::string s;
  for (double v : x) s += std::to_string(v) + "\n";
  return s;
}

} // namespace

// A beam of one section throughout: volume b h L, the wall-end stress of
// segment i 6 P (L - 100 i) / (b h^2), the ratio h / b and the tip deflection
// P L^3 / (3 E I); a tapered beam segment by segment as short cantilevers
// under an end load and an end moment.
TEST(BeamAnalysis, ClosedForms) {
  struct Case {
    std::vector<double> b, h;
  };
  const Case cases[] = {
      {{5, 5, 5, 5, 5}, {40, 40, 40, 40, 40}},
      {{2, 2, 2, 2, 2}, {50, 50, 50, 50, 50}},
      {{3.13362, 2.88309, 2.57998, 2.20456, 1.74976}, {62.67241, 57.66183, 51.59969, 44.09111, 34.99514}},
  };
  for (const Case& c : cases) {
    morvtest::TempDir dir(false);
    std::vector<double> x = c.b;
    x.insert(x.end(), c.h.begin(), c.h.end());
    const Analysis a = RunBeam(dir, Lines(x));
    ASSERT_EQ(a.exit, 0);
    ASSERT_EQ(a.resp.size(), 12u);
    double volume = 0, slope = 0, tip = 0;
    for (int i = 0; i < 5; ++i) {
      const double b = c.b[i], h = c.h[i], I = b * h * h * h / 12, a0 = kSeg * i;
      volume += b * h * kSeg;
      EXPECT_NEAR(a.resp[1 + i], 6 * kP * (kL - a0) / (b * h * h), 1e-9 * a.resp[1 + i]);
      EXPECT_NEAR(a.resp[6 + i], h / b, 1e-12 * h / b);
      // Each segment is a cantilever from its wall end: the rotation so far
      // carried over its length, plus the bending under the moment the rest
      // of the beam puts on its outer end and under the end load.
      const double mRoot = kP * (kL - a0 - kSeg);
      tip += slope * kSeg + mRoot * kSeg * kSeg / (2 * kE * I) + kP * kSeg * kSeg * kSeg / (3 * kE * I);
      slope += mRoot * kSeg / (kE * I) + kP * kSeg * kSeg / (2 * kE * I);
    }
    EXPECT_NEAR(a.resp[0], volume, 1e-9 * volume);
    EXPECT_NEAR(a.resp[11], tip, 1e-9 * tip);
    if (c.b[0] == c.b[4] && c.h[0] == c.h[4]) {
      const double I = c.b[0] * std::pow(c.h[0], 3) / 12;
      EXPECT_NEAR(a.resp[11], kP * kL * kL * kL / (3 * kE * I), 1e-9 * a.resp[11]);
    }
  }
}

// Variables it cannot use: no file, too few values, a value that is not a
// number, a width of zero. Each ends with exit 1 and no responses file.
// Named files are used when given.
TEST(BeamAnalysis, RefusedInputsAndFileNames) {
  struct Case {
    const char* what;
    std::string variables;
    int exit;
    std::size_t responses;
  };
  const Case cases[] = {
      {"no variables file", "", 1, 0},
      {"nine values", "5\n5\n5\n5\n5\n40\n40\n40\n40\n", 1, 0},
      {"not a number", "5\n5\nx\n5\n5\n40\n40\n40\n40\n40\n", 1, 0},
      {"a width of zero", "5\n5\n0\n5\n5\n40\n40\n40\n40\n40\n", 1, 0},
      {"ten values", "5\n5\n5\n5\n5\n40\n40\n40\n40\n40\n", 0, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    morvtest::TempDir dir(false);
    const Analysis a = RunBeam(dir, c.variables);
    EXPECT_EQ(a.exit, c.exit);
    EXPECT_EQ(a.resp.size(), c.responses);
  }
  morvtest::TempDir dir(false);
  const Analysis named = RunBeam(dir, "5\n5\n5\n5\n5\n40\n40\n40\n40\n40\n", {"in.txt", "out.txt"}, "out.txt");
  EXPECT_EQ(named.exit, 0);
  ASSERT_EQ(named.resp.size(), 12u);
  EXPECT_DOUBLE_EQ(named.resp[0], 100000.0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("resp.mef")));
}
