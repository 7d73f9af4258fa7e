// The printed listing of each constrained method at every print level, and
// the design history on unit JWRITE, against golden text (one file per
// method and precision: the last digits of the printed values differ between
// the single and the double build).
#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "con_driver.h"

namespace {

// (x1 - 2)^2 + (x2 - 1)^2 with x1^2 <= x2 and x1 + x2 <= 2: both constraints
// active at the optimum (1, 1), multipliers 2/3 and 2/3.
contest::ConProblem TwoActive() {
  contest::ConProblem p;
  p.name = "two-active";
  p.ndv = 2;
  p.ncon = 2;
  p.x0 = {0.0, 0.5};
  p.xl = {-5, 0};
  p.xu = {5, 5};
  p.f = [](const double* x) { return (x[0] - 2) * (x[0] - 2) + (x[1] - 1) * (x[1] - 1); };
  p.g = [](const double* x, double* g) {
    g[0] = x[0] * x[0] - x[1];
    g[1] = x[0] + x[1] - 2;
  };
  p.df = [](const double* x, double* d) {
    d[0] = 2 * (x[0] - 2);
    d[1] = 2 * (x[1] - 1);
  };
  p.dg = [](const double* x, double* d) {
    d[0] = 2 * x[0];
    d[1] = -1;
    d[2] = 1;
    d[3] = 1;
  };
  p.fstar = 1;
  p.xstar = {1, 1};
  return p;
}

TEST(ConListing, EveryPrintLevelOfEveryMethod) {
  morvtest::TempDir dir;
  struct Case {
    int method;
    const char* name;
  };
  const Case cases[] = {{0, "mfd"}, {2, "slp"}, {3, "sqp"}};
  const contest::ConProblem p = TwoActive();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    for (int iprint = 0; iprint <= 7; ++iprint) {
      kepdrv::Options o;
      o.method = c.method;
      o.iprint = iprint;
      o.iprm[0] = 1;
      o.listingUnit = 41;
      // The sub-problems of the sequential methods print only with JPRINT.
      if (iprint == 7 && c.method > 1) o.iprm[9] = 1;
      const kepdrv::Result r = kepdrv::Run(contest::toDriver(p), o);
      ASSERT_TRUE(r.finished);
      ASSERT_EQ(r.status, 0);
      text += "===== IPRINT = " + std::to_string(iprint) + " =====\n" + r.listing;
    }
    // The design history: the start, then one design per iteration (and, for
    // sequential quadratic programming, the sub-problem's iterates).
    kepdrv::Options o;
    o.method = c.method;
    o.iprm[0] = 1;
    o.iprm[12] = 42;
    const std::string history = dir.file("history.txt");
    ASSERT_EQ(OpenFortFile(42, history.c_str()), 0);
    const kepdrv::Result r = kepdrv::Run(contest::toDriver(p), o);
    CloseFortFile(42);
    ASSERT_TRUE(r.finished);
    text += "===== JWRITE =====\n" + kepdrv::ReadAndRemove(history);
    EXPECT_TRUE(morvtest::MatchesGolden(
        std::string("optimizer/con_listing_") + c.name + "_" + kepdrv::Precision() + ".txt", text));
  }
}

} // namespace
