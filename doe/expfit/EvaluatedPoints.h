// The evaluated points of an experiment-design task between the database,
// the problem copy and the matrices the regression works on. Each operation
// holds the database lock from its start to its end (re-entrant) and logs an
// exception leaving it before passing it on.
#pragma once

#include <valarray>

#include "CMatrix.h"

class CDB;
class CJournal;

// R: one column per evaluated design, one row per response of every kind
// (the problem copy's transfer order). Y becomes points x independent
// responses, row i the independent responses of design i; a design whose
// analysis failed (its failure flag in the copy, or a pass/fail response out
// of bounds) is counted in *nFailed and then dropped from Y and from pts,
// the others keeping their order. The shortened point numbers go to the
// task's CRDOE; the result gets the analysis count and DOE status 4.
// journal is not used. CNullPtr without an open database, CGetObject for a
// missing CDResp, CRDOE or CResult; without independent responses the
// first row stored into the empty Y throws the matrix's out_of_range.
void AssembleIndepRespMatrix(CDB* db, CMatrix<double>& R, CJournal& journal, CMatrix<double>& Y,
                             int* nFailed, std::valarray<int>& pts);

// X becomes every design variable (rows, transfer order) of the task's
// stored experiment points whose responses are still to be computed
// (columns): for the user's design the points with analyze flag 1, else all
// of them; none without independent responses. Sets run status 1 and DOE
// status 3. CNullPtr, CGetObject as above (a listed point missing too).
void AssembleDVMatrix(CDB* db, CMatrix<double>& X);

// Stores the problem copy's current design as point `point` of its task,
// its linked and synthetic values recomputed first unless
// skipLinkedSynthetic (then only the independent responses are stored of the
// responses). journal is not used.
void ProcessIndepResp(CDB* db, const int point, CJournal& journal, bool skipLinkedSynthetic);
