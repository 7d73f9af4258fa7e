#include "morvkit/CRand.h"

#include <sys/time.h>

namespace {

// Park and Miller's minimal standard generator, multiplier 48271, modulus
// 2^31 - 1, evaluated by Schrage's method (kModulus = kMult * kQ + kR) so that
// no intermediate product leaves 32 bits.
constexpr int32_t kModulus = 2147483647;
constexpr int32_t kMult = 48271;
constexpr int32_t kQ = 44488;
constexpr int32_t kR = 3399;

// A seed that is a multiple of the modulus makes every later seed the modulus
// itself, so the stream would be stuck at 1.0; such a value is never taken.
void SeedIfUnseeded(int32_t seed) {
  if (CRand::lSeed == CRand::kUnseeded && seed % kModulus != 0)
    CRand::lSeed = seed;
}

void SeedFromClock() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  // The 32-bit sum of seconds and microseconds, wrapping as the seed's width does.
  SeedIfUnseeded(static_cast<int32_t>(static_cast<uint32_t>(tv.tv_sec) + static_cast<uint32_t>(tv.tv_usec)));
}

} // namespace

int32_t CRand::lSeed = CRand::kUnseeded;

CRand::CRand(bool fixed) {
  if (!fixed)
    SeedFromClock();
}

CRand::CRand(int seed) { SeedIfUnseeded(seed); }

CRand::CRand(bool fixed, int seed) {
  if (!fixed)
    SeedFromClock();
  else if (seed >= 2)
    SeedIfUnseeded(seed);
}

double CRand::Random() {
  int32_t hi = lSeed / kQ;
  int32_t lo = lSeed % kQ;
  lSeed = kMult * lo - kR * hi;
  if (lSeed < 1)
    lSeed += kModulus;
  return lSeed * (1.0 / kModulus);
}
