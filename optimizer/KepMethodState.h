// The methods' saved state: the slots of the work arrays every method keeps
// between two calls of a run, read into working copies by the dispatch
// kep200_ before a method runs and written back after it.
#pragma once

#include "KepLayout.h"
#include "KepReal.h"

namespace kep {

// Working copies of the methods' saved slots: real slots 25..41 are
// WK(P27 + s - 1), integer slots 15..28 are IWK(P35 + s - 1). Indexed by slot
// number (r[25], i[17]); the lower indices are unused.
struct KepMethodState {
  real r[rslot::MethodLast + 1] = {};
  int i[islot::MethodLast + 1] = {};
};

// Slot numbers of the methods' state (shared by every method; each method
// names the slots it uses, once, where it binds them).
namespace ms {
// reals
enum : int { Alpha = 25, AlpMax = 26, PrevAlpha = 27, FrGG = 30, Penalty = 31, CorrViol = 32,
             Obj0 = 33, Slope = 34, CT = 35, SMax = 39, KtResidual = 40, KtTol = 41 };
// integers
enum : int { AbsCount = 15, RelCount = 16, Iter = 17, CorrCount = 19, SearchFlag = 20,
             NSide = 21, Reentry = 23, SeqIter = 26, RestartCount = 27, NFollowed = 28 };
} // namespace ms

} // namespace kep
