// The analysis program of the run benchmark: reads the design from dvar.mef,
// sleeps the milliseconds given as its first argument (none: no sleep) and
// writes the Rosenbrock chain of the design to resp.mef, a function that
// keeps a gradient optimizer busy for many iterations. A second argument
// names a log file to which it appends a line: "P" when it runs in a
// Parallex work folder, "S" when it runs where the run started.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv) {
  std::FILE* in = std::fopen("dvar.mef", "r");
  if (!in)
    return 1;
  std::vector<double> x;
  double v;
  while (std::fscanf(in, "%lf", &v) == 1)
    x.push_back(v);
  std::fclose(in);
  if (argc > 1)
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[1])));
  double f = 0;
  for (std::size_t i = 0; i + 1 < x.size(); ++i)
    f += 100 * (x[i + 1] - x[i] * x[i]) * (x[i + 1] - x[i] * x[i]) + (1 - x[i]) * (1 - x[i]);
  if (argc > 2) {
    char here[4096] = "";
    const bool parallel = getcwd(here, sizeof here) && std::strstr(here, "_DesignPt_");
    if (std::FILE* log = std::fopen(argv[2], "a")) {
      std::fputs(parallel ? "P\n" : "S\n", log);
      std::fclose(log);
    }
  }
  std::FILE* out = std::fopen("resp.mef", "w");
  if (!out)
    return 1;
  std::fprintf(out, "%24.16e\n", f);
  return std::fclose(out) == 0 ? 0 : 1;
}
