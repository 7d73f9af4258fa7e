// Loading synthetic functions as checked Python-like statements.
//
// A synthetic function's name, arguments and body are stored in the design
// database and may come from someone else, so they are never imported as
// Python modules. Each definition's generated source is parsed with Python's
// ast and must be exactly: an optional "from math import *", then one
// function of the declared name whose parameters are the declared argument
// names (no defaults, annotations or decorators), whose body is
//   - any number of assignments to plain local names ("a = w*h", "a = b = x",
//     "a += 1" on a name that is not an argument), each name assigned before
//     it is read,
//   - then one return of an expression, which gives the value.
// Expressions are built only from
//   - numbers (whole numbers become floats),
//   - the declared argument names, the local names, and an argument indexed
//     by a whole number (a tuple argument),
//   - the constants pi and e,
//   - + - * / // % ** and unary + -, the comparisons == != < <= > >=,
//     "and", "or", "not" and the conditional expression "a if c else b",
//   - calls, with positional arguments only, of the functions in kFunctions.
// Names beginning with an underscore are refused everywhere. Every result of
// an operator, a comparison, "not" or a call is made a float, so no power or
// product can build a huge integer (9**9**9 overflows at once) and a tuple
// argument cannot grow by "+". Anything else is refused with a text that
// names the function ("Synthetic function (f) is not a plain expression: ...
// is not allowed"). The accepted functions are compiled into a new module
// whose globals hold only those functions and constants and an empty
// __builtins__; it is registered under the module name, where EvalPython
// finds it. Nothing is written to disk.
#pragma once

#include <string>
#include <vector>

namespace pybridge::detail {

struct GuardedDef {
  std::string m_sName;   // as declared
  std::string m_sArgs;   // as declared: names separated by commas
  std::string m_sSource; // the generated module text; empty: read m_sFile
  std::string m_sFile;   // the name the source is listed under in messages
};

// 0, or -1 with the last-error text set and logged: a refusal's own text, or
// the Python error (a syntax error, an unreadable file) as the engine reports
// any failure. The interpreter must be open.
int LoadGuarded(const std::string& module, const std::vector<GuardedDef>& defs);

} // namespace pybridge::detail
