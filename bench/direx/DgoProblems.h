// The problems of the gradient-module comparison, as a user defines them:
// an analysis program run as a process (it reads the design from dvar.mef
// and writes its responses to resp.mef, one value a line), the starting
// design and bounds, and the upper bounds of the responses after the first
// (response 0 is the objective, minimized). Every optimizer of the
// comparison sees the constraints normalised by their bounds, (r - b) / |b|
// <= 0, as the system does with the bound as the constraint's scale.
#pragma once

#include <limits>
#include <string>
#include <vector>

namespace dgobench {

using Vec = std::vector<double>;

struct DgoProblem {
  std::string name; // one word: the key of the table and of the peer script's lines
  std::string program;
  std::vector<std::string> args;
  Vec start, lower, upper;
  Vec bounds;       // of responses 1 .. m-1
  double best = 0;  // the known optimum of the objective
};

// Quadratic with one constraint, Rosen-Suzuki and the three-bar truss (the
// gradient module's test program), the cantilever beam of five segments
// (the example's analysis program).
std::vector<DgoProblem> Problems();

// The forward-difference steps every optimizer of the comparison uses:
// relative 1e-3 of the variable, at least 1e-4.
inline constexpr double kFdRelative = 1e-3, kFdMinimum = 1e-4;

// "At the optimum": the objective within kTolerance relative of the known
// optimum and no constraint violated by more than kTolerance (normalised).
inline constexpr double kTolerance = 1e-4;

// The largest normalised constraint value of responses r (the objective
// first); -1e30 for a problem without constraints.
double WorstConstraint(const DgoProblem& p, const Vec& r);

// Whether responses r (empty: a failed analysis) meet the optimum.
bool AtOptimum(const DgoProblem& p, const Vec& r);

// Every analysis of one run in the order it ran: its responses, empty
// where the analysis failed.
using Trace = std::vector<Vec>;

// The number of analyses up to and including the first one at the optimum;
// 0 when none is.
long AnalysesToOptimum(const DgoProblem& p, const Trace& trace);

// What one optimizer's run of one problem came to.
struct Outcome {
  long toOptimum = 0; // analyses to reach the optimum; 0: not reached
  long total = 0;     // analyses of the whole run
  double finalF = std::numeric_limits<double>::quiet_NaN();     // the optimizer's answer
  double finalWorst = std::numeric_limits<double>::quiet_NaN(); // and its worst constraint
  double seconds = 0; // wall time of the whole run
  std::string note;   // why a run has no figures, or what to know about them
};

// The analysis counts of an outcome from the run's trace.
void CountAnalyses(const DgoProblem& p, const Trace& trace, Outcome& o);

} // namespace dgobench
