// morvga, the core: its start and its generations on a fixed stream. The
// elite is the member of the lowest penalised fitness and is carried over
// unchanged as member 0; the parameters are the start call's.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ga_stream.h"
#include "genalg/MorvGA.h"

namespace {

using gatest::Stream;

struct Core {
  int n = 3;
  std::vector<int> ints = {4, 1, 0, -1}; // P, seed rule, uniform cross-over, elite
  std::vector<double> reals = {0.98, 0.12, 0.003, 1e6, 0.001};
  std::vector<int> counts = {5, 10, 3};
  std::vector<int> population;
  int status = 0;

  void Start() {
    population.assign(std::size_t(ints[0] * n), -1);
    status = 0;
    Step({}, {});
  }
  void Step(std::vector<double> obj, std::vector<double> con) {
    // As many values as the population holds members.
    obj.resize(population.size() / std::size_t(n), 0.0);
    con.resize(population.size() / std::size_t(n), 0.0);
    morvga(&status, n, 1, ints.data(), reals.data(), counts.data(), obj.data(), con.data(),
           population.data());
  }
  std::vector<int> Member(int p) const {
    return std::vector<int>(population.begin() + p * n, population.begin() + (p + 1) * n);
  }
};

TEST(GACore, StartMakesGenesWithinTheCounts) {
  Stream stream(98765);
  Core core;
  core.ints[0] = 50;
  core.Start();
  EXPECT_EQ(core.status, 2);
  for (int p = 0; p < 50; ++p)
    for (int i = 0; i < core.n; ++i) {
      const int g = core.population[std::size_t(p * core.n + i)];
      EXPECT_GE(g, 0);
      EXPECT_LT(g, core.counts[std::size_t(i)]);
    }
  // Two draws per gene, nothing else.
  EXPECT_TRUE(stream.Took(2 * 50 * core.n));
}

TEST(GACore, TheEliteIsTheBestPenalisedMemberAndStaysAsMemberZero) {
  struct Case {
    const char* what;
    std::vector<double> obj, con;
    int elite;
  };
  const Case cases[] = {
      {"lowest objective, all feasible", {5.0, 1.0, 3.0, 2.0}, {0.0, 0.0, 0.0, 0.0}, 1},
      {"a violated constraint is penalised", {5.0, 1.0, 3.0, 4.0}, {0.0, 0.5, 0.0, 0.0}, 2},
      {"within the tolerance counts as feasible", {5.0, 1.0, 3.0, 4.0}, {0.0, 0.003, 0.0, 0.0}, 1},
      {"a failed member ranks last", {1e30, 7.0, 9.0, 8.0}, {1e30, 0.0, 0.0, 0.0}, 1},
      {"equal fitness: the later member", {2.0, 3.0, 2.0, 4.0}, {0.0, 0.0, 0.0, 0.0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stream stream(4242);
    Core core;
    core.Start();
    const std::vector<int> elite = core.Member(c.elite);
    core.Step(c.obj, c.con);
    EXPECT_EQ(core.status, 2);
    EXPECT_EQ(core.ints[3], c.elite);
    EXPECT_EQ(core.Member(0), elite);
    for (int p = 1; p < 4; ++p)
      for (int i = 0; i < core.n; ++i) {
        const int g = core.population[std::size_t(p * core.n + i)];
        EXPECT_GE(g, 0);
        EXPECT_LT(g, core.counts[std::size_t(i)]);
      }
  }
}

TEST(GACore, APopulationOfOneIsTheEliteAlone) {
  Stream stream(5150);
  Core core;
  core.ints[0] = 1;
  core.Start();
  const std::vector<int> before = core.population;
  Stream again(777);
  core.Step({3.0}, {0.0});
  EXPECT_EQ(core.status, 2);
  EXPECT_EQ(core.ints[3], 0);
  EXPECT_EQ(core.population, before);
  EXPECT_TRUE(again.Took(0)); // nothing to breed: no draw
}

TEST(GACore, TheStartCallsParametersHoldForTheRun) {
  // The same stream gives the same generations; a population size or
  // probability changed in the arrays after the start changes nothing.
  const std::vector<double> obj = {4.0, 2.0, 6.0, 1.0}, con(4, 0.0);
  std::vector<std::vector<int>> runs;
  for (int run = 0; run < 2; ++run) {
    Stream stream(31337);
    Core core;
    core.Start();
    if (run == 1) {
      core.ints[0] = 2;
      core.reals[0] = 0.0;
      core.reals[1] = 1.0;
    }
    for (int generation = 0; generation < 3; ++generation)
      core.Step(obj, con);
    runs.push_back(core.population);
  }
  EXPECT_EQ(runs[0], runs[1]);
}

} // namespace
