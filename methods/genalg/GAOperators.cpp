/*
 * Turns ranked members into new children on flat gene arrays that the caller allocates. The order
 * from rank and the table from roulette feed select, whose two picks are member indices that cross
 * turns into offsets in the population; mutation then edits a child in place. The operators share
 * one random stream, so adding, dropping or reordering a draw changes the results that follow for
 * a fixed seed.
 */
#include "genalg/GAOperators.h"

#include <algorithm>
#include <utility>

#include "morvkit/CRand.h"

namespace {

CRand Bind(int s) { return CRand(s != 0, s); }

// The nearest integer to c * r, with the two draws of the header.
int NearestDraw(CRand& rand, double c) {
  // With c = 4, a positive first draw and 0.95 as the second, 3.8 + 0.5 truncates to 4, one past
  // the last gene index, so callers must limit the result.
  const double shift = c * rand.Random() > 0.0 ? 0.5 : -0.5;
  return static_cast<int>(c * rand.Random() + shift);
}

// A draw as it is compared with a probability.
double ProbabilityDraw(CRand& rand) { return static_cast<float>(rand.Random()); }

} // namespace

void initial(int* population, int* counts, int P, int n, int s) {
  CRand rand = Bind(s);
  for (int p = 0; p < P; ++p)
    for (int i = 0; i < n; ++i) {
      int g = NearestDraw(rand, counts[i]);
      if (g < 0)
        g = 0;
      else if (g > counts[i] - 1)
        g = counts[i] - 1;
      population[p * n + i] = g;
    }
}

void rank(int* order, double* fitness, int P) {
  for (int i = 0; i < P; ++i)
    order[i] = i;
  for (int i = 0; i < P - 1; ++i)
    for (int j = i + 1; j < P; ++j)
      if (fitness[order[j]] <= fitness[order[i]])
        std::swap(order[i], order[j]);
}

void roulette(float* table, int P) {
  const double total = double(P) * (double(P) + 1.0);
  float sum = 0.0f;
  for (int k = 0; k < P; ++k) {
    // For P = 4 the total is 20 and the table becomes 0.4, 0.7, 0.9, 1.0.
    sum += static_cast<float>(2.0 * (P - k) / total);
    table[k] = sum;
  }
}

void select(float* table, int* order, int* parents, int P, int s) {
  CRand rand = Bind(s);
  for (int which = 0; which < 2; ++which) {
    const float r = static_cast<float>(rand.Random());
    int k = 0;
    while (k < P && r > table[k])
      ++k;
    parents[which] = order[std::min(k, P - 1)];
  }
}

void cross(int type, int* parents, int* population, int* child, int P, int n, double pc, int s) {
  (void)P; // the parents index the population; its size is the caller's
  const int* a = population + parents[0] * n;
  const int* b = population + parents[1] * n;
  // Copying before the draws leaves a complete child on every early return.
  std::copy(a, a + n, child);
  CRand rand = Bind(s);
  if (type == 0) {
    if (ProbabilityDraw(rand) > pc || n < 1)
      return;
    for (int i = 0; i < n; ++i)
      if (ProbabilityDraw(rand) > 0.5)
        child[i] = b[i];
  } else if (type == 1) {
    if (ProbabilityDraw(rand) > pc)
      return;
    const int c1 = NearestDraw(rand, n);
    const int c2 = NearestDraw(rand, n);
    const int lo = std::max(std::min(c1, c2), 0);
    const int hi = std::min(std::max(c1, c2), n);
    for (int i = lo; i < hi; ++i)
      child[i] = b[i];
  }
}

void mutation(int* child, int* counts, int n, double pm, int s) {
  CRand rand = Bind(s);
  for (int i = 0; i < n; ++i) {
    const double r = ProbabilityDraw(rand);
    if (r > pm)
      return;
    const int step = NearestDraw(rand, counts[i]);
    int& g = child[i];
    g += r < (1.0 - pm) * 0.5 ? -step : step;
    if (g < 0) {
      // With 5 values, gene 1 moved by -3 becomes -2 and wraps to 3.
      g += counts[i];
      if (g < 0)
        g = 0;
    } else if (g > counts[i] - 1) {
      g -= counts[i];
      if (g > counts[i] - 1)
        g = counts[i] - 1;
    }
  }
}
