// Inside libDiscrete: what the search reads from and writes to the design
// database. Reads are timed into dbReadTime; Node2Task into discSetupTime.
#pragma once

#include <valarray>

class CDiscreteNode;

namespace discrete {

// The task's best design: its result's best objective and worst constraint,
// and the independent design-variable values of the best point named by the
// iteration record (task, best iteration, best sub-iteration).
void GetBestResult(int task, double* bestObj, double* worstCon, std::valarray<double>& x);

// Per independent design variable of the task: its discrete reference (0
// continuous, -1 integer-valued, >= 1 set ID) and working bounds.
void GetTaskDVData(int task, std::valarray<int>& setRef, std::valarray<double>& xl,
                   std::valarray<double>& xu);

// The node takes task's best objective, worst constraint and design.
void UpdateNodeData(CDiscreteNode& node, const int task);

// Writes the node as a new sub-task of its parent task and returns its ID.
// contTask is the continuous task of the search (the start design of a
// response-surface parent comes from it).
int Node2Task(CDiscreteNode& node, int contTask);

// Copies design points 0 .. count - 1 of parent, except point skip, to
// child as points 1, 2, ...; returns how many were copied.
int UseParentPoints(const int child, int parent, int count, int skip);

} // namespace discrete
