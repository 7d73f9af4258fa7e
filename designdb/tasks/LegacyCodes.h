// Codes of the method settings as records written before the method controls
// became blocks of their own (design-control versions 1 to 5, task versions
// 1 to 8) stored them, and their translation to today's codes.
#pragma once

namespace legacy {

// Constrained optimizer method of a legacy method code; `otherwise` is the
// method an unknown code gives (it differs between the owners).
inline long ConsMethod(long code, long otherwise) {
  switch (code) {
  case 0: return 3; // SQP
  case 1: return 2; // SLP
  case 2: return 0; // MMFD
  case 3: return 4; // MAXKEP
  default: return otherwise;
  }
}

// Unconstrained optimizer method of a legacy method code.
inline long UnconsMethod(long code) {
  switch (code) {
  case 1: return 2; // FR
  case 2: return 4; // MAXKEP
  default: return 0; // BFGS
  }
}

// Gradient flag: legacy 0 forward, 1 central, 2 user supplied; today
// 0 forward, -1 central, 1 user supplied.
inline long IGRAD(long code) {
  switch (code) {
  case 1: return -1;
  case 2: return 1;
  default: return 0;
  }
}

} // namespace legacy
