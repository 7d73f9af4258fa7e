// Output units (redirection and numbered files) and the shared print routines.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "Kep.h"
#include "KepLayout.h"
#include "KepPrint.h"
#include "KepUnits.h"
#include "support/test_support.h"

namespace {

using namespace kep;

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs body with a fresh file open on unit 41 and returns what it wrote.
std::string Capture(const std::function<void(int)>& body) {
  morvtest::TempDir dir(false);
  const std::string path = dir.file("unit41.txt");
  EXPECT_EQ(OpenFortFile(41, path.c_str()), 0);
  body(41);
  EXPECT_EQ(CloseFortFile(41), 0);
  return Slurp(path);
}

TEST(OutputUnits, RedirectionIsOpenedOnceAndClosed) {
  morvtest::TempDir dir(false);
  const std::string first = dir.file("first.txt"), second = dir.file("second.txt");
  RedirectKEPOut(first.c_str());
  EXPECT_EQ(nNewKEPOut, 8);
  RedirectKEPOut(second.c_str()); // ignored: the first stays open
  put(8, "LINE");
  EXPECT_EQ(OpenFortFile(8, second.c_str()), -1); // unit 8 is the redirection
  CloseKEPOut();
  EXPECT_EQ(nNewKEPOut, 0);
  EXPECT_EQ(Slurp(first), "LINE\n");
  EXPECT_FALSE(std::filesystem::exists(second));
  put(8, "DROPPED"); // no file on unit 8 any more
  CloseKEPOut();     // nothing open: nothing happens
  EXPECT_EQ(Slurp(first), "LINE\n");
}

TEST(OutputUnits, OpenAndCloseNumberedUnits) {
  morvtest::TempDir dir(false);
  EXPECT_EQ(CloseFortFile(20), -1); // none open
  ASSERT_EQ(OpenFortFile(20, dir.file("a").c_str()), 0);
  ASSERT_EQ(OpenFortFile(21, dir.file("b").c_str()), 0);
  ASSERT_EQ(OpenFortFile(22, dir.file("c").c_str()), 0);
  EXPECT_EQ(OpenFortFile(21, dir.file("d").c_str()), -1); // already open
  EXPECT_EQ(CloseFortFile(23), -1);                        // not in the table
  EXPECT_EQ(CloseFortFile(21), 0);
  ASSERT_EQ(nNOpenUnits, 2);
  EXPECT_EQ(anOpenUnits[0], 20); // the first and third stay, in order
  EXPECT_EQ(anOpenUnits[1], 22);
  EXPECT_EQ(OpenFortFile(24, (dir.file("missing") + "/x.txt").c_str()), -1); // cannot open
  EXPECT_EQ(nNOpenUnits, 2);
  EXPECT_EQ(CloseFortFile(20), 0);
  EXPECT_EQ(CloseFortFile(22), 0);
  EXPECT_EQ(nNOpenUnits, 0);
}

TEST(OutputUnits, FullUnitTableIsRefused) {
  for (int u = 0; u < kMaxOpenUnits; ++u) ASSERT_EQ(OpenFortFile(1000 + u, "/dev/null"), 0) << u;
  EXPECT_EQ(OpenFortFile(5000, "/dev/null"), -1);
  EXPECT_EQ(nNOpenUnits, kMaxOpenUnits);
  for (int u = 0; u < kMaxOpenUnits; ++u) ASSERT_EQ(CloseFortFile(1000 + u), 0);
  EXPECT_EQ(nNOpenUnits, 0);
}

TEST(OutputPrint, VectorLines) {
  real v[7] = {1, 2, 3, 4, 5, 6, 7};
  real scale[7] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
  EXPECT_EQ(Capture([&](int u) { kep501_(RVec(v), 7, u, 0, RVec(scale)); }),
            "       1)   1.00000E+00   2.00000E+00   3.00000E+00   4.00000E+00   5.00000E+00\n"
            "       6)   6.00000E+00   7.00000E+00\n");
  EXPECT_EQ(Capture([&](int u) { kep501_(RVec(v), 0, u, 0, RVec(scale)); }), "");
  // A gradient with respect to scaled variables is shown times the scale.
  EXPECT_EQ(Capture([&](int u) { kep502_(3, RVec(v), 2, u, 1, RVec(scale)); }),
            "\n  GRADIENT OF THE OBJECTIVE FUNCTION (DF-VECTOR)\n"
            "       1)   5.00000E-01   1.00000E+00\n");
  // A scaled design is shown divided by the scale.
  EXPECT_EQ(Capture([&](int u) { kep502_(1, RVec(v), 2, u, 1, RVec(scale)); }),
            "\n  DECISION VARIABLES (X-VECTOR)\n"
            "       1)   2.00000E+00   4.00000E+00\n");
  EXPECT_EQ(Capture([&](int u) { kep502_(10, RVec(v), 1, u, 0, RVec(scale)); }),
            "\n  ACTIVE CONSTRAINT VALUES\n       1)   1.00000E+00\n");
}

TEST(OutputPrint, ResultsReportDesignHistoryAndMatrix) {
  real x[2] = {1.5f, -2}, xl[2] = {0, -5}, xu[2] = {2, 5}, g[2] = {-0.25f, 0.001f},
       wk[2] = {0, 3.5f}, scale[2] = {1, 0.5f};
  // MINMAX = 1: the engine holds -OBJ, the report shows the caller's sign.
  const std::string report = Capture(
      [&](int u) { kep504_(2, 2, RVec(wk), RVec(x), RVec(xl), RVec(xu), RVec(g), -7.25f, 1, u, 3); });
  EXPECT_TRUE(morvtest::MatchesGolden("optimizer/output_results_report.txt", report));
  // The design history keeps the engine's sign and unscales the design.
  EXPECT_EQ(Capture([&](int u) { kep506_(4, 2, 2, u, -7.25f, RVec(x), RVec(scale), RVec(g)); }),
            "          4         2         2\n"
            " -0.72500000E+01\n"
            "  0.15000000E+01-0.40000000E+01\n"
            " -0.25000000E+00 0.10000000E-02\n");
  real h[21];
  for (int k = 0; k < 21; ++k) h[k] = static_cast<real>(k + 1);
  EXPECT_TRUE(morvtest::MatchesGolden("optimizer/output_hessian.txt",
                                      Capture([&](int u) { kep511_(6, RVec(h), u); })));
}

TEST(OutputPrint, ParameterAndStorageTables) {
  real rprm[20] = {-0.03f, 0.003f, 0.005f, 0.001f, 0.1f, 10, 0.01f, 0.6f, 0.001f, 0.0001f,
                   0.4f,   0.005f, 0.001f};
  int iprm[20] = {1, 3, 100, 2, 41, 3, 0, 50, 2, 0, 1, 2, 0, 2000000000, 92};
  KepLayout p;
  kep002_(p, 4, 3, 92, 3, 0);
  const std::string text =
      Capture([&](int) { kep503_(RVec(rprm), IVec(iprm), 204, 90, p, 172, 204, 204); });
  EXPECT_TRUE(morvtest::MatchesGolden("optimizer/output_parameter_tables.txt", text));
}

} // namespace
