// Active bounds and the re-sorting of the retained constraint list, needed by
// the entry (after new scale factors) and by every method, and the repair of
// a start design outside its bounds (kep_ and maxkep_). The other
// constraint-set routines of the constrained methods live with those methods.
#pragma once

#include "KepReal.h"

namespace kep {

// Side-constraint flags: FLAG(i) = -1 at the lower bound, 1 at the upper,
// 2 at both, 0 free; NSIDE counts the active bounds. The bounds are compared
// in the working variables, XL(i)*SCALE(i) and XU(i)*SCALE(i).
void kep212_(int NDV, int& NSIDE, RVec X, RVec XL, RVec XU, IVec FLAG, RVec SCALE);

// Re-sorts LIST(1..NGT) and the gradient columns of A (NDV rows) by the
// present G: active and violated constraints first, the rest by decreasing G;
// recounts NAC (CT <= G <= CTB) and NVC (G > CTB).
void kep202_(int NDV, RVec A, int NGT, IVec LIST, RVec G, real CT, real CTB, int& NAC, int& NVC);

// Moves X(i) onto a bound it lies outside of. INSIDE is its distance inside
// that bound (X(i) - XL(i) for the lower, XU(i) - X(i) for the upper one):
// less than 1.0E-5 outside it moves silently, farther outside with a warning
// on unit IW naming the side (RELATION, e.g. "LESS THAN ITS LOWER") and the
// bound's array (NAME, "XL" or "XU"), the variable number in the first line
// as [int WIDTH].
void putOntoBound(int IW, int i, RVec X, real INSIDE, real BOUND, const char* RELATION,
                  const char* NAME, int WIDTH = 5);

} // namespace kep
