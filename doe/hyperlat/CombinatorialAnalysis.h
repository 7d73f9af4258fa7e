// Random orders and combinations of the levels 1 ... n, drawn from the
// process-wide generator CRand.
//
// getRandomPermutation takes, for every place of the result, the pool entry
// at index (s - 1) * r + 0.5 truncated (s the pool size, r uniform): the
// first and the last remaining entries are half as likely as each of the
// others. Stored designs and the search's sequences follow from that rule, so
// it is kept although it is not uniform.
#pragma once

#include "morvkit/CRand.h"

#include <type_traits>
#include <vector>

template <class T> class CombinatorialAnalysis {
public:
  // Binds the generator keeping the seed.
  explicit CombinatorialAnalysis(CRand generator);
  // int only: binds the generator with false (an unseeded generator is seeded
  // from the clock).
  CombinatorialAnalysis()
    requires std::is_same_v<T, int>;

  // A random order of 1 ... n (empty for n <= 0).
  std::vector<T> getRandomPermutation(int n);
  // int only: k distinct values of 1 ... n, ascending. CInvalidArgument
  // unless 0 <= k <= n.
  std::vector<int> getRandomCombination(int n, int k)
    requires std::is_same_v<T, int>;
  // int only: count different k-combinations of 1 ... n, in ascending
  // lexicographic order. CInvalidArgument when count exceeds the number of
  // k-combinations (the draws would never end).
  std::vector<std::vector<int>> getVectorOfRandomCombination(int count, int n, int k)
    requires std::is_same_v<T, int>;

private:
  CRand m_generator;
};

extern template class CombinatorialAnalysis<double>;
extern template class CombinatorialAnalysis<int>;
