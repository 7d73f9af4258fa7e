// Clean-up before a run: what an earlier run of a task left in the database
// goes, what belongs to the task's definition stays.
#pragma once

// Removes the task's final approximation record, empties its messages,
// removes the design points the earlier run added (keeping the user design
// points, the user-supplied experiment points or the starting designs of a
// multi-start task), resets its result to those points, removes its
// iteration records, empties the responses of design point 0 when the
// starting design is to be analysed again, and removes the branch-and-bound
// sub-tasks of a direct-gradient task.
//
// pDB must hold the problem copy of that task: the task type, the user point
// count, the multi-start flag, the experiment method and the analyze flags
// are read from it. CNullPtr without an open database or problem copy;
// CGetObject for a missing result, design-variable table, design point 0
// (when its responses are emptied) or task record. Steps done before a
// failure stay done.
void CleanUpTask(int task);

// The largest constant reference of the task's design-variable table; 0 when
// there is none or all are below 0. One of 1 or more marks a constant whose
// values were combined into the task's starting designs, which makes the
// task a multi-start task. CNullPtr without an open database, CGetObject for
// a missing table.
int LargestConstRef(int task);
