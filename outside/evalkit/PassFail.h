// Pass/fail flags a caller of the split evaluation hands in with the designs
// it analysed itself (the C interface's _PF run functions).
//
// The flags belong to the next batch the second half of the split
// evaluation (AnalysisGeneralOut) receives, and are dropped after it,
// whatever becomes of that batch. A non-zero flag j marks analysis j of the
// batch failed exactly as a failed analysis program marks it: its flag in
// the problem copy (m_valbFailed), the error line in the log, and, for a
// finite-difference design, the backward-step retry that follows.
#pragma once

#include <cstddef>

// Holds nPts flags for the next batch, replacing any held before. nPts < 1
// or no flags holds none.
void Assign_PassFail(int nPts, int* flags);

// Takes the held flags (none are held afterwards) and marks the batch's
// analyses 0 .. columns - 1 that they fail; flags beyond the batch are
// ignored. Needs the problem copy when a flag marks one.
void ApplyPassFail(std::size_t columns);
