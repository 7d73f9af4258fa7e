// Public face of the gradient optimizer engine (libkep: 4-byte reals,
// libkep2: 8-byte reals; see KepReal.h for the real type).
//
// Every argument is passed by reference, arrays are described from index 1
// (X(1) is the first design variable) and nothing is returned: a run is driven
// by reverse communication through INFO, and its outcome is IPRM(18).
// All state of a run lives in the caller's work arrays WK and IWK.
#pragma once

#include "KepReal.h"

namespace kep {

// The status IPRM(18) at the end of a run (the caller sets it to 0 before
// the first call; the engine never clears it).
enum KepStatus : int {
  kStatusNormal = 0,
  kStatusStorage = 1,        // WK or IWK too small, or a length past MAXINT (first call)
  kStatusBoundsCrossed = 2,  // some XL(i) exceeds XU(i) (first call, X unchanged)
  kStatusActiveStorage = 3,  // more active/violated constraints than the storage holds
  kStatusZeroGradient = 5,   // a violated constraint has a zero gradient
  kStatusGradientFile = 6,   // maxkep_: end of file or read error on the gradient file
  kStatusGradientOrder = 7,  // maxkep_: gradients on the file out of order
  // A non-finite value (NaN or an infinity): in X, XL, XU or RPRM at the first
  // call (refused, X unchanged); in OBJ or G at the start design; in a
  // gradient; or in a constraint value at any design. The run ends at the
  // last design whose values were all finite (X, OBJ and G belong to it; at
  // the start design X is the start). A non-finite OBJ at a trial point of a
  // search is not an end: it counts as worse than every finite value and the
  // search backs off toward its base design.
  kStatusNonFinite = 8,
};

} // namespace kep

extern "C" {

// One step of a run of the constrained (feasible directions, sequential linear
// and quadratic programming) or unconstrained (BFGS, Fletcher-Reeves) methods.
void kep_(int* INFO, int* METHOD, int* IPRINT, int* NDV, int* NCON, kep::real* X, kep::real* XL,
          kep::real* XU, kep::real* OBJ, int* MINMAX, kep::real* G, kep::real* RPRM, int* IPRM,
          kep::real* WK, int* NRWK, int* IWK, int* NRIWK);

// kep_ for METHOD below 4, the large-scale penalty method maxkep_ for METHOD 4
// (DSCRT, IDSCRT: its discrete value sets), nothing for METHOD above 4.
void allkep_(int* INFO, int* METHOD, int* IPRINT, int* NDV, int* NCON, kep::real* X,
             kep::real* XL, kep::real* XU, kep::real* OBJ, int* MINMAX, kep::real* G,
             kep::real* RPRM, int* IPRM, kep::real* WK, int* NRWK, int* IWK, int* NRIWK,
             kep::real* DSCRT, int* IDSCRT);

// Storage query: WK and IWK lengths a run needs. SPARE is never read.
// FLAG: 0 fits, 1 a length would exceed MAXINT, -1 NRWK (> 0) below the minimum.
void kepstr_(int* NDV, int* NCON, int* METHOD, int* NRWK, int* WKMIN, int* WKDES, int* WKMAX,
             int* NIWK, int* NSTORE, int* NGMAX, kep::real* XL, kep::real* XU, int* MAXINT,
             int* SPARE, int* FLAG);

// Output units of the printed listing. Unit 6 is the standard output.
// RedirectKEPOut opens path on unit 8 unless a redirection is open already;
// CloseKEPOut closes it. OpenFortFile opens path on unit and returns 0, or -1
// when the unit is taken (or the unit table is full); CloseFortFile closes a
// unit OpenFortFile opened and returns 0, or -1 when it is not in the table.
void RedirectKEPOut(const char* path);
void CloseKEPOut();
int OpenFortFile(int unit, const char* path);
int CloseFortFile(int unit);

} // extern "C"
