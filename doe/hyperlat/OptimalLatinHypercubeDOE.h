// The entry of the design generator for the Latin-hypercube designs (codes
// 12, standard, and 13, optimal).
#pragma once

#include <valarray>

// Resizes out to nDV x nPts and fills it point after point with coordinates
// in [0, 1]: out[i * nDV + j] = (L(i, j) - 1) / (nPts - 1), L a Latin
// hypercube of levels 1 ... nPts, searched for space filling when optimize is
// 1 (with at least two points and two variables), random otherwise. One point
// gets 0.5 in every variable; no points (or no variables) give an empty out.
// keepSeed false seeds a still unseeded process-wide generator from the
// clock; true continues its sequence as it stands.
void OptimalLatinHypercubeDOE(bool keepSeed, int optimize, int nDV, int nPts, std::valarray<double>& out);
// As above with keepSeed false.
void OptimalLatinHypercubeDOE(int optimize, int nDV, int nPts, std::valarray<double>& out);

void GetHyperLatVersion(int* major, int* minor, int* build);
