// MORV_Put_Input_All of N new inputs on a new study, against the same records
// stored from C++ inside one CLock scope (one input record per element under
// a new ID from the input counter, transfer index, name, initial value and
// bounds, then the removal of every input not in the set). Only the storing
// is timed: opening and closing the study are outside the clock.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "MORV_C_API.h"
#include "session/CDBCtrl.h"
#include "session/CInput.h"
#include "session/CLock.h"
#include "session/OpenDatabase.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The caller's arrays: N new inputs (ID 0) with distinct values.
struct Inputs {
  std::vector<int> ids;
  std::vector<double> initial, lower, upper;
  explicit Inputs(long n) : ids(n, 0), initial(n), lower(n), upper(n) {
    for (long i = 0; i < n; ++i) {
      initial[i] = 0.5 * double(i);
      lower[i] = -double(i) - 1;
      upper[i] = double(i) + 1;
    }
  }
};

// One way of opening, storing and closing a study.
struct Mode {
  bool (*open)(const std::string& base);
  bool (*store)(Inputs& in);
  void (*close)();
};

// Per iteration: a new study, the N inputs stored (timed), the study closed
// and removed.
void Run(benchmark::State& state, const Mode& mode) {
  const long n = state.range(0);
  for (auto _ : state) {
    // In the run's folder (main), a folder of the iteration's own.
    const fs::path dir = "iteration";
    fs::create_directory(dir);
    Inputs in(n);
    if (!mode.open((dir / "study").string())) {
      state.SkipWithError("the study did not open");
      break;
    }
    const auto t0 = Clock::now();
    const bool stored = mode.store(in);
    const auto t1 = Clock::now();
    mode.close();
    fs::remove_all(dir);
    if (!stored) {
      state.SkipWithError("the inputs were not stored");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["input/s"] =
      benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
}

const Mode kCInterface{
    [](const std::string& base) { return MORV_Open_DB(base.c_str(), 0) == MORV_OK; },
    [](Inputs& in) {
      return MORV_Put_Input_All(static_cast<int>(in.ids.size()), in.ids.data(), in.initial.data(),
                                in.lower.data(), in.upper.data()) == MORV_OK;
    },
    [] { MORV_Close_DB(); }};

const Mode kOneLock{[](const std::string& base) {
                      OpenDatabase(base);
                      return GetPOD() != nullptr;
                    },
                    [](Inputs& in) {
                      POD* pod = GetPOD();
                      CLock lock(pod, 0);
                      // One record object for the whole set, as the entry point uses.
                      CInput rec(pod);
                      for (std::size_t i = 0; i < in.ids.size(); ++i) {
                        rec.DB_ID = CDBCtrl(pod).GetInputID(true);
                        rec.Index = static_cast<unsigned long>(i + 1);
                        rec.Name = "input_" + std::to_string(i + 1);
                        rec.InitialValue = in.initial[i];
                        rec.LowerBound = in.lower[i];
                        rec.UpperBound = in.upper[i];
                        rec.PutObject();
                        in.ids[i] = static_cast<int>(long(rec.DB_ID));
                      }
                      CInput::SyncInput(pod, in.ids);
                      lock.UnLock();
                      return true;
                    },
                    [] { CloseDatabase(); }};

void BM_PutInputAll(benchmark::State& state) { Run(state, kCInterface); }
void BM_OneLock(benchmark::State& state) { Run(state, kOneLock); }

BENCHMARK(BM_PutInputAll)
    ->Name("CApi/PutInputAll")
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneLock)
    ->Name("Cpp/OneLock")
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
} // namespace

// The C interface names its log in the working directory: the run works in a
// fresh folder under the system's temporary folder, removed at the end.
int main(int argc, char** argv) {
  const fs::path home = fs::current_path();
  std::string work = (fs::temp_directory_path() / "morvcapibench.XXXXXX").string();
  if (!mkdtemp(work.data()))
    return 1;
  fs::current_path(work);
  benchmark::Initialize(&argc, argv);
  int rc = 0;
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    rc = 1;
  else
    benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::current_path(home);
  std::error_code ec;
  fs::remove_all(work, ec);
  return rc;
}
