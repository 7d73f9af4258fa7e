// libParetoGA: the multi-objective genetic algorithm NSGA-II (task type 3,
// method 2), real-coded, with constrained domination. The dispatcher steps
// NSGAModule by reverse communication, one generation a call:
//
//   dispatcher                      NSGAModule
//   code 0 (start) -------------->  settings checked, discrete tables, search box,
//                                   generation 0: P random members (strategy 10) or
//                                   the user's points filled up with random ones (11)
//              <------------------  2: analyse the P members in X
//              <------------------  6: a setting the run cannot use (result terminated)
//   code 2 (analysed) ----------->  the members' objectives and worst constraints;
//                                   generation 0 is the population, a later one
//                                   competes with it: parents + offspring sorted
//                                   into fronts, P survive (whole fronts, then the
//                                   least crowded of the front that does not fit);
//                                   records of generation g: its first front
//       ┌──────────────────────────  g + 1 < MaxIter: P offspring (tournaments,
//       │                            crossover, mutation)
//       └────────> 2: analyse the offspring in X
//              <------------------  1: MaxIter generations made (stop code 14)
//
// Objectives are minimized as the evaluation passes them (goal, target and
// weight applied), nObj values per design one design after the other; the
// worst constraint of each design decides feasibility against the
// violated-constraint tolerance. A design whose analysis failed counts 1e30
// in every objective and its worst constraint.
//
// Integer and set variables are searched in index space, as the swarm does
// (swarmo/Swarmo.h): offsets 0 ... count - 1 among the admissible values,
// whole numbers in every member.
//
// Records of every generation g (iteration g of the task): (task, g, 0)
// holds the first front of the surviving population in ascending first
// objective (ParetoFront, ConsViol parallel to it), its first member as
// this and best point with the sum of its objectives; (task, g, s) for
// s = 1 ... m - 1 the front's further members. The result follows the last
// generation: LastIter = BestIter = g, BestSubIter 0.
//
// The state is static: one run in a process at a time; code 0 resets it.
#pragma once

#include <valarray>

#include "CMatrix.h"

// One step. code: 0 start, 2 the designs in X were analysed (ids: per
// column its stored point number; obj: nObj values per column; con: per
// column its worst constraint; conTable: per column every constraint,
// not read). X has every design variable in transfer order, R every
// response, one column per member. Returns 2 (analyse X), 1 finished,
// 6 fatal error. CNullPtr without an open database or problem copy,
// CInvalidArgument for arrays smaller than the generation.
int NSGAModule(int code, const int task, std::valarray<int>& pointIDs,
               std::valarray<double>& objVals, std::valarray<double>& conVals,
               std::valarray<double>& conTable, CMatrix<double>& X, CMatrix<double>& R);

// 6, 21, 0.
void GetNSGAVersion(int* major, int* minor, int* build);
