/*
 * Draws random orders by emptying a pool of 1 ... n, and builds combinations from them: a
 * combination is the first k entries of such an order, sorted. A set of combinations is collected
 * by drawing again whenever a draw repeats, so the possible number is checked before that loop
 * starts.
 */
#include "hyperlat/CombinatorialAnalysis.h"

#include "journal/Journal.h"
#include "journal/MorvErr.h"

#include <algorithm>

namespace {

// Number of k-combinations of n values, saturated at limit (only whether a
// count exceeds it matters).
long long Combinations(int n, int k, long long limit) {
  if (k < 0 || k > n)
    return 0;
  // Choosing k or leaving out k gives the same count, so the shorter loop serves: n = 5, k = 3
  // becomes k = 2 and c runs 1, 4, 10.
  k = std::min(k, n - k);
  long long c = 1;
  for (int i = 1; i <= k; ++i) {
    c = c * (n - k + i) / i; // exact: c * (n-k+i) is divisible by i here
    if (c > limit)
      return limit + 1;
  }
  return c;
}

} // namespace

template <class T> CombinatorialAnalysis<T>::CombinatorialAnalysis(CRand generator) : m_generator(generator) {}

template <class T>
CombinatorialAnalysis<T>::CombinatorialAnalysis()
  requires std::is_same_v<T, int>
    : m_generator(false) {}

template <class T> std::vector<T> CombinatorialAnalysis<T>::getRandomPermutation(int n) {
  std::vector<T> pool;
  pool.reserve(std::max(n, 0));
  for (int i = 1; i <= n; ++i)
    pool.push_back(static_cast<T>(i));
  std::vector<T> order;
  order.reserve(pool.size());
  while (!pool.empty()) {
    const int s = static_cast<int>(pool.size());
    // For r in 0 ... 1 the index stays within 0 ... s - 1: with s = 4, r = 0.5 gives 2.0, index 2,
    // and r = 1 gives 3.5, index 3. The last entry left still uses up a random number.
    const int at = static_cast<int>((s - 1) * m_generator.Random() + 0.5);
    order.push_back(pool[at]);
    // Erasing keeps the remaining entries in order; filling the gap with the last one would change
    // the orders a given seed yields.
    pool.erase(pool.begin() + at);
  }
  return order;
}

template <class T>
std::vector<int> CombinatorialAnalysis<T>::getRandomCombination(int n, int k)
  requires std::is_same_v<T, int>
{
  if (k < 0 || k > n) {
    LError("getRandomCombination: %d values asked of 1 ... %d", k, n);
    throw CInvalidArgument(__FILE__, __LINE__);
  }
  // The order comes from a temporary object that binds the generator with false, not from
  // m_generator. All n places are drawn even when k is small.
  std::vector<int> order = CombinatorialAnalysis<int>().getRandomPermutation(n);
  order.resize(k);
  std::sort(order.begin(), order.end());
  return order;
}

template <class T>
std::vector<std::vector<int>> CombinatorialAnalysis<T>::getVectorOfRandomCombination(int count, int n, int k)
  requires std::is_same_v<T, int>
{
  std::vector<std::vector<int>> placed;
  if (count <= 0)
    return placed;
  // A k outside 0 ... n counts as 0 combinations and so ends here too.
  if (Combinations(n, k, count) < count) {
    LError("getVectorOfRandomCombination: %d different %d-combinations asked of 1 ... %d", count, k, n);
    throw CInvalidArgument(__FILE__, __LINE__);
  }
  placed.reserve(count);
  while (static_cast<int>(placed.size()) < count) {
    std::vector<int> c = getRandomCombination(n, k);
    // Comparing whole vectors finds repeats because each combination arrives sorted.
    if (std::find(placed.begin(), placed.end(), c) == placed.end())
      placed.push_back(std::move(c));
  }
  std::sort(placed.begin(), placed.end());
  return placed;
}

template class CombinatorialAnalysis<double>;
template class CombinatorialAnalysis<int>;
