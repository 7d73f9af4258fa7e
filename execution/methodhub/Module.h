// The module dispatcher: the one entry through which a task run advances.
// The driver loop (or the C interface's run loop) calls it with a request
// code and gets the next one back (the kReq codes of MorvCodes.h); between two
// calls the caller evaluates what the code asks for.
#pragma once

#include <valarray>

#include "CMatrix.h"

// A call with code 0 starts a run of task: builds the problem copy into
// pDB, makes the task's synthetic functions callable, opens the MATLAB
// engine for a MATLAB analysis program, cleans up an earlier run and marks
// the result running; then, as on every call, the method module of the
// task's type gets the dispatcher's last answer and its answer is returned.
// When the module answers 1 (done) or 6 (fatal) the problem copy is deleted,
// the result is marked completed (1) or terminated (6) unless the
// direct-gradient module marks its own, the engine is closed, and the log's
// warning, error and exception lines and the run's timings are stored.
// Further calls without code 0 change nothing and return 1 or 6 again.
// A call with code 0 while an earlier run has not ended (a C program that
// gave up on a run and starts another) marks the earlier run terminated
// first, with the reason as its last message; only the next sub-task of a
// branch and bound and the mean-value pass go on with the open run.
//
// A direct-gradient task with discrete variables goes on after its
// continuous run with a branch and bound: each sub-task is written by the
// branch-and-bound library and announced by the answer 0, upon which the
// caller calls with 0 again and the sub-task runs (its own problem copy and
// result) as the continuous run did; after the last one 1 is returned with
// the task's result marked completed. task stays the caller's task
// throughout; a failing sub-task or sub-task generation ends the run with 6.
//
// A task whose method module (or the reliability module it needs) is not
// built into this installation is refused at the start: an error line
// names what is missing, the result is marked terminated and 6 is
// returned.
//
// The run's state is process-wide: one task runs at a time. CNullPtr
// without an open database; failures while the run is set up are logged
// once more and passed on after the problem copy is deleted; failures of
// the module and of the end of the run end it with 6.
int Module(const int code, const int task, CMatrix<double>& designs, std::valarray<int>& ids,
           std::valarray<double>& objectives, std::valarray<double>& constraints,
           std::valarray<double>& constraintTable, std::valarray<int>& flags,
           CMatrix<double>& responses, std::valarray<int>& gradRequests, int* freshStart);
