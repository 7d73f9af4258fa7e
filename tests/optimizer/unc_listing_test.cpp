// The printed listing of whole unconstrained runs at every print level,
// compared with golden text (one golden file per precision, because the last
// digits of the printed reals differ).
#include <algorithm>

#include <gtest/gtest.h>

#include "kep_driver.h"
#include "support/test_support.h"

namespace {

using kepdrv::Problem;
using kepdrv::Vec;
using kepdrv::real;

const char* const kPrecision = kepdrv::Precision();

// A bounded quadratic whose optimum (x1 = 2 at its upper bound, x2 = -1) the
// methods reach in a few iterations.
Problem BoundedQuadratic() {
  Problem p;
  p.ndv = 2;
  p.eval = [](const Vec& x, Vec&) {
    const real a = x[0] - 3, b = x[1] + 1;
    return a * a + 2 * b * b + 1;
  };
  p.gradient = [](const Vec& x, Vec& df, const std::vector<int>&, std::vector<Vec>&) {
    df[0] = 2 * (x[0] - 3);
    df[1] = 4 * (x[1] + 1);
  };
  p.x0 = {0.5f, 1.5f};
  p.xl = {-5, -5};
  p.xu = {2, 5};
  return p;
}

struct Case {
  const char* name;
  int method, iprint, igrad, minmax;
};

TEST(UncListing, EveryPrintLevel) {
  const Case cases[] = {
      {"bfgs_p0", 0, 0, 1, 0},  {"bfgs_p1", 0, 1, 1, 0},  {"bfgs_p2", 0, 2, 1, 0},
      {"bfgs_p3", 0, 3, 1, 0},  {"bfgs_p4", 0, 4, 1, 0},  {"bfgs_p5", 0, 5, 1, 0},
      {"bfgs_p6", 0, 6, 1, 0},  {"bfgs_p7", 0, 7, 0, 0},  {"fr_p3_central", 2, 3, -1, 0},
      {"fr_p2_max", 2, 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Problem p = BoundedQuadratic();
    if (c.minmax > 0) {
      auto eval = p.eval;
      auto grad = p.gradient;
      p.eval = [eval](const Vec& x, Vec& g) { return -eval(x, g); };
      p.gradient = [grad](const Vec& x, Vec& df, const std::vector<int>& w, std::vector<Vec>& dg) {
        grad(x, df, w, dg);
        for (real& v : df) v = -v;
      };
    }
    kepdrv::Options o;
    o.method = c.method;
    o.iprint = c.iprint;
    o.minmax = c.minmax;
    o.iprm[0] = c.igrad;
    o.listingUnit = 31;
    const auto r = kepdrv::Run(p, o);
    ASSERT_TRUE(r.finished);
    EXPECT_TRUE(morvtest::MatchesGolden(
        std::string("optimizer/unc_listing_") + c.name + "_" + kPrecision + ".txt", r.listing));
  }
}

// The design history on unit JWRITE: the start (iteration 0) and every
// iteration, the objective with the engine's sign (negated for a maximization).
TEST(UncListing, DesignHistory) {
  for (int minmax : {0, 1}) {
    SCOPED_TRACE(minmax);
    Problem p = BoundedQuadratic();
    if (minmax > 0) {
      auto eval = p.eval;
      p.eval = [eval](const Vec& x, Vec& g) { return -eval(x, g); };
    }
    morvtest::TempDir dir(false);
    const std::string path = dir.file("history.txt");
    ASSERT_EQ(OpenFortFile(36, path.c_str()), 0);
    kepdrv::Options o;
    o.minmax = minmax;
    o.iprm[12] = 36;
    const auto r = kepdrv::Run(p, o);
    ASSERT_EQ(CloseFortFile(36), 0);
    ASSERT_TRUE(r.finished);
    const std::string text = morvtest::ReadFile(path);
    EXPECT_TRUE(morvtest::MatchesGolden(std::string("optimizer/unc_design_history_") +
                                            (minmax ? "max_" : "min_") + kPrecision + ".txt",
                                        text));
    // One record (three lines: counts, objective, design) per iteration and the start.
    const long lines = std::count(text.begin(), text.end(), '\n');
    EXPECT_EQ(lines, 3 * (r.lastIteration + 1));
  }
}

} // namespace
