// The analysis program of the particle swarm runs, run as a user's program
// is:
//   swarm_analysis PROBLEM DVFILE RESPFILE [N]
// It reads the design (every value of DVFILE) and writes the responses of
// PROBLEM to RESPFILE, one value a line:
//   rastrigin  Rastrigin's function of all variables
//   ackley     Ackley's function of all variables
//   rosenbrock Rosenbrock's chain of all variables (at least two)
//   quadratic  (x1 - 1)^2 + (x2 - 2)^2;  x1 + x2
//   vessel     the pressure vessel (shell and head thickness, radius,
//              length): its cost; the four constraint functions divided by
//              their bounds (each feasible at or below 1)
//   cap        -((x1 - 2)^2 + (x2 - 2)^2), whose analysis fails (exit 3, no
//              response file) where x1 < 0
// With N, DVFILE holds several designs of N values each one after the other
// (Jobexec -m): their responses follow each other in the same order.
// Exit status 2 for an unknown problem, too few values or a DVFILE that
// does not divide into designs of N.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/analysis_files.h"

namespace {

// Appends the responses of PROBLEM at the design x to r; returns the exit
// status (0, or 2 or 3 as above).
int Responses(const std::string& problem, const std::vector<double>& x, std::vector<double>& r) {
  const double pi = std::acos(-1.0);
  if (problem == "rastrigin" && !x.empty()) {
    double f = 10.0 * double(x.size());
    for (double v : x)
      f += v * v - 10.0 * std::cos(2.0 * pi * v);
    r.push_back(f);
  } else if (problem == "ackley" && !x.empty()) {
    double squares = 0.0, cosines = 0.0;
    for (double v : x) {
      squares += v * v;
      cosines += std::cos(2.0 * pi * v);
    }
    const double n = double(x.size());
    r.push_back(-20.0 * std::exp(-0.2 * std::sqrt(squares / n)) - std::exp(cosines / n) + 20.0 +
                std::exp(1.0));
  } else if (problem == "rosenbrock" && x.size() >= 2) {
    double f = 0.0;
    for (std::size_t i = 0; i + 1 < x.size(); ++i)
      f += 100.0 * (x[i + 1] - x[i] * x[i]) * (x[i + 1] - x[i] * x[i]) + (1.0 - x[i]) * (1.0 - x[i]);
    r.push_back(f);
  } else if (problem == "quadratic" && x.size() >= 2) {
    r.insert(r.end(), {(x[0] - 1) * (x[0] - 1) + (x[1] - 2) * (x[1] - 2), x[0] + x[1]});
  } else if (problem == "vessel" && x.size() >= 4) {
    const double ts = x[0], th = x[1], R = x[2], L = x[3];
    const double volume = pi * R * R * L + 4.0 / 3.0 * pi * R * R * R;
    r.insert(r.end(),
             {0.6224 * ts * R * L + 1.7781 * th * R * R + 3.1661 * ts * ts * L + 19.84 * ts * ts * R,
              0.0193 * R / ts, 0.00954 * R / th, 1296000.0 / volume, L / 240.0});
  } else if (problem == "cap" && x.size() >= 2) {
    if (x[0] < 0.0)
      return 3;
    r.push_back(-((x[0] - 2) * (x[0] - 2) + (x[1] - 2) * (x[1] - 2)));
  } else {
    return 2;
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) { return analysisfiles::RunAnalysis(argc, argv, Responses); }
