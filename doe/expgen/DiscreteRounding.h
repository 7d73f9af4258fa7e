// Rounding design points to the admissible values of the task's discrete
// independent design variables: integer-valued ones (a negative discrete
// reference in the task's CDVar) and ones restricted to one of the task's
// discrete sets (a positive reference, the set's ID in its CDSet).
//
// A design column holds every design variable in the problem copy's
// transfer order; only its independent values are rounded and compared.
// The per-point operations read the two tables afresh on every call: the
// cost shows in the timers dbReadTime and discSetupTime.
#pragma once

#include <valarray>
#include <vector>

#include "CMatrix.h"

// Rounds every column of X in place, in order; a column that coincides with
// an earlier one (within 1e-12) is stepped one discrete step at a time:
// discrete variable 0 up, 0 down, 1 up, 1 down, ... until it is distinct or
// every step was tried (a warning; the point is then kept as it stands).
// The linked and synthetic design variables of each column are recomputed
// from the rounded values through the problem copy (pDB). CGetDOEPoints,
// after its error lines, when no two columns are distinct (fewer than two
// columns included); CGetObject without the task's CDVar or CDSet.
void ChangeMatrixPointsToClosestDiscr(int task, CMatrix<double>& X);

// x: the independent values of one point. Each discrete variable becomes
// the closest admissible value within its bounds (a tie goes up); an
// integer variable that already holds a whole number keeps it, even outside
// its bounds. Continuous variables are untouched.
void RoundPointToClosestDiscr(int task, std::valarray<double>& x);

// Moves discrete variable k (0-based among the discrete variables) one
// admissible step up or down, within its bounds as far as its values allow.
// CInvalidArgument for k outside the discrete variables.
void PerturbDiscrVar(int task, std::valarray<double>& x, int k, bool up);

// An integer below lower becomes ceil(lower), one above upper floor(upper)
// (saturated to the int range); one within is kept.
void ForceIntToBounds(int* value, double lower, double upper);

// Moves *index through the ascending set until its value lies within
// [lower, upper], as far as the set allows; the index stays within the set.
void ForceDiscrToBounds(std::vector<double>& set, int* index, double lower, double upper);
