// The discrete-value description of a task's independent design variables
// in the form the large-scale optimizer method takes (the engine's IDSCRT
// and DSCRT, handed on unchanged by OPTIM):
//
//   idscrt[i]        0 continuous, -1 integer-valued, k >= 1 a set whose
//                    values start at dscrt[k - 1] (1-based, as the engine
//                    reads it)
//   idscrt[ndv + i]  for a set: m, the 1-based position of its last value,
//                    so the set is dscrt[k - 1 .. m - 1] ascending
//   dscrt            the sets' values one set after another; a set used by
//                    several variables is stored once
#pragma once

#include <valarray>

// Fills the two arrays from the problem copy of the running task (its
// discrete references and sets). A task without discrete variables gets two
// empty arrays (the driver then treats every variable as continuous).
// CNullPtr without a problem copy, CInvalidArgument when task is not the
// running task or a set is empty, CObjectNotFound for a set the task lacks.
void SetMAXKEPDiscrArrs(int task, std::valarray<int>& idscrt, std::valarray<double>& dscrt);
