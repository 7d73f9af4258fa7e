// Particle swarm tasks of small problems, stored as defined tasks in the
// study of the direct-gradient tests (direx_fixture.h) and turned into
// non-gradient tasks of method 0 with the swarm settings of the test.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "direx_fixture.h"
#include "results/CDPoint.h"
#include "tasks/CTask.h"

namespace swarmtest {

using dirextest::Problem;
using dirextest::Vec;

struct Swarm {
  int P = 20;
  int itmax = 100, itmin = 100; // MinIter = MaxIter: no stop on convergence
  int seedFlag = 1, seed = 2;
  int strategy = kDOERandom;
  double inertia = 0.729, trust1 = 1.49445, trust2 = 1.49445;
  double tol = 1e-6;
  bool maximize = false;
  std::vector<Vec> userPoints; // the task's design points 0, 1, ... (strategy 11)
};

// Stores the problem as a particle swarm task analysed by `program` with
// the argument text `args`.
inline void StoreSwarmTask(POD* pod, int task, const Problem& p, const Swarm& w,
                           const std::string& program, const std::string& args) {
  dirextest::Settings s;
  s.maximize = w.maximize;
  s.program = program;
  s.args = args;
  dirextest::StoreDefinedProblem(pod, task, p, s);
  CTask t(pod);
  t.TaskID = task;
  ASSERT_TRUE(t.GetObject());
  t.TaskType = kNGOTask;
  CNGOControl& c = t.m_NGOControl;
  c.Method = kNGOMethodPSO;
  c.PopSize = w.P;
  c.RandSize = w.P;
  c.MaxIter = w.itmax;
  c.MinIter = w.itmin;
  c.FixedSeedFlag = w.seedFlag;
  c.RandSeed = w.seed;
  c.Minimize = w.maximize ? 0 : 1;
  c.VioConsTol = w.tol;
  c.Inertia = w.inertia;
  c.TrustParam1 = w.trust1;
  c.TrustParam2 = w.trust2;
  c.InitDOE = w.strategy;
  if (!w.userPoints.empty())
    dirextest::StoreUserPoints(pod, t, w.userPoints);
  t.PutObject();
}

} // namespace swarmtest
