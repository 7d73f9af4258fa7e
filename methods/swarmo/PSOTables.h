// Inside libSwarmo: the discrete tables of the running task that
// MapDiscrEntriesPSO builds, and what the module asks of them besides the
// mapping.
#pragma once

#include <valarray>

namespace swarmo::detail {

// The tables are built again by the next MapDiscrEntriesPSO call: a start
// calls it, so that a second task of the process gets its own sets and
// bounds.
void ForgetDiscrTables();

// The offset among the admissible values of variable i (count of them,
// bounds lower and upper) that stands for value: 0 at or below the lower
// bound, count - 1 at or above the upper one; else for a set variable the
// nearest admissible set value (the first of equally near ones), for an
// integer variable <value - lower>. Needs the tables built.
double EncodeOffset(int i, double value, double lower, double upper, int count);

} // namespace swarmo::detail
