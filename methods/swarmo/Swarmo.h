// libSwarmo: the particle swarm module (task type 3, method 0). The
// dispatcher steps it by reverse communication; it steps the swarm core
// (PSOCore.h) once per generation in between.
//
//   dispatcher                      PSOModule                        MorvPSO
//   code 0 (start) -------------->  state reset, P checked, tables,
//                                   search bounds             ---->  status 0: random swarm
//              <------------------  2: analyse the P members in X
//                                      (or the user's points, filled up with random members)
//   code 2 (analysed) ----------->  per member OBJ and g, best design,
//                                   convergence               ---->  status 2: one swarm step
//              <------------------  2: analyse the next generation
//              <------------------  1: converged or the iteration limit (result completed)
//              <------------------  6: the population size is below 2, or the core failed
//
// Integer and set variables are searched in index space: a position is an
// offset among the admissible values of the variable (MapDiscrEntriesPSO
// turns it into the value). The state is static: one run in a process at a
// time; code 0 resets it and rebuilds the discrete tables from the running
// task.
#pragma once

#include <valarray>

#include "CMatrix.h"

// One step. code: 0 start, 2 the members in X were analysed (ids, obj, con:
// per column its stored point id, combined objective and worst constraint);
// any other value goes straight to the core step. X has every design
// variable in transfer order, R every response, one column per member.
// Returns 2 (analyse X), 1 finished, 6 fatal error.
int PSOModule(int code, const int task, std::valarray<int>& ids, std::valarray<double>& obj,
              std::valarray<double>& con, CMatrix<double>& X, CMatrix<double>& R);

// The core's parameter arrays (at least 6 integers and 12 reals, slots of
// PSOCore.h) from the running task's non-gradient settings, and the module's
// own settings: P, ITRMOP, the convergence window <5 ITRMOP>, ITMIN, ITMAX,
// the violated-constraint tolerance and the relative hard, absolute hard,
// relative soft and absolute soft convergence criteria. CNullPtr without a
// problem copy.
void GetPSOParams(int task, std::valarray<int>& ints, std::valarray<double>& reals, int* P,
                  int* itrmop, int* window, int* itmin, int* itmax, double* tol,
                  double* relHard, double* absHard, double* relSoft, double* absSoft);

// First call after a start: builds the running task's discrete tables (its
// CDVar's discrete references, its CDSet's sets, read under the database
// lock) and counts: 0 for a continuous variable, <upper - lower + 1> for an
// integer one, the number of set values within the bounds for a set
// variable. Later calls map the index positions in values to values in
// place: integer <lower> + <value>; set value at index start + <value>
// (limited to the set, an index that does not fit giving 0); then limited
// to the bounds. CNullPtr without a database or problem copy, CGetObject
// for a missing table, CDiscreteSetErr for a reference without its set.
void MapDiscrEntriesPSO(std::valarray<double>& lower, std::valarray<double>& upper,
                        std::valarray<double>& values, std::valarray<int>& counts);

// The search bounds: the variable's bounds, 0 and count - 1 where the
// count is positive.
void CreateGABounds(std::valarray<int>& counts, std::valarray<double>& lower,
                    std::valarray<double>& upper, std::valarray<double>& searchLower,
                    std::valarray<double>& searchUpper);

// The first generation from the task's design points (GetDOEPoints): their
// columns, filled up to P with the random members, and the positions of
// every member from its column of X, integer and set values encoded as
// offsets (the nearest admissible value).
void PSOInitialFromDOE(int P, std::valarray<int>& counts, std::valarray<double>& positions,
                       CMatrix<double>& X, CMatrix<double>& R);

// The completion summary in the log (at log level above 0).
void PSODone();

void GetPSOVersion(int* major, int* minor, int* build);
