// libDiscrete: branch and bound over the discrete design variables of a
// task, whose nodes are ordinary tasks of the design database. The
// dispatcher runs the task as a continuous problem first, then:
//
//   continuous run ends (code 1), task has discrete variables
//     GenDiscreteTask(task, &journal)  -> sub-task id > 0 | 0: search over
//   sub-task run ends (code 1)
//     PostDiscreteTask(subTask, false)
//     GenDiscreteTask(0, nullptr)      -> next sub-task id > 0 | 0: search over
//
// Exactly one sub-task is outstanding at a time. A sub-task is a copy of its
// parent task (the continuous task for children of the root) with narrowed
// bounds on one discrete variable, a child in the parent's list, starting
// from the parent's best design moved into those bounds. The library makes
// no evaluations: what it learns of a sub-task it reads from the sub-task's
// stored result, iteration and point records. When the search ends the
// continuous task's result names the best discrete sub-task (BestSubTask,
// DiscreteSolution 1), or the last posted one with DiscreteSolution 0 when
// no feasible discrete design was found.
//
// The search state is process-wide: one search per process at a time. Each
// entry holds the database lock (owner 0) for its whole body. Failures are
// thrown (never returned); records written before a failure stay written.
#pragma once

#include "journal/MorvErr.h"

class CJournal;

// A node the tree could not store.
MORV_DECLARE_ERROR(CBranchBound, CMorvErr, "BranchBound")
// A result record already stored under a task ID just allocated.
MORV_DECLARE_ERROR(CObjectExists, CEngErr, "Object already exists")

// contTask > 0 starts a new search for that continuous task (journal's debug
// level switches the debug dumps, 3 or more); contTask <= 0 continues the
// running one. Then writes the next sub-task and returns its ID, or 0 when
// no node is left to branch (after BranchBoundStop). CInvalidType for a task
// that is neither direct-gradient nor response-surface, CDiscreteSetErr for
// a discrete reference to a set the task does not hold, CGetObject for a
// record that must be read and is missing, CNullPtr without a database.
int GenDiscreteTask(int contTask, CJournal* journal);

// Takes the finished sub-task (the one the last GenDiscreteTask returned)
// into the tree and into the continuous task's result. usedParentPoints:
// the sub-task's points include its parent's (their count is then not added
// twice); the dispatcher passes false.
void PostDiscreteTask(const int subTask, const bool usedParentPoints);

// Writes the incumbent, when there is one, into contTask's result.
void BranchBoundStop(const int contTask);

void GetDiscreteVersion(int* major, int* minor, int* build);
