// The random generators of the D-optimal exchange, with their seeds in
// shared blocks as the published routines keep them.
//
// uniform_: L'Ecuyer's combined multiplicative generator (Communications of
// the ACM 31, 1988) on the seeds of unif_seeds_. The quotient is formed in
// single precision, so the largest values of the difference round to a
// result of 1 itself; whoever turns it into an index must clamp it.
// The exchange's driver sets the seeds to 123 and 246 at every call.
//
// random_: Wichmann and Hill, Applied Statistics algorithm AS 183 (1982), on
// the three seeds of randc_ (each meant to lie in 1 .. 30000), in single
// precision. Nothing in the system calls it.
#pragma once

extern "C" {

struct UnifSeeds {
  int s1, s2;
};
struct RandcSeeds {
  int ix, iy, iz;
};
extern UnifSeeds unif_seeds_;
extern RandcSeeds randc_;

double uniform_();
void set_uniform_(int* s1, int* s2);
double random_();
}
