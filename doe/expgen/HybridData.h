// Published data: Roquemore's hybrid designs 310, 311A, 311B, 416A, 416B,
// 416C, 628A and 628B.
//
// Source: K. G. Roquemore, "Hybrid designs for quadratic response
// surfaces", Technometrics 18(4), 419-423 (1976).
//
// The first n - 1 variables form a central composite (a full factorial
// portion, the half fraction for n = 6, one axial set at alphaH and the
// center rows that reach the run count); the last variable takes a on the
// factorial rows, b on the axial rows, e on the first row after them, f on the
// second and 0 on any further one. 311B writes its first two variables from
// the rows of kHybrid311BRows instead. unreplicated: the design's last row is
// a center point that the replicates leave out.
#pragma once

#include <cmath>

namespace expgen::detail {

struct HybridDesign {
  int option;         // the design's option code: n, then the run count, then the variant
  double alphaH;      // axial distance, or its code (below -2.0: sqrt(n - 1), single precision)
  double a, b, e, f;  // the last variable on factorial, axial, first and second center rows
  int unreplicated;   // 1 when the last row is an unreplicated center point
};

inline const HybridDesign kHybridDesigns[] = {
    {3101, 1.736, 0.6386, -0.9273, 1.2906, -0.136, 0},
    {3111, -10.0, 1.0 / std::sqrt(2.0), -1.0 / std::sqrt(2.0), std::sqrt(2.0), -std::sqrt(2.0), 1},
    {3112, 0.0, 1.0, -1.0, std::sqrt(6.0), -std::sqrt(6.0), 1},
    {4161, 1.6853, 0.6444, -0.9075, 1.7844, -1.4945, 0},
    {4162, 1.5177, 0.6045, -1.0498, 1.7317, -0.2692, 0},
    {4163, 1.4697, 0.5675, -1.0509, 1.7658, 0.0, 1},
    {6281, 2.0, 1.0 / std::sqrt(3.0), -2.0 / std::sqrt(3.0), 4.0 / std::sqrt(3.0), 0.0, 1},
    {6282, 2.1749, 0.6096, -1.031, 2.397, -1.811, 0},
};

// 311B: the first two variables of rows 1-8, with g = 2.1063 and h = 0.7507;
// rows 9-11 are 0 in both. The third variable is a on rows 1-4, b on rows
// 5-8, then e, f, 0.
inline constexpr double kHybrid311BG = 2.1063;
inline constexpr double kHybrid311BH = 0.7507;
inline constexpr double kHybrid311BRows[8][2] = {
    {kHybrid311BG, kHybrid311BH},   {-kHybrid311BG, -kHybrid311BH},
    {kHybrid311BH, -kHybrid311BG},  {-kHybrid311BH, kHybrid311BG},
    {kHybrid311BG, -kHybrid311BH},  {-kHybrid311BG, kHybrid311BH},
    {kHybrid311BH, kHybrid311BG},   {-kHybrid311BH, -kHybrid311BG},
};

} // namespace expgen::detail
