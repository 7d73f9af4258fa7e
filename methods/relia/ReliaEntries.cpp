/*
 * Wraps the analyses of a batch of designs: before them it expands designs into analysis points,
 * after them it condenses the responses into one column per design. Both calls choose their branch
 * from the same task test and the same method code, so the matrices of the first fit the second
 * only while the task settings stay unchanged in between. The tables of variables and responses
 * are local to each call; what lasts is written into the problem copy, namely the failed-analysis
 * flags.
 */
#include "relia/ReliaEntries.h"

#include <valarray>

#include "evalkit/RunCounts.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "relia/ApproxSampling.h"
#include "relia/MeanValue.h"
#include "relia/RandRespModules.h"
#include "relia/RandVarModules.h"
#include "relia/ReliaTables.h"
#include "runstore/CDB.h"

namespace {

bool IsSampling(int method) { return method == kRBOMonteCarlo || method == kRBOLatinHypercube; }

bool IsApproximation(int method) {
  return method == kRBOMeanValue || method == kRBOApproxMonteCarlo ||
         method == kRBOApproxLatinHypercube;
}

// The caller passes its own __LINE__, so the error names the branch that met the code rather than
// this helper.
[[noreturn]] void InvalidMethod(int line) {
  LError("Invalid method specified for RBO.\n");
  throw CInvalidKey(__FILE__, line);
}

} // namespace

bool TaskIsRandom(const CDB& db) {
  return int(db.m_Task.NumRandomDV) > 0 && int(db.m_Task.NumRandomResp) > 1;
}

void AdjustDVsMatrices(CDB* db, CMatrix<double>& X, CMatrix<double>& R, CMatrix<double>& Xa,
                       CMatrix<double>& Ra, bool keepRa) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!db)
      throw CNullPtr(__FILE__, __LINE__);
    // Without random variables the analysis points are the designs themselves, so one flag per
    // design is enough and Ra starts as a copy of R, not as zeros.
    if (!TaskIsRandom(*db)) {
      db->m_valbFailed.resize(X.cols());
      db->m_valbFailed = false;
      Xa = X;
      if (!keepRa)
        Ra = R;
      return;
    }
    std::valarray<CRandVar> vars;
    RandVarsOfTask(db, vars);
    int method = 0, nSamples = 0;
    GetRBOMethodNSamplePoints(method, nSamples);
    if (IsSampling(method))
      SamplingPointsFromMatrix(method, nSamples, X, db->m_valnDVarRBOIndices,
                               db->m_valnDVarRBOParams, vars, Xa);
    else if (IsApproximation(method))
      AnalysisInpsFromMORVDVsMatrix(X, db->m_valnDVarRBOIndices, db->m_valnDVarRBOParams, vars,
                                    Xa);
    else
      InvalidMethod(__LINE__);
    // One flag per analysis column: the evaluation library marks the
    // analyses that fail, sample by sample.
    db->m_valbFailed.resize(Xa.cols());
    db->m_valbFailed = false;
    // The row count is that of the analysis responses, which can differ from the response entries
    // of the task. With keepRa the caller's Ra stays untouched.
    if (!keepRa) {
      const int rows = CountAnalysisEntries(db->m_valnRespRBOIndices, db->m_valnRespRBOParams);
      Ra = CMatrix<double>(uint32_t(rows), Xa.cols(), 0.0);
    }
  });
}

// Here Xa comes before X, the reverse of AdjustDVsMatrices. Both have the same type, so a swapped
// call still compiles.
void AdjustRespsMatrices(CDB* db, CMatrix<double>& Xa, CMatrix<double>& X, CMatrix<double>& Ra,
                         CMatrix<double>& Rout, int nSamples) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!db)
      throw CNullPtr(__FILE__, __LINE__);
    if (!TaskIsRandom(*db)) {
      Rout = Ra;
      return;
    }
    std::valarray<CRandResp> resps;
    RandRespsOfTask(db, resps);
    int method = 0, count = 0;
    GetRBOMethodNSamplePoints(method, count);
    // AdjustDVsMatrices lays out Xa by the task's own count, so for a sampling method an override
    // has to describe the same columns.
    if (nSamples > 0)
      count = nSamples;
    if (IsSampling(method)) {
      RespMatrFromSamplePnts(db, count, db->m_valnDVarRBOIndices, db->m_valnRespRBOIndices,
                             db->m_valnRespRBOParams, X, Xa, Ra, resps, Rout);
      return;
    }
    // Checked before the variable table is built; past this point the method is one of the three
    // approximations.
    if (!IsApproximation(method))
      InvalidMethod(__LINE__);
    std::valarray<CRandVar> vars;
    RandVarsOfTask(db, vars);
    if (method == kRBOMeanValue) {
      if (int(db->m_Task.TaskType) == kDGOTask)
        MeanValueApproxRespsDGO(db, X, Ra, db->m_valnDVarRBOIndices, db->m_valnDVarRBOParams,
                                db->m_valnRespRBOIndices, db->m_valnRespRBOParams, vars, resps,
                                Rout);
      else
        MeanValueApproxResps(db, X, Ra, db->m_valnDVarRBOIndices, db->m_valnDVarRBOParams,
                             db->m_valnRespRBOIndices, db->m_valnRespRBOParams, vars, resps, Rout);
      return;
    }
    ApproxSamplingResps(db, method, count, X, Ra, db->m_valnDVarRBOIndices,
                        db->m_valnDVarRBOParams, db->m_valnRespRBOIndices,
                        db->m_valnRespRBOParams, vars, resps, Rout);
  });
}
