// Synthetic functions: a name, an argument list and a body that the user
// writes ("name(args) = body"), turned into the source of a Python function
// and evaluated by the embedded interpreter once its statements have been
// checked (see SynthGuard.h for what a body may hold). A body longer than
// kMaxSynthBody characters is refused before it is looked at.
//
// Synth tests one definition with TestFunc. The evaluation library loads the
// synthetic functions of a task once with LoadSynthModule into an open
// interpreter and then evaluates each as often as needed with EvalFunc:
//     OpenPython();
//     LoadSynthModule("morv_synth", defs);          // throws on a refused body
//     EvalFunc("morv_synth", "area", results, {{2.0}, {3.0}});
// Failures are thrown as CMorvErr with the engine's text, which is also in
// the log.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Test values or call arguments: one list per argument, in argument order;
// one value is passed as a float, more as a tuple of floats.
using SynthArgs = std::vector<std::vector<double>>;

// The longest body taken: 64 KiB.
inline constexpr std::size_t kMaxSynthBody = 64 * 1024;

struct CSynthDef {
  std::string m_sName;
  std::string m_sArgs; // the parameter list without parentheses: "w, h"
  std::string m_sBody; // one or more lines separated by line feeds
};

// The Python source of the function, one element per line (an element holds
// several physical lines where a body line is continued by a backslash).
// flag 0 puts "from math import *" first, any other flag an empty line. The
// last statement gets "return " in front unless some text there holds
// "return" already.
void Synth2Python(const std::string& name, const std::string& args, const std::string& body,
                  std::vector<std::string>& lines, int flag);
// text without its leading and trailing blanks (the blank character only).
std::string trim(const std::string& text);
// Evaluates the definition once with values in an interpreter of its own,
// through a module file made for the call in the working directory and
// removed afterwards; results gets the function's value.
void TestFunc(const std::string& name, const std::string& args, const std::string& body,
              std::vector<double>& results, const SynthArgs& values);
// Calls module.function of the open interpreter with values; results gets
// the returned values.
void EvalFunc(const std::string& module, const std::string& function, std::vector<double>& results,
              const SynthArgs& values);
// Checks every definition and makes them the functions of module in the open
// interpreter, replacing a module of that name. Nothing is loaded when one is
// refused.
void LoadSynthModule(const std::string& module, const std::vector<CSynthDef>& defs);
