// A random order of 1 ... n drawn again at every refresh, by the rule of
// CombinatorialAnalysis::getRandomPermutation.
#pragma once

#include "morvkit/CRand.h"

#include <vector>

class Permutation {
public:
  // Binds the generator keeping the seed and then with false, so that an
  // unseeded generator is seeded from the clock.
  explicit Permutation(int n);

  std::vector<double> refresh();

private:
  int m_n;
  CRand m_generator;
};
