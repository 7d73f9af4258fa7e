// What a Jobexec run adds to its analyses: a gradient task of a trivial
// compiled analysis (bench_rosen) run by Jobexec serially and with -np N,
// beside bare loops that run the same analysis program for as many designs
// with nothing else: fork, exec, the design file written, the response file
// read, one design after another (serial) or N at once, each child in a
// folder of its own (parallel).
//
// The bare parallel loop replays the run's requests: a gradient run asks for
// its finite-difference designs together and for its line-search designs
// one by one, so no evaluation can run more designs at once than a request
// holds. The requests are taken from a counted run (its analyses note
// whether they ran in a Parallex work folder) of the Jobexec this benchmark
// was built with.
//
// MORV_BENCH_JOBEXEC and MORV_BENCH_PARALLEX (environment) name another
// installation's Jobexec and Parallex for the timed runs, so that two builds
// can be compared with one benchmark program.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "MORV_C_API.h"
#include "MorvCodes.h"
#include "results/CResult.h"
#include "session/OpenDatabase.h"

namespace {

namespace fs = std::filesystem;

constexpr int kVariables = 16;
// Iteration limits: about 1,000 designs for the fast analysis, about 110 for
// the 50 ms one.
constexpr int kLongRun = 100;
constexpr int kShortRun = 8;

std::string Setting(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}
const std::string& JobexecProgram() {
  static const std::string p = Setting("MORV_BENCH_JOBEXEC", MORV_BENCH_JOBEXEC);
  return p;
}
const std::string& ParallexFolder() {
  static const std::string p =
      fs::path(Setting("MORV_BENCH_PARALLEX", MORV_BENCH_PARALLEX)).parent_path().string();
  return p;
}

// A fresh folder under the temporary folder, entered while it lives.
class Folder {
public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "morv_run_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      throw std::runtime_error("cannot make a folder");
    m_path = pattern;
    m_previous = fs::current_path();
    fs::current_path(m_path);
  }
  ~Folder() {
    std::error_code ec;
    fs::current_path(m_previous, ec);
    fs::remove_all(m_path, ec);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

private:
  fs::path m_path, m_previous;
};

// Starts argv in folder dir ("" for the working folder), output to
// /dev/null.
pid_t Start(const std::vector<std::string>& argv, const std::string& dir = "") {
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (!dir.empty() && chdir(dir.c_str()) != 0)
      _exit(127);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execv(args[0], args.data());
    _exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

void Check(int code, const char* call) {
  if (code != MORV_OK)
    throw std::runtime_error(std::string(call) + " failed");
}
#define RUN_CALL(call) Check((call), #call)

// The gradient task in a new study "study" of the working folder: the
// Rosenbrock chain of kVariables variables from the classic start, every
// design analysed by bench_rosen with args. Returns its task ID.
int DefineTask(int iterations, const std::string& args) {
  RUN_CALL(MORV_Open_DB("study", 0));
  std::vector<int> inputs(kVariables, 0);
  std::vector<double> start, lower(kVariables, -5.0), upper(kVariables, 5.0);
  for (int i = 0; i < kVariables; ++i)
    start.push_back(i % 2 == 0 ? -1.2 : 1.0);
  RUN_CALL(MORV_Put_Input_All(kVariables, inputs.data(), start.data(), lower.data(), upper.data()));
  int resp = 0;
  double rl = -1e30, ru = 1e30, scale = 1.0;
  RUN_CALL(MORV_Put_Resp_All(1, &resp, &rl, &ru, &scale, &scale));
  RUN_CALL(MORV_Put_Resp_Obj(&resp, 0, 0.0, 1.0, 0.0));
  RUN_CALL(MORV_Put_Analysis_Exe(MORV_BENCH_ROSEN));
  RUN_CALL(MORV_Put_Analysis_Args(args.c_str()));
  RUN_CALL(MORV_Put_Analysis_Inp("dvar.mef"));
  RUN_CALL(MORV_Put_Analysis_Out("resp.mef"));
  RUN_CALL(MORV_Put_Task_Type(0));
  RUN_CALL(MORV_Put_Task_Title("run benchmark"));
  RUN_CALL(MORV_Put_DGO_Control_Gen(iterations, 3, 1));
  // Convergence out of reach: the run ends at its iteration limit.
  RUN_CALL(MORV_Put_DGO_Control_HardConv(1e-12, 1e-14));
  int task = 0;
  RUN_CALL(MORV_Make_Task(&task));
  RUN_CALL(MORV_Close_DB());
  return task;
}

// The design points the run stored (a line-search design that is not the
// best so far is analysed but not stored).
int StoredDesigns(int task) {
  RUN_CALL(MORV_Open_DB("study", 0));
  int info[16] = {};
  RUN_CALL(MORV_Get_Task_Info(task, info));
  RUN_CALL(MORV_Close_DB());
  return info[12];
}

std::vector<std::string> JobexecLine(const std::string& program, int task, int children) {
  std::vector<std::string> argv = {program, "-d", "study", "-t", std::to_string(task)};
  if (children > 0)
    argv.insert(argv.end(), {"-np", std::to_string(children)});
  return argv;
}

// Parallex from the folder of the Jobexec it belongs to.
void PutParallexOnPath(const std::string& folder) {
  static const std::string original = Setting("PATH", "/usr/bin:/bin");
  setenv("PATH", (folder + ":" + original).c_str(), 1);
}

// The sizes of the requests of the run (iterations, sleep): a counted -np 2
// run of the built Jobexec.
const std::vector<int>& Requests(int iterations, int sleepMs) {
  static std::vector<int> cached[2];
  std::vector<int>& sizes = cached[iterations == kLongRun ? 0 : 1];
  if (!sizes.empty())
    return sizes;
  Folder folder;
  const std::string log = (fs::current_path() / "analyses.txt").string();
  const int task = DefineTask(iterations, std::to_string(sleepMs) + " " + log);
  PutParallexOnPath(fs::path(MORV_BENCH_PARALLEX).parent_path().string());
  if (Wait(Start(JobexecLine(MORV_BENCH_JOBEXEC, task, 2))) != 0)
    throw std::runtime_error("the counted run failed");
  std::ifstream in(log);
  std::string line, last;
  while (std::getline(in, line)) {
    if (line == "S" || last != "P" || sizes.empty())
      sizes.push_back(0);
    ++sizes.back();
    last = line;
  }
  return sizes;
}

// One timed Jobexec run (with -np children unless 0) on the task that
// define makes in a fresh folder; after(task) looks at what it left, untimed.
// False (the benchmark told) when the run failed.
bool TimedRun(benchmark::State& state, const std::function<int()>& define, int children,
              const std::function<void(int)>& after) {
  state.PauseTiming();
  Folder folder;
  const int task = define();
  state.ResumeTiming();
  const int status = Wait(Start(JobexecLine(JobexecProgram(), task, children)));
  state.PauseTiming();
  if (status != 0) {
    state.SkipWithError("Jobexec failed");
    return false;
  }
  after(task);
  state.ResumeTiming();
  return true;
}

// Jobexec on the task: args {children (0 serial), sleep ms, iterations};
// items are the analyses of the counted run.
void Jobexec(benchmark::State& state) {
  const int children = int(state.range(0)), sleepMs = int(state.range(1));
  const int iterations = int(state.range(2));
  Requests(iterations, sleepMs);
  PutParallexOnPath(ParallexFolder());
  for (auto _ : state)
    if (!TimedRun(state, [&] { return DefineTask(iterations, std::to_string(sleepMs)); }, children,
                  [&](int task) { state.counters["points"] = StoredDesigns(task); }))
      break;
  int n = 0;
  for (int size : Requests(iterations, sleepMs))
    n += size;
  state.counters["designs"] = n;
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

void WriteDesign(const std::string& file, int design) {
  std::FILE* f = std::fopen(file.c_str(), "w");
  for (int i = 0; i < kVariables; ++i)
    std::fprintf(f, "%24.16e\n", 1.0 + 1e-3 * ((design + i) % 7));
  std::fclose(f);
}

bool ReadResponse(const std::string& file) {
  std::FILE* f = std::fopen(file.c_str(), "r");
  double v = 0;
  const bool ok = f && std::fscanf(f, "%lf", &v) == 1;
  if (f)
    std::fclose(f);
  return ok;
}

// n designs one after another in the working folder.
void SerialLoop(benchmark::State& state, int sleepMs, int n) {
  Folder folder;
  const std::vector<std::string> argv = {MORV_BENCH_ROSEN, std::to_string(sleepMs)};
  for (auto _ : state) {
    for (int d = 0; d < n; ++d) {
      WriteDesign("dvar.mef", d);
      std::remove("resp.mef");
      if (Wait(Start(argv)) != 0 || !ReadResponse("resp.mef")) {
        state.SkipWithError("analysis failed");
        return;
      }
    }
  }
  state.counters["designs"] = n;
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

// One design after another in the working folder, as many as the run
// analyses: args {sleep ms, iterations}.
void BareSerial(benchmark::State& state) {
  const int sleepMs = int(state.range(0)), iterations = int(state.range(1));
  int n = 0;
  for (int size : Requests(iterations, sleepMs))
    n += size;
  SerialLoop(state, sleepMs, n);
}

// An experiment-design task of random designs (points and responses, no
// model) in a new study "study" of the working folder, each design
// analysed by bench_rosen. Returns its task ID.
int DefineDOETask(int designs) {
  RUN_CALL(MORV_Open_DB("study", 0));
  std::vector<int> inputs(kVariables, 0);
  std::vector<double> start(kVariables, 0.0), lower(kVariables, -2.0), upper(kVariables, 2.0);
  RUN_CALL(MORV_Put_Input_All(kVariables, inputs.data(), start.data(), lower.data(), upper.data()));
  int resp = 0;
  double rl = -1e30, ru = 1e30;
  RUN_CALL(MORV_Put_Resp_All_Bounds(1, &resp, &rl, &ru));
  RUN_CALL(MORV_Put_Analysis_Exe(MORV_BENCH_ROSEN));
  RUN_CALL(MORV_Put_Analysis_Inp("dvar.mef"));
  RUN_CALL(MORV_Put_Analysis_Out("resp.mef"));
  RUN_CALL(MORV_Put_Task_Type(kDOETask));
  RUN_CALL(MORV_Put_DOE_Control_Design(kDOERandom, designs, 0));
  RUN_CALL(MORV_Put_DOE_Control_Gen(kDOEPointsResponses, kModelLinear));
  int task = 0;
  RUN_CALL(MORV_Make_Task(&task));
  RUN_CALL(MORV_Close_DB());
  return task;
}

// Jobexec on the experiment-design task of args {designs} (serial).
void JobexecDOE(benchmark::State& state) {
  const int designs = int(state.range(0));
  for (auto _ : state)
    if (!TimedRun(state, [&] { return DefineDOETask(designs); }, 0,
                  [&](int task) { state.counters["points"] = StoredDesigns(task); }))
      break;
  state.counters["designs"] = designs;
  state.SetItemsProcessed(int64_t(state.iterations()) * designs);
}

// The fit of an experiment-design task of kind 2 (points, responses and a
// full quadratic model): N user points of n variables in [0, 10] with their
// responses given (a quadratic with a little noise), so no analysis runs and
// the run is the point generation, the fit and the records. Its own timers,
// read from the task's result record, split the time: building D and the
// model matrices (dmodel), the least-squares solve (mbuild), the geometry,
// residuals and statistics (resid), the database reads and writes, and the
// whole run. bench/doe/numpy_lstsq.py times NumPy on the same shapes.
int DefineFitTask(int N, int n) {
  std::mt19937_64 rng{unsigned(N * 100 + n)};
  std::uniform_real_distribution<double> u(0.0, 10.0), noise(-0.5, 0.5);
  std::vector<double> X, R;
  for (int i = 0; i < N; ++i) {
    double y = 1.0 + noise(rng);
    for (int j = 0; j < n; ++j) {
      const double x = u(rng);
      X.push_back(x);
      y += (j + 1) * x - 0.1 * x * x;
    }
    R.push_back(y);
  }
  RUN_CALL(MORV_Open_DB("study", 0));
  std::vector<int> inputs(std::size_t(n), 0);
  std::vector<double> start(std::size_t(n), 5.0), lower(std::size_t(n), 0.0), upper(std::size_t(n), 10.0);
  RUN_CALL(MORV_Put_Input_All(n, inputs.data(), start.data(), lower.data(), upper.data()));
  int resp = 0;
  const double rl = -1e30, ru = 1e30;
  RUN_CALL(MORV_Put_Resp_All_Bounds(1, &resp, &rl, &ru));
  RUN_CALL(MORV_Put_Analysis_Exe("/bin/false")); // never run: every response is given
  RUN_CALL(MORV_Put_Task_Type(kDOETask));
  RUN_CALL(MORV_Put_DOE_Control_Design(kDOEUserDefined, 0, 0));
  RUN_CALL(MORV_Put_DOE_Control_Gen(kDOEApproximations, kModelFullQuadratic));
  const std::vector<int> analyze(std::size_t(N), 0), used(std::size_t(N), 1);
  RUN_CALL(MORV_Put_G_Points(n, N, 1, X.data(), analyze.data(), used.data(), R.data()));
  int task = 0;
  RUN_CALL(MORV_Make_Task(&task));
  RUN_CALL(MORV_Close_DB());
  return task;
}

// Jobexec on the fit of args {N, n}; counters: the run timers in ms.
void Fit(benchmark::State& state) {
  const int N = int(state.range(0)), n = int(state.range(1));
  const auto timers = [&](int task) {
    OpenDatabase("study");
    CResult r(GetPOD());
    r.TaskID = task;
    const bool found = r.GetObject();
    CloseDatabase();
    if (!found)
      return;
    const std::pair<const char*, CResult::TimingSlot> slots[] = {
        {"dmodel_ms", CResult::kDmodelTime},   {"mbuild_ms", CResult::kMbuildTime},
        {"resid_ms", CResult::kResidTime},     {"dbread_ms", CResult::kDbReadTime},
        {"dbwrite_ms", CResult::kDbWriteTime}, {"total_ms", CResult::kTotalTime}};
    for (const auto& [name, slot] : slots)
      state.counters[name] = 1e3 * double(r.Timing[slot]);
    state.counters["fit_ms"] = 1e3 * double(r.Timing[CResult::kDmodelTime] + r.Timing[CResult::kMbuildTime] +
                                            r.Timing[CResult::kResidTime]);
  };
  for (auto _ : state)
    if (!TimedRun(state, [&] { return DefineFitTask(N, n); }, 0, timers))
      break;
}

// The bare serial loop of args {designs}.
void BareSerialDesigns(benchmark::State& state) { SerialLoop(state, 0, int(state.range(0))); }

// The run's requests one after another, the designs of each at most
// `children` at once, each child in a folder of its own (made once): args
// {children, sleep ms, iterations}.
void BareParallel(benchmark::State& state) {
  const int children = int(state.range(0)), sleepMs = int(state.range(1));
  const std::vector<int>& requests = Requests(int(state.range(2)), sleepMs);
  Folder folder;
  std::vector<std::string> slots;
  for (int s = 0; s < children; ++s) {
    slots.push_back((fs::current_path() / ("slot" + std::to_string(s))).string());
    fs::create_directory(slots.back());
  }
  const std::vector<std::string> argv = {MORV_BENCH_ROSEN, std::to_string(sleepMs)};
  int n = 0;
  for (int size : requests)
    n += size;
  for (auto _ : state) {
    int design = 0;
    for (int size : requests) {
      std::vector<pid_t> running(std::size_t(children), -1);
      int started = 0, finished = 0;
      while (finished < size) {
        for (int s = 0; s < children && started < size; ++s) {
          if (running[std::size_t(s)] >= 0)
            continue;
          WriteDesign(slots[std::size_t(s)] + "/dvar.mef", design++);
          std::remove((slots[std::size_t(s)] + "/resp.mef").c_str());
          running[std::size_t(s)] = Start(argv, slots[std::size_t(s)]);
          ++started;
        }
        int status = 0;
        const pid_t done = wait(&status);
        for (int s = 0; s < children; ++s)
          if (running[std::size_t(s)] == done) {
            running[std::size_t(s)] = -1;
            if (!ReadResponse(slots[std::size_t(s)] + "/resp.mef")) {
              state.SkipWithError("analysis failed");
              return;
            }
          }
        ++finished;
      }
    }
  }
  state.counters["designs"] = n;
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

void Fast(benchmark::internal::Benchmark* b) { b->UseRealTime()->Unit(benchmark::kMillisecond); }

} // namespace

// Fast analyses, about 1,000 designs.
BENCHMARK(Jobexec)->Apply(Fast)->Args({0, 0, kLongRun})->Args({4, 0, kLongRun})->Iterations(1)->Repetitions(3);
BENCHMARK(BareSerial)->Apply(Fast)->Args({0, kLongRun})->Iterations(1)->Repetitions(3);
BENCHMARK(BareParallel)->Apply(Fast)->Args({4, 0, kLongRun})->Iterations(1)->Repetitions(3);
// An experiment-design task of 1,000 random designs, fast analyses, serial.
BENCHMARK(JobexecDOE)->Apply(Fast)->Arg(1000)->Iterations(1)->Repetitions(5);
BENCHMARK(BareSerialDesigns)->Apply(Fast)->Arg(1000)->Iterations(1)->Repetitions(5);
// The fit of 1,000 points of 10 variables (66 terms) and of 10,000 of 5 (21
// terms); a run stores every point with its own commit, so the larger one
// takes minutes and is repeated less.
BENCHMARK(Fit)->Apply(Fast)->Args({1000, 10})->Iterations(1)->Repetitions(5);
BENCHMARK(Fit)->Apply(Fast)->Args({10000, 5})->Iterations(1)->Repetitions(2);
// 50 ms analyses: serial and 2, 4, 8 children.
BENCHMARK(Jobexec)->Apply(Fast)->Args({0, 50, kShortRun})->Args({2, 50, kShortRun})->Args({4, 50, kShortRun})->Args({8, 50, kShortRun})->Iterations(1)->Repetitions(3);
BENCHMARK(BareSerial)->Apply(Fast)->Args({50, kShortRun})->Iterations(1)->Repetitions(3);
BENCHMARK(BareParallel)->Apply(Fast)->Args({2, 50, kShortRun})->Args({4, 50, kShortRun})->Args({8, 50, kShortRun})->Iterations(1)->Repetitions(3);
