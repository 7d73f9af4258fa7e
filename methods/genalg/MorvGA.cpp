/*
 * Breeds one population per call, with the run's parameters held between calls in a function-local
 * static. A start call fills that static, builds the roulette table and fills the population; each
 * later call scores, ranks and replaces the population, so the start call has to come first. A
 * generation builds its members in a separate array and copies them back at the end.
 */
#include "genalg/MorvGA.h"

#include <algorithm>
#include <new>
#include <vector>

#include "evalkit/Fitness.h"
#include "genalg/GAOperators.h"

namespace {

constexpr int kDone = 2, kNoMemory = 6;

// Copied at the start call; a generation uses these, not the arrays' values.
struct Settings {
  int P = 0, s = 1, crossType = 0;
  double pc = 0.0, pm = 0.0, tolerance = 0.0, penalty = 0.0, small = 0.0;
  std::vector<float> table; // the roulette, P cumulative probabilities
};

Settings& Kept() {
  static Settings settings;
  return settings;
}

int Start(int* ints, double* reals, int* counts, int n, int* population) {
  Settings& k = Kept();
  k.P = ints[0];
  k.s = ints[1];
  k.crossType = ints[2];
  k.pc = reals[0];
  k.pm = reals[1];
  k.tolerance = reals[2];
  k.penalty = reals[3];
  k.small = reals[4];
  try {
    k.table.assign(std::size_t(std::max(k.P, 0)), 0.0f);
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
  roulette(k.table.data(), k.P);
  initial(population, counts, k.P, n, k.s);
  return kDone;
}

int Generation(int n, int ncon, int* ints, int* counts, double* obj, double* con,
               int* population) {
  Settings& k = Kept();
  const int P = k.P;
  if (P < 1)
    return kDone;
  std::vector<int> order, next;
  std::vector<double> fit;
  try {
    order.resize(std::size_t(P));
    // Children need their own storage, because cross still reads parents from population while
    // later members are bred. The three arrays are sized before anything is written, so a failed
    // allocation leaves population and ints untouched.
    next.resize(std::size_t(P) * std::size_t(n));
    fit.resize(std::size_t(P));
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
  fitness(P, ncon, k.small, k.penalty, k.tolerance, obj, con, fit.data());
  rank(order.data(), fit.data(), P);
  ints[3] = order[0];
  const int* elite = population + std::size_t(order[0]) * std::size_t(n);
  // The elite skips cross and mutation. With n = 3 and order[0] = 2, genes 6 to 8 go to places 0
  // to 2, and the loop below starts at p = 1 to keep them.
  std::copy(elite, elite + n, next.begin());
  for (int p = 1; p < P; ++p) {
    int parents[2];
    int* child = next.data() + std::size_t(p) * std::size_t(n);
    select(k.table.data(), order.data(), parents, P, k.s);
    cross(k.crossType, parents, population, child, P, n, k.pc, k.s);
    mutation(child, counts, n, k.pm, k.s);
  }
  std::copy(next.begin(), next.end(), population);
  return kDone;
}

} // namespace

void morvga(int* status, int n, int ncon, int* ints, double* reals, int* counts, double* obj,
            double* con, int* population) {
  *status = *status == 0 ? Start(ints, reals, counts, n, population)
                         : Generation(n, ncon, ints, counts, obj, con, population);
}
