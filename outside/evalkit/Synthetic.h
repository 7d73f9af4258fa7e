// Synthetic design variables and responses: each is the value of one of the
// task's equations (synthetic functions, "name(args) = body") at its
// arguments, evaluated by the embedded Python engine (libPyBridge), and the
// exception of that evaluation.
//
// The bodies come from the design database and may come from someone else:
// they reach Python only through libPyBridge's check, which lets a body
// through as a plain expression (numbers, the declared arguments,
// arithmetic, comparisons and a fixed list of math functions) and refuses
// anything else.
#pragma once

#include <string>
#include <valarray>
#include <vector>

#include "journal/MorvErr.h"

// A synthetic function could not be made callable or evaluated; the text
// says which and why. Thrown by value with the throw site's file and line.
class CSyntheticFuncErr : public CMorvErr {
public:
  CSyntheticFuncErr(const char* file, const int line, const char* text)
      : CMorvErr(file, line, text) {}
};

// The Python module that holds the running task's synthetic functions.
inline constexpr const char* kSynthModule = "morv_synth";

// Makes the task's equations (name i with argument list args[i] and body
// bodies[i]) the functions of the synthetic-function module, starting the
// embedded interpreter when it is not running; a module loaded for an
// earlier run is replaced. CSyntheticFuncErr with the engine's text (which
// names the function) when a definition is refused or does not load;
// CInvalidArgument when the three lists differ in length.
void LoadPython(std::vector<std::string>& names, std::vector<std::string>& args,
                std::vector<std::string>& bodies);

// out[i] := the value of synthetic entry i: equation refs[i] (a database ID
// among eqnIDs, named eqnNames) at the arguments subj[i] of the types
// subjType[i] and lengths subjLen[i] (an argument of length n > 1 takes the n
// values from its index on and is passed as a tuple). The arguments are
// independent, linked, synthetic and constant design variables and
// independent and linked responses. out may be syn itself: a later entry
// sees the new values of the earlier ones. With no synthetic entry nothing is
// computed. CSyntheticFuncErr with the engine's text when a function fails
// (its functions not loaded with LoadPython included) or returns other than
// one value; CObjectNotFound for a reference that is no equation of the
// task; CInvalidSubject for an argument outside the values handed over.
void EvalSynth(std::valarray<double>& ind, std::valarray<double>& link,
               std::valarray<double>& syn, std::valarray<double>& constant,
               std::valarray<double>& iresp, std::valarray<double>& lresp,
               std::valarray<int>& refs, std::vector<std::vector<int>>& subj,
               std::vector<std::vector<int>>& subjType, std::vector<std::vector<int>>& subjLen,
               std::vector<int>& eqnIDs, std::vector<std::string>& eqnNames,
               std::valarray<double>& out);
