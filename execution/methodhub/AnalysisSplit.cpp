// The split evaluation of the C interface: AnalysisGeneralInp hands out the
// analysis inputs, the caller analyses them, AnalysisGeneralOut takes the
// outputs back and stores the designs. A finite-difference request whose
// perturbed designs failed comes back from the first AnalysisGeneralOut
// with the backward-step designs in the inputs (the count returned); the
// caller analyses those and calls AnalysisGeneralOut once more.
#include "methodhub/AnalysisGeneral.h"

#include <cstddef>

#include "MorvCodes.h"
#include "evalkit/Analysis.h"
#include "evalkit/PassFail.h"
#include "evalkit/RunCounts.h"
#include "journal/MorvErr.h"
#include "methodhub/AnalysisGeneralPass.h"
#include "methodhub/PointBookkeeping.h"
#include "methodhub/SampledEvaluation.h"
#include "relia/ReliaEntries.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"

using methodhub::detail::Pass;
using methodhub::detail::Request;
using methodhub::detail::Retries;
using methodhub::detail::SampledEvaluation;

namespace {

// What the second half keeps between the calls of one request.
struct SplitState {
  int retryCount = 0;    // designs of the pending retry pass; 0: none pending
  int nAnalysed = 0;     // analysed designs of the request's first pass
  Retries retries;       // the pending retry pass's designs
  std::valarray<bool> failed;
  bool restartDone = false; // this half's own mean-value restart, once per run
  bool startOver = false;   // the restart happened: the next request starts the numbering again
  bool randomFirst = false;  // the request's first design is the run's first point
};
SplitState& State() {
  static SplitState state;
  return state;
}

// A pending retry belongs to one request: a new request, or a failure that
// ends this one, drops it.
void DropPendingRetry() {
  State().retryCount = 0;
  State().retries = Retries();
}

} // namespace

bool AnalysisGeneralInp(int* counter, CMatrix<double>& designs, std::valarray<int>& ids,
                        std::valarray<int>& indexMap, std::valarray<double>& objectives,
                        std::valarray<double>& constraints, std::valarray<double>& table,
                        CMatrix<double>& responses, CMatrix<double>& analysedDesigns,
                        CMatrix<double>& analysedResponses, CMatrix<double>& inputs,
                        CMatrix<double>& outputs, int freshStart) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    const uint32_t nPts = designs.cols();
    if (nPts == 0)
      return false;
    if (!counter)
      throw CInvalidArgument(__FILE__, __LINE__);
    if (freshStart == 1)
      *counter = -1;
    DropPendingRetry();
    CDB& db = RunCopy();
    std::valarray<int> noFlags;
    Request request{designs, responses, noFlags, ids, objectives, constraints, table, freshStart};
    std::valarray<bool> failed(false, nPts);
    Pass pass(db, request, counter, failed);
    std::valarray<int> analyse = pass.AnalyseFlags();
    pass.SizeOutputs(false);
    AdjustMORVMatrices(analyse, designs, responses, analysedDesigns, analysedResponses, indexMap);
    AdjustDVsMatrices(&db, analysedDesigns, analysedResponses, inputs, outputs,
                                         false);
    if (inputs.cols() > 0)
      return true;
    pass.StoreAll();
    pass.Publish();
    return false;
  });
}

namespace {

int Out(int* counter, std::valarray<int>& indexMap, CMatrix<double>& designs,
        CMatrix<double>& analysedDesigns, CMatrix<double>& analysedResponses,
        CMatrix<double>& inputs, CMatrix<double>& outputs, std::valarray<int>& flags,
        std::valarray<int>& ids, std::valarray<double>& objectives,
        std::valarray<double>& constraints, std::valarray<double>& table,
        CMatrix<double>& responses, int freshStart) {
  const uint32_t nPts = designs.cols();
  if (nPts == 0)
    return 0;
  if (!counter)
    throw CInvalidArgument(__FILE__, __LINE__);
  SplitState& s = State();
  const bool pending = s.retryCount > 0;
  const bool fd = Pass::FiniteDifference();
  CDB& db = RunCopy();
  // As the whole evaluation does: after the mean-value restart the run's
  // designs are stored from point 0 again, the best-design reference set
  // afresh by the first request.
  const int bestReset = !pending && s.startOver ? 1 : freshStart;
  Request request{designs, responses, flags, ids, objectives, constraints, table, bestReset};
  if (!pending) {
    s.failed.resize(nPts);
    s.failed = false;
    if (freshStart == 1 && !s.startOver)
      s.restartDone = false;
    s.startOver = false;
  }
  Pass pass(db, request, counter, s.failed);
  std::valarray<int> passFail = pass.ReadPassFail();
  std::valarray<int> analyse = pass.AnalyseFlags();
  if (!pending) {
    s.nAnalysed = 0;
    for (int f : analyse)
      s.nAnalysed += f == 1 ? 1 : 0;
    if (s.nAnalysed > 0) {
      pass.SizeOutputs(true);
      if (db.m_Task.TaskType == kDOETask)
        flags = 0;
    }
  }
  const methodhub::detail::Sampling sampling = methodhub::detail::SamplingOf(db);
  if (!pending)
    s.randomFirst = sampling.on && *counter == -1;
  nNumAnalyses += int(inputs.cols());
  // A value that is not finite fails its analysis, as a response file
  // holding one does.
  FailNonFinite(outputs);
  // The caller's pass/fail flags of this batch fail analyses the same way.
  ApplyPassFail(inputs.cols());
  AdjustRespsMatrices(&db, inputs, analysedDesigns, outputs,
                                         analysedResponses, -1);
  if (CDB::m_bIsRestartForDGOMeanValue && !s.restartDone) {
    s.restartDone = true;
    s.startOver = true;
    *counter = -1;
    return 0;
  }
  const int n = pending ? s.retryCount : s.nAnalysed;
  const bool someSkipped = std::size_t(s.nAnalysed) < nPts;
  // The outputs' columns are the analysed designs'; what failed is what the
  // caller's values and flags said above.
  SampledEvaluation sampled(db, pass, request, counter, sampling, s.randomFirst);
  std::valarray<bool> designFailed(false, std::size_t(n));
  for (int k = 0; k < n && std::size_t(k) < analysedResponses.cols(); ++k) {
    const int j = pending ? s.retries.column[std::size_t(k)] : indexMap[std::size_t(k)];
    if (!pending && someSkipped && j > 0)
      pass.StoreUnanalysed(k == 0 ? 0 : indexMap[std::size_t(k - 1)] + 1, j);
    const int retryId = pending ? s.retries.id[std::size_t(k)] : -1;
    std::valarray<double> r;
    if (sampling.on) {
      bool failed = false;
      int last = 0;
      r = sampled.Evaluate(k, analysedDesigns, inputs, outputs, nullptr, &failed, &last);
      designFailed[std::size_t(k)] = failed;
      sampled.Store(k, j, r, failed, last, pending, retryId);
      continue;
    }
    analysedResponses.column(uint32_t(k), r);
    pass.StoreAnalysed(k, j, r, pending, retryId);
  }
  s.randomFirst = false;
  // From here on a failed flag stands for an analysed design, as the
  // retries read them.
  if (sampling.on)
    db.m_valbFailed = designFailed;
  if (fd && pending) {
    pass.ClearFailedAfterRetry();
    s.retryCount = 0;
  } else if (fd) {
    s.retries = pass.CollectRetries(indexMap, n, passFail);
    if (s.retries.size() > 0) {
      pass.BuildRetryDesigns(s.retries, analysedDesigns, analysedResponses, inputs, outputs);
      s.retryCount = int(s.retries.size());
    }
  }
  if (!fd && s.nAnalysed > 0 && indexMap.size() > 0)
    pass.StoreUnanalysed(indexMap[indexMap.size() - 1] + 1, int(nPts));
  // With a retry pending the flags stay one per retried analysis (all false
  // now), for the caller to mark the analyses that fail again.
  if (s.retryCount == 0)
    pass.Publish();
  return s.retryCount;
}

} // namespace

int AnalysisGeneralOut(int* counter, std::valarray<int>& indexMap, CMatrix<double>& designs,
                       CMatrix<double>& analysedDesigns, CMatrix<double>& analysedResponses,
                       CMatrix<double>& inputs, CMatrix<double>& outputs,
                       std::valarray<int>& flags, std::valarray<int>& ids,
                       std::valarray<double>& objectives, std::valarray<double>& constraints,
                       std::valarray<double>& table, CMatrix<double>& responses,
                       int freshStart) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    try {
      const int retries = Out(counter, indexMap, designs, analysedDesigns, analysedResponses,
                              inputs, outputs, flags, ids, objectives, constraints, table,
                              responses, freshStart);
      Assign_PassFail(0, nullptr); // the flags were this batch's, taken or not
      return retries;
    } catch (...) {
      DropPendingRetry();
      Assign_PassFail(0, nullptr);
      throw;
    }
  });
}
