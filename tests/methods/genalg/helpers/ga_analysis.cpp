// The analysis program of the genetic algorithm runs, run as a user's
// program is:
//   ga_analysis PROBLEM DVFILE RESPFILE [fail K]
// It reads the design (every value of DVFILE) and writes to RESPFILE, one
// value a line, the objective and the constraint response of PROBLEM:
//   integer  (x1-3)^2 + (x2-7)^2 + (x3-2)^2 + (x4-5)^2 + x1*x3;
//            x1 + x2 + x3 + x4 (bounded by 14)
//   gear     (1/6.931 - x1*x2/(x3*x4))^2; 0 (the gear train: no constraint)
// A PROBLEM named "neg-" and one of these negates the objective (the
// problem to maximize). With "fail K" the analysis fails (exit status 1, no
// response file) on every design whose x1 is K or more. DVFILE may hold
// several designs one after the other (4 values each, Jobexec -m): their
// responses follow each other in the same order.
// Exit status 2 for an unknown problem, 3 when DVFILE holds fewer than 4
// values, 4 when RESPFILE cannot be written.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/analysis_files.h"

int main(int argc, char** argv) {
  if (argc < 4)
    return 2;
  std::string problem = argv[1];
  const std::string negated = "neg-";
  const bool negate = problem.compare(0, negated.size(), negated) == 0;
  if (negate)
    problem.erase(0, negated.size());
  const std::vector<double> x = analysisfiles::ReadValues(argv[2]);
  // Several designs one after the other (Jobexec -m): 4 values each.
  if (x.size() < 4)
    return 3;
  std::vector<double> responses;
  for (std::size_t d = 0; d + 4 <= x.size(); d += 4) {
    const double* v = x.data() + d;
    if (argc >= 6 && std::string(argv[4]) == "fail" && v[0] >= std::atof(argv[5]))
      return 1;
    double f = 0.0, g = 0.0;
    if (problem == "integer") {
      f = (v[0] - 3) * (v[0] - 3) + (v[1] - 7) * (v[1] - 7) + (v[2] - 2) * (v[2] - 2) +
          (v[3] - 5) * (v[3] - 5) + v[0] * v[2];
      g = v[0] + v[1] + v[2] + v[3];
    } else if (problem == "gear") {
      const double ratio = 1.0 / 6.931 - v[0] * v[1] / (v[2] * v[3]);
      f = ratio * ratio;
    } else {
      return 2;
    }
    responses.push_back(negate ? -f : f);
    responses.push_back(g);
  }
  return analysisfiles::WriteValues(argv[3], responses, "%24.16e\n") ? 0 : 4;
}
