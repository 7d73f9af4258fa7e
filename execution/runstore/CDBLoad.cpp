// The construction steps of the problem copy: each reads one record of the
// task from the open database and copies its lists into the members.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "MorvCodes.h"
#include "journal/MorvErr.h"
#include "results/CDPoint.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "tables/CDCons.h"
#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDObj.h"
#include "tables/CDResp.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"

namespace {

// Reads the task's record of a table; a missing required one throws
// CGetObject, a missing optional one gives false. Above debug level 2 the
// record's own report goes to the log stream first.
template <class Table> bool Fetch(Table& table, int task, bool required, int debug) {
  // The ID is the key of the lookup and must be set before GetObject.
  table.TaskID = task;
  if (!table.GetObject()) {
    if (required)
      throw CGetObject(__FILE__, __LINE__);
    return false;
  }
  // The report is written only once the record is known to exist, and it goes through the table's
  // static Dump, so the object just read is not touched.
  if (debug > 2)
    Table::Dump(table.GetDatabase(), fMLog, task);
  return true;
}

// One inner list per entry of refs, row i taken by get(i, row); a row the
// table lacks is empty, so the lists stay parallel to refs.
template <class Get>
void Rows(std::vector<std::vector<int>>& rows, const std::valarray<int>& refs, Get get) {
  // Earlier rows are dropped first, so loading again cannot leave rows from a longer list behind.
  // Each row starts empty and is filled in place.
  rows.assign(refs.size(), {});
  for (std::size_t i = 0; i < refs.size(); ++i)
    get(static_cast<int>(i), rows[i]);
}

} // namespace

// Has to run before the other load steps: they take their key from m_Task.TaskID, and SizeArrays
// takes its counts from m_Task.
void CDB::LoadTask(const int taskId) {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = RunDatabase();
    CTask task(pod);
    task.TaskID = taskId;
    if (!task.GetObject())
      throw CGetObject(__FILE__, __LINE__);
    if (m_nDebug > 2)
      CTask::Dump(pod, fMLog, taskId);
    m_Task.Copy(task);

    // All 20 slots of both vectors start at zero, so a slot that no branch below sets is a defined
    // 0.
    m_vdRPRM.assign(20, 0.0);
    m_vnIPRM.assign(20, 0);
    std::vector<double>& R = m_vdRPRM; // R[k - 1] is RPRM(k)
    std::vector<int>& I = m_vnIPRM;    // I[k - 1] is IPRM(k)
    constexpr int kIWRITE = 6;         // the optimizer prints on standard output
    // Set for every task type, also for those that fill nothing else.
    I[0] = 1;                          // IGRAD: the module supplies the gradients
    if (m_Task.TaskType == kDGOTask) {
      const CDGOControl& c = m_Task.m_DGOControl;
      const double reals[] = {c.CT,   c.CTMIN, c.DABOBJ, c.DELOBJ, c.DOBJ1,  c.DOBJ2, c.DX1,
                              c.DX2,  c.FDCH,  c.FDCHM,  c.RMVLMZ, c.DABSTR, c.DELSTR};
      // Fills RPRM(1..13), that is R[0] to R[12].
      std::copy(std::begin(reals), std::end(reals), R.begin());
      const long ints[] = {c.ISCAL, c.ITMAX, c.ITRMOP, kIWRITE, c.NGMAX, c.IGMAX,
                          c.JTMAX, c.ITRMST, c.JPRINT, c.IPRNT1, c.IPRNT2};
      // Starts one place in, to keep IGRAD. The eleven values land in I[1] to I[11], with kIWRITE
      // in I[4], which is IPRM(5).
      std::copy(std::begin(ints), std::end(ints), I.begin() + 1);
    } else if (m_Task.TaskType == kRSATask) {
      // Response-surface tasks set fewer slots: four reals, and integers up to IPRM(5). JTMAX and
      // ITRMST are placed singly at IPRM(8) and IPRM(9), because IPRM(6) and IPRM(7) between them
      // stay zero.
      const CRSAControl& c = m_Task.m_RSAControl;
      const double reals[] = {c.CT, c.CTMIN, c.DABOBJ, c.DELOBJ};
      std::copy(std::begin(reals), std::end(reals), R.begin());
      const long ints[] = {c.ISCAL, c.ITMAX, c.ITRMOP, kIWRITE};
      std::copy(std::begin(ints), std::end(ints), I.begin() + 1);
      I[7] = c.JTMAX;
      I[8] = c.ITRMST;
    }
    // The large-scale penalty method takes its initial penalties and their
    // multipliers (constraints, then discrete variables) from RPRM(14..17).
    // Only that method: for the feasible-directions method RPRM(14) is the
    // push-off factor, which the user does not set.
    const bool kepTask = m_Task.TaskType == kDGOTask || m_Task.TaskType == kRSATask;
    // The task type is tested first, so the method is asked for only when the task has optimizer
    // settings.
    if (kepTask && GetKEPMethod() == kOptMAXKEP) {
      const CKepSettings k = m_Task.TaskType == kDGOTask ? m_Task.m_DGOControl.Kep()
                                                         : m_Task.m_RSAControl.Kep();
      const double penalties[] = {k.PENALT, k.PMULT, k.PENLTD, k.PMULTD};
      // Offset 13 is RPRM(14), the first slot after the thirteen reals, so nothing copied above is
      // overwritten.
      std::copy(std::begin(penalties), std::end(penalties), R.begin() + 13);
    }
  });
}

// The record is required: without it Fetch throws before any member has been changed.
void CDB::LoadDVar() {
  morv::Relog(__FILE__, __LINE__, [&] {
    CDVar t(RunDatabase());
    Fetch(t, m_Task.TaskID, true, m_nDebug);
    t.GetLower(m_valdLower);
    t.GetUpper(m_valdUpper);
    t.GetScaleUser(m_valdScale);
    t.GetLinkLower(m_valdLinkLower);
    t.GetLinkUpper(m_valdLinkUpper);
    t.GetSynLower(m_valdSynLower);
    t.GetSynUpper(m_valdSynUpper);
    t.GetRBOIndices(m_valnDVarRBOIndices);
    t.GetRBOParams(m_valnDVarRBOParams);
    t.GetRBODists(m_valnDVarRBODists);
    t.GetSeq(m_valnDVarSeq);
    t.GetType(m_valnDVarType);
    // The references must be loaded before the rows, because their number decides how many rows
    // are asked for. With two references, rows 0 and 1 are read.
    t.GetLinkRef(m_valnDVarLinkRef);
    Rows(m_mnDVarLinkSubj, m_valnDVarLinkRef, [&](int i, auto& r) { t.GetLinkSubj(i, r); });
    Rows(m_mnDVarLinkType, m_valnDVarLinkRef, [&](int i, auto& r) { t.GetLinkSubjType(i, r); });
    // The same order holds here: the three synthetic lists take their length from this array.
    t.GetSynRef(m_valnDVarSynRef);
    Rows(m_mnDVarSynSubj, m_valnDVarSynRef, [&](int i, auto& r) { t.GetSynSubj(i, r); });
    Rows(m_mnDVarSynType, m_valnDVarSynRef, [&](int i, auto& r) { t.GetSynSubjType(i, r); });
    Rows(m_mnDVarSynLen, m_valnDVarSynRef, [&](int i, auto& r) { t.GetSynSubjLength(i, r); });
    t.GetDiscreteRef(m_valnDiscreteRef);
  });
}

// Follows the pattern of LoadDVar, with each reference array read before the lists that are sized
// by it.
void CDB::LoadDResp() {
  morv::Relog(__FILE__, __LINE__, [&] {
    CDResp t(RunDatabase());
    Fetch(t, m_Task.TaskID, true, m_nDebug);
    t.GetSeq(m_valnRespSeq);
    t.GetType(m_valnRespType);
    t.GetRBOIndices(m_valnRespRBOIndices);
    t.GetRBOParams(m_valnRespRBOParams);
    t.GetLinkRef(m_valnRespLinkRef);
    Rows(m_mnRespLinkSubj, m_valnRespLinkRef, [&](int i, auto& r) { t.GetLinkSubj(i, r); });
    Rows(m_mnRespLinkType, m_valnRespLinkRef, [&](int i, auto& r) { t.GetLinkSubjType(i, r); });
    t.GetSynRef(m_valnRespSynRef);
    Rows(m_mnRespSynSubj, m_valnRespSynRef, [&](int i, auto& r) { t.GetSynSubj(i, r); });
    Rows(m_mnRespSynType, m_valnRespSynRef, [&](int i, auto& r) { t.GetSynSubjType(i, r); });
    Rows(m_mnRespSynLen, m_valnRespSynRef, [&](int i, auto& r) { t.GetSynSubjLength(i, r); });
  });
}

void CDB::LoadDCons() {
  morv::Relog(__FILE__, __LINE__, [&] {
    CDCons t(RunDatabase());
    Fetch(t, m_Task.TaskID, true, m_nDebug);
    t.GetBound(m_valdConsBound);
    t.GetMult(m_valnConsMult);
    t.GetScale(m_valdConsScale);
    t.GetSubj(m_valnConsSubj);
    t.GetSubjType(m_valnConsSubjType);
    // The record supplies no values here, so one zero is made per bound. Resizing a valarray
    // resets every element, so values from an earlier load do not survive.
    m_valdConsValue.resize(m_valdConsBound.size(), 0.0);
  });
}

// Reads the task's point 0. Fetch is not used because this record needs two keys, the task and the
// point.
void CDB::LoadDPoint() {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = RunDatabase();
    CDPoint point(pod);
    point.TaskID = m_Task.TaskID;
    point.PointID = 0;
    if (!point.GetObject())
      throw CGetObject(__FILE__, __LINE__);
    if (m_nDebug > 2)
      CDPoint::Dump(pod, fMLog, m_Task.TaskID, 0);
    point.GetIndDV(m_valdIDVar);
    point.GetLinkDV(m_valdLDVar);
    point.GetSynDV(m_valdSDVar);
    point.GetConstDV(m_valdCDVar);
    point.GetIndResp(m_valdIResp);
    point.GetLinkResp(m_valdLResp);
    point.GetSynResp(m_valdSResp);
  });
}

// Objectives are required like variables, responses and constraints; links, equations and sets may
// be missing.
void CDB::LoadDObj() {
  morv::Relog(__FILE__, __LINE__, [&] {
    CDObj t(RunDatabase());
    Fetch(t, m_Task.TaskID, true, m_nDebug);
    t.GetWorst(m_valdObjWorst);
    t.GetTarget(m_valdObjTarget);
    t.GetWeight(m_valdObjWeight);
    t.GetGoal(m_valnObjGoal);
    t.GetFlag(m_valnObjWorstDefined);
    t.GetSubj(m_valnObjSubj);
    t.GetSubjType(m_valnObjSubjType);
  });
}

void CDB::LoadDLink() {
  morv::Relog(__FILE__, __LINE__, [&] {
    CDLink t(RunDatabase());
    // A missing record is no error: the step ends here and leaves the link members as they were.
    if (!Fetch(t, m_Task.TaskID, false, m_nDebug))
      return;
    t.GetAuxID(m_vnLinkIDs);
    // One coefficient list per ID, in the same order, which is how Dump pairs them.
    m_mdLinkCoef.assign(m_vnLinkIDs.size(), {});
    for (std::size_t i = 0; i < m_vnLinkIDs.size(); ++i)
      t.GetCoef(static_cast<int>(i), m_mdLinkCoef[i]);
  });
}

void CDB::LoadDEqn() {
  morv::Relog(__FILE__, __LINE__, [&] {
    CDEqn t(RunDatabase());
    if (!Fetch(t, m_Task.TaskID, false, m_nDebug))
      return;
    t.GetAuxID(m_vnEqnIDs);
    // The names set the length for all three text lists. If there are three names but two argument
    // texts, the third argument stays an empty string, so the lists can be indexed together
    // without a check.
    const std::size_t n = t.Name.size();
    m_vstrEqnName = t.Name;
    m_vstrEqnArgs.assign(n, "");
    m_vstrEqnExpr.assign(n, "");
    for (std::size_t i = 0; i < n; ++i) {
      if (i < t.Args.size())
        m_vstrEqnArgs[i] = t.Args[i];
      if (i < t.Expr.size())
        m_vstrEqnExpr[i] = t.Expr[i];
    }
  });
}

// Optional as well; without a record the IDs and sets keep their present state.
void CDB::LoadDSet() {
  morv::Relog(__FILE__, __LINE__, [&] {
    CDSet t(RunDatabase());
    if (!Fetch(t, m_Task.TaskID, false, m_nDebug))
      return;
    t.GetAuxID(m_valnSetIDs);
    t.GetSets(m_mdSets);
  });
}

// Belongs after LoadTask, which supplies the counts, and after LoadDPoint, since an empty array is
// the sign that the point stored no values of that kind.
void CDB::SizeArrays() {
  morv::Relog(__FILE__, __LINE__, [&] {
    // The struct holds references, so resizing through it changes the members themselves.
    const struct {
      std::valarray<double>& values;
      unsigned long count;
    } kinds[] = {{m_valdIDVar, m_Task.NumIndDV},   {m_valdLDVar, m_Task.NumLinkDV},
                 {m_valdSDVar, m_Task.NumSynDV},   {m_valdCDVar, m_Task.NumConstDV},
                 {m_valdIResp, m_Task.NumIndResp}, {m_valdLResp, m_Task.NumLinkResp},
                 {m_valdSResp, m_Task.NumSynResp}};
    // Only empty arrays are filled: a count of 4 with no values gives four zeros, while stored
    // values stay untouched even if their number differs from the count.
    for (const auto& k : kinds)
      if (k.count > 0 && k.values.size() == 0)
        k.values.resize(k.count, 0.0);
  });
}
