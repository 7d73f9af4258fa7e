// Random responses: from the analysis responses of sample points to the
// statistics a method sees (mean, standard deviation, probability of
// failure of each random response, failure probabilities of the system of
// all of them in series and in parallel).
//
// The response entries of the problem copy, one per value the method sees,
// in transfer order, say per entry:
//   randIdx[i]    < 0 a plain response, else 1 + the random response's
//                 position in the caller's table of CRandResp (0 for the
//                 system probability of failure);
//   randParams[i] kRandMean, kRandStdDev, kRandPOF of a random response;
//                 kRandSeriesPOF or kRandParallelPOF of the system entry.
// Entry 0 is the system entry: it takes no analysis value and is 0 in every
// response vector these functions build. The entries of one random response
// stand next to each other and share one analysis value.
//
// A sample fails a random response when one of its bounds is violated by
// more than the task's CTMIN (the problem copy's RPRM[1]), after scaling;
// the series system fails when at least one random response with a bound
// fails, the parallel system when every one with a bound fails.
//
// Every function logs an exception on its way out and throws it on;
// entries naming a record outside the table and analysis values too few for
// the entries are CInvalidArgument.
#pragma once

#include <valarray>

#include "CMatrix.h"
#include "relia/CRandResp.h"

class CDB;

// The task's violation threshold CTMIN (the problem copy's RPRM[1]).
double TaskCTMIN(const CDB& db);

// Whether value r of a sample fails the record's bounds: a bound fails when
// its scaled excess (the scale's size, 0 taken as 1) is above ctmin; lower
// and upper say which. A record without bounds never fails.
bool SampleViolatesBounds(const CRandResp& rec, double r, double ctmin, bool* lower, bool* upper);

// Sets type, index and bounds of every record from the response entries
// (respIndex, respType: index within the kind and subject type per entry)
// and the constraints (bound, scale, side 1 upper / else lower, subject index
// and type per constraint): the first two constraints on a record's
// response, found through its mean entry, are its bounds.
void SetRandRespsConstrParams(std::valarray<int>& randIdx, std::valarray<int>& randParams,
                              std::valarray<int>& respIndex, std::valarray<int>& respType,
                              std::valarray<double>& consBounds, std::valarray<double>& consScales,
                              std::valarray<int>& consSide, std::valarray<int>& consSubjIndex,
                              std::valarray<int>& consSubjType, std::valarray<CRandResp>& table);

// out (one value per entry) := the analysis responses spread over the
// entries: one per plain entry, one per random response for all its entries.
void RespsArrayAnalysisIntoMORVIni(std::valarray<double>& analysisResps,
                                   std::valarray<int>& randIdx, std::valarray<double>& out);

// out := the full response vector of one point: the spread analysis
// responses with the linked and synthetic responses evaluated at the design
// dvArray (a full design-variable vector). The problem copy's current
// values are the scratch space.
void RespsArrayAnalysisIntoMORV(CDB* db, std::valarray<double>& dvArray,
                                std::valarray<double>& analysisResps, std::valarray<int>& randIdx,
                                std::valarray<double>& out);

// One sample point: out := its full response vector; its random responses
// are added to the table's sums and failure counts, and the system counts go
// up by one when the system fails.
void ProcessSamplePointRandResps(CDB* db, std::valarray<double>& dvArray,
                                 std::valarray<double>& analysisResps, std::valarray<int>& randIdx,
                                 std::valarray<int>& randParams, std::valarray<CRandResp>& table,
                                 double* parallelCount, double* seriesCount,
                                 std::valarray<double>& out);

// Value r of one sample counted into the record: its sums, its bound
// violations and, when it fails a bound, its failing samples. bounded goes
// up by one when the record has a bound, failed when the sample fails it.
void CountRandRespValue(CRandResp& rec, double r, double ctmin, int* bounded, int* failed);

// The counts of n samples turned into statistics: mean, (population)
// standard deviation, fractions of violations and of failing samples.
void FinishRandRespCounts(CRandResp& rec, double n);

// The same function under its second exported name.
void AnalysRespsIntoMORVArray(CDB* db, std::valarray<double>& dvArray,
                              std::valarray<double>& analysisResps, std::valarray<int>& randIdx,
                              std::valarray<int>& randParams, std::valarray<CRandResp>& table,
                              double* parallelCount, double* seriesCount,
                              std::valarray<double>& out);

// The statistics of every design point of X from its nSamples samples
// (columns j * nSamples .. of Xa, the analysis inputs, and of Ra, their
// analysis responses). Column j of Rout: plain entries their mean over the
// samples; random entries by code the mean, the (population) standard
// deviation, the probability of failure, the series or the parallel
// probability. dvRandIdx are the design-variable entries' random indices.
// A sample whose analysis failed (its column flagged in the problem copy's
// failed flags) is left out: the statistics are those of the samples
// analysed, and 0 when none was.
void RespMatrFromSamplePnts(CDB* db, int nSamples, std::valarray<int>& dvRandIdx,
                            std::valarray<int>& randIdx, std::valarray<int>& randParams,
                            CMatrix<double>& X, CMatrix<double>& Xa, CMatrix<double>& Ra,
                            std::valarray<CRandResp>& table, CMatrix<double>& Rout);
