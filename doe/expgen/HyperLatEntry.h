// The entry of libHyperLat (doe/hyperlat) that the Latin-hypercube codes 12
// and 13 call: nPts points of a Latin hypercube in nDV variables, point
// after point, out[i*nDV + j] in [0, 1]; optimize 1 improves its space
// filling, any other value leaves it random. The generator is seeded from
// the clock unless a seed was set.
#pragma once

#include <valarray>

void OptimalLatinHypercubeDOE(int optimize, int nDV, int nPts, std::valarray<double>& out);
