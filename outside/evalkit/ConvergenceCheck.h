// The convergence test of the population methods over the best members of
// the run's generations.
#pragma once

#include <valarray>

// Offers the best member of a generation (objective obj, worst constraint
// con, independent values x) to the run's history, which keeps the last
// `window` entries (at least itrmop; the modules pass the nearest integer to
// 5 * itrmop), and decides over the last itrmop entries (itrmop below 1
// counts as 1):
// - kStopAbsHardConv when their objectives lie within dabobj of each other;
// - else kStopRelHardConv when they lie within delobj times the largest
//   |objective| among them;
// - else kStopSoftConv when, for every variable, their values lie within
//   dabx or within delx times the largest |value| of that variable;
// - else 0.
// 0 as well while fewer than itrmop entries are kept, when an entry is not
// finite or the designs differ in length, and, with feasibleOnly, when con
// exceeds ctmin (the entry is kept all the same).
int ConvergenceCheck(double obj, double con, const std::valarray<double>& x, double ctmin,
                     double delobj, double dabobj, double delx, double dabx, int itrmop,
                     int window, bool feasibleOnly);

// Forgets the history: a module calls it when a run starts (request code 0),
// so that no entry of an earlier run of the process counts.
void ResetConvergenceCheck();
