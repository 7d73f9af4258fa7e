// Best-design bookkeeping at the end of a gradient run, and the objective
// convergence test over the run's objective history. The iteration history
// and the result record keep the invariants that ResultRecords.h lists.
#pragma once

#include <valarray>

// The stored design point of the task whose independent values equal x
// within tol (CompareArraysEps) becomes the run's best design: the record
// of the result's last iteration (iteration 0 when none) shows it as its own
// and best design, and the result's best iteration, objective and worst
// constraint follow. Its objective and worst constraint are computed from
// the stored values with the problem copy's constraint and objective lists.
// Used when the large-scale method ends on a discrete design, which is the
// design to report even when a continuous design seen on the way is better.
// Returns false, and changes nothing, when no stored point matches.
// CNullPtr without a database or problem copy, CGetObject without a result.
bool SetBestDesign(int task, std::valarray<double>& x, double tol);

// Brings the result's best fields in line with the newest iteration record:
// when the record (LastIter, 0) names a best design other than the one the
// result holds, the result's best iteration becomes the first iteration
// whose own design is that best design, with its objective and worst
// constraint. firstTask is the first task run by the process; it is only
// named in the log when it differs from task (a sub-task or a later task).
// Nothing happens before the run has an iteration record.
void UpdateBestPoint(int firstTask, int task);

// The objective convergence test over history (newest first, one value per
// finished iteration; quiet NaN while fewer iterations have finished): 0
// while any entry is NaN or the history is empty; kStopAbsHardConv when obj
// differs from every entry by at most dabobj; else kStopRelHardConv when it
// differs from every entry h by at most delobj * max(|h|, 1e-10); else 0.
// With log the verdict is written to the run's log.
int CheckHardConvergence(double obj, std::valarray<double>& history, double dabobj,
                         double delobj, bool log);
