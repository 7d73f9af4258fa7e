// Equality of designs within a tolerance.
#pragma once

#include <valarray>

// True when a and b have the same length and every pair of elements agrees
// within eps: |a[i] - b[i]| <= eps * max(1, |a[i]|, |b[i]|) (absolute near
// zero, relative for large values).
bool CompareArraysEps(const std::valarray<double>& a, const std::valarray<double>& b, double eps);

// points holds rows of n values one after the other (point-major). Returns
// the first row r, first <= r < count, whose n values equal x's first n
// within tol (the rule above); -1 when none does. CInvalidArgument when x or
// points is shorter than the rows asked for.
int CheckDuplRow(int n, const std::valarray<double>& x, const std::valarray<double>& points,
                 int first, int count, double tol);
