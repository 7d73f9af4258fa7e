// The lock's own costs: the time a waiter needs to take over the lock of an
// owner whose process is gone (the owner ended holding it, with or without
// a half-made commit whose journal the taker rolls back), and a lock scope
// that changes nothing, where the lock directory's steps are all there is.
//
// Each take-over iteration forks a process that opens the study, takes the
// lock and ends holding it (not timed); the time is that of this process's
// guard, from its construction (the failed try, the take-over, the try that
// takes the lock, the roll-back, the headers) to its release.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "journal/Journal.h"
#include "session/CDBCtrl.h"
#include "session/CLock.h"
#include "session/OpenDatabase.h"
#include "session/POD.h"
#include "store/vbFileIO.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Study {
  fs::path dir;
  std::string base;
  Study() {
    std::string t = (fs::temp_directory_path() / "morvbench.XXXXXX").string();
    if (!mkdtemp(t.data()))
      throw std::runtime_error("mkdtemp");
    dir = t;
    base = (dir / "study").string();
    OpenDatabase(base);
  }
  ~Study() {
    CloseDatabase();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// A process of its own on the study that takes the lock and ends holding
// it; with a change, in the middle of committing it (its journal left).
void OwnerEndsHoldingTheLock(const std::string& base, bool halfCommitted) {
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    pPOD = nullptr; // the parent's open database is not this process's
    OpenDatabase(base);
    CLock* lock = new CLock(GetPOD(), 0);
    if (halfCommitted) {
      CDBCtrl ctrl(GetPOD());
      ctrl.GetObject();
      ctrl.m_nNextRespID = long(ctrl.m_nNextRespID) + 1;
      ctrl.PutObject();
      vbio::CrashAtChange(2);
      lock->UnLock();
    }
    _exit(0);
  }
  waitpid(pid, nullptr, 0);
}

void Takeover(benchmark::State& state) {
  const bool halfCommitted = state.range(0) != 0;
  Study study;
  const std::string journal = study.base + ".mrj";
  long rolledBack = 0;
  for (auto _ : state) {
    OwnerEndsHoldingTheLock(study.base, halfCommitted);
    if (!fs::exists(study.base + ".lck"))
      throw std::runtime_error("the owner left no lock directory");
    rolledBack += fs::exists(journal) ? 1 : 0;
    const auto start = Clock::now();
    CLock lock(GetPOD(), 0);
    lock.UnLock();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["journals_rolled_back"] = static_cast<double>(rolledBack);
}

// A scope that changes nothing: the lock directory taken and given back
// (and the headers re-read).
void QuietScope(benchmark::State& state) {
  Study study;
  for (auto _ : state) {
    CLock lock(GetPOD(), 0);
    lock.UnLock();
  }
  state.counters["scopes/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(Takeover)->Arg(0)->Arg(1)->ArgName("journal")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(QuietScope)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  // The take-overs' INFO lines are not the benchmark's output.
  fMLog = std::fopen("/dev/null", "w");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
