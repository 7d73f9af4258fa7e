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
// Exit status 2 for an unknown problem or mode, 3 when DVFILE holds fewer
// values than the problem's variables.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Vec = std::vector<double>;

bool Quadratic(const Vec& x, Vec& r, std::vector<Vec>& g) {
  if (x.size() < 2)
    return false;
  r = {(x[0] - 1) * (x[0] - 1) + (x[1] - 2) * (x[1] - 2), x[0] + x[1]};
  g = {{2 * (x[0] - 1), 2 * (x[1] - 2)}, {1.0, 1.0}};
  return true;
}

bool Rosen(const Vec& x, Vec& r, std::vector<Vec>& g) {
  if (x.size() < 4)
    return false;
  const double a = x[0], b = x[1], c = x[2], d = x[3];
  r = {a * a + b * b + 2 * c * c + d * d - 5 * a - 5 * b - 21 * c + 7 * d,
       a * a + b * b + c * c + d * d + a - b + c - d, a * a + 2 * b * b + c * c + 2 * d * d - a - d,
       2 * a * a + b * b + c * c + 2 * a - b - d};
  g = {{2 * a - 5, 2 * b - 5, 4 * c - 21, 2 * d + 7},
       {2 * a + 1, 2 * b - 1, 2 * c + 1, 2 * d - 1},
       {2 * a - 1, 4 * b, 2 * c, 4 * d - 1},
       {4 * a + 2, 2 * b - 1, 2 * c, -1.0}};
  return true;
}

bool Truss(const Vec& x, Vec& r, std::vector<Vec>& g) {
  if (x.size() < 2)
    return false;
  const double s2 = std::sqrt(2.0), load = 2.0, a = x[0], b = x[1];
  const double den = s2 * a * a + 2 * a * b, da = 2 * s2 * a + 2 * b, db = 2 * a;
  const double n1 = s2 * a + b, d3 = s2 * b + a;
  r = {(2 * s2 * a + b) * 100.0, load * n1 / den, load * b / den, load / d3};
  g = {{200 * s2, 100.0},
       {load * (s2 * den - n1 * da) / (den * den), load * (den - n1 * db) / (den * den)},
       {-load * b * da / (den * den), load * (den - b * db) / (den * den)},
       {-load / (d3 * d3), -load * s2 / (d3 * d3)}};
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 5)
    return 2;
  const std::string problem = argv[1], mode = argv[2];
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
    ok = Rosen(x, r, g);
  else if (problem == "truss")
    ok = Truss(x, r, g);
  else
    return 2;
  if (!ok)
    return 3;
  if (mode != "analyse" && mode != "gradient")
    return 2;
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
