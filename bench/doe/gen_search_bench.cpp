// Time of the fractional-factorial generator search for every n <= 20 and
// 2 <= p <= n - 1: one benchmark per (n, p) and the whole table in one run
// ("GenSearchTable"), whose goal is under 10 s.
//
// Each (n, p) also carries, as counters, what the chosen words are worth:
// - "resolution": the search's answer;
// - "design": the resolution found again from the fraction frcfact_ builds,
//   as the fewest columns whose product is the same in every row;
// - "maximum": the highest resolution any 2^(n-p) fraction of n factors has
//   (the value the catalogues of maximum-resolution designs list), found
//   here by a search over every choice of generator words, not only the
//   ones the walk reaches; -1 when that search did not settle it within its
//   time. A ceiling from the Griesmer bound spares it where the search's
//   answer already reaches that bound.
#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "expgen/GenSearch.h"
#include "expgen/Generators.h"

namespace {

constexpr int kMaxFactors = 20;
constexpr double kMaximumSeconds = 2.0;

int Search(int n, int p) {
  const std::size_t np = std::size_t(n * p), up = std::size_t(p);
  std::vector<int> best(np), L(up), Lmax(up), Lmin(up), gen(np), work(std::size_t(n + 2 * p));
  int resolution = 0;
  bestgen3_(&n, &p, best.data(), &resolution, L.data(), Lmax.data(), Lmin.data(), gen.data(),
            work.data());
  return resolution;
}

// The fraction's first 2^(n-p) rows as bit columns (bit i set when row i is
// -1), and the fewest columns whose product is constant: the shortest
// dependency among the columns and the all-ones column, from a basis of the
// dependencies that elimination finds.
int DesignResolution(int n, int p) {
  const int m = n - p;
  const std::size_t rows = std::size_t(1) << m, words = (rows + 63) / 64;
  std::vector<double> x(rows * std::size_t(n) * 2);
  std::vector<int> iwork(std::size_t(n + p * (2 * n + 5)));
  int r = 0, s = 0, c = 0, count = 0, resolution = 0;
  double alpha = 0.0;
  frcfact_(&n, &p, &r, &s, &alpha, &c, &count, x.data(), &resolution, iwork.data());
  if (count < int(rows))
    return -1;
  struct Vec {
    std::vector<std::uint64_t> bits;
    std::uint32_t of; // bit 0: the all-ones column; bit j: column j
  };
  std::vector<Vec> basis;
  std::vector<std::size_t> pivot;
  std::vector<std::uint32_t> dependencies;
  for (int j = 0; j <= n; ++j) {
    Vec v{std::vector<std::uint64_t>(words, 0), std::uint32_t(1) << j};
    for (std::size_t i = 0; i < rows; ++i)
      if (j == 0 || x[std::size_t(j - 1) * std::size_t(count) + i] < 0.0)
        v.bits[i / 64] |= std::uint64_t(1) << (i % 64);
    for (;;) {
      std::size_t low = rows;
      for (std::size_t w = 0; w < words && low == rows; ++w)
        if (v.bits[w] != 0)
          low = w * 64 + std::size_t(std::countr_zero(v.bits[w]));
      if (low == rows) {
        dependencies.push_back(v.of & ~std::uint32_t(1));
        break;
      }
      const auto at = std::find(pivot.begin(), pivot.end(), low);
      if (at == pivot.end()) {
        pivot.push_back(low);
        basis.push_back(v);
        break;
      }
      const Vec& b = basis[std::size_t(at - pivot.begin())];
      for (std::size_t w = 0; w < words; ++w)
        v.bits[w] ^= b.bits[w];
      v.of ^= b.of;
    }
  }
  int shortest = n + 1;
  std::uint32_t word = 0;
  for (std::uint32_t k = 1; k < (std::uint32_t(1) << dependencies.size()); ++k) {
    word ^= dependencies[std::size_t(std::countr_zero(k))];
    if (word != 0)
      shortest = std::min(shortest, std::popcount(word));
  }
  return shortest;
}

// Griesmer: a code of p words and minimum weight d needs at least
// d + ceil(d/2) + ... + ceil(d/2^(p-1)) coordinates.
int GriesmerCeiling(int n, int p) {
  int d = 1;
  for (;; ++d) {
    long need = 0;
    for (int i = 0; i < p; ++i)
      need += (d + (1L << i) - 1) >> i;
    if (need > n)
      return d - 1;
  }
}

// Whether some p base words over m base factors give resolution >= target:
// the words taken in rising order (the order of the generators does not
// change the lengths), each from those that make no product shorter than
// target with the subgroup of the ones before. Throws nothing; gives up
// (timedOut) after kMaximumSeconds.
class Existence {
public:
  Existence(int m, int p, int target)
      : m_(m), p_(p), target_(target), start_(std::chrono::steady_clock::now()) {}

  bool Run(bool* timedOut) {
    std::vector<std::uint32_t> open;
    for (std::uint32_t w = 0; w < (std::uint32_t(1) << m_); ++w)
      if (std::popcount(w) + 1 >= target_)
        open.push_back(w);
    std::vector<std::pair<std::uint32_t, int>> span{{0u, 0}};
    const bool found = Dive(1, open, span);
    *timedOut = timedOut_;
    return found;
  }

private:
  bool Dive(int d, const std::vector<std::uint32_t>& open,
            const std::vector<std::pair<std::uint32_t, int>>& span) {
    if (++calls_ % 4096 == 0 && std::chrono::steady_clock::now() - start_ >
                                    std::chrono::duration<double>(kMaximumSeconds))
      timedOut_ = true;
    if (timedOut_)
      return false;
    for (std::size_t i = 0; i + std::size_t(p_ - d) < open.size(); ++i) {
      const std::uint32_t w = open[i];
      if (d == p_)
        return true;
      std::vector<std::pair<std::uint32_t, int>> grown = span;
      for (const auto& [base, gens] : span)
        grown.push_back({base ^ w, gens + 1});
      std::vector<std::uint32_t> next;
      for (std::size_t k = i + 1; k < open.size(); ++k) {
        bool fits = true;
        for (std::size_t e = span.size(); e < grown.size() && fits; ++e)
          fits = std::popcount(open[k] ^ grown[e].first) + grown[e].second + 1 >= target_;
        if (fits)
          next.push_back(open[k]);
      }
      if (int(next.size()) >= p_ - d && Dive(d + 1, next, grown))
        return true;
      if (timedOut_)
        return false;
    }
    return false;
  }

  int m_, p_, target_;
  std::chrono::steady_clock::time_point start_;
  long calls_ = 0;
  bool timedOut_ = false;
};

int Maximum(int n, int p, int found) {
  const int ceiling = GriesmerCeiling(n, p);
  int best = found;
  while (best < ceiling) {
    bool timedOut = false;
    if (!Existence(n - p, p, best + 1).Run(&timedOut))
      return timedOut ? -1 : best;
    ++best;
  }
  return best;
}

struct Worth {
  int resolution, design, maximum;
};

const Worth& WorthOf(int n, int p) {
  static std::map<std::pair<int, int>, Worth> known;
  const auto at = known.find({n, p});
  if (at != known.end())
    return at->second;
  const int resolution = Search(n, p);
  return known[{n, p}] = {resolution, DesignResolution(n, p), Maximum(n, p, resolution)};
}

void GenSearch(benchmark::State& state) {
  const int n = int(state.range(0)), p = int(state.range(1));
  int resolution = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(resolution = Search(n, p));
  const Worth& worth = WorthOf(n, p);
  state.counters["resolution"] = resolution;
  state.counters["design"] = worth.design;
  state.counters["maximum"] = worth.maximum;
}

void GenSearchTable(benchmark::State& state) {
  for (auto _ : state)
    for (int n = 3; n <= kMaxFactors; ++n)
      for (int p = 2; p <= n - 1; ++p)
        benchmark::DoNotOptimize(Search(n, p));
}

void AllDesigns(benchmark::internal::Benchmark* b) {
  for (int n = 3; n <= kMaxFactors; ++n)
    for (int p = 2; p <= n - 1; ++p)
      b->Args({n, p});
}

} // namespace

BENCHMARK(GenSearch)->Apply(AllDesigns)->Unit(benchmark::kMillisecond);
BENCHMARK(GenSearchTable)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);

BENCHMARK_MAIN();
