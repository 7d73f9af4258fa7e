// Request codes of the module protocol: the dispatcher passes one into a
// method module and gets the next one back; the driver loop (or the C
// interface's run loop) does the evaluations the codes ask for and passes the
// answer on. The values are fixed: the C interface hands them to the user's
// program.
#pragma once

inline constexpr int kCodeInit = 0;   // F_INIT: start (also between branch-and-bound sub-tasks)
inline constexpr int kCodeDone = 1;   // F_DONE: finished, stop calling
inline constexpr int kCodeResp = 2;   // F_RESP: evaluate every design of the design matrix
inline constexpr int kCodeFDResp = 3; // F_FDRESP: evaluate the current or finite-difference designs
inline constexpr int kCodeGrad = 5;   // F_GRAD: run the user's gradient program
inline constexpr int kCodeFatal = 6;  // F_FATAL: fatal error, stop calling
