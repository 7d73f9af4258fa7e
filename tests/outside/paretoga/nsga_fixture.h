// NSGA-II tasks stored in a fresh study (the gradient tests' stored problem,
// tests/methods/direx_fixture.h, turned into a non-gradient task of method
// 2 with objectives and constraints of its own), run by Jobexec with a
// compiled analysis program (helpers/pareto_analysis.cpp), and what a run
// leaves read back: the fronts of every generation with the objectives of
// their points, and the invariants every run must keep.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "backends/backends_fixture.h"
#include "direx_fixture.h"
#include "results/CDPoint.h"
#include "results/CIter.h"
#include "results/CResult.h"
#include "session/OpenDatabase.h"
#include "tables/CDCons.h"
#include "tables/CDObj.h"
#include "tasks/CTask.h"

namespace nsgatest {

using dirextest::Vec;

// The task: n variables in [lower, upper] (integer ones with integer set),
// objectives on responses 0 ... goals.size() - 1 (goal per objective), and
// with constrained the constraint "response goals.size() <= 0".
struct NSGATask {
  std::string word; // the analysis program's problem
  int n = 1;
  double lower = 0.0, upper = 1.0;
  bool integer = false;
  std::vector<int> goals = {kGoalMinimize, kGoalMinimize};
  bool constrained = false;
  int P = 40, maxIter = 100;
  double crossProb = 0.9, mutProb = 0.1;
  int crossIndex = 20, mutIndex = 20;
  int fixedSeed = 1;
  double seed = 0.5;
  double tol = 0.003;
  bool noObjective = false; // a stored task without objectives
  std::vector<Vec> userPoints; // the task's design points 0, 1, ... (starting strategy 11)
  bool batched = true;      // one analysis process per generation (Jobexec -m)
};

inline int Responses(const NSGATask& s) { return int(s.goals.size()) + (s.constrained ? 1 : 0); }

// Stores the task as defined for the analysis program with argument text args.
inline void StoreTask(POD* pod, int task, const NSGATask& s, const std::string& program,
                      const std::string& args) {
  dirextest::Problem p;
  p.name = s.word;
  p.start.assign(std::size_t(s.n), s.lower);
  p.lower.assign(std::size_t(s.n), s.lower);
  p.upper.assign(std::size_t(s.n), s.upper);
  p.nresp = Responses(s);
  p.bounds.assign(std::size_t(p.nresp - 1), 0.0);
  if (s.integer)
    p.discrete.assign(std::size_t(s.n), -1);
  dirextest::Settings settings;
  settings.program = program;
  settings.args = args;
  dirextest::StoreDefinedProblem(pod, task, p, settings);

  const std::size_t nObj = s.noObjective ? 0 : s.goals.size();
  CDObj o(pod);
  o.TaskID = task;
  std::vector<int> subj, subjType;
  for (std::size_t k = 0; k < nObj; ++k) {
    subj.push_back(int(k));
    subjType.push_back(kIndResp);
  }
  o.SetSubj(subj);
  o.SetSubjType(subjType);
  std::valarray<int> goals(nObj);
  for (std::size_t k = 0; k < nObj; ++k)
    goals[k] = s.goals[k];
  o.SetGoal(goals);
  o.SetFlag(std::valarray<int>(0, nObj));
  o.SetWorst(std::valarray<double>(1.0, nObj));
  o.SetWeight(std::valarray<double>(1.0, nObj));
  o.SetTarget(std::valarray<double>(0.0, nObj));
  o.PutObject();

  CDCons c(pod);
  c.TaskID = task;
  if (s.constrained) {
    c.SetSubj({int(s.goals.size())});
    c.SetSubjType({kIndResp});
    c.SetBound(Vec{0.0});
    c.SetMult({kUpperSide});
    c.SetScale(Vec{0.0});
  } else {
    c.SetSubj({});
    c.SetSubjType({});
    c.SetBound(Vec{});
    c.SetMult({});
    c.SetScale(Vec{});
  }
  c.PutObject();

  CTask t(pod);
  t.TaskID = task;
  ASSERT_TRUE(t.GetObject());
  t.TaskType = kNGOTask;
  t.NumObjectives = uint32_t(nObj);
  t.NumConstraints = s.constrained ? 1u : 0u;
  CNGOControl& g = t.m_NGOControl;
  g.Method = kNGOMethodNSGA;
  g.PopSize = s.P;
  g.RandSize = s.P;
  g.MaxIter = s.maxIter;
  g.MinIter = 1;
  g.FixedSeedFlag = s.fixedSeed;
  g.RandomSeed = s.seed;
  g.VioConsTol = s.tol;
  g.NSGACrossOverProb = s.crossProb;
  g.NSGAMutationProb = s.mutProb;
  g.CrossOverDis = s.crossIndex;
  g.MutationDis = s.mutIndex;
  g.InitDOE = s.userPoints.empty() ? kDOERandom : kDOEUserDefined;
  if (!s.userPoints.empty())
    dirextest::StoreUserPoints(pod, t, s.userPoints);
  t.PutObject();
}

// One front member: its point, the objectives as the run minimized them,
// its worst constraint as stored with the front, its design values and
// responses.
struct Member {
  int point = -1;
  Vec f;
  double g = 0.0;
  Vec x, r;
};
using Front = std::vector<Member>;

// The objectives of a stored point as the evaluation passes them (weights 1).
inline Vec Objectives(const NSGATask& s, const Vec& r) {
  Vec f;
  for (std::size_t k = 0; k < s.goals.size(); ++k)
    f.push_back(s.goals[k] == kGoalMaximize ? -r[k] : r[k]);
  return f;
}

// Constrained domination, as the run must rank its members.
inline bool Dominates(const Member& a, const Member& b, double tol) {
  const bool fa = a.g <= tol, fb = b.g <= tol;
  if (fa != fb)
    return fa;
  if (!fa)
    return a.g < b.g;
  bool better = false;
  for (std::size_t k = 0; k < a.f.size(); ++k) {
    if (a.f[k] > b.f[k])
      return false;
    better = better || a.f[k] < b.f[k];
  }
  return better;
}

// Hypervolume of a two-objective front against the reference point (1, 1):
// the points inside the box sorted by the first objective, the area they
// dominate summed strip by strip.
inline double Hypervolume(const Front& front) {
  std::vector<std::pair<double, double>> pts;
  for (const Member& m : front)
    if (m.f[0] < 1.0 && m.f[1] < 1.0)
      pts.emplace_back(m.f[0], m.f[1]);
  std::sort(pts.begin(), pts.end());
  double area = 0.0, lowest = 1.0;
  for (const auto& [f1, f2] : pts)
    if (f2 < lowest) {
      area += (1.0 - f1) * (lowest - f2);
      lowest = f2;
    }
  return area;
}

// The study, its folder and Result come from the gradient tests' fixture.
class NSGARuns : public dirextest::DirexTest {
protected:
  // Stores the task and runs Jobexec on it with the extra switches; the
  // database is open again afterwards.
  morvtest::ProgramRun Run(int task, const NSGATask& s, std::vector<std::string> extra = {}) {
    std::string command = s.word + " dvar.mef resp.mef";
    if (s.batched) {
      command += " " + std::to_string(s.n);
      extra.push_back("-m");
    }
    StoreTask(m_pod, task, s, MORV_PARETO_ANALYSIS, command);
    return RunProgram(MORV_JOBEXEC, {"-d", "study", "-t", std::to_string(task)}, extra);
  }

  // Runs a program in the study's folder with the database closed.
  morvtest::ProgramRun RunProgram(const std::string& program, std::vector<std::string> args,
                                  const std::vector<std::string>& extra = {}) {
    args.insert(args.end(), extra.begin(), extra.end());
    CloseDatabase();
    const morvtest::ProgramRun run = morvtest::RunIn(m_dir.path(), program, args);
    OpenDatabase(m_dir.file("study"));
    m_pod = GetPOD();
    return run;
  }

  bool Iteration(int task, int g, int sub, CIter& record) {
    record.TaskID = task;
    record.Iteration = g;
    record.SubIteration = sub;
    return record.GetObject();
  }

  bool Point(int task, int id, Vec& x, Vec& r) {
    CDPoint point(m_pod);
    point.TaskID = task;
    point.PointID = id;
    if (!point.GetObject())
      return false;
    std::valarray<double> xs, rs;
    point.GetIndDV(xs);
    point.GetIndResp(rs);
    x.assign(std::begin(xs), std::end(xs));
    r.assign(std::begin(rs), std::end(rs));
    return true;
  }

  // The record (task, g, 0) with its front's points and their worst
  // constraints; false when there is none.
  bool StoredFront(int task, int g, CIter& record, std::valarray<int>& points,
                   std::valarray<double>& viol) {
    if (!Iteration(task, g, 0, record))
      return false;
    record.GetParetoFront(points);
    record.GetConsViol(viol);
    return true;
  }

  // The stored front of generation g with the values of its points.
  Front FrontOf(int task, int g, const NSGATask& s) {
    Front front;
    CIter record(m_pod);
    std::valarray<int> points;
    std::valarray<double> viol;
    EXPECT_TRUE(StoredFront(task, g, record, points, viol)) << "generation " << g;
    for (std::size_t k = 0; k < points.size(); ++k) {
      Member m;
      m.point = points[k];
      m.g = k < viol.size() ? viol[k] : 0.0;
      EXPECT_TRUE(Point(task, m.point, m.x, m.r)) << "front point " << m.point;
      if (m.r.size() >= s.goals.size())
        m.f = Objectives(s, m.r);
      front.push_back(m);
    }
    return front;
  }

  // What every finished run keeps: a record (task, g, 0) for every
  // generation up to the result's LastIter = MaxIter - 1, with a non-empty
  // front of mutually non-dominated members and ConsViol parallel to it;
  // sub-iterations 1 ... m - 1 naming the further front members, none
  // beyond; points 0 ... P * MaxIter - 1 stored, none after; the result
  // completed with stop code 14 and its best fields those of the last
  // record.
  void ExpectInvariants(int task, const NSGATask& s) {
    SCOPED_TRACE("task " + std::to_string(task) + " (" + s.word + ")");
    const CResult result = Result(task);
    EXPECT_EQ(result.RunStatus, kRunCompleted);
    EXPECT_EQ(result.StopCode, kStopMaxIter);
    ASSERT_EQ(result.LastIter, s.maxIter - 1);
    EXPECT_EQ(result.BestIter, result.LastIter);
    EXPECT_EQ(result.BestSubIter, 0);
    for (int g = 0; g <= result.LastIter; ++g) {
      CIter record(m_pod);
      std::valarray<int> points;
      std::valarray<double> viol;
      ASSERT_TRUE(StoredFront(task, g, record, points, viol)) << "generation " << g;
      ASSERT_GT(points.size(), 0u) << "generation " << g;
      EXPECT_EQ(viol.size(), points.size()) << "generation " << g;
      EXPECT_EQ(record.ThisPoint, points[0]);
      EXPECT_EQ(record.BestPoint, points[0]);
      EXPECT_EQ(double(record.ThisWorstConstraint), viol[0]);
      if (g == result.LastIter) {
        EXPECT_EQ(double(result.BestObjective), double(record.BestObjective));
        EXPECT_EQ(double(result.WorstConstraint), double(record.BestWorstConstraint));
      }
      for (std::size_t k = 1; k < points.size(); ++k) {
        CIter sub(m_pod);
        ASSERT_TRUE(Iteration(task, g, int(k), sub)) << "generation " << g << " member " << k;
        EXPECT_EQ(sub.ThisPoint, points[k]);
        EXPECT_EQ(double(sub.ThisWorstConstraint), viol[k]);
      }
      CIter beyond(m_pod);
      EXPECT_FALSE(Iteration(task, g, int(points.size()), beyond)) << "generation " << g;
      const Front front = FrontOf(task, g, s);
      for (const Member& a : front)
        for (const Member& b : front)
          ASSERT_FALSE(Dominates(a, b, s.tol))
              << "generation " << g << ": point " << a.point << " dominates " << b.point;
      // The front is stored in ascending first objective.
      for (std::size_t k = 1; k < front.size(); ++k)
        EXPECT_LE(front[k - 1].f[0], front[k].f[0]) << "generation " << g;
    }
    CIter after(m_pod);
    EXPECT_FALSE(Iteration(task, s.maxIter, 0, after));
    Vec x, r;
    for (int id = 0; id < s.P * s.maxIter; ++id)
      ASSERT_TRUE(Point(task, id, x, r)) << "point " << id;
    EXPECT_FALSE(Point(task, s.P * s.maxIter, x, r));
  }
};

} // namespace nsgatest
