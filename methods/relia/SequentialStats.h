// Statistics of random responses whose samples are analysed one at a time
// (the design evaluation that stores every sample as a design point): the
// running mean, standard deviation and failure fractions of each random
// response, the running mean of every plain response entry and the running
// series and parallel failure fractions, all process-wide between calls.
//
// Pass/fail responses (flagged in the task's response table) decide whether
// a sample counts as measured: a failing sample stands in with the running
// values (its pass/fail responses with its own), and a failing first point
// of a run that has no earlier passing design ends the run (CCheckPassFail).
#pragma once

#include <valarray>

#include "CMatrix.h"
#include "journal/MorvErr.h"

class CDB;

MORV_DECLARE_ERROR(CCheckPassFail, CMorvErr, "CheckPassFail")

// failed := true when a pass/fail response (passFail[i] 1 for independent
// response i) of the response vector r (one value per response entry, in
// transfer order) violates one of the first two constraints on it by more
// than the task's CTMIN. Leaves failed alone otherwise.
void PassFailPointRand(CDB* db, std::valarray<int>& passFail, std::valarray<double>& r,
                       bool* failed);

// Adds the samples of R (analysis responses, one column each) to the
// running statistics: with reset the statistics start again, n is the
// number of samples counted before, dv the design with its random variables
// at the sample's values. Column s of Rout := the full response vector of
// sample s. With summary, column 0 of Rout := the statistics (plain entries
// their running mean; random entries by code the running mean, standard
// deviation, probability of failure, series or parallel fraction), and R is
// not read.
// Returns true when no sample moved a running mean or standard deviation by
// more than 1e-12 relative and no sample failed a pass/fail response; true
// at once for a task without random variables or whose method does not
// sample. CNullPtr without a database, CGetObject when a record of the task
// is missing, CCheckPassFail as above.
bool UpdateSamplePointRandResps(CDB* db, bool reset, int n, std::valarray<double>& dv,
                                CMatrix<double>& R, std::valarray<int>& respRandIdx,
                                std::valarray<int>& respRandCodes, CMatrix<double>& Rout,
                                bool summary);
