// The front end's verification of designs with the real analysis, inside
// its own process on the problem copy it keeps: each design is expanded as
// the task's reliability method expands it (samples, or the point at the
// means), analysed, reduced to the statistics of its random responses, and
// its objective and constraint evaluated. Nothing is written to the
// database.
#pragma once

#include <string>
#include <valarray>

#include "CMatrix.h"

class CDB;

// X: the designs to verify, one column each, the independent design
// variables' values. a, b: the lower and upper response bounds handed to
// AdjustConstrBoundsResps after the analyses (one per response entry; a
// value of magnitude 1e30 or more leaves a bound as it is). parallel 1
// analyses through AnalysePar (nProcesses processes, s1 and s2 its request
// and response files, flag its keep-work-files switch), otherwise through
// Analysis (keepFiles its all-at-once switch, nAnalysis its debug level).
// objective, constraint: per design the combined objective and the worst
// constraint. Xfull: per design the full design-variable vector. R: per
// design the full response vector, the random responses' statistics in
// their entries, the linked and synthetic responses evaluated from them.
// Exceptions of the analyses, the reliability methods and the evaluation
// pass on after being logged; CNullPtr without a problem copy,
// CInvalidArgument for designs with too few values.
void AnalysisVerif(CDB* db, CMatrix<double>& X, std::valarray<double>& a,
                   std::valarray<double>& b, int parallel, int keepFiles, int nProcesses,
                   int nAnalysis, std::string& s1, std::string& s2,
                   std::valarray<double>& objective, std::valarray<double>& constraint,
                   CMatrix<double>& Xfull, CMatrix<double>& R, bool flag);
