// The limit-state functions of the reliability benchmark, as a user's
// compiled analysis program:
//   relia_limit MODE DVFILE RESPFILE
// DVFILE holds one or more designs (one value a line; several when the run
// analyses all samples at once); RESPFILE gets, design after design, one
// value a line per limit state of MODE:
//   rs   2 inputs r, s:   g = r - s
//   fb   2 inputs x1, x2: the four branches (k = 7)
//          3 + (x1 - x2)^2 / 10 -/+ (x1 + x2) / sqrt(2),
//          (x1 - x2) + k / sqrt(2), (x2 - x1) + k / sqrt(2)
// Exit status 2 for a bad mode or a design file that does not divide into
// designs, 4 when RESPFILE cannot be written.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4)
    return 2;
  const bool fourBranch = std::strcmp(argv[1], "fb") == 0;
  if (!fourBranch && std::strcmp(argv[1], "rs") != 0)
    return 2;
  std::vector<double> x;
  if (std::FILE* in = std::fopen(argv[2], "r")) {
    double v;
    while (std::fscanf(in, "%lf", &v) == 1)
      x.push_back(v);
    std::fclose(in);
  }
  if (x.empty() || x.size() % 2 != 0)
    return 2;
  std::FILE* out = std::fopen(argv[3], "w");
  if (!out)
    return 4;
  const double r2 = std::sqrt(2.0), k = 7.0;
  for (std::size_t d = 0; d < x.size(); d += 2) {
    const double a = x[d], b = x[d + 1];
    if (!fourBranch) {
      std::fprintf(out, "%.17g\n", a - b);
      continue;
    }
    const double q = 3.0 + (a - b) * (a - b) / 10.0;
    std::fprintf(out, "%.17g\n%.17g\n%.17g\n%.17g\n", q - (a + b) / r2, q + (a + b) / r2,
                 (a - b) + k / r2, (b - a) + k / r2);
  }
  return std::fclose(out) == 0 ? 0 : 4;
}
