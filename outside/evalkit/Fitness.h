// The penalised value by which the population methods rank their members.
#pragma once

// fit[p] for p = 0 ... nPop - 1, lower is better: obj[p] when there are no
// constraints (nCon 0) or the member's worst constraint con[p] is at most
// tol, else obj[p] + penalty * (con[p] - tol) * (|obj[p]| + small).
// Each value depends on its own member alone, so that a personal best of one
// generation stays comparable with the members of later ones. A member whose
// value is not finite (a failed analysis, an objective that is not a number,
// an overflow) gets the largest finite double: it ranks behind every other
// member and stays comparable. Nothing happens when nPop < 1.
void fitness(int nPop, int nCon, double small, double penalty, double tol, const double* obj,
             const double* con, double* fit);
