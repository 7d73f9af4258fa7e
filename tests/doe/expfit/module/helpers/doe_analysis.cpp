// The analysis program of the experiment-design runs, run as a user's
// program is:
//   doe_analysis MODE [X0 ...]
// It reads dv.txt (the study's design vector X0, C, L, X1) and writes
// resp.txt (G, a placeholder for the linked LR, F), one value a line.
// MODE:
//   quadratic  F = 1 + 2 X0 - 3 X1 + 0.5 X0 X1 + 0.25 X0^2 - 0.125 X1^2,
//              G = X0 X1
//   linear     F = 2 + 3 X0 - X1, G = 1 - X0 + 2 X1
//   noisy      the quadratic F and G, each plus a deterministic "noise":
//              F + 0.5 sin(3 X0 + 7 X1), G + 0.3 cos(X0 - 2 X1)
//              (taguchi_values.py computes the same values)
// The analysis fails (exit status 1, no response file) on a design whose X0
// is one of the values listed after MODE, or on every design when the list
// is "all". Exit status 2 for an unknown mode or a short design file.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2)
    return 2;
  const std::string mode = argv[1];
  std::vector<double> v;
  if (FILE* in = std::fopen("dv.txt", "r")) {
    double d;
    while (std::fscanf(in, "%lf", &d) == 1)
      v.push_back(d);
    std::fclose(in);
  }
  if (v.size() < 4)
    return 2;
  const double x0 = v[0], x1 = v[3];
  for (int i = 2; i < argc; ++i)
    if (std::string(argv[i]) == "all" || std::fabs(std::atof(argv[i]) - x0) < 1e-9)
      return 1;
  double f = 0.0, g = 0.0;
  if (mode == "quadratic" || mode == "noisy") {
    f = 1 + 2 * x0 - 3 * x1 + 0.5 * x0 * x1 + 0.25 * x0 * x0 - 0.125 * x1 * x1;
    g = x0 * x1;
    if (mode == "noisy") {
      f += 0.5 * std::sin(3 * x0 + 7 * x1);
      g += 0.3 * std::cos(x0 - 2 * x1);
    }
  } else if (mode == "linear") {
    f = 2 + 3 * x0 - x1;
    g = 1 - x0 + 2 * x1;
  } else {
    return 2;
  }
  FILE* out = std::fopen("resp.txt", "w");
  if (!out)
    return 1;
  std::fprintf(out, "%24.16e\n%24.16e\n%24.16e\n", g, 0.0, f);
  std::fclose(out);
  return 0;
}
