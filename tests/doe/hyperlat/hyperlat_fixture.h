// What the Latin hypercube tests share: the generator's formula written out
// independently of the library, design checks, and capture of what an
// operation writes to standard output or to the log.
#pragma once

#include "doe/hyperlat/hyperlat_space_filling.h"
#include "hyperlat/LatinHypercube.h"
#include "journal/Journal.h"
#include "morvkit/CRand.h"
#include "support/test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace morvtest {

// Park and Miller's minimal standard generator, multiplier 48271.
struct ReferenceGenerator {
  int64_t seed;
  double Next() {
    seed = 48271 * (seed % 44488) - 3399 * (seed / 44488);
    if (seed <= 0)
      seed += 2147483647;
    return seed / 2147483647.0;
  }
};

// The order of 1 ... n the pool rule gives: index (s - 1) * r + 0.5,
// truncated, of the remaining pool of size s.
inline std::vector<double> ReferencePermutation(ReferenceGenerator& g, int n) {
  std::vector<double> pool, order;
  for (int i = 1; i <= n; ++i)
    pool.push_back(i);
  while (!pool.empty()) {
    const int at = static_cast<int>((pool.size() - 1) * g.Next() + 0.5);
    order.push_back(pool[at]);
    pool.erase(pool.begin() + at);
  }
  return order;
}

inline bool IsPermutation(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] != static_cast<double>(i + 1))
      return false;
  return true;
}

// Every column a permutation of 1 ... n and column 0 in row order.
inline ::testing::AssertionResult IsLatinHypercube(const LatinHypercube& d) {
  for (int j = 0; j < d.getNDV(); ++j)
    if (!IsPermutation(d.getColumn(j)))
      return ::testing::AssertionFailure() << "column " << j << " is not a permutation";
  for (int i = 0; i < d.getNPoints(); ++i)
    if (d.getNDV() > 0 && d.getElement(i, 0) != i + 1)
      return ::testing::AssertionFailure() << "column 0 out of order at row " << i;
  return ::testing::AssertionSuccess();
}

inline std::vector<std::vector<int>> IntRows(const LatinHypercube& d) {
  std::vector<std::vector<int>> rows(d.getNPoints(), std::vector<int>(d.getNDV()));
  for (int i = 0; i < d.getNPoints(); ++i)
    for (int j = 0; j < d.getNDV(); ++j)
      rows[i][j] = static_cast<int>(d.getElement(i, j));
  return rows;
}

inline std::string CapturedStdout(const std::function<void()>& body) {
  ::testing::internal::CaptureStdout();
  body();
  return ::testing::internal::GetCapturedStdout();
}

// What body writes to the log, with a log file opened for it in dir.
inline std::string LoggedText(const TempDir& dir, const std::function<void()>& body) {
  const std::string name = dir.file("hyperlat.log");
  CJournal journal;
  EXPECT_TRUE(journal.Open(name.c_str()));
  body();
  journal.Close();
  return ReadFile(name);
}

// The shared generator continues from this seed.
inline void SetSeed(int32_t seed) { CRand::lSeed = seed; }

} // namespace morvtest
