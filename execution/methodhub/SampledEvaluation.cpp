#include "methodhub/SampledEvaluation.h"

#include <cstddef>

#include "evalkit/RunCounts.h"
#include "evalkit/Vectors.h"
#include "methodhub/PointBookkeeping.h"
#include "relia/RandRespModules.h"
#include "relia/RandVarModules.h"
#include "relia/ReliaEntries.h"
#include "relia/SequentialStats.h"
#include "runstore/CDB.h"

namespace methodhub::detail {

Sampling SamplingOf(const CDB& db) {
  Sampling s;
  if (!TaskIsRandom(db))
    return s;
  s.randomDVs = int(db.m_Task.NumRandomDV);
  s.randomResps = int(db.m_Task.NumRandomResp);
  s.statisticResps = 2 * (s.randomResps - 1) + 1;
  GetRBOMethodNSamplePoints(s.method, s.samples);
  s.on = s.method == kRBOMonteCarlo || s.method == kRBOLatinHypercube;
  s.saveSim = s.on && db.m_Task.RBOSettings().RBOSimSaveFlag == 1;
  return s;
}

namespace {

void PutDesign(CDB& db, std::valarray<double>& x) {
  ExtractAllTypeDV(x, db.m_valnDVarSeq, db.m_valnDVarType, db.m_valdIDVar, db.m_valdCDVar,
                   db.m_valdLDVar, db.m_valdSDVar);
}

} // namespace

std::valarray<double> SampledEvaluation::Evaluate(int k, CMatrix<double>& designs,
                                                  CMatrix<double>& inputs,
                                                  CMatrix<double>& outputs,
                                                  const Analyse& analyse, bool* failed,
                                                  int* lastSample) {
  CDB& db = m_db;
  const int nS = m_s.samples;
  std::valarray<double> design, x, xa, ra;
  designs.column(uint32_t(k), design);
  x = design;
  PutDesign(db, x);
  if (m_bRandomFirst && k == 0)
    ++*m_pCounter; // the design's own number, 0
  CMatrix<double> stats;
  *failed = false;
  *lastSample = nS - 1;
  // The samples whose analysis failed have no responses: the statistics
  // count only the samples analysed (counted of them so far), as the
  // statistics of a batch taken at once do.
  int counted = 0;
  for (int s = 0; s < nS; ++s) {
    const int c = k * nS + s;
    if (analyse)
      analyse(c);
    x = design;
    inputs.column(uint32_t(c), xa);
    PartialMORVDVsArrayFromAnalysisInps(xa, db.m_valnDVarRBOIndices, x);
    PutDesign(db, x);
    outputs.column(uint32_t(c), ra);
    const bool analysisFailed =
        std::size_t(c) < db.m_valbFailed.size() && db.m_valbFailed[std::size_t(c)];
    std::valarray<double> r;
    bool still = false;
    if (analysisFailed) {
      *failed = true;
      RespsArrayAnalysisIntoMORV(&db, x, ra, db.m_valnRespRBOIndices, r);
    } else {
      CMatrix<double> sample(uint32_t(ra.size()), 1, ra, true);
      still = UpdateSamplePointRandResps(&db, counted == 0, counted, x, sample,
                                         db.m_valnRespRBOIndices, db.m_valnRespRBOParams, stats,
                                         false);
      ++counted;
      stats.column(0, r);
    }
    if (m_s.saveSim) {
      ++*m_pCounter;
      ProcessArrResps(*m_pCounter, 1, r, true, true);
    }
    // The run's first design is point 0: its stored samples are not counted
    // before it is. Unless a sample was stored, only the first sample's call
    // can change the count; the others would commit the same record again,
    // a write and its syncs per sample.
    if (m_bRandomFirst && k == 0 && (m_s.saveSim || s == 0))
      SetNPointsInResults(0);
    // Analysed one by one, the samples stop once the statistics stand still;
    // not before the second counted, as one sample says nothing of the
    // spread.
    if (analyse && still && counted >= 2) {
      *lastSample = s;
      break;
    }
  }
  // Not one sample analysed: the running statistics start again empty, so
  // that the design's statistics are 0 and none of another design's.
  if (counted == 0) {
    CMatrix<double> none;
    x = design;
    PutDesign(db, x);
    UpdateSamplePointRandResps(&db, true, 0, x, none, db.m_valnRespRBOIndices,
                               db.m_valnRespRBOParams, stats, false);
  }
  x = design;
  PutDesign(db, x);
  CMatrix<double> none;
  UpdateSamplePointRandResps(&db, nS == 0, (k + 1) * nS, x, none, db.m_valnRespRBOIndices,
                             db.m_valnRespRBOParams, stats, true);
  std::valarray<double> r;
  stats.column(0, r);
  return r;
}

void SampledEvaluation::Store(int k, int j, std::valarray<double>& r, bool failed,
                              int lastSample, bool retryPass, int retryId) {
  (void)k;
  std::valarray<double> design;
  m_r.designs.column(uint32_t(j), design);
  PutDesign(m_db, design);
  // The statistics already hold every derived response's own statistics: a
  // linked or synthetic response of the means would be another value.
  ProcessArrResps(*m_pCounter, 0, r, false, true);
  if (retryPass && failed)
    Pass::FiniteDifferenceFailure();
  m_r.responses.ReplaceCol(uint32_t(j), r);
  const bool first = m_bRandomFirst && k == 0;
  if (m_pass.Decide(j)) {
    int number = retryId;
    const int remembered = *m_pCounter;
    if (!retryPass || retryId < 0) {
      ++*m_pCounter;
      number = first ? 0 : *m_pCounter;
      m_r.ids[std::size_t(j)] = number;
    }
    SavePoint(number, 0);
    AdjustDOEPoints(number, 0, false);
    if (first) {
      *m_pCounter = remembered;
      SetNPointsInResults(*m_pCounter + 1);
    }
  } else if (m_s.saveSim) {
    RemoveUnwantedPoints(int(m_db.m_Task.TaskID), m_pCounter, m_s.randomDVs, m_s.randomResps - 1,
                         m_s.method, lastSample, false);
    SetNPointsInResults(*m_pCounter + 1);
  }
  if (first)
    m_bRandomFirst = false;
  if (failed)
    m_pass.MarkFailed(j);
}

} // namespace methodhub::detail
