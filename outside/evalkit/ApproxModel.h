// The terms of a polynomial approximation model: term t is the product of
// x_j to the power exponents[t * n + j] (n variables). Terms come in this
// order: the constant, the n linear terms, then (models with them) the n
// squares, then the interactions x_i x_j for i < j in row order.
#pragma once

#include <valarray>

// Fills exponents with the terms of model (kModelLinear,
// kModelInteractions, kModelPureQuadratic, kModelFullQuadratic; the mixed
// forward regression, kModelMixedForward, picks from the full quadratic
// terms) over n variables and returns their count. An unknown model or n < 1
// returns -1 and leaves exponents empty. nFinal, subModel and approx are
// part of the callers' list; the terms do not depend on them.
int DefineApproxModel(int n, int nFinal, int model, int subModel, bool approx,
                      std::valarray<int>& exponents);
