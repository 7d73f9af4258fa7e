/*
 * Builds the benchmark's problem set and judges optimizer runs against the known optima. Problems
 * joins four problems written out here with those of the Hock-Schittkowski collection, and Sides
 * turns a problem's limits into single normalised constraints. WorstConstraint takes the largest
 * of these, AtOptimum combines it with RelativeError, and CountAnalyses applies that test along a
 * trace. Response 0 is the objective, so limit k belongs to response k + 1.
 */
#include "DgoProblems.h"

#include <algorithm>
#include <cmath>

#include "HsCollection.h"

namespace dgobench {

namespace {

// Upper limits scaled by themselves, as the module's tests define them.
std::vector<Limit> Uppers(const Vec& bounds) {
  // Dividing by |b| makes a violation relative: 14700 against 14000 counts as 0.05. The bounds
  // passed here must be nonzero, since the scale is later a divisor.
  std::vector<Limit> limits;
  for (double b : bounds)
    limits.push_back({-kFree, b, std::fabs(b)});
  return limits;
}

} // namespace

std::vector<DgoProblem> Problems() {
  const std::string test = DGO_BENCH_PROBLEM_ANALYSIS;
  const auto testArgs = [](const char* name) {
    return std::vector<std::string>{name, "analyse", "dvar.mef", "resp.mef"};
  };
  std::vector<DgoProblem> set;
  // min (x1 - 1)^2 + (x2 - 2)^2, x1 + x2 <= 2: 0.5 at (0.5, 1.5).
  set.push_back({"quadratic", test, testArgs("quadratic"), {0.0, 0.0}, {-10.0, -10.0},
                 {10.0, 10.0}, Uppers({2.0}), 0.5, ""});
  // Rosen-Suzuki: -44 at (0, 1, 2, -1).
  set.push_back({"rosen-suzuki", test, testArgs("rosen"), Vec(4, 1.0), Vec(4, -10.0),
                 Vec(4, 10.0), Uppers({8.0, 10.0, 5.0}), -44.0, ""});
  // Three-bar truss (load 2, allowed stress 2): weight 263.8958 at areas
  // (0.788675, 0.408248).
  set.push_back({"three-bar-truss", test, testArgs("truss"), {0.5, 0.5}, {0.01, 0.01},
                 {1.0, 1.0}, Uppers({2.0, 2.0, 2.0}), 263.8958, ""});
  // Cantilever beam of five segments: widths 1..20 (start 5), heights 5..100
  // (start 40); stresses <= 14000, heights <= 20 widths, tip deflection <=
  // 2.5; minimum volume 65419.66.
  DgoProblem beam{"cantilever-5", DGO_BENCH_BEAM_ANALYSIS, {"dvar.mef", "resp.mef"}, {}, {}, {},
                  {}, 65419.66, ""};
  for (int i = 0; i < 10; ++i) {
    const bool width = i < 5;
    beam.start.push_back(width ? 5.0 : 40.0);
    beam.lower.push_back(width ? 1.0 : 5.0);
    beam.upper.push_back(width ? 20.0 : 100.0);
  }
  // Eleven limits in response order: 14000 for responses 1 to 5, 20 for 6 to 10 and 2.5 for 11.
  Vec bounds(5, 14000.0);
  bounds.insert(bounds.end(), 5, 20.0);
  bounds.push_back(2.5);
  beam.limits = Uppers(bounds);
  set.push_back(beam);
  // The Hock-Schittkowski problems, each constraint function with the scale
  // 1 of its published form.
  for (const hs::Problem& h : hs::Collection()) {
    DgoProblem p{h.name, DGO_BENCH_HS_ANALYSIS, {h.name, "dvar.mef", "resp.mef"},
                 h.start, h.lower, h.upper, {}, h.best, h.note};
    for (const hs::Limits& l : h.limits)
      p.limits.push_back({l.lower, l.upper, 1.0});
    set.push_back(p);
  }
  return set;
}

std::vector<Side> Sides(const DgoProblem& p) {
  std::vector<Side> sides;
  for (std::size_t k = 0; k < p.limits.size(); ++k) {
    const Limit& l = p.limits[k];
    // Tested first, because an equality also has two finite limits and would otherwise become an
    // upper and a lower side.
    if (l.lower == l.upper) {
      sides.push_back({Side::kEqual, k + 1, l.upper, l.scale});
      continue;
    }
    if (l.upper < kFree)
      sides.push_back({Side::kUpper, k + 1, l.upper, l.scale});
    if (l.lower > -kFree)
      sides.push_back({Side::kLower, k + 1, l.lower, l.scale});
  }
  return sides;
}

double WorstConstraint(const DgoProblem& p, const Vec& r) {
  double worst = -1e30;
  // Too few responses give -1e30, the same as a problem without constraints, so AtOptimum checks
  // the size before it relies on this value.
  if (r.size() < p.limits.size() + 1)
    return worst;
  for (const Side& s : Sides(p)) {
    const double v = s.Value(r);
    worst = std::max(worst, s.kind == Side::kEqual ? std::fabs(v) : v);
  }
  return worst;
}

double RelativeError(const DgoProblem& p, double f) {
  // Needs a nonzero best. With best -44, an f of -43.998 gives 0.002 / 44, about 4.5e-5, which is
  // inside kTolerance.
  return std::fabs(f - p.best) / std::fabs(p.best);
}

bool AtOptimum(const DgoProblem& p, const Vec& r) {
  if (r.size() < p.limits.size() + 1)
    return false;
  return RelativeError(p, r[0]) <= kTolerance && WorstConstraint(p, r) <= kTolerance;
}

long AnalysesToOptimum(const DgoProblem& p, const Trace& trace) {
  // Counting from 1 leaves 0 free to mean not reached. The first hit decides, even if later
  // designs move away again.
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
