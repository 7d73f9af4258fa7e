// D-optimal selection (DMatrDOpt, ten random starts as every caller passes)
// of nD = twice the term count of the full quadratic model from N random
// candidates in [-1, 1]^n, for N = 100, 1000, 10000 and n = 3, 6. Counters:
// the selection's log det(X'X), the best log-determinant of 1000 random
// subsets of nD candidates, and their difference (goal: never below 0).
#include <algorithm>
#include <limits>
#include <numeric>
#include <random>
#include <valarray>
#include <vector>

#include <benchmark/benchmark.h>

#include "doe/expgen/dopt_fixture.h"
#include "expgen/DOptimal.h"

namespace {

constexpr int kTries = 10;
constexpr int kRandomSubsets = 1000;

// Both arrays are flat and row by row: exps holds nTerms rows of n exponents, X holds N rows of n
// coordinates.
struct Problem {
  int n, N, nTerms, nD;
  std::valarray<int> exps;
  std::valarray<double> X;
};

// Constant, linear terms, products x_i x_j (i < j), squares.
std::valarray<int> FullQuadratic(int n) {
  std::vector<std::vector<int>> terms(1, std::vector<int>(std::size_t(n), 0));
  for (int i = 0; i < n; ++i) {
    terms.emplace_back(std::size_t(n), 0);
    terms.back()[std::size_t(i)] = 1;
  }
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      // For n = 3 the pair (0, 1) gives the exponents 1 1 0, the term x_0 x_1.
      terms.emplace_back(std::size_t(n), 0);
      terms.back()[std::size_t(i)] = terms.back()[std::size_t(j)] = 1;
    }
  for (int i = 0; i < n; ++i) {
    terms.emplace_back(std::size_t(n), 0);
    terms.back()[std::size_t(i)] = 2;
  }
  std::valarray<int> e(terms.size() * std::size_t(n));
  for (std::size_t t = 0; t < terms.size(); ++t)
    for (std::size_t j = 0; j < std::size_t(n); ++j)
      e[t * std::size_t(n) + j] = terms[t][j];
  return e;
}

Problem MakeProblem(int n, int N) {
  // The term count must equal the rows FullQuadratic builds, 1 + n + n(n - 1)/2 + n: for n = 3
  // that is 10 terms and nD = 20, for n = 6 it is 28 and 56.
  Problem p{n, N, (n + 1) * (n + 2) / 2, (n + 1) * (n + 2), FullQuadratic(n), {}};
  // The seed depends on n and N alone (3100 for n = 3, N = 100), so repetitions of a case get the
  // same candidates.
  std::mt19937 gen(unsigned(1000 * n + N));
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  p.X.resize(std::size_t(N * n));
  for (double& v : p.X)
    v = u(gen);
  return p;
}

// The model's terms at one candidate: a coordinate is multiplied in as often as its exponent says,
// and exponent 0 leaves the factor 1. Exponents 1 1 0 at (0.5, -0.4, 0.9) give -0.2.
std::vector<double> ModelRow(const Problem& p, int point) {
  std::vector<double> row(std::size_t(p.nTerms), 1.0);
  for (int t = 0; t < p.nTerms; ++t)
    for (int j = 0; j < p.n; ++j)
      for (int k = 0; k < p.exps[std::size_t(t * p.n + j)]; ++k)
        row[std::size_t(t)] *= p.X[std::size_t(point * p.n + j)];
  return row;
}

double BestRandomLogDet(const Problem& p) {
  std::mt19937 gen(4711);
  std::vector<int> all(std::size_t(p.N));
  std::iota(all.begin(), all.end(), 0);
  double best = -std::numeric_limits<double>::infinity();
  for (int s = 0; s < kRandomSubsets; ++s) {
    // The first nD entries after a shuffle are a random subset without repeats. This needs nD <=
    // N, which holds even for the tightest case, 56 of 100.
    std::shuffle(all.begin(), all.end(), gen);
    dopt_test::Matrix rows;
    for (int i = 0; i < p.nD; ++i)
      rows.push_back(ModelRow(p, all[std::size_t(i)]));
    best = std::max(best, dopt_test::LogDet(dopt_test::Information(rows, std::size_t(p.nTerms))));
  }
  return best;
}

void DOptimalSelection(benchmark::State& state) {
  // The argument order is that of ArgsProduct below: range(0) is N, range(1) is n.
  const Problem p = MakeProblem(int(state.range(1)), int(state.range(0)));
  double logDet = 0.0;
  int fault = 0;
  for (auto _ : state) {
    std::valarray<double> X = p.X;
    // valarray takes the value before the count, unlike vector, so locked is N zeros.
    std::valarray<int> exps = p.exps, locked(0, std::size_t(p.N)), selected;
    fault = DMatrDOpt(p.n, p.nTerms, exps, p.N, p.nD, locked, kTries, X, selected, &logDet);
    benchmark::DoNotOptimize(selected);
  }
  // Outside the timed loop, so the random subsets do not count towards the selection's time.
  const double random = BestRandomLogDet(p);
  state.counters["fault"] = fault;
  state.counters["nD"] = p.nD;
  state.counters["logdet"] = logDet;
  state.counters["random_best"] = random;
  state.counters["margin"] = logDet - random;
}

} // namespace

BENCHMARK(DOptimalSelection)
    ->ArgsProduct({{100, 1000, 10000}, {3, 6}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

BENCHMARK_MAIN();
