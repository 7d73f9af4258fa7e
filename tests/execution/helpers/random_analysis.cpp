// The analysis program of the random-variable runs, run as a user's program
// is:
//   random_analysis TERMS INPUTS DVFILE RESPFILE
// DVFILE holds one or more designs of INPUTS values each (several when the
// run analyses all designs at once); RESPFILE gets, design after design,
// one value a line per term of TERMS (comma-separated):
//   d    x0 - x1
//   s9   x0 + x1 - 9
//   s    x0 + x1
//   x0   x0
//   x1   x1
//   p    x0 * x1
//   q    x0^2 + x1^2
//   c    7 (a constant)
//   g    5 - x1 - 0.5 (x0 - 0.1)^2
// and a term fV answers nothing but fails the analysis (exit status 3, no
// response file) when the design's last input is above V.
// Exit status 2 for an unknown term or a design file that does not divide
// into designs.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 5)
    return 2;
  std::vector<std::string> terms;
  for (std::string all = argv[1]; !all.empty();) {
    const std::size_t comma = all.find(',');
    terms.push_back(all.substr(0, comma));
    all = comma == std::string::npos ? "" : all.substr(comma + 1);
  }
  const int inputs = std::atoi(argv[2]);
  std::vector<double> x;
  if (FILE* in = std::fopen(argv[3], "r")) {
    double v;
    while (std::fscanf(in, "%lf", &v) == 1)
      x.push_back(v);
    std::fclose(in);
  }
  if (inputs < 1 || x.empty() || x.size() % std::size_t(inputs) != 0)
    return 2;
  std::vector<double> r;
  for (std::size_t d = 0; d < x.size(); d += std::size_t(inputs)) {
    const double x0 = x[d], x1 = inputs > 1 ? x[d + 1] : 0.0;
    for (const std::string& t : terms) {
      if (t[0] == 'f') {
        if (x[d + std::size_t(inputs) - 1] > std::atof(t.c_str() + 1))
          return 3;
        continue;
      }
      if (t == "d")
        r.push_back(x0 - x1);
      else if (t == "s9")
        r.push_back(x0 + x1 - 9.0);
      else if (t == "s")
        r.push_back(x0 + x1);
      else if (t == "x0")
        r.push_back(x0);
      else if (t == "x1")
        r.push_back(x1);
      else if (t == "p")
        r.push_back(x0 * x1);
      else if (t == "q")
        r.push_back(x0 * x0 + x1 * x1);
      else if (t == "c")
        r.push_back(7.0);
      else if (t == "g")
        r.push_back(5.0 - x1 - 0.5 * (x0 - 0.1) * (x0 - 0.1));
      else
        return 2;
    }
  }
  FILE* out = std::fopen(argv[4], "w");
  if (!out)
    return 4;
  for (double v : r)
    std::fprintf(out, "%.17g\n", v);
  return std::fclose(out) == 0 ? 0 : 4;
}
