// Wall time per sample of a design sampled one process per sample, against
// a bare loop over the same trivial compiled analysis (relia_limit, R - S):
//   Sampled/N  one design of the R - S study evaluated by the design
//              evaluation of a run, serially: N samples drawn, each written
//              to the transfer file, analysed by its own start of the
//              program, its response read back and counted into the
//              statistics;
//   Bare/N     N times: the two inputs written to the transfer file, the
//              old response file removed, fork, execv and waitpid of the
//              program, the response read back.
// items_per_second is samples per second in both rows; Sampled over Bare
// per sample is the evaluation's overhead (goal: within 1.2).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "ReliaStudy.h"

namespace {

void Sampled(benchmark::State& state) {
  const int n = int(state.range(0));
  reliabench::ScratchFolder scratch;
  const int task = reliabench::DefineStudy(reliabench::RMinusS(), 0, n, RELIA_BENCH_LIMIT);
  reliabench::SampledDesign design(task);
  int seed = 1;
  for (auto _ : state)
    benchmark::DoNotOptimize(design.Pf(seed++, false));
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

void Bare(benchmark::State& state) {
  const int n = int(state.range(0));
  reliabench::ScratchFolder scratch;
  char* argv[] = {const_cast<char*>(RELIA_BENCH_LIMIT), const_cast<char*>("rs"),
                  const_cast<char*>("dv.txt"), const_cast<char*>("resp.txt"), nullptr};
  for (auto _ : state) {
    for (int s = 0; s < n; ++s) {
      if (std::FILE* f = std::fopen("dv.txt", "w")) {
        std::fprintf(f, "%24.16e\n%24.16e\n", 5.0 + 1e-3 * (s % 7), 2.0);
        std::fclose(f);
      }
      std::remove("resp.txt");
      const pid_t pid = fork();
      if (pid == 0) {
        execv(argv[0], argv);
        _exit(127);
      }
      int status = 0;
      waitpid(pid, &status, 0);
      double g = 0.0;
      std::FILE* f = std::fopen("resp.txt", "r");
      const bool ok = f && std::fscanf(f, "%lf", &g) == 1;
      if (f)
        std::fclose(f);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !ok) {
        state.SkipWithError("the analysis failed");
        return;
      }
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

BENCHMARK(Sampled)->Arg(200)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3)
    ->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(Bare)->Arg(200)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3)
    ->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
