// Synthetic design variables and responses: each is the value of one of the
// task's equations (synthetic functions, Python expressions) at its
// arguments, and the exception of that evaluation.
//
// Evaluating an equation needs the embedded Python engine, which comes with
// the analysis back-ends. Until then EvalSynth handles a design without
// synthetic entries and refuses one with them.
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

// out[i] := the value of synthetic entry i: equation refs[i] (a database ID
// among eqnIDs, named eqnNames) at the arguments subj[i] of the types
// subjType[i] and lengths subjLen[i]. With no synthetic entry (refs empty)
// nothing is computed and out is left as it is; with entries it throws
// CSyntheticFuncErr, as there is no engine to evaluate them yet.
void EvalSynth(std::valarray<double>& ind, std::valarray<double>& link,
               std::valarray<double>& syn, std::valarray<double>& constant,
               std::valarray<double>& iresp, std::valarray<double>& lresp,
               std::valarray<int>& refs, std::vector<std::vector<int>>& subj,
               std::vector<std::vector<int>>& subjType, std::vector<std::vector<int>>& subjLen,
               std::vector<int>& eqnIDs, std::vector<std::string>& eqnNames,
               std::valarray<double>& out);
