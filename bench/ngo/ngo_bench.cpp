// Non-gradient tasks run by Jobexec as a user runs them, seed after seed:
// the particle swarm on Rastrigin and Rosenbrock in 2 variables and Ackley
// in 5 (P 40, 250 generations) and on the mixed pressure vessel (P 100, 200
// generations), the genetic algorithm on the integer problem and the gear
// train (P 100, 100 generations). Each run is a task of its own in a study
// of its own under the scratch folder (/dev/shm where there is one), one
// Jobexec per worker at once. A run reaches its target at the first stored
// point (in point order, which is analysis order) that meets it; the
// analyses to the target are that point's index + 1.
//
//   ngo_bench [-m] [SEEDS [WORKERS [FIRST [CASE...]]]]
//
// With -m Jobexec runs the analysis program once per generation on all of
// its designs (Jobexec -m): the same points, far fewer processes, so the
// analyses to the target are as without it but the timers are not a
// single design's.
// runs seeds FIRST (2) to FIRST + SEEDS - 1 (20 seeds) of each case and
// prints, per case, the success rate, the median analyses to the target of
// the runs that reached it, and the run timers per member: the analysis
// program, the analysis exchange files, the database, and the rest (the
// module and its core). One line per run goes to stderr as it ends.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "MORV_C_API.h"
#include "MorvCodes.h"
#include "results/CResult.h"
#include "session/OpenDatabase.h"

namespace {

namespace fs = std::filesystem;

constexpr double kVesselOptimum = 6059.714335;
constexpr double kGearOptimum = 2.70086e-12;

// -m: one analysis process per generation.
bool g_batched = false;

// One problem as a task: its variables (type 0 continuous, -1 integer, 1
// the step set), responses (the objective first; each constraint bounded
// above), the analysis program and word, the method and its sizes, and the
// target on a point's responses.
struct Case {
  std::string name;
  std::string program, word;
  std::vector<double> lower, upper;
  int type = 0;              // of every variable unless `types` is given
  std::vector<int> types;    // per variable
  std::vector<double> bounds; // upper bounds of responses 2, 3, ...
  int nresp = 1;
  int method = kNGOMethodPSO;
  int P = 40, generations = 250;
  std::function<bool(const std::vector<double>& r)> reached;
};

bool Feasible(const std::vector<double>& r, const std::vector<double>& bounds, double tol) {
  for (std::size_t k = 0; k < bounds.size(); ++k)
    if (r[k + 1] > bounds[k] + tol)
      return false;
  return true;
}

std::vector<Case> Cases() {
  const std::string swarm = NGO_BENCH_SWARM_ANALYSIS, ga = NGO_BENCH_GA_ANALYSIS;
  const auto below = [](double target) {
    return [target](const std::vector<double>& r) { return r[0] <= target; };
  };
  std::vector<Case> cases;
  cases.push_back({"rastrigin2", swarm, "rastrigin", {-5.12, -5.12}, {5.12, 5.12}, 0, {}, {}, 1,
                   kNGOMethodPSO, 40, 250, below(1e-4)});
  cases.push_back({"rosenbrock2", swarm, "rosenbrock", {-5.0, -5.0}, {5.0, 5.0}, 0, {}, {}, 1,
                   kNGOMethodPSO, 40, 250, below(1e-4)});
  cases.push_back({"ackley5", swarm, "ackley", std::vector<double>(5, -32.768),
                   std::vector<double>(5, 32.768), 0, {}, {}, 1, kNGOMethodPSO, 40, 250,
                   below(1e-4)});
  const std::vector<double> vesselBounds = {1.0, 1.0, 1.0, 1.0};
  cases.push_back({"vessel", swarm, "vessel", {0.0625, 0.0625, 10.0, 10.0},
                   {99 * 0.0625, 99 * 0.0625, 200.0, 200.0}, 0, {1, 1, 0, 0}, vesselBounds, 5,
                   kNGOMethodPSO, 100, 200, [vesselBounds](const std::vector<double>& r) {
                     return Feasible(r, vesselBounds, 1e-6) && r[0] <= 1.01 * kVesselOptimum;
                   }});
  const std::vector<double> sumBound = {14.0};
  cases.push_back({"integer", ga, "integer", std::vector<double>(4, 0.0),
                   std::vector<double>(4, 9.0), -1, {}, sumBound, 2, kNGOMethodGA, 100, 100,
                   [sumBound](const std::vector<double>& r) {
                     return Feasible(r, sumBound, 0.0) && r[0] <= 5.0 + 1e-9;
                   }});
  cases.push_back({"gear", ga, "gear", std::vector<double>(4, 12.0), std::vector<double>(4, 60.0),
                   -1, {}, {}, 2, kNGOMethodGA, 100, 100,
                   // the optimum as printed, to its last digit
                   below(kGearOptimum * (1 + 1e-5))});
  return cases;
}

void Check(int code, const char* call) {
  if (code != MORV_OK)
    throw std::runtime_error(std::string(call) + " failed with " + std::to_string(code));
}
#define BENCH_CALL(call) Check((call), #call)

// The case as a task of a new study "study" in the working folder.
int DefineTask(const Case& c, int seed) {
  BENCH_CALL(MORV_Open_DB("study", 0));
  const int n = int(c.lower.size());
  std::vector<int> inputs(std::size_t(n), 0);
  // Starts at the lower bounds: the population is random.
  BENCH_CALL(MORV_Put_Input_All(n, inputs.data(), c.lower.data(), c.lower.data(), c.upper.data()));
  int set = 0;
  for (int i = 0; i < n; ++i) {
    const int type = c.types.empty() ? c.type : c.types[std::size_t(i)];
    if (type > 0 && set == 0) {
      std::vector<double> steps;
      for (int k = 1; k <= 99; ++k)
        steps.push_back(k * 0.0625);
      BENCH_CALL(MORV_Put_Discr_Set(&set, int(steps.size()), steps.data()));
    }
    if (type != 0)
      BENCH_CALL(MORV_Change_Input_Type(inputs[std::size_t(i)], type > 0 ? set : -1));
  }
  std::vector<int> resp(std::size_t(c.nresp), 0);
  // The interface flags every bound it stores: +-1e30 stand for none (never
  // active, so never violated).
  std::vector<double> rl(std::size_t(c.nresp), -1e30), ru(std::size_t(c.nresp), 1e30),
      scale(std::size_t(c.nresp), 1.0);
  for (std::size_t k = 0; k < c.bounds.size(); ++k)
    ru[k + 1] = c.bounds[k];
  BENCH_CALL(MORV_Put_Resp_All(c.nresp, resp.data(), rl.data(), ru.data(), scale.data(),
                               scale.data()));
  BENCH_CALL(MORV_Put_Resp_Obj(&resp[0], 0, 0.0, 1.0, 0.0));
  BENCH_CALL(MORV_Put_Analysis_Exe(c.program.c_str()));
  // Batched, the swarm's program is told the design size; the genetic
  // one's designs have four values always.
  std::string args = c.word + " dvar.mef resp.mef";
  if (g_batched && c.program == NGO_BENCH_SWARM_ANALYSIS)
    args += " " + std::to_string(n);
  BENCH_CALL(MORV_Put_Analysis_Args(args.c_str()));
  BENCH_CALL(MORV_Put_Analysis_Inp("dvar.mef"));
  BENCH_CALL(MORV_Put_Analysis_Out("resp.mef"));
  BENCH_CALL(MORV_Put_Task_Type(kNGOTask));
  BENCH_CALL(MORV_Put_Task_Title(c.name.c_str()));
  BENCH_CALL(MORV_Put_NGO_Control_Method(c.method));
  BENCH_CALL(MORV_Put_NGO_Control_PopSize(c.P));
  BENCH_CALL(MORV_Put_NGO_Control_Ini(kDOERandom));
  // MinIter = MaxIter: every run takes all its generations.
  BENCH_CALL(MORV_Put_NGO_Control_Gen(c.generations, c.generations, 5, seed, 1));
  if (c.method == kNGOMethodPSO)
    BENCH_CALL(MORV_Put_NGO_Control_PSO(0.729, 1.49445, 1.49445));
  BENCH_CALL(MORV_Put_NGO_Control_Constr(1e-6));
  int task = 0;
  BENCH_CALL(MORV_Make_Task(&task));
  BENCH_CALL(MORV_Close_DB());
  return task;
}

int RunJobexec(int task) {
  const std::string program = NGO_BENCH_JOBEXEC, t = std::to_string(task);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    if (g_batched)
      execl(program.c_str(), program.c_str(), "-d", "study", "-t", t.c_str(), "-m", (char*)nullptr);
    else
      execl(program.c_str(), program.c_str(), "-d", "study", "-t", t.c_str(), (char*)nullptr);
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

// What one run gave: the analyses to the target (0: not reached), the
// points, and the timer seconds.
struct Outcome {
  int exit = -1;
  int toTarget = 0;
  int points = 0;
  double analysis = 0, files = 0, database = 0, total = 0;
};

Outcome RunOne(const Case& c, int seed) {
  Outcome o;
  const int task = DefineTask(c, seed);
  o.exit = RunJobexec(task);
  BENCH_CALL(MORV_Open_DB("study", 0));
  int info[16] = {};
  BENCH_CALL(MORV_Get_Task_Info(task, info));
  o.points = info[12];
  const int nx = info[0] + info[1] + info[2] + info[3];
  const int nr = info[4] + info[5] + info[6];
  std::vector<double> x(std::size_t(std::max(nx, 1))), r(std::size_t(std::max(nr, 1)));
  for (int p = 0; p < o.points; ++p) {
    if (MORV_Get_D_Point(task, p, x.data(), r.data()) != MORV_OK)
      continue;
    if (c.reached(r)) {
      o.toTarget = p + 1;
      break;
    }
  }
  BENCH_CALL(MORV_Close_DB());
  OpenDatabase("study");
  CResult result(GetPOD());
  result.TaskID = task;
  if (result.GetObject()) {
    const auto t = [&](CResult::TimingSlot s) { return double(result.Timing[s]); };
    o.analysis = t(CResult::kAnalyTime);
    o.files = t(CResult::kMefWriteTime) + t(CResult::kMefReadTime);
    o.database = t(CResult::kDbReadTime) + t(CResult::kDbWriteTime);
    o.total = t(CResult::kTotalTime);
  }
  CloseDatabase();
  return o;
}

double Median(std::vector<double> v) {
  if (v.empty())
    return 0;
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

fs::path ScratchRoot() {
  const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string pattern = (base / "ngo_bench_XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make a scratch folder");
  return pattern;
}

struct Job {
  const Case* c;
  int seed;
  fs::path dir;
};

// A run in a child process of its own (the C interface keeps one study per
// process): its outcome in the file "outcome" of its folder.
pid_t StartJob(const Job& job) {
  fs::create_directories(job.dir);
  const pid_t pid = fork();
  if (pid == 0) {
    int code = 0;
    try {
      fs::current_path(job.dir);
      const Outcome o = RunOne(*job.c, job.seed);
      std::ofstream out("outcome");
      out.precision(17);
      out << o.exit << ' ' << o.toTarget << ' ' << o.points << ' ' << o.analysis << ' '
          << o.files << ' ' << o.database << ' ' << o.total << '\n';
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s seed %d: %s\n", job.c->name.c_str(), job.seed, e.what());
      code = 1;
    }
    std::fflush(nullptr);
    _exit(code);
  }
  return pid;
}

Outcome ReadOutcome(const Job& job) {
  Outcome o;
  std::ifstream in(job.dir / "outcome");
  in >> o.exit >> o.toTarget >> o.points >> o.analysis >> o.files >> o.database >> o.total;
  return o;
}

} // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "-m") {
    g_batched = true;
    --argc;
    ++argv;
  }
  const int seeds = argc > 1 ? std::atoi(argv[1]) : 20;
  const int workers = argc > 2 ? std::max(1, std::atoi(argv[2])) : 6;
  const int first = argc > 3 ? std::atoi(argv[3]) : 2;
  std::vector<Case> cases = Cases();
  if (argc > 4) {
    std::vector<Case> chosen;
    for (int a = 4; a < argc; ++a)
      for (const Case& c : cases)
        if (c.name == argv[a])
          chosen.push_back(c);
    cases = chosen;
  }
  const fs::path root = ScratchRoot();
  std::vector<Job> jobs;
  for (const Case& c : cases)
    for (int s = first; s < first + seeds; ++s)
      jobs.push_back({&c, s, root / (c.name + "_" + std::to_string(s))});

  std::map<const Case*, std::vector<Outcome>> outcomes;
  std::map<pid_t, std::size_t> running;
  std::size_t next = 0;
  while (next < jobs.size() || !running.empty()) {
    while (next < jobs.size() && int(running.size()) < workers) {
      running[StartJob(jobs[next])] = next;
      ++next;
    }
    int status = 0;
    const pid_t done = wait(&status);
    if (done < 0)
      break;
    const auto it = running.find(done);
    if (it == running.end())
      continue;
    const Job& job = jobs[it->second];
    running.erase(it);
    const Outcome o = ReadOutcome(job);
    outcomes[job.c].push_back(o);
    std::fprintf(stderr, "%-12s seed %2d exit %d points %6d to target %6d\n", job.c->name.c_str(),
                 job.seed, o.exit, o.points, o.toTarget);
    std::error_code ec;
    fs::remove_all(job.dir, ec);
  }
  std::error_code ec;
  fs::remove_all(root, ec);

  std::printf("%-12s %6s %8s %10s %10s %10s %10s %10s\n", "case", "runs", "success",
              "median", "analysis", "files", "database", "rest");
  std::printf("%-12s %6s %8s %10s %10s %10s %10s %10s\n", "", "", "%", "analyses", "us/member",
              "us/member", "us/member", "us/member");
  for (const Case& c : cases) {
    const std::vector<Outcome>& v = outcomes[&c];
    int ok = 0, failed = 0;
    std::vector<double> to, an, fi, db, rest;
    for (const Outcome& o : v) {
      if (o.exit != 0)
        ++failed;
      if (o.toTarget > 0) {
        ++ok;
        to.push_back(o.toTarget);
      }
      if (o.points > 0) {
        const double per = 1e6 / o.points;
        an.push_back(o.analysis * per);
        fi.push_back(o.files * per);
        db.push_back(o.database * per);
        rest.push_back((o.total - o.analysis - o.files - o.database) * per);
      }
    }
    std::printf("%-12s %6zu %8.0f %10.0f %10.1f %10.1f %10.1f %10.1f%s\n", c.name.c_str(),
                v.size(), v.empty() ? 0.0 : 100.0 * ok / double(v.size()), Median(to), Median(an),
                Median(fi), Median(db), Median(rest),
                failed ? (" (" + std::to_string(failed) + " runs failed)").c_str() : "");
  }
  return 0;
}
