// The analysis program of the NSGA-II runs, run as a user's program is:
//   pareto_analysis PROBLEM DVFILE RESPFILE [N]
// It reads the design (every value of DVFILE) and writes the responses of
// PROBLEM to RESPFILE, one value a line:
//   zdt1, zdt2, zdt3  the two objectives of the test functions of Zitzler,
//                     Deb and Thiele over all variables (each in [0, 1])
//   parabolas         x^2, (x - 2)^2 and 1 - x of the first variable
//   mirror            x^2, -(x - 2)^2 and 1 - x (the second one maximized)
//   gap               as parabolas, but the analysis fails (exit 3, no
//                     response file) where 1.3 < x < 1.7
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
#include "pareto_problems.h"

int main(int argc, char** argv) {
  return analysisfiles::RunAnalysis(
      argc, argv,
      [](const std::string& problem, const std::vector<double>& design, std::vector<double>& r) {
        double out[3];
        const int count = pareto_responses(problem.c_str(), design.data(), int(design.size()), out);
        if (count < 0)
          return -count;
        r.insert(r.end(), out, out + count);
        return 0;
      });
}
