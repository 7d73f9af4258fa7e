// The spread of the system probability of failure over independent runs:
//   pf_variance PROBLEM METHOD RUNS N [N ...]
// PROBLEM rs (R - S, beta 3) or fb (the four-branch series system, k 7);
// METHOD 0 Monte Carlo or 1 Latin hypercube. For each N the study's design
// is sampled RUNS times, all N samples of a run analysed by one start of
// relia_limit, the process-wide stream seeded for each run from a Mersenne
// twister (seeded 1): seeds 1, 2, 3 ... of the stream's multiplicative
// generator would start correlated streams (the second a multiple of the
// first), whose runs are not independent. The program prints one line per
// run ("run N seed Pf") and a summary line:
//   N, runs, mean Pf, its sample variance, p(1 - p)/N of the exact p, their
// ratio, the coefficient of variation and the samples a coefficient of
// variation of 10 % needs (N (cv / 0.1)^2), and the seconds per run.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "ReliaStudy.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: pf_variance rs|fb 0|1 RUNS N [N ...]\n");
    return 2;
  }
  const reliabench::LimitProblem& p =
      std::strcmp(argv[1], "fb") == 0 ? reliabench::FourBranch() : reliabench::RMinusS();
  const int method = std::atoi(argv[2]), runs = std::atoi(argv[3]);
  try {
    for (int a = 4; a < argc; ++a) {
      const int n = std::atoi(argv[a]);
      reliabench::ScratchFolder folder;
      const int task = reliabench::DefineStudy(p, method, n, RELIA_BENCH_LIMIT);
      reliabench::SampledDesign design(task);
      std::vector<double> pf;
      std::mt19937 seeds(1);
      std::uniform_int_distribution<int> seed(1, 2147483646);
      const auto start = std::chrono::steady_clock::now();
      for (int r = 1; r <= runs; ++r) {
        const int s = seed(seeds);
        pf.push_back(design.Pf(s, true));
        std::printf("run %d %d %.10g\n", n, s, pf.back());
        std::fflush(stdout);
      }
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
      double mean = 0.0, var = 0.0;
      for (double v : pf)
        mean += v / runs;
      for (double v : pf)
        var += (v - mean) * (v - mean) / (runs - 1);
      const double binomial = p.exact * (1.0 - p.exact) / n;
      const double cv = std::sqrt(var) / mean;
      std::printf("summary %s method %d N %d runs %d mean %.6g var %.4g p(1-p)/N %.4g ratio %.3f "
                  "cv %.4f N(cv 10%%) %.0f s/run %.2f\n",
                  argv[1], method, n, runs, mean, var, binomial, var / binomial, cv,
                  n * (cv / 0.1) * (cv / 0.1), seconds);
      std::fflush(stdout);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pf_variance: %s\n", e.what());
    return 1;
  }
  return 0;
}
