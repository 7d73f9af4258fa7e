// The MATLAB engine functions the system calls, served by GNU Octave.
//
// libMatBridge evaluates a user's m-file function in an engine session that
// lives for a whole run. This library offers the part of the engine interface
// it needs, and nothing more: open and close a session, evaluate a string,
// an output buffer for what the evaluation prints, real double matrices, and
// putting and getting named arrays (the old form, where the array carries its
// name, and the variable form, where the name is passed).
//
// The engine is `octave-cli`, looked up on PATH and started as a child
// process (no shell) in the caller's working directory. Its standard input,
// output and error are /dev/null; requests and replies pass over two pipes on
// its descriptors 3 and 4, read by a small read-eval loop that this library
// hands to Octave at start-up. So a user function that reads its standard
// input, or prints through a program it runs, can never disturb the
// exchange. A request is its length as eight hex digits and then its bytes;
// every request but the last gets a reply line:
//
//   "E" + command             ->  "R <1 ok|0 failed> <count>\n" + count bytes
//   "P <name> <m> <n> <values>" ->  "R <1|0> <count>\n" + count bytes
//   "G <name>"                ->  "N\n" (no such variable) or
//                                 "V <class> <m> <n> <1|0 data> <values>\n"
//   "Q"                       ->  (the engine ends)
//
// Values cross as "%.17g" text in column order, so every finite double
// arrives bit for bit; infinities and NaNs as Inf, -Inf and NaN. The
// evaluation runs in the engine's base workspace; the bytes of an "R" reply
// are what the command printed (its display of values, printf and disp,
// warnings), and for a failed command that text followed by "error: " and the
// error message.
//
// Arrays read from the engine keep the engine's class name: only "double"
// answers true to mxIsDouble. Numeric, logical and character arrays carry
// their (real) values converted to double; cells, structures and other
// classes carry none (mxGetPr gives null). An m x n x ... array reads as m
// rows and the product of the other sizes as columns, as engines do.
//
// One thread; a session is used by one caller at a time. Nothing is printed
// or logged: every failure is a return value.
#pragma once

#include <cstddef>

extern "C" {

typedef struct Engine Engine;
typedef struct mxArray_tag mxArray;
typedef enum { mxREAL, mxCOMPLEX } mxComplexity;

// Starts a session. The engine is always octave-cli; startcmd (MATLAB's own
// start options, such as "matlab -nosplash") is accepted and not used.
// Null when octave-cli cannot be started or ends before it is ready.
Engine* engOpen(const char* startcmd);
// Ends the session (the engine is asked to quit and is killed when it has
// not ended within a few seconds) and frees ep. 0; 1 for a null ep.
int engClose(Engine* ep);
// Evaluates string in the base workspace. 0 when it ran without error; 1
// when it raised an error or the engine is gone. What it printed goes to the
// registered output buffer.
int engEvalString(Engine* ep, const char* string);
// From now on the text each engEvalString prints is written to buffer, at
// most buflen - 1 characters and then a NUL (buffer empty when it printed
// nothing). A null buffer or buflen 0 stops that. 0; 1 for a null ep.
int engOutputBuffer(Engine* ep, char* buffer, int buflen);

// Old form: puts mp into the workspace under the name mxSetName gave it.
// New form: under name. 0 on success, 1 on failure (no or invalid name, the
// engine refused it or is gone).
int engPutArray(Engine* ep, const mxArray* mp);
int engPutVariable(Engine* ep, const char* name, const mxArray* mp);
// A new array with a copy of the named workspace variable (named like it in
// the old form); null when there is no such variable or the engine is gone.
// The caller frees it with mxDestroyArray.
mxArray* engGetArray(Engine* ep, const char* name);
mxArray* engGetVariable(Engine* ep, const char* name);

// A real m x n double matrix of zeros; null for mxCOMPLEX, which this engine
// does not carry.
mxArray* mxCreateDoubleMatrix(size_t m, size_t n, mxComplexity complexity);
void mxSetName(mxArray* array, const char* name);
// The name set or read with the array; "" when it has none.
const char* mxGetName(const mxArray* array);
bool mxIsDouble(const mxArray* array);
size_t mxGetM(const mxArray* array);
size_t mxGetN(const mxArray* array);
// The m * n values in column order; null when the array has no element or
// carries no values.
double* mxGetPr(const mxArray* array);
void mxDestroyArray(mxArray* array);

} // extern "C"
