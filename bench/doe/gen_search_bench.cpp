// Time of the fractional-factorial generator search for every n <= 20 and
// 2 <= p <= n - 1: one benchmark per (n, p), its resolution as a counter,
// and the whole table in one run ("GenSearchTable"), whose goal is under
// 10 s.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "expgen/GenSearch.h"

namespace {

constexpr int kMaxFactors = 20;

int Search(int n, int p) {
  const std::size_t np = std::size_t(n * p), up = std::size_t(p);
  std::vector<int> best(np), L(up), Lmax(up), Lmin(up), gen(np), work(std::size_t(n + 2 * p));
  int resolution = 0;
  bestgen3_(&n, &p, best.data(), &resolution, L.data(), Lmax.data(), Lmin.data(), gen.data(),
            work.data());
  return resolution;
}

void GenSearch(benchmark::State& state) {
  const int n = int(state.range(0)), p = int(state.range(1));
  int resolution = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(resolution = Search(n, p));
  state.counters["resolution"] = resolution;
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
