// Codes of the method settings as records written before the method controls
// became blocks of their own (design-control versions 1 to 5, task versions
// 1 to 8) stored them, and their translation to today's codes.
#pragma once

#include "MorvCodes.h"

namespace legacy {

// Constrained optimizer method of a legacy method code; `otherwise` is the
// method an unknown code gives (it differs between the owners).
inline long ConsMethod(long code, long otherwise) {
  switch (code) {
  case 0: return kOptSQP;
  case 1: return kOptSLP;
  case 2: return kOptMMFD;
  case 3: return kOptMAXKEP;
  default: return otherwise;
  }
}

// Unconstrained optimizer method of a legacy method code.
inline long UnconsMethod(long code) {
  switch (code) {
  case 1: return kOptFR;
  case 2: return kOptMAXKEP;
  default: return kOptBFGS;
  }
}

// Gradient flag: legacy 0 forward, 1 central, 2 user supplied.
inline long IGRAD(long code) {
  switch (code) {
  case 1: return kGradCentral;
  case 2: return kGradUser;
  default: return kGradForward;
  }
}

} // namespace legacy
