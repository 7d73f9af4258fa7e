#include "methodhub/AnalysisGeneral.h"

#include <cstddef>
#include <memory>

#include "MorvCodes.h"
#include "evalkit/Analysis.h"
#include "evalkit/Approx.h"
#include "evalkit/RunCounts.h"
#include "evalkit/Vectors.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "methodhub/AnalysisGeneralPass.h"
#include "methodhub/DesignScope.h"
#include "methodhub/PointBookkeeping.h"
#include "methodhub/SampledEvaluation.h"
#include "evalkit/Measures.h"
#include "relia/ReliaEntries.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"

using methodhub::detail::Pass;
using methodhub::detail::Request;
using methodhub::detail::Retries;
using methodhub::detail::SampledEvaluation;

namespace {

// The run's point counter: the last point number stored, -1 before the
// first. A request with the fresh-start flag resets it, so the points of one
// run are numbered 0, 1, 2, ... across its requests; so does the mean-value
// restart (below).
int nPointCounter = -1;
// Set by the mean-value restart until the restarted pass's first request:
// the restart's clean-up removed the points stored before it and emptied
// design point 0, so the restarted pass stores its designs from point 0
// again, its first request sets the best-design reference afresh (a warm-up
// design with zero statistics is no reference) and the restart stays done.
bool bStartOverAfterRestart = false;
// Whether the mean-value restart (the one request whose results are thrown
// away so the module can start again) has happened in this run. Cleared with
// the counter, so every run of a process (multi-start children, C-interface
// sessions) gets its restart.
bool bRestartDone = false;

// How one request's designs are analysed.
struct Analyser {
  CDB& db;
  bool parallel;
  int allAtOnce, processes, debug;
  const std::string &parDVarFile, &parRespFile;
  bool keepWorkFiles;
  const std::string& excludedFiles;
  int statisticResps;

  const CTask& task() const { return db.m_Task; }
  bool NoAnalysisNeeded() const {
    return task().TaskType == kDOETask && task().m_DOEControl.Action == kDOEPointsOnly;
  }

  // The analysis dispatch of the matrix evaluation. A MATLAB function runs in
  // the run's one engine session and a remote analysis on its host, so
  // neither goes to Parallex's local child processes: both are analysed one
  // design after the other.
  void Matrix(CMatrix<double>& inputs, CMatrix<double>& outputs) const {
    DesignScope::End();
    const int nA = int(inputs.cols());
    if (task().NumIndResp == 0u) {
      nNumAnalyses += nA;
    } else if (task().UseApproximations == 1) {
      ApproxAnalysisPar(task().ApproxFromTask, inputs, outputs);
    } else if (NoAnalysisNeeded()) {
    } else if (parallel && !db.IsMATLAB() && task().RunRemoteFlag == 0) {
      AnalysePar(inputs, outputs, parDVarFile, parRespFile, task().DVTransferFile,
                 task().RespTransferFile, task().AnalysisProgram, task().ProgramArguments,
                 processes, keepWorkFiles, excludedFiles, nNumAnalyses);
      nNumAnalyses += nA;
    } else {
      Analysis(inputs, outputs, task().DVTransferFile, task().RespTransferFile,
               task().AnalysisProgram, task().ProgramArguments, allAtOnce, debug, -1);
    }
  }

  // The response column of analysis column c (analysed design k) of the
  // column-by-column evaluation; it replaces column c of the outputs.
  void Column(int c, int k, CMatrix<double>& inputs, CMatrix<double>& outputs,
              std::valarray<double>& response) const {
    DesignScope::End();
    // With random responses the response vector's statistic entries are no
    // analysis values: an analysis runs only when other responses remain.
    if (int(task().NumIndResp) <= statisticResps) {
      response = std::valarray<double>(0.0, outputs.rows());
      ++nNumAnalyses;
    } else if (task().UseApproximations == 1) {
      std::valarray<double> x;
      inputs.column(uint32_t(c), x);
      ApproxAnalysis(task().ApproxFromTask, int(inputs.rows()), int(outputs.rows()), x, response);
    } else if (NoAnalysisNeeded()) {
      outputs.column(uint32_t(c), response);
    } else {
      std::valarray<double> x;
      inputs.column(uint32_t(c), x);
      outputs.column(uint32_t(c), response);
      CMatrix<double> in(inputs.rows(), 1, x, true), out(outputs.rows(), 1, response, true);
      Analysis(in, out, task().DVTransferFile, task().RespTransferFile, task().AnalysisProgram,
               task().ProgramArguments, allAtOnce, debug, k);
      out.column(0, response);
    }
    outputs.ReplaceCol(uint32_t(c), response);
  }
};

// The working matrices of one request.
struct Analysed {
  CMatrix<double> designs, responses, inputs, outputs;
  std::valarray<int> map;
};

// Returns false when the mean-value restart threw the request away.
bool MatrixEvaluation(const Analyser& analyser, Pass& pass, SampledEvaluation* sampled,
                      Analysed& a, std::valarray<int>& passFail, bool someSkipped) {
  CDB& db = analyser.db;
  const bool fd = Pass::FiniteDifference();
  int nToAnalyze = int(a.map.size());
  Retries retries;
  for (bool retryPass = false;; retryPass = true) {
    analyser.Matrix(a.inputs, a.outputs);
    AdjustRespsMatrices(&db, a.inputs, a.designs, a.outputs, a.responses, -1);
    if (CDB::m_bIsRestartForDGOMeanValue && !bRestartDone) {
      bRestartDone = true;
      nPointCounter = -1;
      bStartOverAfterRestart = true;
      return false;
    }
    std::valarray<bool> designFailed(false, std::size_t(nToAnalyze));
    for (int k = 0; k < nToAnalyze; ++k) {
      const int j = retryPass ? retries.column[std::size_t(k)] : a.map[std::size_t(k)];
      if (!retryPass && someSkipped && j > 0)
        pass.StoreUnanalysed(k == 0 ? 0 : a.map[std::size_t(k - 1)] + 1, j);
      const int retryId = retryPass ? retries.id[std::size_t(k)] : -1;
      std::valarray<double> r;
      if (sampled) {
        bool failed = false;
        int last = 0;
        r = sampled->Evaluate(k, a.designs, a.inputs, a.outputs, nullptr, &failed, &last);
        designFailed[std::size_t(k)] = failed;
        sampled->Store(k, j, r, failed, last, retryPass, retryId);
        continue;
      }
      a.responses.column(uint32_t(k), r);
      pass.StoreAnalysed(k, j, r, retryPass, retryId);
    }
    // From here on a failed flag stands for an analysed design, as the
    // retries read them.
    if (sampled)
      db.m_valbFailed = designFailed;
    if (!fd)
      return true;
    if (retryPass) {
      pass.ClearFailedAfterRetry();
      return true;
    }
    retries = pass.CollectRetries(a.map, nToAnalyze, passFail);
    if (retries.size() == 0)
      return true;
    pass.BuildRetryDesigns(retries, a.designs, a.responses, a.inputs, a.outputs);
    nToAnalyze = int(retries.size());
  }
}

// The column-by-column evaluation of a task whose random variables are
// sampled: each design's samples are analysed one by one, and a perturbed
// design of a finite-difference request that fails is sampled again at the
// backward step.
void SampledColumnEvaluation(const Analyser& analyser, Pass& pass, SampledEvaluation& sampled,
                             Analysed& a, std::valarray<int>& passFail, bool someSkipped) {
  CDB& db = analyser.db;
  const bool fd = Pass::FiniteDifference();
  const int k0 = pass.BaseDesigns();
  for (int k = 0; k < int(a.map.size()); ++k) {
    const int j = a.map[std::size_t(k)];
    const int p = k - k0;
    if (someSkipped && j > 0)
      pass.StoreUnanalysed(k == 0 ? 0 : a.map[std::size_t(k - 1)] + 1, j);
    const auto analyse = [&](int c) {
      std::valarray<double> response;
      analyser.Column(c, c, a.inputs, a.outputs, response);
    };
    bool failed = false;
    int last = 0;
    std::valarray<double> r;
    for (bool repeated = false;; repeated = true) {
      r = sampled.Evaluate(k, a.designs, a.inputs, a.outputs, analyse, &failed, &last);
      if (!fd || p < 0 || std::size_t(p) >= db.m_valdIDVar.size())
        break;
      std::valarray<double> x;
      a.designs.column(uint32_t(k), x);
      ExtractAllTypeDV(x, db.m_valnDVarSeq, db.m_valnDVarType, db.m_valdIDVar, db.m_valdCDVar,
                       db.m_valdLDVar, db.m_valdSDVar);
      bool passFailed = false;
      ProcessArrResps(0, 0, r, false, true);
      PassFailPoint(&db, passFail, &passFailed);
      if (!failed && !passFailed)
        break;
      if (repeated)
        Pass::FiniteDifferenceFailure();
      pass.BackwardStep(j, p, x);
      a.designs.ReplaceCol(uint32_t(k), x);
      AdjustDVsMatrices(&db, a.designs, a.responses, a.inputs, a.outputs, true);
    }
    sampled.Store(k, j, r, failed, last, false, -1);
  }
}

void ColumnEvaluation(const Analyser& analyser, Pass& pass, Analysed& a,
                      std::valarray<int>& passFail, bool someSkipped) {
  CDB& db = analyser.db;
  const bool fd = Pass::FiniteDifference();
  std::valarray<int> failures(0, db.m_valdIDVar.size());
  const int k0 = pass.BaseDesigns();
  for (int k = 0; k < int(a.map.size()); ++k) {
    const int j = a.map[std::size_t(k)];
    const int p = k - k0;
    bool repeated = false;
    std::valarray<double> r;
    for (;;) {
      if (someSkipped && j > 0 && !(repeated && failures[std::size_t(p)] >= 1))
        pass.StoreUnanalysed(k == 0 ? 0 : a.map[std::size_t(k - 1)] + 1, j);
      std::valarray<double> x;
      a.designs.column(uint32_t(k), x);
      ExtractAllTypeDV(x, db.m_valnDVarSeq, db.m_valnDVarType, db.m_valdIDVar, db.m_valdCDVar,
                       db.m_valdLDVar, db.m_valdSDVar);
      analyser.Column(k, k, a.inputs, a.outputs, r);
      if (!fd || p < 0 || std::size_t(p) >= failures.size())
        break;
      if (!pass.FailsPassFail(k, r, passFail))
        break;
      if (++failures[std::size_t(p)] > 1)
        Pass::FiniteDifferenceFailure();
      pass.BackwardStep(j, p, x);
      a.designs.ReplaceCol(uint32_t(k), x);
      AdjustDVsMatrices(&db, a.designs, a.responses, a.inputs, a.outputs, true);
      repeated = true;
    }
    pass.StoreAnalysed(k, j, r, false, -1);
  }
}

} // namespace

void AnalysisGeneral(CMatrix<double>& designs, bool parallel, bool allAtOnce, int processes,
                     int debugLevel, const std::string& parDVarFile,
                     const std::string& parRespFile, std::valarray<int>& flags,
                     std::valarray<int>& ids, std::valarray<double>& objectives,
                     std::valarray<double>& constraints, std::valarray<double>& table,
                     CMatrix<double>& responses, int freshStart, bool keepWorkFiles,
                     std::string& excludedFiles) {
  morv::Relog(__FILE__, __LINE__, [&] {
    const uint32_t nPts = designs.cols();
    if (nPts == 0)
      return;
    if (freshStart == 1) {
      nPointCounter = -1;
      // The module marks its every start fresh, the restarted pass's too:
      // that one keeps the restart done.
      if (!bStartOverAfterRestart)
        bRestartDone = false;
    }
    const int bestReset = bStartOverAfterRestart ? 1 : freshStart;

    bStartOverAfterRestart = false;
    CDB& db = RunCopy();
    Request request{designs, responses, flags, ids, objectives, constraints, table, bestReset};
    std::valarray<bool> failed(false, nPts);
    Pass pass(db, request, &nPointCounter, failed);
    std::valarray<int> analyse = pass.AnalyseFlags();
    pass.SizeOutputs(true);
    std::valarray<int> passFail = pass.ReadPassFail();
    if (db.m_Task.TaskType == kDOETask)
      flags = 0;

    Analysed a;
    AdjustMORVMatrices(analyse, designs, responses, a.designs, a.responses, a.map);
    AdjustDVsMatrices(&db, a.designs, a.responses, a.inputs, a.outputs, false);
    const methodhub::detail::Sampling sampling = methodhub::detail::SamplingOf(db);
    std::unique_ptr<SampledEvaluation> sampled;
    if (sampling.on)
      sampled = std::make_unique<SampledEvaluation>(db, pass, request, &nPointCounter, sampling,
                                                    nPointCounter == -1);
    if (a.inputs.cols() == 0) {
      pass.StoreAll();
      pass.Publish();
      return;
    }
    AdjustDOEPoints(0, 0, true);
    const Analyser analyser{db,          parallel,    allAtOnce ? 1 : 0, processes,
                            debugLevel,  parDVarFile, parRespFile,       keepWorkFiles,
                            excludedFiles, sampling.statisticResps};
    const bool someSkipped = a.map.size() < nPts;
    // A parallel run's request of one analysis (a line-search step, a
    // single-variable gradient) is analysed as the serial run analyses it:
    // starting Parallex for it would only add its start and a work folder.
    if ((parallel && a.inputs.cols() > 1) || allAtOnce) {
      if (!MatrixEvaluation(analyser, pass, sampled.get(), a, passFail, someSkipped))
        return;
    } else if (sampled) {
      SampledColumnEvaluation(analyser, pass, *sampled, a, passFail, someSkipped);
    } else {
      ColumnEvaluation(analyser, pass, a, passFail, someSkipped);
    }
    if (journal.GetDebugLevel() > 1) {
      LPrint("\nFailed points after Analysis:\n");
      for (std::size_t i = 0; i < db.m_valbFailed.size(); ++i)
        LPrint(" %i : %i\n", int(i), db.m_valbFailed[i] ? 1 : 0);
    }
    if (!Pass::FiniteDifference() && a.map.size() > 0)
      pass.StoreUnanalysed(a.map[a.map.size() - 1] + 1, int(nPts));
    pass.Publish();
    DesignScope::Hold();
  });
}
