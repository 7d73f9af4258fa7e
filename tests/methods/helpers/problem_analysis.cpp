// The analysis and gradient program of the direct-gradient end-to-end tests,
// run as a user's program is:
//   problem_analysis PROBLEM MODE DVFILE RESPFILE
// It reads the design (every value of DVFILE) and writes to RESPFILE, one
// value a line, the responses of PROBLEM (MODE analyse) or their gradients
// (MODE gradient: response after response, one value per variable).
// PROBLEM:
//   quadratic   (x1 - 1)^2 + (x2 - 2)^2;  x1 + x2
//   rosen       Rosen-Suzuki: objective; its three constraint functions
//   truss       three-bar truss: weight; the three member stresses
//   beam        cantilever beam of 5 segments: volume; the segments'
//               stresses, their height/width ratios; the tip deflection
// (helpers/problem_functions.h holds the functions but the quadratic).
// A PROBLEM named "neg-" and one of these is that problem with its first
// response (the objective) and that response's gradient negated: the
// problem to maximize.
// Exit status 2 for an unknown problem or mode, 3 when DVFILE holds fewer
// values than the problem's variables.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "problem_functions.h"

namespace {

using Vec = std::vector<double>;

bool Quadratic(const Vec& x, Vec& r, std::vector<Vec>& g) {
  if (x.size() < 2)
    return false;
  r = {(x[0] - 1) * (x[0] - 1) + (x[1] - 2) * (x[1] - 2), x[0] + x[1]};
  g = {{2 * (x[0] - 1), 2 * (x[1] - 2)}, {1.0, 1.0}};
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 5)
    return 2;
  std::string problem = argv[1];
  const std::string mode = argv[2];
  const std::string negated = "neg-";
  const bool negate = problem.compare(0, negated.size(), negated) == 0;
  if (negate)
    problem.erase(0, negated.size());
  Vec x;
  if (FILE* in = std::fopen(argv[3], "r")) {
    double v;
    while (std::fscanf(in, "%lf", &v) == 1)
      x.push_back(v);
    std::fclose(in);
  }
  Vec r;
  std::vector<Vec> g;
  bool ok = false;
  if (problem == "quadratic")
    ok = Quadratic(x, r, g);
  else if (problem == "rosen")
    ok = problemfn::RosenSuzuki(x, r, g);
  else if (problem == "truss")
    ok = problemfn::ThreeBarTruss(x, r, g);
  else if (problem == "beam")
    ok = problemfn::CantileverBeam(x, r, g);
  else
    return 2;
  if (!ok)
    return 3;
  if (mode != "analyse" && mode != "gradient")
    return 2;
  if (negate) {
    r[0] = -r[0];
    for (double& v : g[0])
      v = -v;
  }
  FILE* out = std::fopen(argv[4], "w");
  if (!out)
    return 4;
  if (mode == "analyse")
    for (double v : r)
      std::fprintf(out, "%.17g\n", v);
  else
    for (const Vec& row : g)
      for (double v : row)
        std::fprintf(out, "%.17g\n", v);
  std::fclose(out);
  return 0;
}
