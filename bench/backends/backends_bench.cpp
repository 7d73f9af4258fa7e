// Designs per second of Parallex with 1, 2, 4 and 8 children against the
// serial evaluation (one analysis after another in this process, through the
// same runner and transfer files), on an analysis that does nothing and on
// one that sleeps 50 ms; and synthetic-function evaluations per second
// through the embedded interpreter.
#include "pybridge/PyBridge.h"
#include "pybridge/SynthFunc.h"

#include "morvkit/CProcess.h"
#include "morvkit/CTransferFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr int kPoints = 16; // designs per request
constexpr int kDV = 4;

// A folder of its own, removed afterwards.
struct BenchDir {
  fs::path path;
  BenchDir() {
    std::string tmpl = (fs::temp_directory_path() / "morvbenchXXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~BenchDir() { fs::remove_all(path); }
};

std::string SleepArg(int64_t sleepMs) { return sleepMs > 0 ? std::to_string(sleepMs) : ""; }

double Value(int point, int i) { return point + 0.25 * i; }

void Parallel(benchmark::State& state) {
  const std::string np = std::to_string(state.range(0));
  BenchDir dir;
  std::string request = std::to_string(kDV) + "\n2\n" + std::to_string(kPoints) + "\nin.txt\nout.txt\n" +
                        MORV_BENCH_ANALYSIS + "\n" + SleepArg(state.range(1)) + "\n";
  for (int p = 0; p < kPoints; ++p) {
    for (int i = 0; i < kDV; ++i)
      request += std::to_string(Value(p, i)) + " ";
    request += "\n";
  }
  std::ofstream(dir.path / "dvar_par.mef") << request;
  CRunRequest run;
  run.m_vArgs = {MORV_PARALLEX, "-np", np};
  run.m_sWorkDir = dir.path.string();
  for (auto _ : state) {
    const CRunResult r = CProcess::Run(run);
    if (!r.Succeeded())
      state.SkipWithError("Parallex failed");
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void Serial(benchmark::State& state) {
  BenchDir dir;
  CRunRequest run;
  run.m_vArgs = CProcess::Command(MORV_BENCH_ANALYSIS, SleepArg(state.range(0)));
  run.m_sWorkDir = dir.path.string();
  const std::string in = (dir.path / "in.txt").string(), out = (dir.path / "out.txt").string();
  std::vector<double> x(kDV), r(2);
  for (auto _ : state) {
    for (int p = 0; p < kPoints; ++p) {
      for (int i = 0; i < kDV; ++i)
        x[static_cast<size_t>(i)] = Value(p, i);
      CTransferFile::Write(in, x);
      unlink(out.c_str());
      CProcess::Run(run);
      if (!CTransferFile::Read(out, r).Ok())
        state.SkipWithError("analysis failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void Synthetic(benchmark::State& state) {
  OpenPython();
  LoadSynthModule("bench_synth", {{"area", "w, h", "w*h + sin(w) / (1 + h**2)"}});
  std::vector<double> results;
  const SynthArgs args{{2.0}, {3.0}};
  for (auto _ : state) {
    EvalFunc("bench_synth", "area", results, args);
    benchmark::DoNotOptimize(results.data());
  }
  state.SetItemsProcessed(state.iterations());
  ClosePython();
}
} // namespace

// Arguments: children at once, then the analysis's sleep in milliseconds.
BENCHMARK(Parallel)->ArgsProduct({{1, 2, 4, 8}, {0}})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Parallel)->ArgsProduct({{1, 2, 4, 8}, {50}})->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Serial)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Serial)->Arg(50)->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Synthetic);
