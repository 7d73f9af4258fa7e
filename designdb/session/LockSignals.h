// For programs: a program that ends by SIGINT, SIGTERM, SIGHUP or SIGPIPE
// (a report piped into head, an interrupted run) gives back the database
// lock it holds and removes its prepared lock directory (LockDir.h) on the
// way out, then ends by the same signal as it would have. The library never
// installs these handlers itself; each program calls this once, early in
// main. A signal that is ignored when the program starts (nohup, a
// background job) stays ignored.
//
// What the interrupted scope changed is not committed: its journal, if it
// had written one, is rolled back by the next holder, as after a crash. The
// run claims (RunClaims.h) go with the process by themselves.
#pragma once

void ReleaseLockOnSignals();
