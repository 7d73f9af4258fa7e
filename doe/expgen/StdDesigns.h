// The design library: counting, generating and scaling the points of the
// fourteen design methods (codes 0 to 13, the experiment-design control's
// method), the simplex, the random Latin hypercube and the bounded random
// design, and the check of a design against the constraints on design
// variables.
//
// Codes 0 to 9 take four extras: r extra copies of the design's replicable
// part, s sets of 2n axial points at the distance coded by alpha (above 0.0
// as given, -2.0 .. 0.0 means 1.0, below -2.0 sqrt(n)), c center points; a
// negative r, s or c counts as 0. Outputs are point-major: point k's n
// values at k*n .. k*n + n - 1.
#pragma once

#include <valarray>

class CDB;

// Number of points of the design; -1 for a code outside 0..13.
int NPtDOE(int n, int design, int option, int r, int s, int c);

// Generates the design into out (grown to N*n and zeroed first), scaled into
// [lower, upper]: codes 0-8 from the smallest and largest value of the whole
// coded array, the simplex from [-sqrt(n), sqrt(n)], the Latin hypercubes
// from [0, 1]; the random design is drawn in the bounds. Returns N = NPtDOE,
// a negative count for an unknown code, 0 when the generator produced
// another count or cannot serve (n, option): a fraction with as many
// generators as variables or more, a Plackett-Burman run count below n + 1,
// a Taguchi array with fewer columns than variables, a hybrid option made
// for another n. Then nothing past N*n values is written. resolution and
// generators: those of a fractional design (codes 0, 1 and 4), the
// generators grown when shorter than needed, never shrunk.
int DesMatrStd(int n, int design, int option, int r, int s, double alpha, int c,
               std::valarray<double>& lower, std::valarray<double>& upper, CDB* db,
               double tolerance, std::valarray<double>& out, int* resolution,
               std::valarray<int>& generators);

// The classical generator of codes 0-8 in coded units, variable by variable
// (count rows). When out cannot hold the rows the generator would write,
// count says how many and nothing is written.
void GetDesStdFort(int n, int design, int option, int r, int s, double alpha, int c,
                   std::valarray<double>& out, int* count, int* resolution,
                   std::valarray<int>& generators);

// The n + 1 vertices of a regular simplex at distance sqrt(n) from the
// origin, r more copies, s star sets (sqrt(n) in double precision for the
// code below -2.0) and c center points, variable by variable; out grows to
// count*n when shorter.
void SimplexScDOE(int n, int r, int s, double alpha, int c, int* count,
                  std::valarray<double>& out);

// A random Latin hypercube of m points in [0, 1]^n, point-major: each
// variable takes every level k/(m - 1) once, in the order the shared random
// stream draws. One point: level 0.5 in every variable; m <= 0: out empty.
void LatinHyperCubeDOE(int n, int m, std::valarray<double>& out);

// m distinct random points in [lower, upper] that satisfy the design-variable
// constraints (CheckPtValid), written r + 1 times; count = m(r + 1). The
// problem copy's current design is the scratch point; its constants come
// from design point 0 of the running task. CNullPtr without an open
// database, CGetObject without design point 0, CGetDOEPoints (after an
// error line naming the point) when 1000 redraws of one point find none.
void RandomBndDOE(int n, std::valarray<double>& lower, std::valarray<double>& upper, int m, int r,
                  CDB* db, double tolerance, int* count, std::valarray<double>& out);

// -1 when the problem copy's current design satisfies the constraints on its
// design variables, or the task does not ask for the check; else the index
// (among those constraints) of the largest value above CTMIN, the first of
// equal ones. Computes the current linked and synthetic values first.
int CheckPtValid(CDB* db);

// The library's version: 6, 21, 0.
void GetExpGenVersion(int* major, int* minor, int* build);

// Redraws of one point of the random design before it gives up.
inline constexpr int kMaxRandomRedraws = 1000;
