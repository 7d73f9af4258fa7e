// Inside libParetoGA: the records a generation leaves, which the iteration
// report, the report program, the C interface and the front view read.
#pragma once

#include <vector>

#include "paretoga/NSGARanking.h"

namespace paretoga::detail {

// Writes iteration g of the task from its surviving population: record
// (task, g, 0) with the first front (StoredFront) as ParetoFront and the
// members' worst constraints as ConsViol, its first member as this and best
// point (objective: the sum of the member's objectives); a record
// (task, g, s) for each further front member s = 1 ... m - 1 with that
// member as this point. The result's LastIter, BestIter (= g), BestSubIter
// (0), BestObjective and WorstConstraint follow; with last its stop code
// becomes 14 (maximum iterations). Takes the database lock; CGetObject
// without the task's result.
void WriteGeneration(int task, int g, const std::vector<Member>& pop, double tol, bool last);

} // namespace paretoga::detail
