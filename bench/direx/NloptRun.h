// NLopt's side of the comparison: SLSQP and MMA through NLopt's C
// interface, every function value an analysis-program process and every
// gradient forward differences of the system's step (one more analysis per
// variable), the constraints normalised as the system normalises them.
#pragma once

#include <nlopt.h>

#include "DgoProblems.h"

namespace dgobench {

Outcome RunNlopt(const DgoProblem& p, nlopt_algorithm algorithm);

} // namespace dgobench
