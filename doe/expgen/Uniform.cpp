#include "expgen/Uniform.h"

#include <cmath>

extern "C" {

// The driver's own seeds, so that a call before any seeding draws the same
// stream as the exchange does.
UnifSeeds unif_seeds_ = {123, 246};
// Any three values in 1 .. 30000 serve; these until a caller sets its own.
RandcSeeds randc_ = {1, 10000, 3000};

double uniform_() {
  // Schrage's decomposition keeps every product inside 32 bits:
  // 40014 s1 mod 2147483563 and 40692 s2 mod 2147483399.
  int& s1 = unif_seeds_.s1;
  int& s2 = unif_seeds_.s2;
  s1 = 40014 * (s1 % 53668) - 12211 * (s1 / 53668);
  if (s1 < 0)
    s1 += 2147483563;
  s2 = 40692 * (s2 % 52774) - 3791 * (s2 / 52774);
  if (s2 < 0)
    s2 += 2147483399;
  int z = s1 - s2;
  if (z < 1)
    z += 2147483562;
  return double(float(z) / 2147483520.0f);
}

void set_uniform_(int* s1, int* s2) {
  unif_seeds_.s1 = *s1;
  unif_seeds_.s2 = *s2;
}

double random_() {
  int& ix = randc_.ix;
  int& iy = randc_.iy;
  int& iz = randc_.iz;
  ix = 171 * (ix % 177) - 2 * (ix / 177);
  iy = 172 * (iy % 176) - 35 * (iy / 176);
  iz = 170 * (iz % 178) - 63 * (iz / 178);
  if (ix < 0)
    ix += 30269;
  if (iy < 0)
    iy += 30307;
  if (iz < 0)
    iz += 30323;
  const float sum = float(ix) / 30269.0f + float(iy) / 30307.0f + float(iz) / 30323.0f;
  return double(std::fmod(sum, 1.0f));
}
}
