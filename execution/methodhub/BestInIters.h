// The best-so-far fields of a multi-start task's iteration history. The
// history is written child by child, each record's Best being the best of
// the designs compared up to then; once all children have run, the Best of
// every record must name the best design found by the records before and
// including it, in iteration order.
#pragma once

// Returned by CompareAndUpdateSubIter for a record that does not exist.
inline constexpr int kNoIterRecord = -2147483600;

// A design as the iteration records name it: its point number, objective
// and worst constraint.
struct IterDesign {
  int point = 0;
  double objective = 0.0;
  double constraint = 0.0;
};

// Walks iterations 1, 2, ... and their sub-iterations 1, 2, ... from the best
// design of iteration (0, 0), updating the records whose Best differs from
// the running best; after an iteration with an updated sub-iteration its
// record (k, 0) is updated too. The walk ends at the first iteration without
// a sub-iteration 1. nCon, minimize (the optimizer's MINMAX) and tolerance
// are handed to IsBetterPoint. CNullPtr without an open database, CGetObject
// without iteration (0, 0); exceptions are logged once more and passed on.
void AdjustBestPointInIters(int task, int nCon, int minimize, double tolerance);

// One step of the walk on record (task, iteration, subIteration): the record's
// This design replaces best when better. Returns 1 when the record's Best was
// set to best and stored (for sub-iteration 0 its This too), 0 when its
// BestPoint already was best's point (nothing written), kNoIterRecord when
// the record does not exist.
int CompareAndUpdateSubIter(int task, int nCon, int minimize, double tolerance, int iteration,
                            int subIteration, IterDesign& best);
