// The genetic algorithm's operators against the rules they follow, draw for
// draw: each case fixes the process-wide stream (seed rule 1 keeps it), reads
// the draws the operator will meet without consuming them, and checks the
// operator's result and how many draws it took.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "genalg/GAOperators.h"
#include "ga_stream.h"

namespace {

using gatest::NearestOf;
using gatest::Stream;

TEST(GARoulette, CumulativeLinearRanking) {
  struct Case {
    int P;
    std::vector<float> table;
  };
  const Case cases[] = {
      {1, {1.0f}},
      {2, {2.0f / 3.0f, 1.0f}},
      {4, {0.4f, 0.7f, 0.9f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.P);
    std::vector<float> table(std::size_t(c.P), -1.0f);
    roulette(table.data(), c.P);
    for (std::size_t k = 0; k < table.size(); ++k)
      EXPECT_NEAR(table[k], c.table[k], 1e-6) << "k " << k;
  }
  // Rank k's probability is the step to its entry; with many members the
  // table still ends at 1 within single precision.
  std::vector<float> big(1000);
  roulette(big.data(), 1000);
  EXPECT_NEAR(big[0], 2.0 / 1001.0, 1e-7);
  EXPECT_NEAR(big[999], 1.0, 1e-4);
  for (std::size_t k = 1; k < big.size(); ++k)
    ASSERT_GT(big[k], big[k - 1]) << k;
}

TEST(GARank, AscendingFitnessLaterIndexFirstAmongTies) {
  struct Case {
    const char* what;
    std::vector<double> fitness;
    std::vector<int> order;
  };
  const Case cases[] = {
      {"distinct", {3.0, -1.0, 2.0, 0.5}, {1, 3, 2, 0}},
      {"ties keep the later index first", {3.0, 1.0, 2.0, 1.0}, {3, 1, 2, 0}},
      {"all equal: reversed", {7.0, 7.0, 7.0}, {2, 1, 0}},
      {"one member", {4.0}, {0}},
      {"a failed member's penalty last", {1e30, 2.0, 1.0}, {2, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> fitness = c.fitness;
    std::vector<int> order(fitness.size(), -1);
    rank(order.data(), fitness.data(), int(fitness.size()));
    EXPECT_EQ(order, c.order);
  }
}

TEST(GASelect, FirstEntryNotBelowTheDraw) {
  // Parents come from order through the table; a draw above every entry
  // (a table that does not reach 1) takes the last of the order.
  struct Case {
    const char* what;
    std::vector<float> table;
  };
  const Case cases[] = {
      {"ranking table of 4", {0.4f, 0.7f, 0.9f, 1.0f}},
      {"table below the draws", {0.0001f, 0.0002f, 0.0003f, 0.0004f}},
      {"everything on the first", {1.0f, 1.0f, 1.0f, 1.0f}},
  };
  std::vector<int> order = {2, 0, 3, 1};
  for (const Case& c : cases)
    for (int32_t seed : {12345, 777, 99999999, 2024}) {
      SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
      Stream stream(seed);
      const std::vector<double> r = stream.Peek(2);
      std::vector<float> table = c.table;
      int parents[2] = {-1, -1};
      select(table.data(), order.data(), parents, 4, 1);
      for (int which = 0; which < 2; ++which) {
        std::size_t k = 0;
        while (k < table.size() && float(r[std::size_t(which)]) > table[k])
          ++k;
        EXPECT_EQ(parents[which], order[std::min<std::size_t>(k, 3)]) << "parent " << which;
      }
      EXPECT_TRUE(stream.Took(2));
    }
}

// Two parents of four genes in a population of three members.
const std::vector<int> kPopulation = {0, 1, 2, 3, /* b: */ 9, 8, 7, 6, /* unused: */ 5, 5, 5, 5};

TEST(GACross, UniformAndTwoPoint) {
  struct Case {
    const char* what;
    int type;
    double pc;
    // The child the draws make, from a's and b's genes; the draws taken.
    std::function<std::vector<int>(const std::vector<double>& r, int& draws)> expect;
  };
  const std::vector<int> a = {0, 1, 2, 3}, b = {9, 8, 7, 6};
  const Case cases[] = {
      {"pc 0: a copy after one draw", 0, 0.0,
       [&](const std::vector<double>&, int& draws) {
         draws = 1;
         return a;
       }},
      {"uniform: a draw above 0.5 takes b's gene", 0, 1.0,
       [&](const std::vector<double>& r, int& draws) {
         draws = 5;
         std::vector<int> child = a;
         for (std::size_t i = 0; i < 4; ++i)
           if (float(r[i + 1]) > 0.5f)
             child[i] = b[i];
         return child;
       }},
      {"two-point, pc 0: a copy after one draw", 1, 0.0,
       [&](const std::vector<double>&, int& draws) {
         draws = 1;
         return a;
       }},
      {"two-point: b's genes between the cut points", 1, 1.0,
       [&](const std::vector<double>& r, int& draws) {
         draws = 5;
         const int c1 = NearestOf(4, r[1], r[2]), c2 = NearestOf(4, r[3], r[4]);
         std::vector<int> child = a;
         for (int i = std::max(std::min(c1, c2), 0); i < std::min(std::max(c1, c2), 4); ++i)
           child[std::size_t(i)] = b[std::size_t(i)];
         return child;
       }},
      {"another type: a copy, no draw", 2, 1.0,
       [&](const std::vector<double>&, int& draws) {
         draws = 0;
         return a;
       }},
  };
  for (const Case& c : cases)
    for (int32_t seed : {12345, 777, 99999999, 2024, 31337, 5}) {
      SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
      Stream stream(seed);
      int draws = 0;
      const std::vector<int> expected = c.expect(stream.Peek(5), draws);
      std::vector<int> population = kPopulation, child(4, -1);
      int parents[2] = {0, 1};
      cross(c.type, parents, population.data(), child.data(), 3, 4, c.pc, 1);
      EXPECT_EQ(child, expected);
      EXPECT_TRUE(stream.Took(draws));
      EXPECT_EQ(population, kPopulation); // the parents stay as they were
    }
}

TEST(GACross, CoincidingCutPointsCopyTheFirstParent) {
  // A stream whose two cut points coincide (2 and 2), found by looking ahead.
  const int32_t seed = gatest::FindSeed([](const std::vector<double>& r) {
    return float(r[0]) <= 0.98f && NearestOf(4, r[1], r[2]) == NearestOf(4, r[3], r[4]) &&
           NearestOf(4, r[1], r[2]) == 2;
  }, 5);
  Stream stream(seed);
  std::vector<int> population = kPopulation, child(4, -1);
  int parents[2] = {0, 1};
  cross(1, parents, population.data(), child.data(), 3, 4, 0.98, 1);
  EXPECT_EQ(child, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(stream.Took(5));
}

TEST(GAMutation, WalkStepsAndWrapping) {
  struct Case {
    const char* what;
    double pm;
    std::vector<int> counts, genes;
  };
  const Case cases[] = {
      {"pm 0: no gene changes", 0.0, {10, 10, 10}, {4, 5, 6}},
      {"pm 0.12", 0.12, {10, 10, 10}, {4, 5, 6}},
      {"pm 0.12 on the lowest genes: wrapping below 0", 0.12, {3, 5, 7}, {0, 0, 0}},
      {"pm 0.5: raising above 0.25", 0.5, {4, 6, 8}, {3, 5, 7}},
      {"pm 1: every gene raised", 1.0, {4, 6, 8}, {1, 2, 3}},
  };
  for (const Case& c : cases)
    for (int32_t seed : {12345, 777, 99999999, 2024, 31337, 5, 424242, 1000003}) {
      SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
      Stream stream(seed);
      const std::vector<double> r = stream.Peek(3 * int(c.genes.size()));
      // The walk by hand: one draw per gene visited, two more per step.
      std::vector<int> expected = c.genes;
      std::size_t d = 0;
      for (std::size_t i = 0; i < expected.size(); ++i) {
        const double ri = float(r[d++]);
        if (ri > c.pm)
          break;
        const int step = NearestOf(c.counts[i], r[d], r[d + 1]);
        d += 2;
        int g = expected[i] + (ri < (1.0 - c.pm) * 0.5 ? -step : step);
        if (g < 0)
          g += c.counts[i];
        else if (g > c.counts[i] - 1)
          g -= c.counts[i];
        expected[i] = g;
      }
      std::vector<int> child = c.genes, counts = c.counts;
      mutation(child.data(), counts.data(), int(child.size()), c.pm, 1);
      EXPECT_EQ(child, expected);
      EXPECT_TRUE(stream.Took(int(d)));
      for (std::size_t i = 0; i < child.size(); ++i) {
        EXPECT_GE(child[i], 0);
        EXPECT_LT(child[i], c.counts[i]);
      }
    }
}

TEST(GAMutation, LowPmOnlyLowersAndStopsAtTheFirstUnmutatedGene) {
  // With pm = 0.12 the lowering threshold (1 - pm) * 0.5 = 0.44 exceeds
  // every mutating draw: a mutated gene goes down by its step (wrapping
  // from below 0), and the second gene mutates only after the first did.
  std::vector<int> counts = {10, 10, 10, 10};
  int mutated = 0, second = 0, secondWithoutFirst = 0;
  for (uint32_t k = 1; k <= 5000; ++k) {
    // Seeds spread over the whole range: neighbouring seeds give neighbouring
    // first draws.
    const int32_t seed = int32_t(k * 2654435761u % 2147483646u + 1u);
    Stream stream(seed);
    const std::vector<double> r = stream.Peek(3);
    std::vector<int> child = {5, 5, 5, 5};
    mutation(child.data(), counts.data(), 4, 0.12, 1);
    if (float(r[0]) <= 0.12f) {
      const int lowered = 5 - NearestOf(10, r[1], r[2]);
      ASSERT_EQ(child[0], lowered < 0 ? lowered + 10 : lowered) << "seed " << seed;
    } else {
      ASSERT_EQ(child, (std::vector<int>{5, 5, 5, 5})) << "seed " << seed;
      ASSERT_TRUE(stream.Took(1));
    }
    mutated += child[0] != 5;
    second += child[1] != 5;
    secondWithoutFirst += child[1] != 5 && child[0] == 5 && float(r[0]) > 0.12f;
  }
  // Gene 0 changes with probability pm times that of a non-zero step
  // (0.95); gene 1 with about pm^2.
  EXPECT_EQ(secondWithoutFirst, 0);
  EXPECT_NEAR(mutated / 5000.0, 0.12 * 0.95, 0.02);
  EXPECT_GT(second, 0);
  EXPECT_LT(second, mutated / 4);
}

TEST(GAInitial, GenesWithinTheirCountsTwoDrawsEach) {
  struct Case {
    const char* what;
    int P;
    std::vector<int> counts;
  };
  const Case cases[] = {
      {"one member", 1, {10, 6, 2}},
      {"three members", 3, {10, 6, 2}},
      {"a variable of one value", 2, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = int(c.counts.size());
    Stream stream(4711);
    const std::vector<double> r = stream.Peek(2 * c.P * n);
    std::vector<int> population(std::size_t(c.P * n), -1), counts = c.counts;
    initial(population.data(), counts.data(), c.P, n, 1);
    for (int k = 0; k < c.P * n; ++k) {
      const int i = k % n;
      const int g = std::min(NearestOf(c.counts[std::size_t(i)], r[2 * std::size_t(k)],
                                       r[2 * std::size_t(k) + 1]),
                             c.counts[std::size_t(i)] - 1);
      EXPECT_EQ(population[std::size_t(k)], g) << "member " << k / n << " gene " << i;
    }
    EXPECT_TRUE(stream.Took(2 * c.P * n));
  }
  // Over many members every admissible gene turns up, none outside.
  std::vector<int> counts = {6};
  std::vector<int> population(600, -1);
  initial(population.data(), counts.data(), 600, 1, 1);
  std::vector<int> seen(6, 0);
  for (int g : population) {
    ASSERT_GE(g, 0);
    ASSERT_LT(g, 6);
    ++seen[std::size_t(g)];
  }
  for (int k = 0; k < 6; ++k)
    EXPECT_GT(seen[std::size_t(k)], 0) << k;
}

} // namespace
