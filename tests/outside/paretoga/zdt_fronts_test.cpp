// NSGA-II on the test functions ZDT1, ZDT2 and ZDT3 of Zitzler, Deb and
// Thiele (10 variables in [0, 1], P 40, 100 generations, crossover 0.9 of
// index 20, mutation 0.1 of index 20) through Jobexec, three seeds each: the
// hypervolume of the last front against (1, 1), measured against the exact
// front's (2/3, 1/3 and 1.04442), and the invariants of every run. One test
// per function, so that CTest runs them side by side; each run analyses a
// generation at a time (Jobexec -m).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nsga_fixture.h"

namespace {

using namespace nsgatest;

struct ZDTCase {
  const char* word;
  double exact;    // hypervolume of the exact front
  double fraction; // of it the last front reaches
  bool median;     // on the median seed only (else on every seed)
};
void PrintTo(const ZDTCase& c, std::ostream* os) { *os << c.word; }

const ZDTCase kZDTCases[] = {
    {"zdt1", 2.0 / 3.0, 0.95, false},
    // At P 40 one seed in several collapses onto the ends of the front (a
    // known behaviour of ZDT2 at small populations): the median counts.
    {"zdt2", 1.0 / 3.0, 0.90, true},
    {"zdt3", 1.04442, 0.92, false},
};

class ZDTFronts : public NSGARuns, public ::testing::WithParamInterface<ZDTCase> {};

TEST_P(ZDTFronts, LastFrontCoversTheExactFront) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "12,000 analyses through a sanitized Jobexec; run in the normal build";
#endif
  const ZDTCase& c = GetParam();
  std::vector<double> volumes;
  int task = 1;
  for (double seed : {0.25, 0.5, 0.75}) {
    NSGATask s;
    s.word = c.word;
    s.n = 10;
    s.seed = seed;
    const morvtest::ProgramRun run = Run(task, s);
    ASSERT_EQ(run.Exit(), 0) << c.word << " seed " << seed << ": " << run.err;
    ExpectInvariants(task, s);
    const double hv = Hypervolume(FrontOf(task, s.maxIter - 1, s));
    std::printf("%s seed %g: hypervolume %.5f (%.3f of the exact front's)\n", c.word, seed, hv,
                hv / c.exact);
    if (!c.median) {
      EXPECT_GE(hv, c.fraction * c.exact) << c.word << " seed " << seed;
    }
    volumes.push_back(hv);
    ++task;
  }
  std::sort(volumes.begin(), volumes.end());
  EXPECT_GE(volumes[1], c.fraction * c.exact) << c.word << " median";
}

INSTANTIATE_TEST_SUITE_P(Functions, ZDTFronts, ::testing::ValuesIn(kZDTCases),
                         [](const ::testing::TestParamInfo<ZDTCase>& info) {
                           return std::string(info.param.word);
                         });

} // namespace
