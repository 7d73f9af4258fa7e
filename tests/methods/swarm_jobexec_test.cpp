// Particle swarm tasks run by Jobexec as a user runs them, the analyses by
// a real program (helpers/swarm_analysis): standard functions over seeds 2
// to 6, the records a run leaves, runs whose analysis fails in part of the
// box, and the starts Jobexec must refuse.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/backends_fixture.h"
#include "results/CDPoint.h"
#include "results/CIter.h"
#include "session/OpenDatabase.h"
#include "swarm_fixture.h"

namespace {

using namespace swarmtest;

// Jobexec exits with 666; a process status keeps its low eight bits.
constexpr int kFailedStatus = 666 % 256;
constexpr double kVesselOptimum = 6059.714335;

Problem Box(const char* name, int n, double bound) {
  Problem p;
  p.name = name;
  p.start.assign(std::size_t(n), bound / 2);
  p.lower.assign(std::size_t(n), -bound);
  p.upper.assign(std::size_t(n), bound);
  return p;
}

// min (x1 - 1)^2 + (x2 - 2)^2 with x1 + x2 <= 2: 0.5 at (0.5, 1.5).
Problem Quadratic() {
  Problem p = Box("quadratic", 2, 10.0);
  p.nresp = 2;
  p.bounds = {2.0};
  return p;
}

// The pressure vessel: shell and head thickness from set 12 (multiples of
// 0.0625), radius and length continuous; constraints divided by their bounds.
Problem Vessel() {
  Problem p;
  p.name = "vessel";
  p.start = {1.0, 0.5, 50.0, 100.0};
  p.lower = {0.0625, 0.0625, 10.0, 10.0};
  p.upper = {99 * 0.0625, 99 * 0.0625, 200.0, 200.0};
  p.nresp = 5;
  p.bounds = {1.0, 1.0, 1.0, 1.0};
  p.discrete = {12, 12, 0, 0};
  for (int k = 1; k <= 99; ++k)
    p.set.push_back(k * 0.0625);
  return p;
}

class SwarmJobexec : public dirextest::DirexTest {
protected:
  // Stores the task and runs Jobexec on it with the extra switches. With
  // batched, Jobexec runs the analysis once per generation (-m), on all of
  // the generation's designs.
  morvtest::ProgramRun Run(int task, const Problem& p, const Swarm& w, const std::string& word,
                           std::vector<std::string> extra = {}, bool batched = false) {
    std::string command = word + " dvar.mef resp.mef";
    if (batched) {
      command += " " + std::to_string(p.start.size());
      extra.push_back("-m");
    }
    StoreSwarmTask(m_pod, task, p, w, MORV_SWARM_ANALYSIS, command);
    CloseDatabase();
    std::vector<std::string> args = {"-d", "study", "-t", std::to_string(task)};
    args.insert(args.end(), extra.begin(), extra.end());
    const morvtest::ProgramRun run = morvtest::RunIn(m_dir.path(), MORV_JOBEXEC, args);
    OpenDatabase(m_dir.file("study"));
    m_pod = GetPOD();
    return run;
  }
  // The independent values of every stored point of the task, by point id.
  std::vector<Vec> Points(int task) {
    std::vector<Vec> points;
    for (int id = 0;; ++id) {
      CDPoint point(m_pod);
      point.TaskID = task;
      point.PointID = id;
      if (!point.GetObject())
        return points;
      std::valarray<double> x;
      point.GetIndDV(x);
      points.emplace_back(std::begin(x), std::end(x));
    }
  }
  CIter Iteration(int task, int i) {
    CIter record(m_pod);
    record.TaskID = task;
    record.Iteration = i;
    record.SubIteration = 0;
    EXPECT_TRUE(record.GetObject()) << "iteration " << i;
    return record;
  }
  std::string ReadLog(const std::string& name) {
    std::ifstream in(m_dir.file(name));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

// The standard functions, seeds 2 to 6: P 20, 100 generations, inertia
// 0.729, both trusts 1.49445. One test per function, so that CTest runs them
// side by side: each is five runs of 2,000 designs, analysed a generation at a
// time (Jobexec -m).
enum class Goal { kBelow, kNearFeasible, kNeverBelowOptimum };
struct StandardCase {
  const char* what;
  Problem (*problem)();
  const char* word;
  Goal goal;
  double target;
  int needed; // seeds of the five that must succeed
};
// What CTest's list and a failure show of a case.
void PrintTo(const StandardCase& c, std::ostream* os) { *os << c.what; }
Problem Rastrigin() { return Box("rastrigin", 2, 5.12); }
Problem Ackley() { return Box("ackley", 2, 32.768); }
const StandardCase kStandardCases[] = {
    {"Rastrigin on [-5.12, 5.12]^2", Rastrigin, "rastrigin", Goal::kBelow, 1e-2, 4},
    {"Ackley on [-32.768, 32.768]^2", Ackley, "ackley", Goal::kBelow, 1e-4, 5},
    {"constrained quadratic", Quadratic, "quadratic", Goal::kNearFeasible, 0.5, 4},
    {"mixed pressure vessel", Vessel, "vessel", Goal::kNeverBelowOptimum, kVesselOptimum, 5},
};

class SwarmStandard : public SwarmJobexec, public ::testing::WithParamInterface<StandardCase> {};

TEST_P(SwarmStandard, ReachesTheKnownOptimum) {
#if defined(__SANITIZE_ADDRESS__)
  // 10,000 analyses through a sanitized Jobexec would take most of the
  // sanitizer pass; the swarm's code runs there in the other tests.
  GTEST_SKIP() << "too long for the sanitizer build; run in the normal build";
#endif
  const StandardCase& c = GetParam();
  const Problem problem = c.problem();
  int successes = 0;
  int task = 1;
  for (int seed = 2; seed <= 6; ++seed, ++task) {
    Swarm w;
    w.seed = seed;
    // One analysis process per generation: 100 instead of 2,000 a run.
    const morvtest::ProgramRun run = Run(task, problem, w, c.word, {}, true);
    ASSERT_EQ(run.Exit(), 0) << c.what << " seed " << seed << ": " << run.err;
    const CResult r = Result(task);
    EXPECT_EQ(r.RunStatus, kRunCompleted);
    // MinIter = MaxIter: the last generation ends the run, converged
    // (absolute, relative, soft) or not.
    const int stop = r.StopCode;
    EXPECT_TRUE(stop == kStopMaxIter || stop == kStopAbsHardConv || stop == kStopRelHardConv ||
                stop == kStopSoftConv)
        << c.what << " stop code " << stop;
    EXPECT_EQ(r.LastIter, w.itmax - 1) << c.what;
    const double f = r.BestObjective, g = r.WorstConstraint;
    bool ok = false;
    switch (c.goal) {
    case Goal::kBelow: ok = f <= c.target; break;
    case Goal::kNearFeasible: ok = std::fabs(f - c.target) <= 1e-3 && g <= 1e-6; break;
    case Goal::kNeverBelowOptimum:
      // Feasible within the tolerance: never cheaper than the optimum
      // (by more than what the tolerance allows).
      ok = g > 1e-6 || f >= c.target * (1.0 - 1e-5);
      // The thicknesses take set values only.
      {
        const Vec x = BestDesign(task);
        for (std::size_t i : {0u, 1u})
          EXPECT_EQ(std::round(x[i] / 0.0625) * 0.0625, x[i]) << c.what << " seed " << seed;
      }
      break;
    }
    successes += ok ? 1 : 0;
    if (!ok)
      std::printf("%s, seed %d: objective %.10g, worst constraint %g\n", c.what, seed, f, g);
  }
  EXPECT_GE(successes, c.needed) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Functions, SwarmStandard, ::testing::ValuesIn(kStandardCases),
                         [](const ::testing::TestParamInfo<StandardCase>& info) {
                           return std::string(info.param.word);
                         });

// What a run leaves: the same seed gives the same points, the clock seed
// others; an iteration record for every generation, whose best design is a
// stored point and never gets worse; points numbered without gaps; the
// report program reads it all; the completion texts at log level 1.
TEST_F(SwarmJobexec, Records) {
  const Problem p = Box("rastrigin", 2, 5.12);
  Swarm w;
  w.P = 5;
  w.itmax = w.itmin = 6;
  w.seed = 3;
  // A log this run did not make is kept: the completion texts stay readable.
  std::ofstream(m_dir.file("swarm.log")).close();
  const morvtest::ProgramRun first = Run(1, p, w, "rastrigin", {"-N", "swarm.log", "-D", "1"});
  ASSERT_EQ(first.Exit(), 0) << first.err;
  ASSERT_EQ(Run(2, p, w, "rastrigin").Exit(), 0);
  Swarm clock = w;
  clock.seedFlag = 0;
  ASSERT_EQ(Run(3, p, clock, "rastrigin").Exit(), 0);

  const std::vector<Vec> points = Points(1);
  EXPECT_EQ(points, Points(2));
  EXPECT_NE(points, Points(3));

  const CResult r = Result(1);
  EXPECT_EQ(r.RunStatus, kRunCompleted);
  EXPECT_EQ(r.StopCode, kStopMaxIter);
  EXPECT_EQ(r.LastIter, w.itmax - 1); // the first generation is iteration 0
  // Every member of every generation is a stored point, numbered 0, 1, ...
  EXPECT_EQ(int(points.size()), int(r.TotalPoints));
  EXPECT_GE(points.size(), std::size_t(w.P * w.itmax));
  double best = HUGE_VAL;
  for (int i = 0; i <= r.LastIter; ++i) {
    const CIter record = Iteration(1, i);
    ASSERT_GE(record.BestPoint, 0);
    ASSERT_LT(record.BestPoint, int(points.size()));
    ASSERT_GE(record.ThisPoint, 0);
    EXPECT_LE(record.BestObjective, best) << "iteration " << i;
    EXPECT_LE(record.BestObjective, record.ThisObjective) << "iteration " << i;
    best = record.BestObjective;
  }
  EXPECT_EQ(double(r.BestObjective), best);

  const morvtest::ProgramRun report =
      morvtest::RunIn(m_dir.path(), MORV_REPORTEX, {"-d", "study", "-t", "1", "-r", "-s", "-i"});
  EXPECT_EQ(report.Exit(), 0) << report.err;

  const std::string log = ReadLog("swarm.log");
  std::ostringstream done;
  done << "\n*** PSO Completed ***\nStatus code = 2\nStop code = 14\n";
  EXPECT_NE(log.find(done.str()), std::string::npos) << log;
  for (const char* line : {"Objective = ", "Worst constraint = ", "Last iteration = 5\n",
                           "Number of analyses = 30\n", "Number of design points = "})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  EXPECT_NE(log.find("\n\n After responses are evaluated:\n"), std::string::npos);
}

// A maximization whose analysis fails where x1 < 0: the failed designs
// count as the worst ones, so the run ends near the optimum 0 at (2, 2)
// with a design that was analysed.
TEST_F(SwarmJobexec, MaximizationAvoidsFailedAnalyses) {
  Problem p = Box("cap", 2, 5.0);
  p.start = {1.0, 1.0};
  for (int seed : {2, 3}) {
    Swarm w;
    w.seed = seed;
    w.maximize = true;
    w.itmax = w.itmin = 40;
    const int task = seed;
    const morvtest::ProgramRun run = Run(task, p, w, "cap");
    ASSERT_EQ(run.Exit(), 0) << run.err;
    const CResult r = Result(task);
    EXPECT_GT(double(r.BestObjective), -1e-2) << "seed " << seed;
    EXPECT_LE(double(r.BestObjective), 0.0) << "seed " << seed;
    const Vec x = BestDesign(task);
    EXPECT_GE(x[0], 0.0);
  }
}

// Starts Jobexec refuses: the log's error text, the result terminated and
// exit status 666.
TEST_F(SwarmJobexec, BadInput) {
  struct Case {
    const char* what;
    int strategy, P;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"starting strategy 12", 12, 5,
       {"The supplied DOE method (12) is not supported in NGO.\n",
        "      The supported DOE methods are: Random and UserDOE.\n\n"}},
      {"a population of one", kDOERandom, 1, {"Population size (1) must be larger than 1.\n"}},
      {"an empty population", kDOERandom, 0, {"Population size (0) must be larger than 1.\n"}},
  };
  int task = 1;
  for (const Case& c : cases) {
    Swarm w;
    w.strategy = c.strategy;
    w.P = c.P;
    const std::string log = "bad" + std::to_string(task) + ".log";
    const morvtest::ProgramRun run = Run(task, Box("rastrigin", 2, 5.12), w, "rastrigin", {"-N", log});
    EXPECT_EQ(run.Exit(), kFailedStatus) << c.what;
    const std::string text = ReadLog(log);
    for (const std::string& line : c.lines)
      EXPECT_NE(text.find(line), std::string::npos) << c.what << "\n" << text;
    EXPECT_EQ(Result(task).RunStatus, kRunTerminated) << c.what;
    EXPECT_TRUE(Points(task).size() <= 1u) << c.what << ": nothing was analysed";
    ++task;
  }
}

} // namespace
