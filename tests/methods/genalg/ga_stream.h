// The process-wide random stream, fixed and looked ahead: a test sets the
// seed, reads the draws an operation will meet without consuming them, and
// afterwards checks how many the operation took.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "morvkit/CRand.h"

namespace gatest {

class Stream {
public:
  explicit Stream(int32_t seed) : m_start(seed) { CRand::lSeed = seed; }
  ~Stream() { CRand::lSeed = CRand::kUnseeded; }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // The next k draws; the stream stays where it is.
  std::vector<double> Peek(int k) const {
    const int32_t saved = CRand::lSeed;
    CRand rand(true);
    std::vector<double> r;
    for (int i = 0; i < k; ++i)
      r.push_back(rand.Random());
    CRand::lSeed = saved;
    return r;
  }

  // The stream has advanced by exactly k draws since it was fixed.
  ::testing::AssertionResult Took(int k) const {
    const int32_t now = CRand::lSeed;
    CRand::lSeed = m_start;
    CRand rand(true);
    for (int i = 0; i < k; ++i)
      rand.Random();
    const int32_t expected = CRand::lSeed;
    CRand::lSeed = now;
    if (now == expected)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the stream did not advance by " << k << " draws";
  }

private:
  int32_t m_start;
};

// The nearest integer to c * r as the operators draw it: r1 picks the
// rounding direction, r2 gives the value, truncated towards zero.
inline int NearestOf(double c, double r1, double r2) {
  return static_cast<int>(c * r2 + (c * r1 > 0.0 ? 0.5 : -0.5));
}

// The first seed from 2 on whose next k draws satisfy the condition.
inline int32_t FindSeed(const std::function<bool(const std::vector<double>&)>& condition, int k) {
  for (int32_t seed = 2; seed < 10000000; ++seed) {
    CRand::lSeed = seed;
    CRand rand(true);
    std::vector<double> r;
    for (int i = 0; i < k; ++i)
      r.push_back(rand.Random());
    if (condition(r)) {
      CRand::lSeed = CRand::kUnseeded;
      return seed;
    }
  }
  ADD_FAILURE() << "no seed gives such draws";
  return 2;
}

} // namespace gatest
