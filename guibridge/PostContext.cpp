/*
 * Loads one task into process-wide variables and empties them again. LoadStaticDBData checks both
 * models, then Load runs under the database lock: it replaces pDB, fills the models from it, reads
 * the approximation and discrete tables, and last prepares Python and MATLAB when the problem copy
 * calls for them. ClearStaticDBData undoes the data part.
 */
#include "PostContext.h"

#include <string>
#include <vector>

#include "PostModels.h"
#include "evalkit/DiscrArrays.h"
#include "evalkit/Synthetic.h"
#include "matbridge/CMatBridge.h"
#include "morv_util.h"
#include "results/CRApproxMod.h"
#include "results/FetchRecord.h"
#include "runstore/CDB.h"

namespace gpost {

CMatrix<double> mdCoeffs;
CMatrix<int> mnModel;
std::valarray<int> valnIDiscr;
std::valarray<double> valdDiscrt;

namespace {

constexpr const char* kLoadOp = "LoadStaticData";

// pDB is null before the destructor runs, so nothing can reach a half-destroyed copy through it.
// Deleting null does nothing.
void DeleteCopy() {
  CDB* copy = pDB;
  pDB = nullptr;
  delete copy;
}

// Steps 3 to 10 under the lock; false after a Java exception was raised.
bool Load(JNIEnv* env, POD* pod, int taskId, jobject dvarModel, jobject respModel) {
  // The copy of an earlier load would be lost otherwise.
  DeleteCopy();
  pDB = new CDB(taskId, 0);
  // pDB must be set by now: both fill functions read their transfer lists and bounds from it.
  if (!loadDvarDataModel(env, pod, taskId, dvarModel) ||
      !loadRespDataModel(env, pod, taskId, respModel))
    return false;
  const std::optional<CRApproxMod> approx = results::Find<CRApproxMod>(pod, {taskId, 0, 0});
  if (!approx) {
    JNU_ThrowDBExcp(env, "LoadStaticDBData could not load the CRApproxMod object", __FILE__,
                    __LINE__);
    return false;
  }
  approx->GetCoeff(mdCoeffs);
  approx->GetModel(mnModel);
  SetMAXKEPDiscrArrs(taskId, valnIDiscr, valdDiscrt);
  CDB& db = *pDB;
  if (!db.m_vstrEqnName.empty()) {
    try {
      LoadPython(db.m_vstrEqnName, db.m_vstrEqnArgs, db.m_vstrEqnExpr);
    } catch (...) {
      JNU_ThrowDBExcp(env, "LoadStaticDBData could not load the Python engine", __FILE__, __LINE__);
      return false;
    }
  }
  // A MATLAB task without independent responses does not start the engine.
  if (db.IsMATLAB() && long(db.m_Task.NumIndResp) >= 1) {
    try {
      CMatBridge::OpenMATLAB();
      std::string program = db.m_Task.AnalysisProgram;
      std::string directory, output;
      CMatBridge::GetMPath(directory, program);
      CMatBridge::PathMATLAB(directory, output);
    } catch (...) {
      JNU_ThrowDBExcp(env, "LoadStaticDBData could not load the MATLAB engine", __FILE__, __LINE__);
      return false;
    }
  }
  return true;
}

} // namespace

void LoadStaticDBData(JNIEnv* env, int taskId, jobject dvarModel, jobject respModel) {
  // Checked before Load deletes anything, so a refused model leaves the task loaded earlier in
  // place.
  if (!ModelsFit(env, dvarModel, respModel, kLoadOp))
    return;
  // Load's false is not passed on; the Java caller learns of a failure from the pending exception.
  bridge::Native(env, kLoadOp, [&] {
    return bridge::Locked<bool>(
        env, [&](POD* pod) { return Load(env, pod, taskId, dvarModel, respModel); });
  });
}

void ClearStaticDBData() {
  DeleteCopy();
  mdCoeffs = CMatrix<double>();
  mnModel = CMatrix<int>();
  valnIDiscr.resize(0);
  valdDiscrt.resize(0);
}

} // namespace gpost
