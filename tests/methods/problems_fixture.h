// The problems with known optima that the direct gradient module is run on,
// what a finished run of one of them must leave (the optimum, 1e-3 relative
// on the objective; run status 2; a stop code that is no error; the
// multipliers of the active constraints; a complete history), and runs of
// them as the driver loop runs a task: the dispatcher steps the module, the
// design evaluation runs the analysis program (helpers/problem_analysis, a
// real process) and the user's gradient program answers the gradient
// requests.
#pragma once

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "direx_fixture.h"
#include "evalkit/Analysis.h"
#include "helpers/problem_functions.h"
#include "methodhub/AnalysisGeneral.h"
#include "methodhub/Module.h"

namespace dirextest {

// The analysis and the user's gradient of a problem from its shared
// function (the one the analysis program runs).
inline void Functions(Problem& p, bool (*f)(const Vec&, Vec&, std::vector<Vec>&)) {
  p.analyse = [f](const Vec& x, Vec& r) {
    std::vector<Vec> g;
    return f(x, r, g);
  };
  p.gradient = [f](const Vec& x, std::vector<Vec>& g) {
    Vec r;
    f(x, r, g);
  };
}

// min (x1 - 1)^2 + (x2 - 2)^2 subject to x1 + x2 <= 2: (0.5, 1.5), 0.5; the
// constraint's multiplier is 1.
inline Problem Quadratic() {
  Problem p = Bowl(1, 2, 2);
  p.name = "quadratic";
  p.optimum = {0.5, 1.5};
  p.best = 0.5;
  p.multipliers = {{1, 1.0}};
  return p;
}

// Rosen-Suzuki: (0, 1, 2, -1), -44; constraints normalised by their bounds.
inline Problem RosenSuzuki() {
  Problem p;
  p.name = "Rosen-Suzuki";
  p.start = {1.0, 1.0, 1.0, 1.0};
  p.lower = Vec(4, -10.0);
  p.upper = Vec(4, 10.0);
  p.nresp = 4;
  Functions(p, problemfn::RosenSuzuki);
  p.bounds = {8.0, 10.0, 5.0};
  p.scales = {8.0, 10.0, 5.0};
  p.optimum = {0.0, 1.0, 2.0, -1.0};
  p.best = -44.0;
  p.multipliers = {{1, 1.0 * 8.0}, {3, 2.0 * 5.0}}; // (1, 0, 2), scaled by the bounds
  return p;
}

// The three-bar truss (load 2, allowed stress 2, length 100): minimum
// weight 263.8958 at areas (0.788675, 0.408248).
inline Problem ThreeBarTruss() {
  Problem p;
  p.name = "three-bar truss";
  p.start = {0.5, 0.5};
  p.lower = {0.01, 0.01};
  p.upper = {1.0, 1.0};
  p.nresp = 4;
  Functions(p, problemfn::ThreeBarTruss);
  p.bounds = {2.0, 2.0, 2.0};
  p.scales = {2.0, 2.0, 2.0};
  p.optimum = {0.788675, 0.408248};
  p.best = 263.8958;
  p.multipliers = {{1, 263.9}}; // 100 / |d g1 / d x2| at the optimum
  return p;
}

// The cantilever beam of 5 segments (load 50000 at the tip, E 2e7, length
// 500, allowed stress 14000, allowed tip deflection 2.5): widths b1..b5 and
// heights h1..h5 (segment 1 at the wall); minimum volume subject to the
// segments' bending stresses, h_i <= 20 b_i and the tip deflection; the
// continuous optimum's volume, 65419.66, is the one two independent solvers
// agree on in examples/cantilever/optimum.py (the same beam; its widths'
// upper bound of 20 is not active).
inline Problem CantileverBeam() {
  Problem p;
  p.name = "cantilever beam";
  constexpr int n = problemfn::kBeamSegments;
  p.start.assign(2 * n, 0.0);
  for (int i = 0; i < n; ++i) {
    p.start[std::size_t(i)] = 5.0;
    p.start[std::size_t(n + i)] = 40.0;
  }
  p.lower.assign(2 * n, 1.0);
  for (int i = n; i < 2 * n; ++i)
    p.lower[std::size_t(i)] = 5.0;
  p.upper.assign(2 * n, 100.0);
  p.nresp = 1 + 2 * n + 1;
  Functions(p, problemfn::CantileverBeam);
  p.bounds.assign(std::size_t(2 * n + 1), 0.0);
  p.scales.assign(std::size_t(2 * n + 1), 0.0);
  for (int i = 0; i < n; ++i) {
    p.bounds[std::size_t(i)] = p.scales[std::size_t(i)] = 14000.0;
    p.bounds[std::size_t(n + i)] = p.scales[std::size_t(n + i)] = 20.0;
  }
  p.bounds[std::size_t(2 * n)] = p.scales[std::size_t(2 * n)] = 2.5;
  p.best = 65419.66;
  return p;
}

// problem_analysis's name of a problem of this file (its PROBLEM word);
// empty for any other.
inline std::string ProgramProblem(const Problem& p) {
  const std::pair<const char*, const char*> names[] = {{"quadratic", "quadratic"},
                                                       {"Rosen-Suzuki", "rosen"},
                                                       {"three-bar truss", "truss"},
                                                       {"cantilever beam", "beam"}};
  for (const auto& [name, program] : names)
    if (p.name == name)
      return program;
  return std::string();
}

// The problem with its objective response negated: maximizing it is
// minimizing the problem, so a maximizing run ends at the same optimum with
// the best objective -best.
inline Problem Negated(Problem p) {
  const auto analyse = p.analyse;
  const auto gradient = p.gradient;
  p.analyse = [analyse](const Vec& x, Vec& r) {
    const bool ok = analyse(x, r);
    r[0] = -r[0];
    return ok;
  };
  p.gradient = [gradient](const Vec& x, std::vector<Vec>& g) {
    gradient(x, g);
    for (double& v : g[0])
      v = -v;
  };
  return p;
}

inline void ExpectNear(double value, double expected, double rel, const char* what) {
  EXPECT_LE(std::fabs(value - expected), rel * std::max(1.0, std::fabs(expected)))
      << what << " " << value << " expected " << expected;
}

class SolvedRuns : public DirexTest {
protected:
  // Runs the problem and checks what every finished run must leave.
  void Solve(int task, const Problem& p, const Settings& s, double tol = 1e-3) {
    const Outcome out = Run(task, p, s);
    ASSERT_EQ(out.code, kReqFinished);
    ExpectSolved(task, p, s, tol);
  }

  void ExpectSolved(int task, const Problem& p, const Settings& s, double tol = 1e-3) {
    const CResult r = Result(task);
    EXPECT_EQ(r.RunStatus, kRunCompleted);
    EXPECT_TRUE((r.StopCode >= kStopNormal && r.StopCode < kStopOptimizerFirst) ||
                r.StopCode == kStopSoftConv || r.StopCode == kStopMaxIter)
        << "stop code " << r.StopCode;
    const double sign = s.maximize ? -1.0 : 1.0;
    ExpectNear(sign * r.BestObjective, p.best, tol, "objective");
    if (p.nresp > 1) {
      EXPECT_LE(double(r.WorstConstraint), 1e-3);
    }
    // The objective is the 1e-3 criterion; near a flat optimum the
    // variables may stay further off. Problems known by their objective
    // alone check no more.
    if (!p.optimum.empty())
      ExpectOptimumAndMultipliers(task, p, s, tol);
    ExpectCompleteHistory(task);
  }

  void ExpectOptimumAndMultipliers(int task, const Problem& p, const Settings& s, double tol) {
    const CResult r = Result(task);
    const Vec x = BestDesign(task);
    ASSERT_EQ(x.size(), p.optimum.size());
    for (std::size_t i = 0; i < x.size(); ++i)
      ExpectNear(x[i], p.optimum[i], 20 * tol, ("x" + std::to_string(i + 1)).c_str());
    // Multipliers of the active constraints, by number (the large-scale
    // method computes none).
    std::valarray<int> ids;
    std::valarray<double> values;
    r.GetLagrangeMultIDs(ids);
    r.GetLagrangeMultValues(values);
    const auto& expected = s.method == kOptMAXKEP ? Multipliers{} : p.multipliers;
    ASSERT_EQ(ids.size(), expected.size());
    for (std::size_t k = 0; k < ids.size(); ++k) {
      EXPECT_EQ(ids[k], expected[k].first);
      ExpectNear(values[k], expected[k].second, 0.03 * expected[k].second, "multiplier");
    }
  }

  // Every iteration record up to LastIter, points 0 .. TotalPoints - 1
  // without a gap, the best record's values those of the result.
  void ExpectCompleteHistory(int task) {
    const CResult r = Result(task);
    EXPECT_GE(r.LastIter, 1);
    for (int i = 0; i <= r.LastIter; ++i) {
      CIter record(m_pod);
      record.TaskID = task;
      record.Iteration = i;
      record.SubIteration = 0;
      EXPECT_TRUE(record.GetObject()) << "iteration " << i;
    }
    CIter best(m_pod);
    best.TaskID = task;
    best.Iteration = r.BestIter;
    best.SubIteration = r.BestSubIter;
    ASSERT_TRUE(best.GetObject());
    EXPECT_EQ(double(best.BestObjective), double(r.BestObjective));
    for (int p = 0; p < r.TotalPoints; ++p) {
      CDPoint point(m_pod);
      point.TaskID = task;
      point.PointID = p;
      EXPECT_TRUE(point.GetObject()) << "point " << p;
    }
  }
};

// Runs through the dispatcher and the analysis and gradient programs, in the
// test's own folder with the run's log open there.
class ProgramRuns : public SolvedRuns {
protected:
  void SetUp() override {
    SolvedRuns::SetUp();
    m_old = std::filesystem::current_path();
    std::filesystem::current_path(m_dir.path());
    ASSERT_TRUE(journal.Open(m_dir.file("run.log").c_str()));
  }
  void TearDown() override {
    journal.Close();
    std::filesystem::current_path(m_old);
    SolvedRuns::TearDown();
  }

  // Stores the task with the records a defined task has (its messages, its
  // equation and set tables) and the programs of the program's problem
  // `name` (problem_analysis's PROBLEM word).
  void Define(int task, const Problem& p, Settings& s, const std::string& name) {
    s.program = MORV_PROBLEM_ANALYSIS;
    s.args = name + " analyse dvar.mef resp.mef";
    s.gradProgram = MORV_PROBLEM_ANALYSIS;
    s.gradArgs = name + " gradient gdvar.mef gresp.mef";
    StoreDefinedProblem(m_pod, task, p, s);
  }

  // Defines the task and runs it to its end; the dispatcher's last answer.
  int RunTask(int task, const Problem& p, Settings s, const std::string& name) {
    Define(task, p, s, name);

    CMatrix<double> designs, responses;
    std::valarray<int> ids, flags, requested;
    std::valarray<double> objectives, constraints, table;
    int fresh = 1;
    std::string excluded;
    const auto call = [&](int code) {
      return Module(code, task, designs, ids, objectives, constraints, table, flags, responses,
                    requested, &fresh);
    };
    int code = call(kReqStart);
    for (int calls = 0; calls < 5000; ++calls) {
      if (code == kReqGradients)
        Gradients(designs, responses, requested, "gdvar.mef", "gresp.mef", s.gradProgram,
                  s.gradArgs);
      else if (code == kReqEvalMatrix || code == kReqEvalDesign)
        AnalysisGeneral(designs, false, false, 1, 0, "dvar_par.mef", "resp_par.mef", flags, ids,
                        objectives, constraints, table, responses, fresh, false, excluded);
      else
        break;
      code = call(code);
    }
    return code;
  }

  std::filesystem::path m_old;
};

} // namespace dirextest
