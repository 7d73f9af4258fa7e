// Genetic algorithm tasks run by Jobexec as a user runs them, with the
// compiled analysis program helpers/ga_analysis: the integer problem's
// enumerated optimum, the records a run leaves, a maximization whose
// analysis fails in part of the box, and the tasks refused at the start.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/backends_fixture.h"
#include "ga_fixture.h"
#include "results/CIter.h"
#include "session/CMessage.h"
#include "session/OpenDatabase.h"

namespace {

using namespace gatest;

// The exit status a parent sees for Jobexec's failure code 666.
constexpr int kFailedStatus = 666 % 256;

// What standard error holds after a run that failed for reason.
std::string FailedText(const std::string& reason, const std::string& log) {
  return "\nERROR: Running functional module\n     - " + reason +
         "\n     - check the log file (" + log + ") for details\n";
}

class GARuns : public dirextest::InStudyFolder {
protected:
  // Stores the task and runs Jobexec on it with the extra arguments.
  morvtest::ProgramRun RunTask(int task, const Problem& p, const GASettings& g,
                               std::vector<std::string> extra = {}) {
    StoreGATask(m_pod, task, p, g);
    return RunStored(task, extra);
  }
  morvtest::ProgramRun RunStored(int task, std::vector<std::string> extra = {}) {
    CloseDatabase();
    std::vector<std::string> args = {"-d", "study", "-t", std::to_string(task)};
    args.insert(args.end(), extra.begin(), extra.end());
    const morvtest::ProgramRun run = morvtest::RunIn(m_dir.path(), MORV_JOBEXEC, args);
    OpenDatabase(m_dir.file("study"));
    m_pod = GetPOD();
    return run;
  }

  std::vector<dirextest::Vec> PointsOf(int task) {
    std::vector<dirextest::Vec> points;
    for (int id = 0;; ++id) {
      CDPoint p(m_pod);
      p.TaskID = task;
      p.PointID = id;
      if (!p.GetObject())
        return points;
      std::valarray<double> x;
      p.GetIndDV(x);
      points.emplace_back(std::begin(x), std::end(x));
    }
  }

  std::string Log(const std::string& name) {
    static const std::regex stamp(R"(\(\d\d:\d\d:\d\d\.\d{6}\))");
    return std::regex_replace(morvtest::ReadFile(m_dir.file(name)), stamp, "(T)");
  }
};

// The stop codes of a finished run: a convergence code, or the limit.
bool IsStopCode(int code) {
  return code == kStopAbsHardConv || code == kStopRelHardConv || code == kStopSoftConv ||
         code == kStopMaxIter;
}

GASettings IntegerSettings(int seed) {
  GASettings g;
  g.P = 100;
  g.maxIter = g.minIter = 50;
  g.seed = seed;
  g.args = "integer dvar.mef resp.mef";
  return g;
}

TEST_F(GARuns, IntegerProblemReachesTheEnumeratedOptimum) {
#if defined(__SANITIZE_ADDRESS__)
  // Five runs of about 5,000 designs through a sanitized Jobexec would take
  // minutes of the sanitizer pass; the genetic code runs there in the other
  // tests (records, stop rules, user points, failed analyses).
  GTEST_SKIP() << "too long for the sanitizer build; run in the normal build";
#endif
  const Problem p = IntegerProblem();
  // The optimum 5 is taken by five designs, (2, 6, 1, 5) among them.
  const Enumerated best = EnumerateInteger(p);
  ASSERT_EQ(best.f, 5.0);
  ASSERT_EQ(best.xs, (std::vector<Vec>{{2, 6, 1, 5}, {2, 7, 0, 5}, {2, 7, 1, 4}, {3, 6, 0, 5}, {3, 7, 0, 4}}));
  int reached = 0;
  for (int seed = 2; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const int task = seed;
    // Each generation's designs analysed by one run of the program (-m).
    const morvtest::ProgramRun run = RunTask(task, p, IntegerSettings(seed), {"-m"});
    ASSERT_EQ(run.Exit(), 0) << run.err;
    const CResult r = Result(task);
    EXPECT_EQ(int(r.RunStatus), kRunCompleted);
    EXPECT_TRUE(IsStopCode(r.StopCode)) << r.StopCode;
    EXPECT_EQ(int(r.LastIter), 49);
    const Vec x = BestDesign(task);
    EXPECT_LE(x[0] + x[1] + x[2] + x[3], 14.0);
    EXPECT_EQ(double(r.BestObjective), IntegerObjective(x));
    EXPECT_GE(double(r.BestObjective), best.f);
    reached += std::find(best.xs.begin(), best.xs.end(), x) != best.xs.end();
  }
  EXPECT_GE(reached, 4);
}

// A short run: its records, seeded repeatability, the report program.
TEST_F(GARuns, RecordsOfARun) {
  const Problem p = IntegerProblem();
  GASettings g = IntegerSettings(7);
  g.P = 20;
  g.maxIter = g.minIter = 10;
  const morvtest::ProgramRun run = RunTask(1, p, g, {"-D", "1", "-N", "run.log"});
  ASSERT_EQ(run.Exit(), 0) << run.err;
  const CResult r = Result(1);
  EXPECT_EQ(int(r.RunStatus), kRunCompleted);
  // ITMIN = ITMAX: the last generation may also have converged.
  EXPECT_TRUE(IsStopCode(r.StopCode)) << r.StopCode;

  // Generations 1 ... LastIter, the first of P analyses, every later one of
  // P - 1 (the elite is not analysed again); points numbered without a gap.
  ASSERT_EQ(int(r.LastIter), g.maxIter - 1);
  const int total = g.P + (r.LastIter - 1) * (g.P - 1);
  EXPECT_EQ(int(r.TotalPoints), total);
  EXPECT_EQ(int(r.AnalysisCalls), total);
  EXPECT_EQ(int(PointsOf(1).size()), total);

  // Every iteration record; the best design never worsens from one to the
  // next and the result's is that of its record.
  double previous = HUGE_VAL;
  for (int i = 0; i <= r.LastIter; ++i) {
    CIter record(m_pod);
    record.TaskID = 1;
    record.Iteration = i;
    record.SubIteration = 0;
    ASSERT_TRUE(record.GetObject()) << "iteration " << i;
    EXPECT_LE(double(record.BestObjective), previous) << "iteration " << i;
    previous = record.BestObjective;
    CDPoint point(m_pod);
    point.TaskID = 1;
    point.PointID = record.BestPoint;
    EXPECT_TRUE(point.GetObject()) << "iteration " << i << " names point " << record.BestPoint;
  }
  CIter best(m_pod);
  best.TaskID = 1;
  best.Iteration = r.BestIter;
  best.SubIteration = r.BestSubIter;
  ASSERT_TRUE(best.GetObject());
  EXPECT_EQ(double(best.BestObjective), double(r.BestObjective));
  EXPECT_EQ(double(r.BestObjective), previous);

  // The completion texts at log level 1.
  char objective[64];
  std::snprintf(objective, sizeof objective, "%g", double(r.BestObjective));
  const std::string done = "\n*** GA Completed ***\nStatus code = 2\nStop code = " +
                           std::to_string(r.StopCode) + "\nObjective = " +
                           std::string(objective) + "\nWorst constraint = ";
  EXPECT_NE(Log("run.log").find(done), std::string::npos) << Log("run.log");
  EXPECT_NE(Log("run.log").find("Last iteration = " + std::to_string(r.LastIter) +
                                "\nNumber of analyses = " + std::to_string(total) +
                                "\nNumber of design points = " + std::to_string(total) + "\n"),
            std::string::npos);

  // The same seed again gives the same designs (also when each generation
  // is analysed by one run of the program); a clock seed others.
  ASSERT_EQ(RunTask(2, p, g, {"-m"}).Exit(), 0);
  const std::vector<dirextest::Vec> first = PointsOf(1);
  EXPECT_EQ(PointsOf(2), first);
  g.fixedSeed = 0;
  ASSERT_EQ(RunTask(3, p, g, {"-m"}).Exit(), 0);
  EXPECT_NE(PointsOf(3), first);

  CloseDatabase();
  const morvtest::ProgramRun report = morvtest::RunIn(
      m_dir.path(), MORV_REPORTEX, {"-d", "study", "-t", "1", "-r", "-s", "-i"});
  OpenDatabase(m_dir.file("study"));
  m_pod = GetPOD();
  EXPECT_EQ(report.Exit(), 0) << report.err;
}

// A run stops on convergence only from iteration ITMIN on, and at ITMAX
// without it: generations 1 ... LastIter, LastIter + 1 between the two.
TEST_F(GARuns, StopRules) {
  struct Case {
    int minIter, maxIter;
    bool converges; // a convergence code, before the limit
  };
  const Case cases[] = {{3, 30, true}, {12, 30, true}, {6, 6, false}};
  int task = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.minIter) + " " + std::to_string(c.maxIter));
    GASettings g = IntegerSettings(5);
    g.P = 20;
    g.minIter = c.minIter;
    g.maxIter = c.maxIter;
    ASSERT_EQ(RunTask(++task, IntegerProblem(), g, {"-m"}).Exit(), 0);
    const CResult r = Result(task);
    EXPECT_GE(r.LastIter + 1, c.minIter);
    EXPECT_LE(r.LastIter + 1, c.maxIter);
    if (c.converges) {
      EXPECT_LT(r.LastIter + 1, c.maxIter);
      EXPECT_NE(int(r.StopCode), kStopMaxIter);
      EXPECT_TRUE(IsStopCode(r.StopCode)) << r.StopCode;
    } else {
      EXPECT_EQ(r.LastIter + 1, c.maxIter);
    }
  }
}

// A first population from three user points, filled up with random
// members: the points are the run's first designs, and the best of them,
// the optimum, is kept by the elite to the end.
TEST_F(GARuns, FromUserPoints) {
  GASettings g = IntegerSettings(13);
  g.P = 6;
  g.maxIter = g.minIter = 5;
  g.start = kDOEUserDefined;
  g.users = {{9, 0, 0, 0}, {2, 6, 1, 5}, {0, 9, 9, 0}};
  ASSERT_EQ(RunTask(1, IntegerProblem(), g).Exit(), 0);
  const std::vector<dirextest::Vec> points = PointsOf(1);
  ASSERT_EQ(int(points.size()), 6 + 3 * 5);
  for (std::size_t k = 0; k < g.users.size(); ++k)
    EXPECT_EQ(points[k], g.users[k]) << "point " << k;
  EXPECT_EQ(double(Result(1).BestObjective), 5.0);
  EXPECT_EQ(BestDesign(1), (Vec{2, 6, 1, 5}));
}

// Maximizing -f without constraints while the analysis fails wherever
// x1 >= 5: a failed design is the worst there is, never the best design
// nor the elite.
TEST_F(GARuns, MaximizationAvoidsFailedAnalyses) {
  GASettings g = IntegerSettings(11);
  g.P = 20;
  g.maxIter = g.minIter = 8;
  g.maximize = true;
  g.constrained = false;
  g.args = "neg-integer dvar.mef resp.mef fail 5";
  const morvtest::ProgramRun run = RunTask(1, IntegerProblem(), g);
  ASSERT_EQ(run.Exit(), 0) << run.err;
  const CResult r = Result(1);
  const Vec x = BestDesign(1);
  EXPECT_LT(x[0], 5.0);
  EXPECT_EQ(double(r.BestObjective), -IntegerObjective(x));
  EXPECT_GE(double(r.BestObjective), -10.0); // the best of the box is -4
}

TEST_F(GARuns, RefusedAtTheStart) {
  struct Case {
    const char* what;
    std::function<void(Problem&, GASettings&)> change;
    std::string reason;   // the last message, on standard error
    std::string logText;  // in the log
  };
  const Case cases[] = {
      {"starting strategy 12", [](Problem&, GASettings& g) { g.start = 12; },
       "NotEnoughDOEPoints",
       "The supplied DOE method (12) is not supported in NGO.\n"
       "      The supported DOE methods are: Random and UserDOE.\n\n"},
      {"a continuous variable", [](Problem& p, GASettings&) { p.discrete[1] = 0; },
       "DiscreteSetErr", "DiscreteSetErr in genalg/GAMapping.cpp"},
      {"a set the task does not hold", [](Problem& p, GASettings&) { p.discrete[1] = 13; },
       "DiscreteSetErr", "DiscreteSetErr in genalg/GAMapping.cpp"},
      {"a population of one", [](Problem&, GASettings& g) { g.P = 1; },
       "The task (ID=4) ended with a fatal error.",
       "\nERROR: (T) Population size (1) must be larger than 1.\n"},
  };
  int task = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Problem p = IntegerProblem();
    GASettings g = IntegerSettings(2);
    g.P = 10;
    c.change(p, g);
    const std::string log = "run" + std::to_string(++task) + ".log";
    const morvtest::ProgramRun run = RunTask(task, p, g, {"-N", log});
    EXPECT_EQ(run.Exit(), kFailedStatus);
    EXPECT_EQ(run.err, FailedText(c.reason, log));
    EXPECT_NE(Log(log).find(c.logText), std::string::npos) << Log(log);
    EXPECT_EQ(int(Result(task).RunStatus), kRunTerminated);
  }
}

} // namespace
