// libDirex: the direct gradient optimization module (task type 0). The
// dispatcher steps it by reverse communication; it steps the optimization
// driver OPTIM the same way in between.
//
//   dispatcher                     DGO_Continuous                 OPTIM
//   code 0 (start) ------------->  reset, discrete tables  ---->  INFO 1: analyse x
//             <------------------  2: analyse the design in X
//   code 2 (analysed) ---------->  constraints, objective,
//                                  best design             ---->  INFO 2: gradients
//             <------------------  3: analyse the finite-difference designs in X
//                                     (or 5: user gradients of the listed responses)
//   code 3 / 5 ----------------->  gradients into WK       ---->  INFO 0: finished
//             <------------------  1: done (result, stop code, multipliers stored)
//
// 6 comes back when a violated constraint has a zero gradient. At efficiency
// levels above 0 a reused gradient request goes straight on to the next
// OPTIM call without returning. With SLP, finite differences and efficiency
// level 0 each design request carries its finite-difference designs after
// the design (column 0), and the following gradient request returns 3 with
// an empty X.
//
// The module keeps its state in static storage of the library: one run at a
// time in a process; code 0 resets it.
#pragma once

#include <valarray>

#include "CMatrix.h"

// One step. code: 0 start, 2 the designs in X were analysed, 3 the
// finite-difference designs in X were analysed, 5 R holds the user
// gradients (one row per listed response, one column per entry of the full
// design vector); any other value goes on to the next optimizer call.
// ids, obj, con: per analysed column its stored point id (negative: not
// stored), combined objective and worst constraint. flags: written per
// requested column, 1 for a finite-difference design the dispatcher stores
// only when it is the new best one, 0 for a design it stores. gradList: at
// a return of 5, the independent responses whose gradients are wanted.
// *started is 1 during a start call, 0 otherwise. Returns the next code.
int DGO_Continuous(int code, const int task, std::valarray<int>& ids,
                   std::valarray<double>& obj, std::valarray<double>& con,
                   std::valarray<int>& flags, CMatrix<double>& X, CMatrix<double>& R,
                   std::valarray<int>& gradList, int* started);

void GetDGOVersion(int* major, int* minor, int* build);
