// The embedded Python interpreter: start and stop it, import a module, call
// one function of a loaded module with numeric arguments, and read back the
// text of the last failure.
//
// One interpreter per process, used from one thread. Every failure returns
// -1 and leaves its text in the last-error text (GetPythonErr), which is
// also written to the log; nothing here throws or ends the process. A
// failure that comes from Python clears the interpreter's error state after
// its type and value were taken into the text.
//
// Module search: the interpreter ignores PYTHONHOME and the other PYTHON*
// variables when it starts (a run sets PYTHONHOME for an interpreter of its
// own installation, which the system Python must not follow). The standard
// library and the site packages come first on sys.path; the entries of
// PYTHONPATH and then the working directory at the time of OpenPython come
// after them, so a user's file named like a standard module cannot replace
// that module.
//
// Arguments of EvalPython: n arguments; argument i has lengths[i] values at
// args[i]. One value is passed as a float, more as a tuple of floats in
// order; an argument without values is refused.
#pragma once

#include "pybridge/PyBridgeVersion.h"

typedef struct _object PyObject;

extern "C" {

// 0 when the interpreter is running afterwards (also when it already was).
int OpenPython();
// Finalizes the interpreter (when running) and forgets the last-error text.
int ClosePython();
// Imports the module by name; it stays loaded in the interpreter.
int LoadPythonModule(const char* module);
// Calls module.function with the arguments (see above). On success *count
// is 1 and *values a new array of one double that the caller releases with
// free(); on failure *values stays untouched.
int EvalPython(const char* module, const char* function, int* count, double** values, int n, const int* lengths,
               const double* const* args);
// Replaces the last-error text by prefix (when given) and the interpreter's
// pending error, which is cleared; without either, nothing changes.
void PythonErrorToString(const char* prefix);
// The traceback formatted as Python prints it; a text of the step that
// failed otherwise. The caller releases the text with free(); null only when
// no memory was left for the text.
char* PyTraceback_AsString(PyObject* traceback);
// The last-error text, or null when there was none since the last start.
const char* GetPythonErr();

} // extern "C"
