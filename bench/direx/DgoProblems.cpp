#include "DgoProblems.h"

#include <algorithm>
#include <cmath>

namespace dgobench {

std::vector<DgoProblem> Problems() {
  const std::string test = DGO_BENCH_PROBLEM_ANALYSIS;
  const auto testArgs = [](const char* name) {
    return std::vector<std::string>{name, "analyse", "dvar.mef", "resp.mef"};
  };
  std::vector<DgoProblem> set;
  // min (x1 - 1)^2 + (x2 - 2)^2, x1 + x2 <= 2: 0.5 at (0.5, 1.5).
  set.push_back({"quadratic", test, testArgs("quadratic"), {0.0, 0.0}, {-10.0, -10.0},
                 {10.0, 10.0}, {2.0}, 0.5});
  // Rosen-Suzuki: -44 at (0, 1, 2, -1).
  set.push_back({"rosen-suzuki", test, testArgs("rosen"), Vec(4, 1.0), Vec(4, -10.0),
                 Vec(4, 10.0), {8.0, 10.0, 5.0}, -44.0});
  // Three-bar truss (load 2, allowed stress 2): weight 263.8958 at areas
  // (0.788675, 0.408248).
  set.push_back({"three-bar-truss", test, testArgs("truss"), {0.5, 0.5}, {0.01, 0.01},
                 {1.0, 1.0}, {2.0, 2.0, 2.0}, 263.8958});
  // Cantilever beam of five segments: widths 1..20 (start 5), heights 5..100
  // (start 40); stresses <= 14000, heights <= 20 widths, tip deflection <=
  // 2.5; minimum volume 65419.66.
  DgoProblem beam{"cantilever-5", DGO_BENCH_BEAM_ANALYSIS, {"dvar.mef", "resp.mef"},
                  {}, {}, {}, {}, 65419.66};
  for (int i = 0; i < 10; ++i) {
    const bool width = i < 5;
    beam.start.push_back(width ? 5.0 : 40.0);
    beam.lower.push_back(width ? 1.0 : 5.0);
    beam.upper.push_back(width ? 20.0 : 100.0);
  }
  beam.bounds.assign(5, 14000.0);
  beam.bounds.insert(beam.bounds.end(), 5, 20.0);
  beam.bounds.push_back(2.5);
  set.push_back(beam);
  return set;
}

double WorstConstraint(const DgoProblem& p, const Vec& r) {
  double worst = -1e30;
  for (std::size_t k = 0; k < p.bounds.size() && k + 1 < r.size(); ++k)
    worst = std::max(worst, (r[k + 1] - p.bounds[k]) / std::fabs(p.bounds[k]));
  return worst;
}

bool AtOptimum(const DgoProblem& p, const Vec& r) {
  if (r.size() < p.bounds.size() + 1)
    return false;
  return std::fabs(r[0] - p.best) <= kTolerance * std::fabs(p.best) &&
         WorstConstraint(p, r) <= kTolerance;
}

long AnalysesToOptimum(const DgoProblem& p, const Trace& trace) {
  for (std::size_t i = 0; i < trace.size(); ++i)
    if (AtOptimum(p, trace[i]))
      return long(i + 1);
  return 0;
}

void CountAnalyses(const DgoProblem& p, const Trace& trace, Outcome& o) {
  o.toOptimum = AnalysesToOptimum(p, trace);
  o.total = long(trace.size());
}

} // namespace dgobench
