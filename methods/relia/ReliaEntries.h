// The two calls the design evaluation makes around the analyses of a batch
// of designs of a task with random variables:
//
//   AdjustDVsMatrices   designs X  ->  analysis points Xa (and a zero Ra)
//   (the analyses of Xa into Ra)
//   AdjustRespsMatrices Xa, Ra     ->  one response column per design, its
//                                      random responses replaced by their
//                                      statistics
//
// A task carries random variables when it has random design variables and
// more than one stored random response (the count includes the system
// entry); otherwise both calls only copy.
//
// The reliability method and the samples per design come from the task
// (GetRBOMethodNSamplePoints): 0 Monte Carlo and 1 Latin hypercube give
// nSamples consecutive analysis columns per design (design j's sample s is
// column j * nSamples + s); 2, 3 and 4 one column per design at the means.
// Any other code is CInvalidKey after "Invalid method specified for RBO.".
//
// The tables of random variables and random responses are built from the
// problem copy at every call, so a process that runs several tasks never
// works with another task's laws or bounds.
#pragma once

#include "CMatrix.h"

class CDB;

// The problem copy carries random variables: random design variables and
// more than one stored random response.
bool TaskIsRandom(const CDB& db);

// Xa := the analysis points of X; unless keepRa, Ra := zeros (analysis
// responses x columns of Xa). The problem copy's failed-analysis flags
// become one false flag per column of Xa.
void AdjustDVsMatrices(CDB* db, CMatrix<double>& X, CMatrix<double>& R, CMatrix<double>& Xa,
                       CMatrix<double>& Ra, bool keepRa);

// Rout := one response column per design of X from the analysis points Xa
// and their responses Ra. A positive nSamples replaces the task's sample
// count. Methods 0 and 1 take the statistics of the samples, 2 those of the
// mean value method (MeanValue.h: the gradient optimization's variant for a
// task of type 0), 3 and 4 those of the samples of a fitted surface
// (ApproxSampling.h).
void AdjustRespsMatrices(CDB* db, CMatrix<double>& Xa, CMatrix<double>& X, CMatrix<double>& Ra,
                         CMatrix<double>& Rout, int nSamples);
