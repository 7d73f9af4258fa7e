// Public face of the large-scale penalty optimizer maxkep_ (libkep: 4-byte
// reals, libkep2: 8-byte reals). It is also reached through allkep_ with
// METHOD 4 (Kep.h).
//
// A sequential exterior-penalty method for problems with very many variables
// and constraints, with integer, progression and list-valued discrete
// variables. Reverse communication as kep_: set INFO = 0 and IPRM(18) = 0,
// call; on INFO = 1 evaluate OBJ and G at X and call again; on INFO = 2 put
// the objective gradient in WK(1..NDV) and the gradient of constraint IWK(k)
// in WK(k*NDV+1 .. (k+1)*NDV), k = 1..IPRM(20) (or write them to the gradient
// file on unit IPRM(11), see MaxKepGradFile.cpp) and call again; INFO = 0
// ends the run, with IPRM(18) the status (the codes are kep::KepStatus of
// Kep.h: 1, 2, 6, 7 and 8 occur here).
//
// Non-finite values (status 8): NaN or an infinity in X, XL, XU or
// RPRM(1..9) is refused at the first call, X unchanged. At a trial point of
// a one-dimensional search a non-finite pseudo-objective counts as worse than
// every finite value (the search backs off); a non-finite constraint value
// there ends the run at the next gradient, at the design the search accepted.
// A non-finite value at any other evaluation (the start design, the start
// of a discrete cycle, the base design evaluated again at each iteration, a
// rounded or moved discrete design, the final values) or in a gradient ends
// the run at once, at the last design whose values were all finite.
//
// Every argument is passed by reference and arrays are 1-based. WK needs
// 12*NDV + 3*NCON + NDV*NGMAX + 40 words (11*NDV + 40 when NCON = 0), IWK
// NDV + NCON + 2*max(NDV, NCON) + 81.
#pragma once

#include "KepReal.h"

extern "C" {

void maxkep_(int* INFO, int* IPRINT, int* NDV, int* NCON, kep::real* X, kep::real* XL,
             kep::real* XU, kep::real* OBJ, int* MINMAX, kep::real* G, kep::real* RPRM, int* IPRM,
             kep::real* WK, int* NRWK, int* IWK, int* NRIWK, int* IDSCRT, kep::real* DSCRT);

} // extern "C"

namespace kep {

// Storage sizing of maxkep_ (also used by kepstr_ for METHOD 4): the WK length
// NWK and the IWK length NIWK for NG stored constraint gradients. A MAXINT
// below 1 becomes 2000000000 (written back). A length that would pass MAXINT
// is reported as MAXINT. With NCON = 0, NG is set to 0.
void mkp507_(int NDV, int NCON, int& NG, int& NWK, int& NIWK, int& MAXINT);

} // namespace kep
