// The system's side of the comparison: a user's gradient task defined
// through the C interface in a fresh study and run by Jobexec, which runs
// the analysis program for every design (forward differences of the
// comparison's step).
#pragma once

#include "DgoProblems.h"

namespace dgobench {

// Runs p with gradient method `method` (0 feasible directions, 2 SLP, 3 SQP,
// 4 the large-scale method) twice: once with every analysis noted through
// analysis_log, for the counts, and once as a user runs it, for the time and
// the answer. Without the timed pass the counted run gives the time (its
// analyses each start analysis_log too) and the answer. Throws
// std::runtime_error when the study cannot be defined.
Outcome RunSystem(const DgoProblem& p, int method, bool timedPass);

} // namespace dgobench
