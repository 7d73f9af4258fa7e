// The optimal Latin hypercube (design code 13) beside SciPy's
// LatinHypercube(optimization="random-cd"): smallest rectilinear distance in
// levels, phi_p (p = 50) and wall time per design at four sizes over ten
// seeds, and on the small sizes whose optimum the exhaustive search finds,
// the mean ratio of the smallest distance to that optimum over 20 seeds.
//
//   hyperlat_bench [--quick]      (--quick: the two smaller sizes only)
#include "doe/hyperlat/hyperlat_space_filling.h"
#include "hyperlat/OptimalLatinHypercubeDOE.h"
#include "morvkit/CRand.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// Both sides fill the same record, so the tables can set them side by side; seconds covers one
// design.
struct Outcome {
  int minDistance = 0;
  double phip = 0;
  double seconds = 0;
};

using Key = std::tuple<int, int, int>; // n, m, seed

// One optimal design, its progress lines sent to /dev/null.
Outcome Ours(int n, int m, int seed) {
  // The seed is a static of CRand, so it has to be set again before each design for a key to give
  // the same design whatever ran earlier.
  CRand::lSeed = seed;
  // Table text still in stdio's buffer must leave before descriptor 1 is redirected, or it would
  // end up in /dev/null.
  std::fflush(stdout);
  const int saved = dup(1);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  close(null);
  std::valarray<double> out;
  // The clock encloses only the construction; redirecting the output and measuring the design stay
  // outside it.
  const auto start = std::chrono::steady_clock::now();
  OptimalLatinHypercubeDOE(true, 1, m, n, out);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The reverse order matters here: progress lines still buffered have to drain into /dev/null
  // before descriptor 1 is put back, or they would appear inside the table.
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  const auto rows = morvtest::LevelsOf(out, m, n);
  return {morvtest::MinRectilinearDistance(rows), morvtest::ReferencePhiP(rows), seconds};
}

// SciPy's designs for every key, measured by the script.
std::map<Key, Outcome> Peer(const std::vector<Key>& keys) {
  // mkstemp overwrites the X's in place, so this must be a writable array; afterwards it holds the
  // name used by the command and by unlink.
  char input[] = "/tmp/hyperlat_bench_XXXXXX";
  const int fd = mkstemp(input);
  FILE* f = fdopen(fd, "w");
  for (const auto& [n, m, seed] : keys)
    std::fprintf(f, "%d %d %d\n", n, m, seed);
  // Closing flushes the keys to disk before the shell opens the file as the script's input.
  std::fclose(f);
  const std::string command = std::string(HYPERLAT_BENCH_PYTHON) + " " + HYPERLAT_BENCH_SCRIPT + " < " + input;
  std::map<Key, Outcome> result;
  if (FILE* p = popen(command.c_str(), "r")) {
    int n, m, seed;
    Outcome o;
    // Reading stops at the first line that does not yield all six fields. Keys without a result
    // stay absent from the map, so callers look them up with find.
    while (std::fscanf(p, "%d %d %d %d %lf %lf", &n, &m, &seed, &o.minDistance, &o.phip, &o.seconds) == 6)
      result[{n, m, seed}] = o;
    pclose(p);
  }
  unlink(input);
  return result;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  // The two indices meet for an odd count and straddle the middle for an even one: 3 values give 1
  // and 1, 10 values give 4 and 5, whose mean is taken.
  return v.empty() ? 0 : (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  std::vector<std::pair<int, int>> sizes = {{20, 2}, {50, 5}, {100, 10}, {200, 20}};
  if (quick)
    sizes.resize(2);
  const int seeds = 10;

  std::vector<Key> keys;
  // The multiplier must match the one in the table loop below, which finds SciPy's results by the
  // same (n, m, seed).
  for (const auto& [n, m] : sizes)
    for (int s = 1; s <= seeds; ++s)
      keys.emplace_back(n, m, s * 7919);
  struct Small {
    int n, m, optimum;
  };
  // Sizes start at n = 2, the fewest points that have a distance between them; the optimum is
  // later a divisor.
  std::vector<Small> small;
  for (int n = 2; n <= 9; ++n)
    small.push_back({n, 2, morvtest::MaximinSearch(n, 2).Optimum()});
  for (int n = 2; n <= 7; ++n)
    small.push_back({n, 3, morvtest::MaximinSearch(n, 3).Optimum()});
  for (const Small& c : small)
    for (int s = 1; s <= 20; ++s)
      keys.emplace_back(c.n, c.m, s * 104729);
  // One call covers both parts of the report, so the script starts only once.
  const std::map<Key, Outcome> peer = Peer(keys);

  std::printf("%-10s | %-21s | %-27s | %-21s\n", "", "smallest distance", "phi_p (p = 50)", "seconds (median)");
  std::printf("%-10s | %6s %6s %7s | %8s %8s %9s | %9s %9s\n", "(n, m)", "ours", "scipy", "ratio", "ours", "scipy",
              "ratio", "ours", "scipy");
  for (const auto& [n, m] : sizes) {
    double dOurs = 0, dPeer = 0, pOurs = 0, pPeer = 0;
    std::vector<double> tOurs, tPeer;
    for (int s = 1; s <= seeds; ++s) {
      const Outcome o = Ours(n, m, s * 7919);
      dOurs += o.minDistance;
      pOurs += o.phip;
      tOurs.push_back(o.seconds);
      const auto it = peer.find({n, m, s * 7919});
      if (it != peer.end()) {
        dPeer += it->second.minDistance;
        pPeer += it->second.phip;
        tPeer.push_back(it->second.seconds);
      }
    }
    char size[32];
    std::snprintf(size, sizeof size, "(%d, %d)", n, m);
    // Both sums run over the same seeds, so their quotient is the ratio of the means. A distance
    // ratio above 1 favours ours, whereas for phi_p, where smaller is better, a ratio below 1
    // does.
    std::printf("%-10s | %6.1f %6.1f %7.3f | %8.3g %8.3g %9.3f | %9.4f %9.4f\n", size, dOurs / seeds,
                dPeer / seeds, dOurs / dPeer, pOurs / seeds, pPeer / seeds, pOurs / pPeer, Median(tOurs),
                Median(tPeer));
  }

  double rOurs = 0, rPeer = 0;
  int count = 0;
  std::printf("\nsmall cases: mean smallest distance over 20 seeds / exhaustive optimum\n");
  for (const Small& c : small) {
    double ours = 0, theirs = 0;
    for (int s = 1; s <= 20; ++s) {
      ours += Ours(c.n, c.m, s * 104729).minDistance;
      const auto it = peer.find({c.n, c.m, s * 104729});
      theirs += it == peer.end() ? 0 : it->second.minDistance;
    }
    // With optimum 2, distances summing to 40 over 20 seeds give 40 / 20 / 2 = 1, meaning that the
    // optimum was reached on average.
    std::printf("  n %d m %d optimum %2d   ours %.3f   scipy %.3f\n", c.n, c.m, c.optimum, ours / 20 / c.optimum,
                theirs / 20 / c.optimum);
    // Dividing by each case's own optimum first gives every case equal weight in the final mean,
    // however large its distances.
    rOurs += ours / 20 / c.optimum;
    rPeer += theirs / 20 / c.optimum;
    ++count;
  }
  std::printf("  mean ratio over the %d cases: ours %.3f   scipy %.3f\n", count, rOurs / count, rPeer / count);
  return 0;
}
