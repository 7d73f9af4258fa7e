/*
 * Moves analysis responses into the full response vector and turns sampled values into statistics
 * of the random responses. Constraint bounds are first copied into the table of records. Each
 * sample is then spread over the response entries, the dependent responses are evaluated through
 * the problem copy, and the records gather sums and violation counts. Once a design's samples are
 * through, the sums are divided in place and written to its column of Rout. The records and the
 * current design inside the CDB are shared working storage, overwritten from sample to sample.
 */
#include "relia/RandRespModules.h"

#include <cmath>
#include <cstddef>

#include "MorvCodes.h"
#include "evalkit/CurrentDesign.h"
#include "evalkit/Vectors.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "relia/RandVarModules.h"
#include "results/ConstraintMark.h"
#include "runstore/CDB.h"

namespace {

using std::size_t;

// System entries describe the set of responses and have no record, so loops test for them before
// calling Record.
bool IsSystemEntry(int code) { return code == kRandSeriesPOF || code == kRandParallelPOF; }

bool IsDVarType(int type) { return type >= kIndDVar && type <= kSynDVar; }

// The record of random-response entry i (its random index is 1 + the
// record's position), refused when the table has no such record.
CRandResp& Record(std::valarray<CRandResp>& table, int randIdx, int line) {
  // Index 1 is table[0]; an index of 0 gives k = -1 and is refused, as is one past the end. The
  // line passed in is the caller's, so the exception points to the loop that met the entry.
  const int k = randIdx - 1;
  if (k < 0 || size_t(k) >= table.size()) {
    LError("The random response %d of a response entry is not in the table of\n", randIdx);
    LPrint("       %zu random responses.\n", table.size());
    throw CInvalidArgument(__FILE__, line);
  }
  return table[size_t(k)];
}

void CheckSameLength(size_t a, size_t b, const char* what, int line) {
  if (a != b) {
    LError("The response entries do not match: %zu random indices, %zu %s.\n", a, b, what);
    throw CInvalidArgument(__FILE__, line);
  }
}

// Whether value r fails the record's bounds; each violated bound is counted.
bool CountViolations(CRandResp& rec, double r, double ctmin) {
  bool lower = false, upper = false;
  // Both flags come back set or cleared, so the two bounds are counted apart while the sample
  // itself is reported as one failure.
  const bool failed = SampleViolatesBounds(rec, r, ctmin, &lower, &upper);
  rec.m_dLowFail += lower ? 1.0 : 0.0;
  rec.m_dUpFail += upper ? 1.0 : 0.0;
  return failed;
}

} // namespace

// Without a second entry in m_vdRPRM the tolerance is 0, and a constraint value must be strictly
// above it to count as violated.
double TaskCTMIN(const CDB& db) { return db.m_vdRPRM.size() > 1 ? db.m_vdRPRM[1] : 0.0; }

bool SampleViolatesBounds(const CRandResp& rec, double r, double ctmin, bool* lower, bool* upper) {
  *lower = rec.m_bLower &&
           results::ConstraintValue(r, rec.m_dLower, rec.m_dLowerScale, false) > ctmin;
  *upper = rec.m_bUpper &&
           results::ConstraintValue(r, rec.m_dUpper, rec.m_dUpperScale, true) > ctmin;
  return *lower || *upper;
}

void SetRandRespsConstrParams(std::valarray<int>& randIdx, std::valarray<int>& randParams,
                              std::valarray<int>& respIndex, std::valarray<int>& respType,
                              std::valarray<double>& consBounds, std::valarray<double>& consScales,
                              std::valarray<int>& consSide, std::valarray<int>& consSubjIndex,
                              std::valarray<int>& consSubjType, std::valarray<CRandResp>& table) {
  morv::Relog(__FILE__, __LINE__, [&] {
    const size_t n = randIdx.size();
    CheckSameLength(n, randParams.size(), "parameter codes", __LINE__);
    CheckSameLength(n, respIndex.size(), "response indices", __LINE__);
    CheckSameLength(n, respType.size(), "response types", __LINE__);
    const size_t nCons = consSubjType.size();
    // These lists are indexed by the positions of consSubjType; longer ones are accepted, shorter
    // ones would be read past their end.
    if (consBounds.size() < nCons || consScales.size() < nCons || consSide.size() < nCons ||
        consSubjIndex.size() < nCons) {
      LError("The constraint lists are shorter than their %zu subject types.\n", nCons);
      throw CInvalidArgument(__FILE__, __LINE__);
    }
    for (size_t i = 0; i < n; ++i) {
      if (randIdx[i] < 0 || IsSystemEntry(randParams[i]))
        continue;
      // The response type is taken from each entry of the response, while its index and bounds
      // come from the mean entry.
      CRandResp& rec = Record(table, randIdx[i], __LINE__);
      rec.m_nRespType = respType[i];
      if (randParams[i] != kRandMean)
        continue; // bounds come through the mean entry only
      rec.m_nRespIndex = respIndex[i];
      int matches = 0;
      // The search ends after two matches, enough for one lower and one upper bound; two on the
      // same side leave the later one. Bound flags are only raised here, so a record keeps any
      // bound it arrived with.
      for (size_t c = 0; c < nCons && matches < 2; ++c) {
        const int type = consSubjType[c];
        if (IsDVarType(type) || type != rec.m_nRespType || consSubjIndex[c] != rec.m_nRespIndex)
          continue;
        ++matches;
        if (consSide[c] > 0) {
          rec.m_bUpper = true;
          rec.m_dUpper = consBounds[c];
          rec.m_dUpperScale = consScales[c];
        } else {
          rec.m_bLower = true;
          rec.m_dLower = consBounds[c];
          rec.m_dLowerScale = consScales[c];
        }
      }
    }
  });
}

void RespsArrayAnalysisIntoMORVIni(std::valarray<double>& analysisResps,
                                   std::valarray<int>& randIdx, std::valarray<double>& out) {
  morv::Relog(__FILE__, __LINE__, [&] {
    const size_t n = randIdx.size();
    if (out.size() != n)
      out.resize(n);
    // randIdx[0] is read below, so an empty list has to leave here.
    if (n == 0)
      return;
    out[0] = 0.0; // the system entry
    size_t next = 0; // the analysis value the next opening entry takes
    int prev = randIdx[0];
    for (size_t i = 1; i < n; ++i) {
      // A negative index takes a new analysis value each time, while a run of equal random indices
      // shares one. Indices {0, 1, 1, -1, -1, 2} with values {10, 20, 30, 40} give {0, 10, 10, 20,
      // 30, 40}. Entries of one random response must therefore be adjacent.
      if (randIdx[i] < 0 || randIdx[i] != prev) {
        if (next >= analysisResps.size()) {
          LError("The analysis responses (%zu) are too few for the response entries.\n",
                 analysisResps.size());
          throw CInvalidArgument(__FILE__, __LINE__);
        }
        ++next;
      }
      // An entry before any analysis value (a random entry continuing entry
      // 0) has none to take.
      out[i] = next > 0 ? analysisResps[next - 1] : 0.0;
      prev = randIdx[i];
    }
  });
}

void RespsArrayAnalysisIntoMORV(CDB* db, std::valarray<double>& dvArray,
                                std::valarray<double>& analysisResps, std::valarray<int>& randIdx,
                                std::valarray<double>& out) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!db)
      throw CNullPtr(__FILE__, __LINE__);
    CheckSameLength(randIdx.size(), db->m_valnRespSeq.size(), "response entries", __LINE__);
    out.resize(db->m_valnRespSeq.size());
    out = 0.0;
    RespsArrayAnalysisIntoMORVIni(analysisResps, randIdx, out);
    // EvalDependentResps is given the problem copy alone, so the design variables and the
    // responses must be in it first. SetRVector then brings the completed responses back to out.
    // The current design held by db is replaced on the way.
    ExtractAllTypeDV(dvArray, db->m_valnDVarSeq, db->m_valnDVarType, db->m_valdIDVar,
                     db->m_valdCDVar, db->m_valdLDVar, db->m_valdSDVar);
    ExtractAllTypeResp(out, db->m_valnRespSeq, db->m_valnRespType, db->m_valdIResp,
                       db->m_valdLResp, db->m_valdSResp);
    EvalDependentResps(*db);
    SetRVector(db->m_valdIResp, db->m_valdLResp, db->m_valdSResp, db->m_valnRespSeq,
               db->m_valnRespType, out);
  });
}

void ProcessSamplePointRandResps(CDB* db, std::valarray<double>& dvArray,
                                 std::valarray<double>& analysisResps, std::valarray<int>& randIdx,
                                 std::valarray<int>& randParams, std::valarray<CRandResp>& table,
                                 double* parallelCount, double* seriesCount,
                                 std::valarray<double>& out) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CheckSameLength(randIdx.size(), randParams.size(), "parameter codes", __LINE__);
    RespsArrayAnalysisIntoMORV(db, dvArray, analysisResps, randIdx, out);
    // db can be dereferenced here because the call above throws on a null pointer.
    const double ctmin = TaskCTMIN(*db);
    int bounded = 0, failed = 0;
    for (size_t i = 0; i < randIdx.size(); ++i) {
      // The mean, deviation and probability entries of one response share its index; counting only
      // the first of the run keeps a sample from being added three times.
      if (randIdx[i] < 0 || IsSystemEntry(randParams[i]) || (i > 0 && randIdx[i] == randIdx[i - 1]))
        continue;
      CountRandRespValue(Record(table, randIdx[i], __LINE__), out[i], ctmin, &bounded, &failed);
    }
    // The test on bounded matters because with no bounded response 0 == 0 would count as a
    // parallel failure. With three bounded responses and one failed, only the series count grows.
    if (bounded > 0 && failed == bounded)
      *parallelCount += 1.0;
    if (failed > 0)
      *seriesCount += 1.0;
  });
}

void CountRandRespValue(CRandResp& rec, double r, double ctmin, int* bounded, int* failed) {
  rec.m_dSum += r;
  rec.m_dSumSq += r * r;
  // An unbounded response adds to the moments but not to the bounded count, which would otherwise
  // make a parallel failure impossible.
  if (!rec.m_bLower && !rec.m_bUpper)
    return;
  ++*bounded;
  // Either bound violated fails the sample once, however many bounds.
  if (CountViolations(rec, r, ctmin)) {
    rec.m_dPOF += 1.0;
    ++*failed;
  }
}

// Converts the sums in place, so it must run once after each ClearCounts; a second run would
// divide again. n must not be 0. Samples 1 and 3 give sums 4 and 10, hence mean 2, variance 10/2 -
// 4 = 1 and deviation 1.
void FinishRandRespCounts(CRandResp& rec, double n) {
  const double mean = rec.m_dSum / n;
  const double variance = rec.m_dSumSq / n - mean * mean; // population form, over n
  rec.m_dSum = mean;
  // Rounding can push the variance of nearly equal samples slightly below 0, where sqrt would give
  // NaN.
  rec.m_dSumSq = variance > 0.0 ? std::sqrt(variance) : 0.0;
  if (rec.m_bLower)
    rec.m_dLowFail /= n;
  if (rec.m_bUpper)
    rec.m_dUpFail /= n;
  rec.m_dPOF /= n;
}

void AnalysRespsIntoMORVArray(CDB* db, std::valarray<double>& dvArray,
                              std::valarray<double>& analysisResps, std::valarray<int>& randIdx,
                              std::valarray<int>& randParams, std::valarray<CRandResp>& table,
                              double* parallelCount, double* seriesCount,
                              std::valarray<double>& out) {
  // The counts and records carry on from the caller's values; nothing is reset on this path.
  ProcessSamplePointRandResps(db, dvArray, analysisResps, randIdx, randParams, table,
                              parallelCount, seriesCount, out);
}

void RespMatrFromSamplePnts(CDB* db, int nSamples, std::valarray<int>& dvRandIdx,
                            std::valarray<int>& randIdx, std::valarray<int>& randParams,
                            CMatrix<double>& X, CMatrix<double>& Xa, CMatrix<double>& Ra,
                            std::valarray<CRandResp>& table, CMatrix<double>& Rout) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!db)
      throw CNullPtr(__FILE__, __LINE__);
    CheckSameLength(randIdx.size(), randParams.size(), "parameter codes", __LINE__);
    const uint32_t nPoints = X.cols();
    // nSamples is tested first, so a negative number never reaches the conversion to size_t.
    if (nSamples < 1 || size_t(Xa.cols()) < size_t(nSamples) * nPoints ||
        size_t(Ra.cols()) < size_t(nSamples) * nPoints) {
      LError("The samples of %u design points are missing: %d samples each, %u analysis\n",
             nPoints, nSamples, Xa.cols());
      LPrint("       inputs and %u analysis responses.\n", Ra.cols());
      throw CInvalidArgument(__FILE__, __LINE__);
    }
    const uint32_t nEntries = uint32_t(randIdx.size());
    if (Rout.rows() != nEntries || Rout.cols() != nPoints)
      Rout.copy(CMatrix<double>(nEntries, nPoints, 0.0));
    // A sample whose analysis failed (the problem copy's flag of its
    // analysis column) has no response to give: it is left out, and the
    // statistics are those of the samples analysed, as the running
    // statistics take them. A design none of whose samples was analysed
    // gets statistics of 0 (its failed flag tells the method).
    const auto analysisFailed = [&](uint32_t col) {
      // A column beyond the end of the flag list counts as analysed.
      return col < db->m_valbFailed.size() && db->m_valbFailed[col];
    };
    std::valarray<double> dv, xa, ra, r(0.0, nEntries), sums(0.0, nEntries);
    for (uint32_t j = 0; j < nPoints; ++j) {
      // The table is reused for each design, so on return it holds the statistics of the last one
      // only.
      for (CRandResp& rec : table)
        rec.ClearCounts();
      sums = 0.0;
      r = 0.0;
      double parallel = 0.0, series = 0.0;
      int counted = 0;
      for (uint32_t s = 0; s < uint32_t(nSamples); ++s) {
        // The samples of a design lie side by side: with 100 samples each, sample 5 of design 2 is
        // column 205.
        const uint32_t col = j * uint32_t(nSamples) + s;
        if (analysisFailed(col))
          continue;
        // dv is reloaded for each sample, so the inputs laid over it start from the design's own
        // values and not from the previous sample's.
        X.column(j, dv);
        Xa.column(col, xa);
        Ra.column(col, ra);
        PartialMORVDVsArrayFromAnalysisInps(xa, dvRandIdx, dv);
        ProcessSamplePointRandResps(db, dv, ra, randIdx, randParams, table, &parallel, &series, r);
        sums += r;
        ++counted;
      }
      const double n = counted > 0 ? double(counted) : 1.0; // nothing counted: all 0
      // The records must be finished before the loop below, which reads m_dSum as the mean and
      // m_dSumSq as the standard deviation.
      for (CRandResp& rec : table)
        FinishRandRespCounts(rec, n);
      for (uint32_t i = 0; i < nEntries; ++i) {
        double value = r[i]; // codes without a statistic keep the last sample's value
        // An entry that is not random gets the average of its values over the counted samples.
        if (randIdx[i] < 0)
          value = sums[i] / n;
        else if (randParams[i] == kRandSeriesPOF)
          value = series / n;
        else if (randParams[i] == kRandParallelPOF)
          value = parallel / n;
        else if (randParams[i] == kRandMean)
          value = Record(table, randIdx[i], __LINE__).m_dSum;
        else if (randParams[i] == kRandStdDev)
          value = Record(table, randIdx[i], __LINE__).m_dSumSq;
        else if (randParams[i] == kRandPOF)
          value = Record(table, randIdx[i], __LINE__).m_dPOF;
        Rout.column(j)[i] = value;
      }
    }
  });
}
