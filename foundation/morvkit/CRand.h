// CRand: the one uniform random-number generator of a process.
//
// Every CRand draws from the same process-wide seed, so all generators of a
// process form one stream. The first constructor that seeds wins: while the
// seed still holds its initial value kUnseeded it may be set (from the clock
// or explicitly); after that every request for another seed is ignored. A run
// whose first generator asks for a fixed sequence and that never seeds draws
// the same numbers every time.
#pragma once

#include <cstdint>

class CRand {
public:
  // Initial value of the seed; while the seed equals it, it counts as unset.
  static constexpr int32_t kUnseeded = 234567890;

  // The process-wide seed.
  static int32_t lSeed;

  // fixed true: the stream continues from the current seed. fixed false: an
  // unset seed is set from the time of day (seconds plus microseconds).
  explicit CRand(bool fixed);
  // An unset seed becomes seed.
  explicit CRand(int seed);
  // fixed true with a seed of 2 or more: as CRand(seed); fixed true with a
  // smaller seed: nothing; fixed false: as CRand(false).
  CRand(bool fixed, int seed);
  virtual ~CRand() = default;

  // Advances the seed and returns the next number, strictly between 0 and 1.
  double Random();
};
