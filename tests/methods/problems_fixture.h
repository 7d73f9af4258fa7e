// The problems with known optima that the direct gradient module is run on,
// and what a finished run of one of them must leave: the optimum (1e-3
// relative on the objective), run status 2, a stop code that is no error,
// the multipliers of the active constraints and a complete history.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "direx_fixture.h"

namespace dirextest {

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
  p.analyse = [](const Vec& x, Vec& r) {
    const double a = x[0], b = x[1], c = x[2], d = x[3];
    r[0] = a * a + b * b + 2 * c * c + d * d - 5 * a - 5 * b - 21 * c + 7 * d;
    r[1] = a * a + b * b + c * c + d * d + a - b + c - d;
    r[2] = a * a + 2 * b * b + c * c + 2 * d * d - a - d;
    r[3] = 2 * a * a + b * b + c * c + 2 * a - b - d;
    return true;
  };
  p.gradient = [](const Vec& x, std::vector<Vec>& g) {
    const double a = x[0], b = x[1], c = x[2], d = x[3];
    g[0] = {2 * a - 5, 2 * b - 5, 4 * c - 21, 2 * d + 7};
    g[1] = {2 * a + 1, 2 * b - 1, 2 * c + 1, 2 * d - 1};
    g[2] = {2 * a - 1, 4 * b, 2 * c, 4 * d - 1};
    g[3] = {4 * a + 2, 2 * b - 1, 2 * c, -1.0};
  };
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
  const double s2 = std::sqrt(2.0), load = 2.0;
  p.analyse = [=](const Vec& x, Vec& r) {
    const double den = s2 * x[0] * x[0] + 2 * x[0] * x[1];
    r[0] = (2 * s2 * x[0] + x[1]) * 100.0;
    r[1] = load * (s2 * x[0] + x[1]) / den;
    r[2] = load * x[1] / den;
    r[3] = load / (s2 * x[1] + x[0]);
    return true;
  };
  p.gradient = [=](const Vec& x, std::vector<Vec>& g) {
    const double a = x[0], b = x[1], den = s2 * a * a + 2 * a * b;
    const double da = 2 * s2 * a + 2 * b, db = 2 * a;
    const double n1 = s2 * a + b;
    g[0] = {200 * s2, 100.0};
    g[1] = {load * (s2 * den - n1 * da) / (den * den), load * (den - n1 * db) / (den * den)};
    g[2] = {-load * b * da / (den * den), load * (den - b * db) / (den * den)};
    const double d3 = s2 * b + a;
    g[3] = {-load / (d3 * d3), -load * s2 / (d3 * d3)};
  };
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
  constexpr int n = 5;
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
  p.analyse = [](const Vec& x, Vec& r) {
    const double load = 50000.0, e = 2.0e7, length = 500.0, l = length / n;
    double volume = 0.0, slope = 0.0, deflection = 0.0, from = 0.0;
    for (int i = 0; i < n; ++i) {
      const double b = x[std::size_t(i)], h = x[std::size_t(n + i)];
      const double inertia = b * h * h * h / 12.0, moment = load * (length - from);
      volume += b * h * l;
      r[std::size_t(1 + i)] = moment * h / (2.0 * inertia);
      r[std::size_t(1 + n + i)] = h / b;
      from += l;
      const double rest = length - from;
      deflection += load * l * l / (2.0 * e * inertia) * (rest + 2.0 * l / 3.0) + slope * l;
      slope += load * l / (e * inertia) * (rest + l / 2.0);
    }
    r[0] = volume;
    r[std::size_t(1 + 2 * n)] = deflection;
    return true;
  };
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


} // namespace dirextest
