// Genetic algorithm tasks on small integer problems: the gradient tests'
// stored problem (direx_fixture.h) turned into a non-gradient task of
// method 1 with its settings, its user design points and the analysis
// program helpers/ga_analysis run as a user's program.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "MorvCodes.h"
#include "direx_fixture.h"
#include "results/CDPoint.h"
#include "tables/CDCons.h"
#include "tasks/CTask.h"

namespace gatest {

using dirextest::Problem;
using dirextest::Vec;

inline const std::string kAnalysis = MORV_GA_ANALYSIS;

struct GASettings {
  int P = 100, maxIter = 50, minIter = 5, iterConv = 5;
  int fixedSeed = 1, seed = 234567890;
  int start = kDOERandom;
  int crossType = 0;
  double pc = 0.98, pm = 0.12, tolerance = 0.003;
  bool maximize = false;
  bool constrained = true; // false: the constraint table is emptied
  std::string args; // ga_analysis's arguments, "integer dvar.mef resp.mef"
  std::vector<Vec> users = {}; // user design points 0, 1, ... (start 11)
};

// min (x1-3)^2 + (x2-7)^2 + (x3-2)^2 + (x4-5)^2 + x1*x3 subject to
// x1 + x2 + x3 + x4 <= 14, every xi an integer in [lower, upper].
inline double IntegerObjective(const Vec& x) {
  return (x[0] - 3) * (x[0] - 3) + (x[1] - 7) * (x[1] - 7) + (x[2] - 2) * (x[2] - 2) +
         (x[3] - 5) * (x[3] - 5) + x[0] * x[2];
}

inline Problem IntegerProblem(double lower = 0.0, double upper = 9.0) {
  Problem p;
  p.name = "integer";
  p.start = Vec(4, lower);
  p.lower = Vec(4, lower);
  p.upper = Vec(4, upper);
  p.nresp = 2;
  p.analyse = [](const Vec& x, Vec& r) {
    r[0] = IntegerObjective(x);
    r[1] = x[0] + x[1] + x[2] + x[3];
    return true;
  };
  p.bounds = {14.0};
  p.discrete = {-1, -1, -1, -1};
  return p;
}

// The integer problem's optimum by enumeration of every feasible design:
// its value and every design that has it.
struct Enumerated {
  std::vector<Vec> xs;
  double f = HUGE_VAL;
};
inline Enumerated EnumerateInteger(const Problem& p) {
  Enumerated best;
  Vec x(4);
  for (x[0] = p.lower[0]; x[0] <= p.upper[0]; ++x[0])
    for (x[1] = p.lower[1]; x[1] <= p.upper[1]; ++x[1])
      for (x[2] = p.lower[2]; x[2] <= p.upper[2]; ++x[2])
        for (x[3] = p.lower[3]; x[3] <= p.upper[3]; ++x[3]) {
          if (x[0] + x[1] + x[2] + x[3] > p.bounds[0])
            continue;
          const double f = IntegerObjective(x);
          if (f < best.f)
            best = {{}, f};
          if (f == best.f)
            best.xs.push_back(x);
        }
  return best;
}

// Stores the problem as a defined genetic algorithm task.
inline void StoreGATask(POD* pod, int task, const Problem& p, const GASettings& g) {
  dirextest::Settings s;
  s.program = kAnalysis;
  s.args = g.args;
  s.maximize = g.maximize;
  dirextest::StoreDefinedProblem(pod, task, p, s);
  CTask t(pod);
  t.TaskID = task;
  EXPECT_TRUE(t.GetObject());
  t.TaskType = kNGOTask;
  CNGOControl& c = t.m_NGOControl;
  c.Method = kNGOMethodGA;
  c.PopSize = g.P;
  c.RandSize = g.P;
  c.MaxIter = g.maxIter;
  c.MinIter = g.minIter;
  c.IterConv = g.iterConv;
  c.FixedSeedFlag = g.fixedSeed;
  c.RandSeed = g.seed;
  c.Minimize = g.maximize ? 0 : 1;
  c.VioConsTol = g.tolerance;
  c.InitDOE = g.start;
  c.CrossOverType = g.crossType;
  c.CrossOverProb = g.pc;
  c.MutationProb = g.pm;
  if (!g.users.empty())
    dirextest::StoreUserPoints(pod, t, g.users);
  if (!g.constrained) {
    t.NumConstraints = 0;
    CDCons none(pod);
    none.TaskID = task;
    none.PutObject();
  }
  t.PutObject();
}

} // namespace gatest
