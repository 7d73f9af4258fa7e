// libParetoGA's NSGA-II against DEAP's (deap_nsga2.py) on ZDT1, ZDT2 and
// ZDT3 with 30 variables: P 100, 250 generations (25,000 analyses),
// crossover 0.9 of index 20, mutation 1/30 of index 20, five seeds each.
//
//   nsga_bench --fronts     the comparison table: the final front's
//                           hypervolume against (1, 1) and the analyses until
//                           the first front reaches 0.95 of the exact front's,
//                           medians over the seeds, both implementations
//   nsga_bench [benchmark flags]
//                           the time of one generation outside the analyses
//                           (survivors of parents and offspring, rank and
//                           crowding, the offspring) at P 100 and 1000
//
// Our runs drive the library's ranking and variation in process, in the
// module's generation loop and on its random stream (CRand seeded as a run
// with FixedSeedFlag 1 and RandomSeed seed / 10); the functions are
// computed in process on both sides, so the table compares the algorithms
// and not the analysis programs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "morvkit/CRand.h"
#include "paretoga/NSGARanking.h"
#include "paretoga/NSGAVariation.h"

namespace {

using namespace paretoga::detail;

constexpr int kVariables = 30, kPopulation = 100, kGenerations = 250;
constexpr double kCrossProb = 0.9, kCrossIndex = 20.0, kMutIndex = 20.0;
constexpr double kMutProb = 1.0 / kVariables;

struct Problem {
  const char* name;
  double exact; // hypervolume of the exact front against (1, 1)
};
const Problem kProblems[] = {{"zdt1", 2.0 / 3.0}, {"zdt2", 1.0 / 3.0}, {"zdt3", 1.04442}};

std::vector<double> ZDT(const std::string& name, const std::vector<double>& x) {
  double s = 0.0;
  for (std::size_t i = 1; i < x.size(); ++i)
    s += x[i];
  const double g = 1.0 + 9.0 * s / double(x.size() - 1), f1 = x[0];
  double h = 1.0 - std::sqrt(f1 / g);
  if (name == "zdt2")
    h = 1.0 - (f1 / g) * (f1 / g);
  else if (name == "zdt3")
    h -= (f1 / g) * std::sin(10.0 * std::acos(-1.0) * f1);
  return {f1, g * h};
}

double Hypervolume(const std::vector<Member>& pop) {
  std::vector<std::pair<double, double>> pts;
  for (int k : StoredFront(pop, 0.0)) {
    const Member& m = pop[std::size_t(k)];
    if (m.f[0] < 1.0 && m.f[1] < 1.0)
      pts.emplace_back(m.f[0], m.f[1]);
  }
  std::sort(pts.begin(), pts.end());
  double area = 0.0, lowest = 1.0;
  for (const auto& [a, b] : pts)
    if (b < lowest) {
      area += (1.0 - a) * (lowest - b);
      lowest = b;
    }
  return area;
}

Variation Settings() {
  Variation v;
  v.crossProb = kCrossProb;
  v.crossIndex = kCrossIndex;
  v.mutProb = kMutProb;
  v.mutIndex = kMutIndex;
  v.lower.assign(kVariables, 0.0);
  v.upper.assign(kVariables, 1.0);
  v.whole.assign(kVariables, false);
  return v;
}

Uniform ProcessStream() {
  return [] { return CRand(true).Random(); };
}

std::vector<Member> Evaluated(const std::string& name, std::vector<std::vector<double>> xs) {
  std::vector<Member> pop;
  for (auto& x : xs) {
    Member m;
    m.f = ZDT(name, x);
    m.g = -1.0;
    m.x = std::move(x);
    pop.push_back(std::move(m));
  }
  return pop;
}

std::vector<std::vector<double>> RandomMembers(int n, const Uniform& u) {
  std::vector<std::vector<double>> xs(std::size_t(n), std::vector<double>(kVariables, 0.0));
  for (auto& x : xs)
    for (double& v : x)
      v = u();
  return xs;
}

struct Outcome {
  double hv = 0.0;
  int reached = -1; // analyses until 0.95 of the exact hypervolume
};

Outcome OurRun(const Problem& p, int seed) {
  CRand::lSeed = CRand::kUnseeded;
  CRand bind(std::max(2, int(std::floor(seed / 10.0 * 2147483646.0))));
  const Uniform u = ProcessStream();
  const Variation v = Settings();
  std::vector<Member> pop = Evaluated(p.name, RandomMembers(kPopulation, u));
  int analyses = kPopulation;
  Outcome out;
  for (int g = 0;; ++g) {
    if (out.reached < 0 && Hypervolume(pop) >= 0.95 * p.exact)
      out.reached = analyses;
    if (g + 1 == kGenerations)
      break;
    std::vector<Member> all = pop;
    for (Member& child : Evaluated(p.name, Offspring(v, pop, Rank(pop, 0.0), kPopulation, u)))
      all.push_back(std::move(child));
    analyses += kPopulation;
    std::vector<Member> next;
    for (int k : Survivors(all, kPopulation, 0.0))
      next.push_back(all[std::size_t(k)]);
    pop = std::move(next);
  }
  out.hv = Hypervolume(pop);
  return out;
}

Outcome DeapRun(const Problem& p, int seed) {
  char command[1024];
  std::snprintf(command, sizeof command, "%s %s/deap_nsga2.py %s %d %d %d %d %g %g %g %g %.10g",
                NSGA_BENCH_PYTHON, NSGA_BENCH_DIR, p.name, seed, kVariables, kPopulation,
                kGenerations, kCrossProb, kCrossIndex, kMutProb, kMutIndex, p.exact);
  Outcome out;
  if (FILE* in = popen(command, "r")) {
    if (std::fscanf(in, "%lf %d", &out.hv, &out.reached) != 2)
      out.hv = -1.0;
    pclose(in);
  }
  return out;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int Fronts() {
  std::printf("%-5s %-6s %5s %10s %10s %12s %12s\n", "", "", "seed", "hv", "hv/exact",
              "analyses95", "");
  for (const Problem& p : kProblems) {
    std::vector<double> hv[2], reached[2];
    for (int seed = 1; seed <= 5; ++seed) {
      const Outcome o[2] = {OurRun(p, seed), DeapRun(p, seed)};
      for (int k = 0; k < 2; ++k) {
        std::printf("%-5s %-6s %5d %10.5f %10.4f %12d\n", p.name, k == 0 ? "ours" : "deap", seed,
                    o[k].hv, o[k].hv / p.exact, o[k].reached);
        hv[k].push_back(o[k].hv);
        reached[k].push_back(o[k].reached < 0 ? 1e9 : double(o[k].reached));
      }
    }
    std::printf("%-5s median: ours hv %.5f (%.4f of exact), deap hv %.5f (%.4f); ratio %.4f; "
                "analyses to 0.95: ours %.0f, deap %.0f, ratio %.3f\n",
                p.name, Median(hv[0]), Median(hv[0]) / p.exact, Median(hv[1]),
                Median(hv[1]) / p.exact, Median(hv[0]) / Median(hv[1]), Median(reached[0]),
                Median(reached[1]), Median(reached[0]) / Median(reached[1]));
  }
  return 0;
}

// One generation outside the analyses at population P: the survivors of
// parents and offspring, the rank and crowding of the survivors, the
// offspring bred from them.
void BM_Generation(benchmark::State& state) {
  const int P = int(state.range(0));
  CRand::lSeed = CRand::kUnseeded;
  CRand bind(12345);
  const Uniform u = ProcessStream();
  const Variation v = Settings();
  std::vector<Member> all = Evaluated("zdt1", RandomMembers(2 * P, u));
  for (auto _ : state) {
    std::vector<Member> pop;
    for (int k : Survivors(all, std::size_t(P), 0.0))
      pop.push_back(all[std::size_t(k)]);
    auto children = Offspring(v, pop, Rank(pop, 0.0), P, u);
    benchmark::DoNotOptimize(children.data());
  }
}
BENCHMARK(BM_Generation)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--fronts") == 0)
    return Fronts();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
