// libGenalg: the integer-coded genetic algorithm module (task type 3,
// method 1). The dispatcher steps it by reverse communication; it steps the
// core morvga (MorvGA.h) once per generation in between.
//
//   dispatcher                   GAModule                            morvga
//   code 0 (start) ----------->  settings, P >= 2, value tables ---->  status 0:
//                                                                     random genes
//             <---------------  2: analyse members 0 ... P - 1 in X
//                                  (user points first with strategy 11)
//   code 2 (analysed) -------->  member values, best design,
//                                convergence: 1 finished (GADone)
//                                otherwise ------------------------>  next generation,
//                                                                     elite in slot 0
//             <---------------  2: analyse members 1 ... P - 1 in X
//
// Every design variable is a gene: the index of its value among the
// variable's admissible values (0 ... count - 1). An integer variable (a
// negative discrete reference) counts <upper - lower + 1> values from
// <lower>; any other variable is a set variable: the members of its set
// within its bounds, from the first of them. A variable whose reference
// names no set of the task (a continuous one, 0, included) is refused with
// CDiscreteSetErr.
//
// The elite (member 0 of every later generation) is the best member of the
// generation before; it is not analysed again, its values are carried over.
//
// The module keeps its state in static storage of the library: one run at a
// time in a process. Code 0 resets it and rebuilds the value tables from the
// running task, so that a later task of the same process (a C program, the
// front end) never sees another task's bounds or sets.
#pragma once

#include <valarray>

#include "CMatrix.h"

// One step. code: 0 start, 2 the designs in X were analysed; any other code
// goes straight on to the next generation. ids, obj, con: per analysed
// column its stored point id, combined objective and worst constraint. X
// (every design variable, one column per member) and R (every response) are
// sized and filled here. Returns 2 (analyse X), 1 (finished) or 6 (fatal:
// a population below 2, memory the core could not get).
int GAModule(int code, const int task, std::valarray<int>& ids, std::valarray<double>& obj,
             std::valarray<double>& con, CMatrix<double>& X, CMatrix<double>& R);

// The core's parameters and the module's settings from the running task's
// non-gradient control. ints (at least 4): P, the seed rule s, the
// cross-over type, -1 (the core writes the elite's index there). reals (at
// least 5): cross-over probability, mutation probability, violated
// constraint tolerance, penalty factor 1e6, small constant 0.001. The
// window is <ITRMOP * 5>. The seed rule: 0 when the fixed-seed flag is
// clear, the seed when it is set and the seed is 2 or more, else 1.
// CNullPtr without a problem copy.
void GetGAParams(int task, std::valarray<int>& ints, std::valarray<double>& reals, int* P,
                 int* ITRMOP, int* window, int* ITMIN, int* ITMAX, double* tolerance,
                 double* relHard, double* absHard, double* relSoft, double* absSoft);

// The first call after a start builds the running task's value tables (its
// design variables' discrete references and its sets, read under the
// database lock) and counts[i] for every variable. Every later call decodes
// genes into values: <lower> + gene for an integer variable, the set member
// at the first admissible index + gene for a set variable (an index outside
// the set takes its first member), then limited to [lower, upper].
// CNullPtr without a database or problem copy, CGetObject for a missing
// design-variable or set table, CDiscreteSetErr for a reference that names
// no set of the task.
void MapDiscrEntriesGA(std::valarray<double>& lower, std::valarray<double>& upper,
                       std::valarray<int>& genes, std::valarray<double>& values,
                       std::valarray<int>& counts);

// The first population from the task's user design points (GetDOEPoints):
// columns 0 ... min(P, m) - 1 of X and R are the m points; when m < P the
// rest are decoded from the random genes of members 0 ... P - m - 1, which
// those members' slots take over. The user points are encoded into the
// genes of their members: a value at or below the lower bound gene 0, at or
// above the upper bound count - 1, else the nearest set member (the first
// of equally near ones) or <value - lower>.
void GAInitialFromDOE(int P, std::valarray<int>& counts, std::valarray<int>& population,
                      CMatrix<double>& X, CMatrix<double>& R);

// The completion summary in the run's log, at log level 1 and above.
void GADone();

// The version libGenalg answers with (major, minor, build): 6, 21, 0.
void GetGAVersion(int* major, int* minor, int* build);
