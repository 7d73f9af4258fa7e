// The optimization driver: one reverse-communication step of a gradient
// optimization over the double-precision engine (allkep_ of libkep2), with
// the problem copy's arrays as they stand.
//
// The caller's protocol (the direct-gradient module, the front end's what-if
// optimization):
//   INFO = 0 and IPRM[17] = 0 start a run; fill control, x, xl, xu, RPRM, IPRM;
//   loop { ScaleDVs(..., 1); OPTIM(...); ScaleDVs(..., 0);
//          INFO 1: evaluate OBJ and g at x (x has been moved in place);
//          INFO 2: put the objective gradient into WK[0 .. NDV-1] and, for
//                  k < IPRM[19], the gradient of constraint IWK[k] (1-based
//                  number) into WK[NDV*(k+1) .. NDV*(k+2)-1];
//          INFO 0: the run is over }
// Array positions here are 0-based: IPRM[17] is the engine's IPRM(18).
//
// What must stay true for the callers:
// - WK, IWK, RPRM and IPRM go to the engine unchanged, so every position the
//   engine documents (the layout table at IWK[NRIWK-1], its saved slots, the
//   end-of-iteration marker IPRM[18], the status IPRM[17]) reads the same.
// - At the end of a run (INFO 0) the Lagrange multipliers are compacted:
//   WK[k] is the multiplier of constraint IWK[k] for k < IPRM[19], the count
//   of constraints the engine listed as active or violated. The large-scale
//   method (METHOD 4) computes none: IPRM[19] is then 0.
// - The sense is control[kSense]: 0 minimize, 1 maximize (CDB::GetKEPMinimize).
#pragma once

#include <valarray>
#include <vector>

namespace steer {

// Positions of the seven-int control array.
enum Control { kNDV, kNCON, kMethod, kSense, kNRWK, kNRIWK, kPrint, kControlSize };

// Slots of IPRM (0-based) that the driver reads or writes itself.
inline constexpr int kIprmDiscrete = 15; // IPRM(16): discrete variables for METHOD 4
inline constexpr int kIprmStatus = 17;   // IPRM(18): outcome of the run
inline constexpr int kIprmListed = 19;   // IPRM(20): constraints listed in IWK
inline constexpr int kParamSlots = 20;   // length of RPRM and IPRM

} // namespace steer

// One step of a run. dscrt and idscrt describe the discrete values of METHOD
// 4 (idscrt holds 2 * NDV entries when IPRM[15] > 0); without discrete
// variables they may be empty (every variable continuous). Throws CInvalidArgument, before the engine is called, when an
// array is shorter than the control array says.
void OPTIM(int* INFO, int* control, std::valarray<double>& x, std::valarray<double>& xl,
           std::valarray<double>& xu, std::valarray<double>& g, std::vector<double>& RPRM,
           std::vector<int>& IPRM, std::valarray<double>& WK, std::valarray<int>& IWK,
           double* OBJ, std::valarray<double>& dscrt, std::valarray<int>& idscrt);

// Scales (direction 1) or unscales (direction 0) the first ndv design
// variables and their bounds in place before and after each OPTIM call. The
// engine scales the variables itself (IPRM(2), ISCAL), so the driver's own
// factors are all 1: a scale followed by an unscale gives back every value
// bit for bit, which the callers rely on when they look a design up in the
// database. Throws CInvalidArgument for another direction or arrays shorter
// than ndv.
void ScaleDVs(int ndv, std::valarray<double>& x, std::valarray<double>& xl,
              std::valarray<double>& xu, std::vector<int>& IPRM, int direction);
