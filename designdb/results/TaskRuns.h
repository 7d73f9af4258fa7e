// The run of a task as the processes see it: the claim a run holds on its
// task for its whole length (session/RunClaims.h, byte <task ID> of the
// study's claims file), and the result a run leaves "running" when its
// process ended without finishing it.
//
// Whoever stores run status 1 holds the task's claim first: Jobexec for its
// task, the dispatcher for the task (or branch-and-bound sub-task) it
// starts, the multi-start driver for each child. A result still running
// while nobody holds the claim was left by a process that is gone; the next
// run of the task and every report of its status marks it terminated first.
#pragma once

class POD;

namespace taskruns {

// Claims the run of task for this process: 0 when this process holds the
// claim now, else the process id of the holder (-1 when it cannot be
// named). Held until the database closes or the process ends.
long Claim(POD* pod, int task);

// Under the lock: a result of task with run status 1 (running) whose claim
// nobody holds is marked terminated (status 4) with an INFO line in the log;
// true when it was. A task without result changes nothing.
bool SettleAbandoned(POD* pod, int task);

// Claim for a run that starts here: CFileLock, after an error line naming
// the task and the holder, when another process holds the claim.
void ClaimOrThrow(POD* pod, int task);

} // namespace taskruns
