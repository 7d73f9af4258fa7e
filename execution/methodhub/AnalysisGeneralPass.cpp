/*
 * Stores the designs of one request as numbered points and, for a finite-difference request,
 * prepares the second try of perturbed designs that failed. Two indexes run through the code: j is
 * a column of the request, k an analysis of the current batch. Designs and responses are loaded
 * into the problem copy, which the decision and the saving then work on. StoreAnalysed comes
 * before CollectRetries, which reads the responses and point numbers it left, and Publish comes
 * last.
 */
#include "methodhub/AnalysisGeneralPass.h"

#include <cstddef>

#include "MorvCodes.h"
#include "evalkit/CurrentDesign.h"
#include "evalkit/Links.h"
#include "evalkit/Measures.h"
#include "evalkit/Synthetic.h"
#include "evalkit/Vectors.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "methodhub/PointBookkeeping.h"
#include "relia/ReliaEntries.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"

namespace methodhub::detail {

std::valarray<int> Pass::AnalyseFlags() const {
  std::valarray<int> flags;
  m_db.m_Task.GetAnalyzeFlags(flags);
  // A list of another length cannot be matched to the columns, so every design is then analysed.
  if (flags.size() != m_r.designs.cols())
    flags = std::valarray<int>(1, m_r.designs.cols());
  return flags;
}

void Pass::SizeOutputs(bool resetIds) {
  const std::size_t nPts = m_r.designs.cols();
  const std::size_t nR = m_db.m_valnRespSeq.size();
  if (MultiObjective()) {
    // One block for all designs: 3 designs with 2 objectives take 6 values.
    m_r.objectives = std::valarray<double>(0.0, nPts * m_db.m_valdObjWorst.size());
    m_r.constraints = std::valarray<double>(0.0, nPts);
    m_r.table = std::valarray<double>(0.0, nPts * m_db.m_valdConsBound.size());
  } else {
    m_r.objectives = std::valarray<double>(0.0, nPts);
    m_r.constraints = std::valarray<double>(0.0, nPts);
  }
  // A matrix of the right shape keeps its contents, because StoreUnanalysed reads the responses
  // the designs came with from it.
  if (m_r.responses.rows() != nR || m_r.responses.cols() != nPts)
    m_r.responses = CMatrix<double>(uint32_t(nR), uint32_t(nPts));
  if (resetIds || m_r.ids.size() != nPts)
    m_r.ids = std::valarray<int>(-1, nPts);
}

std::valarray<int> Pass::ReadPassFail() const { return ReadPassFailFlags(m_db); }

bool Pass::FiniteDifference() { return CDB::m_nGradsCalc == 0; }

int Pass::BaseDesigns() const { return m_db.GetKEPMethod() == 2 ? 1 : 0; }

bool Pass::MultiObjective() const {
  return m_db.m_Task.TaskType == kNGOTask && m_db.m_Task.m_NGOControl.Method == kNGOMethodNSGA;
}

bool Pass::DesignOfExperiments() const { return m_db.m_Task.TaskType == kDOETask; }

// An empty range does nothing, so callers can pass the gap between neighbouring analysed columns
// unchecked: after column 1, column 4 gives 2 to 4 and stores 2 and 3.
void Pass::StoreUnanalysed(int from, int to) {
  for (int j = from; j < to; ++j) {
    if (MultiObjective())
      ProcessPointMultiObj(m_r.designs, m_r.responses, m_r.responses, j, 0, m_pCounter, m_r.ids, j,
                           m_r.objectives, m_r.constraints, m_r.table);
    else
      ProcessPoint(m_r.designs, m_r.responses, m_r.responses, j, 0, m_pCounter, m_r.ids, j,
                   m_r.objectives, m_r.constraints);
  }
}

void Pass::StoreAnalysed(int k, int j, std::valarray<double> r, bool retryPass, int retryId) {
  std::valarray<double> x;
  m_r.designs.column(uint32_t(j), x);
  ExtractAllTypeDV(x, m_db.m_valnDVarSeq, m_db.m_valnDVarType, m_db.m_valdIDVar, m_db.m_valdCDVar,
                   m_db.m_valdLDVar, m_db.m_valdSDVar);
  ProcessArrResps(*m_pCounter, 0, r, false, false);
  const bool failed = std::size_t(k) < m_db.m_valbFailed.size() && m_db.m_valbFailed[std::size_t(k)];
  // Thrown before the responses, the counter or the point are touched.
  if (retryPass && failed)
    FiniteDifferenceFailure();
  m_r.responses.ReplaceCol(uint32_t(j), r);

  if (Decide(j)) {
    // Counting up first gives the first point 0 from a counter of -1. A retried design without a
    // number was not stored in the first pass and gets a new one here. Designs that are not stored
    // use up no number.
    if (!retryPass || retryId < 0) {
      ++*m_pCounter;
      retryId = *m_pCounter;
      m_r.ids[std::size_t(j)] = retryId;
    }
    SavePoint(retryId, 0);
    AdjustDOEPoints(retryId, 0, false);
  }
  if (failed)
    m_failed[std::size_t(j)] = true;
}

bool Pass::Decide(int j) {
  bool store = true;
  if (MultiObjective())
    PointForMultiObj(j, m_r.objectives, m_r.constraints, m_r.table);
  else if (!DesignOfExperiments())
    store = IsCurrentBestPoint(j, m_r.objectives, m_r.constraints, m_r.freshStart == 1) == 1;
  // A missing flag counts as not 1. The best-point check above still runs for such designs, since
  // it also fills the objective and constraint values.
  if (std::size_t(j) >= m_r.flags.size() || m_r.flags[std::size_t(j)] != 1)
    store = true;
  return store;
}

Retries Pass::CollectRetries(const std::valarray<int>& map, int nAnalysed,
                             std::valarray<int>& passFail) {
  Retries retries;
  const int k0 = BaseDesigns();
  for (int k = k0; k < nAnalysed; ++k) {
    const int j = map[std::size_t(k)];
    std::valarray<double> r;
    m_r.responses.column(uint32_t(j), r);
    if (FailsPassFail(k, r, passFail)) {
      retries.column.push_back(j);
      retries.id.push_back(m_r.ids[std::size_t(j)]);
      // The base design is skipped and takes no variable: with method 2, analysis 1 perturbs
      // variable 0.
      retries.variable.push_back(k - k0);
    }
  }
  return retries;
}

void Pass::BackwardStep(int j, int p, std::valarray<double>& design) {
  CDB& db = m_db;
  std::valarray<double>& h = CDB::m_valdPerturbExport;
  if (p < 0 || std::size_t(p) >= h.size() || std::size_t(p) >= db.m_valdIDVar.size())
    throw CInvalidArgument(__FILE__, __LINE__);
  m_r.designs.column(uint32_t(j), design);
  ExtractAllTypeDV(design, db.m_valnDVarSeq, db.m_valnDVarType, db.m_valdIDVar, db.m_valdCDVar,
                   db.m_valdLDVar, db.m_valdSDVar);
  // The column holds the forward step, so x = 1.0 with h = 0.1 goes from 1.1 to 0.9 and h becomes
  // -0.1. A second call for the same variable would step forward again.
  db.m_valdIDVar[std::size_t(p)] -= 2.0 * h[std::size_t(p)];
  h[std::size_t(p)] = -h[std::size_t(p)];
  // Dependent variables must follow the moved one before the design vector is rebuilt.
  EvalDependentDVs(db);
  SetXVector(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdCDVar, db.m_valnDVarSeq,
             db.m_valnDVarType, design);
  m_r.designs.ReplaceCol(uint32_t(j), design);
}

void Pass::BuildRetryDesigns(const Retries& retries, CMatrix<double>& analysedDesigns,
                             CMatrix<double>& analysedResponses, CMatrix<double>& inputs,
                             CMatrix<double>& outputs) {
  const uint32_t m = uint32_t(retries.size());
  analysedDesigns = CMatrix<double>(m_r.designs.rows(), m);
  analysedResponses = CMatrix<double>(m_r.responses.rows(), m);
  std::valarray<double> x;
  // Analysis q of the retry pass is entry q of the retries; storing relies on this order.
  for (uint32_t q = 0; q < m; ++q) {
    BackwardStep(retries.column[q], retries.variable[q], x);
    analysedDesigns.ReplaceCol(q, x);
  }
  AdjustDVsMatrices(&m_db, analysedDesigns, analysedResponses, inputs, outputs, false);
}

bool Pass::FailsPassFail(int k, std::valarray<double> r, std::valarray<int>& passFail) {
  // Here k must have a flag; the size is not checked.
  if (m_db.m_valbFailed[std::size_t(k)])
    return true;
  ProcessArrResps(*m_pCounter, 0, r, false, false);
  bool failed = false;
  PassFailPoint(&m_db, passFail, &failed);
  if (failed)
    m_db.m_valbFailed[std::size_t(k)] = true;
  return failed;
}

// Afterwards the flags are indexed by request column, no longer by analysis, so nothing may read
// them by k after this.
void Pass::Publish() const {
  m_db.m_valbFailed.resize(m_failed.size());
  m_db.m_valbFailed = m_failed;
}

void Pass::ClearFailedAfterRetry() {
  // Read before the clearing, as the base design is not among the retries.
  const bool base = BaseDesigns() == 1 && m_failed.size() > 0 && m_failed[0];
  m_failed = false;
  if (base)
    m_failed[0] = true;
}

void Pass::FiniteDifferenceFailure() {
  LError("Was not able to perform finite difference calculations:\n");
  LPrint("     Analysis fails for forward and backward steps.\n");
  LPrint("     Check the performace of your analysis around\n");
  LPrint("     the last point generated in this task.\n\n");
  throw CFileNotReady(__FILE__, __LINE__);
}

} // namespace methodhub::detail
