// The constraint value of a design against one bound, and the mark the
// reports give it. This is the one formula: every report and every
// evaluation of constraints uses it, so that a design marked violated in a
// report is the one the run counted as violated.
//
//   g = (x - b) / |s|   for an upper bound b
//   g = (b - x) / |s|   for a lower bound b
//
// with s the bound's scale, a scale of 0 taken as 1. g > 0 means the bound
// is exceeded.
#pragma once

namespace results {

double ConstraintValue(double value, double bound, double scale, bool upper);

// 'V' when g exceeds the violated tolerance, '*' when it exceeds only the
// active one, ' ' otherwise (strict comparisons: with both tolerances 0 a
// positive g is violated, never active).
char ConstraintMark(double g, double activeTol, double violatedTol);

} // namespace results
