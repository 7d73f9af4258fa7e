// One design evaluated by a trivial analysis program (bench_analysis: reads
// in.txt, writes two responses to out.txt), for 1, 10 and 100 design
// variables, two ways in the same run:
//   Bare/N        fork, execvp and waitpid of the program, its input file
//                 written once beforehand: the floor any evaluation pays;
//   Evaluation/N  the serial evaluation's run of one design: the design
//                 written to the transfer file, the old response file
//                 removed, the program run through CProcess (no shell,
//                 standard input from /dev/null, start failures reported
//                 through a pipe), the responses read back and checked.
// The ratio Evaluation/Bare is the evaluation's overhead per design.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "evalkit/ProgramRun.h"
#include "morvkit/CTransferFile.h"

namespace {
namespace fs = std::filesystem;

// The benchmark's own working directory, removed at the end.
struct Scratch {
  fs::path dir, old;
  Scratch() : old(fs::current_path()) {
    std::string t = (fs::temp_directory_path() / "morvevalbench.XXXXXX").string();
    if (!mkdtemp(t.data()))
      throw std::runtime_error("mkdtemp");
    dir = t;
    fs::current_path(dir);
  }
  ~Scratch() {
    std::error_code ec;
    fs::current_path(old, ec);
    fs::remove_all(dir, ec);
  }
};

std::vector<double> Design(long n) {
  std::vector<double> x(static_cast<std::size_t>(n));
  for (long i = 0; i < n; ++i)
    x[std::size_t(i)] = 1.0 + 0.25 * double(i);
  return x;
}

void Bare(benchmark::State& state) {
  Scratch scratch;
  const std::vector<double> x = Design(state.range(0));
  CTransferFile::Write("in.txt", x);
  char* argv[] = {const_cast<char*>(MORV_BENCH_ANALYSIS), nullptr};
  for (auto _ : state) {
    const pid_t pid = fork();
    if (pid == 0) {
      execvp(argv[0], argv);
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      state.SkipWithError("the analysis failed");
  }
  state.SetItemsProcessed(state.iterations());
}

void Evaluation(benchmark::State& state) {
  Scratch scratch;
  const std::vector<double> x = Design(state.range(0));
  std::vector<double> r(2);
  const evalkit::ProgramRun run{"in.txt", "out.txt", MORV_BENCH_ANALYSIS, "", false};
  evalkit::CheckProgramRun(run);
  for (auto _ : state) {
    const evalkit::ProgramOutcome outcome = evalkit::RunProgram(run, x, r);
    if (!outcome.Ok() || r[1] != double(x.size()))
      state.SkipWithError("the analysis failed");
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(Bare)->Arg(1)->Arg(10)->Arg(100)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Evaluation)->Arg(1)->Arg(10)->Arg(100)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
