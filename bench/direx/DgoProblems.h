// The problems of the gradient-module comparison, as a user defines them:
// an analysis program run as a process (it reads the design from dvar.mef
// and writes its responses to resp.mef, one value a line), the starting
// design and bounds, and the limits of the responses after the first
// (response 0 is the objective, minimized). Every optimizer of the
// comparison sees the constraints as the system computes them, each side
// of a response's limits scaled by the limit's scale: (r - upper) / scale
// <= 0, (lower - r) / scale <= 0, and (r - b) / scale = 0 where both
// limits are b (an equality, which the system holds as its two sides).
#pragma once

#include <limits>
#include <string>
#include <vector>

namespace dgobench {

using Vec = std::vector<double>;

// The design database's no-bound magnitude: a limit of it never limits.
inline constexpr double kFree = 1e30;

struct Limit {
  double lower = -kFree, upper = kFree;
  double scale = 1; // of both sides
};

struct DgoProblem {
  std::string name; // one word: the key of the table and of the peer script's lines
  std::string program;
  std::vector<std::string> args;
  Vec start, lower, upper;   // kFree: no bound
  std::vector<Limit> limits; // of responses 1 .. m-1
  double best = 0;           // the known optimum of the objective
  std::string note;          // what to know about the problem's statement
};

// One constraint as the optimizers see it: the normalised value of a side of
// response `response`.
struct Side {
  enum Kind { kUpper, kLower, kEqual } kind;
  std::size_t response; // 1 .. m-1
  double bound, scale;
  double Value(const Vec& r) const {
    return kind == kLower ? (bound - r[response]) / scale : (r[response] - bound) / scale;
  }
};

// The sides of p's limits, in response order (for each response its upper
// side, then its lower side, or its equality).
std::vector<Side> Sides(const DgoProblem& p);

// The gradient module's problems: the quadratic with one constraint,
// Rosen-Suzuki and the three-bar truss (its test program), the cantilever
// beam of five segments (the example's analysis program); then the
// Hock-Schittkowski problems of HsCollection.h (hs_analysis).
std::vector<DgoProblem> Problems();

// The forward-difference steps every optimizer of the comparison uses:
// relative 1e-3 of the variable, at least 1e-4.
inline constexpr double kFdRelative = 1e-3, kFdMinimum = 1e-4;

// "At the optimum": the objective within kTolerance relative of the known
// optimum and no constraint violated by more than kTolerance (normalised).
inline constexpr double kTolerance = 1e-4;

// The largest normalised constraint value of responses r (the objective
// first; an equality counts with its magnitude); -1e30 for a problem
// without constraints.
double WorstConstraint(const DgoProblem& p, const Vec& r);

// |f - best| / |best|: how far an objective value lies from the optimum.
double RelativeError(const DgoProblem& p, double f);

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
  bool completed = false; // the optimizer said it ended normally (the system: "Completed")
  double seconds = 0; // wall time of the whole run
  std::string note;   // why a run has no figures, or what to know about them
};

// The analysis counts of an outcome from the run's trace.
void CountAnalyses(const DgoProblem& p, const Trace& trace, Outcome& o);

} // namespace dgobench
