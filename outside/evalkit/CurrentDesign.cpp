/*
 * Ties the evaluation functions to the arrays and lists of the problem copy, so that callers pass
 * only the copy. The order of calls matters: the dependent design variables come first, then the
 * dependent responses, which read them, and then the constraints and objective, which read both.
 * The independent responses must be in place before the second step. After a change to the
 * independent values the steps have to be run again, as none of them triggers another.
 */
#include "evalkit/CurrentDesign.h"

#include "evalkit/Links.h"
#include "evalkit/Measures.h"
#include "evalkit/Synthetic.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"

// Links go first because EvalSynth is handed the linked values that EvalLinks has just filled.
void EvalDependentDVs(CDB& db) {
  EvalLinks(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdCDVar, db.m_valdIResp,
            db.m_valnDVarLinkRef, db.m_mnDVarLinkSubj, db.m_mnDVarLinkType, db.m_vnLinkIDs,
            db.m_mdLinkCoef, db.m_valdLDVar);
  EvalSynth(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdCDVar, db.m_valdIResp,
            db.m_valdLResp, db.m_valnDVarSynRef, db.m_mnDVarSynSubj, db.m_mnDVarSynType,
            db.m_mnDVarSynLen, db.m_vnEqnIDs, db.m_vstrEqnName, db.m_valdSDVar);
}

// Uses the same link coefficients and equation names as the design variables; the references,
// subjects and output arrays differ.
void EvalDependentResps(CDB& db) {
  EvalLinks(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdCDVar, db.m_valdIResp,
            db.m_valnRespLinkRef, db.m_mnRespLinkSubj, db.m_mnRespLinkType, db.m_vnLinkIDs,
            db.m_mdLinkCoef, db.m_valdLResp);
  EvalSynth(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdCDVar, db.m_valdIResp,
            db.m_valdLResp, db.m_valnRespSynRef, db.m_mnRespSynSubj, db.m_mnRespSynType,
            db.m_mnRespSynLen, db.m_vnEqnIDs, db.m_vstrEqnName, db.m_valdSResp);
}

// Measures against the bounds in the copy at the time of the call, so a changed bound shows only
// after another call.
double EvalCurrentConstr(CDB& db) {
  return EvalConstr(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdIResp, db.m_valdLResp,
                    db.m_valdSResp, db.m_valdConsBound, db.m_valdConsScale, db.m_valnConsMult,
                    db.m_valdConsValue, db.m_valnConsSubj, db.m_valnConsSubjType);
}

// The normalisers are passed separately, so a caller can use an array other than the copy's
// m_valdObjWorst.
double EvalCurrentObj(CDB& db, std::valarray<double>& worst) {
  return EvalObj(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdIResp, db.m_valdLResp,
                 db.m_valdSResp, db.m_valnObjWorstDefined, db.m_valnObjSubj, db.m_valnObjSubjType,
                 worst, db.m_valnObjGoal, db.m_valdObjTarget, db.m_valdObjWeight);
}

// Takes the arrays as they stand, so the linked and synthetic values must have been evaluated
// before.
CDPoint CurrentPoint(const CDB& db, int task, int id) {
  CDPoint point(RunDatabase());
  point.TaskID = task;
  point.PointID = id;
  point.SetIndDV(db.m_valdIDVar);
  point.SetLinkDV(db.m_valdLDVar);
  point.SetSynDV(db.m_valdSDVar);
  point.SetConstDV(db.m_valdCDVar);
  point.SetIndResp(db.m_valdIResp);
  point.SetLinkResp(db.m_valdLResp);
  point.SetSynResp(db.m_valdSResp);
  return point;
}
