/*
 * Holds the current design settings as one database record and moves them between a stored task,
 * the defaults and an older record layout. LoadDesignControl copies a task into the members and
 * stores the record; RemoveDesignControl stores a default record in its place. ReadLegacy fills
 * the method controls from the old field sequence, translating codes that differ. It depends on
 * reading in exactly the stored order.
 */
#include "tasks/CDesignControl.h"

#include "MorvCodes.h"
#include "tasks/CTask.h"
#include "tasks/LegacyCodes.h"
#include "tasks/ProgramDefaults.h"

CDesignControl::CDesignControl(POD* pod) : vbRecord(pod) { SetDefaultAttributes(); }

// Leaves the method controls, ChkTask, the command templates and the remote user, host and
// directory alone, so calling it on a filled object is not a full reset.
void CDesignControl::SetDefaultAttributes() {
  TaskType = kDGOTask;
  TaskTitle.clear();
  ExeName = programdefaults::kAnalysisProgram;
  UsrExeLinkFlag = 0;
  ApproxAnaFlag = 0;
  ApproxID = 0;
  ExeCmdArgs.clear();
  ExeInFile = programdefaults::kDVTransferFile;
  ExeOutFile = programdefaults::kRespTransferFile;
  RmtRunFlag = 0;
  SSHConnectionFlag = 1;
  TimeOut = -1;
  ReuseDPointsFlag = 0;
  DPointTolerance = 0.0;
}

void CDesignControl::GetChkTask(std::vector<int>& ids) const {
  ids.resize(ChkTask.size());
  for (size_t i = 0; i < ChkTask.size(); ++i)
    ids[i] = static_cast<int>(long(ChkTask[i]));
}

void CDesignControl::LoadDesignControl(int taskID) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbCheckDatabase(m_pDatabase);
    // Taken before the task is read and held past PutObject, so the copy and the stored record
    // belong to one locked step.
    CLock lock(m_pDatabase, 0);
    CTask task(m_pDatabase);
    task.TaskID = taskID;
    // An ID that no task can have is as missing as an unused one.
    if (!task.CheckKey() || !task.GetObject())
      throw CGetObject(__FILE__, __LINE__);
    TaskType = task.TaskType;
    TaskTitle = task.Title;
    ExeName = task.AnalysisProgram;
    UsrExeLinkFlag = task.LinkToUserRoutine;
    ApproxAnaFlag = task.UseApproximations;
    ApproxID = task.ApproxFromTask;
    ExeCmdArgs = task.ProgramArguments;
    ExeInFile = task.DVTransferFile;
    ExeOutFile = task.RespTransferFile;
    RmtRunFlag = task.RunRemoteFlag;
    // A task keeps one template set; it comes back as both, with the SSH set
    // selected, so a task made from this design control gets the same ones.
    SSHConnectionFlag = 1;
    SSHConnect = RSHConnect = task.ConnectTemplate;
    SCPCopyTo = RCPCopyTo = task.CopyToTemplate;
    SCPCopyFrom = RCPCopyFrom = task.CopyFromTemplate;
    UserName = task.RemoteUser;
    HostName = task.RemoteHost;
    RemoteDir = task.RemoteDir;
    TimeOut = task.RemoteTimeout;
    m_DGOControl.Copy(task.m_DGOControl);
    m_RSAControl.Copy(task.m_RSAControl);
    m_DOEControl.Copy(task.m_DOEControl);
    m_NGOControl.Copy(task.m_NGOControl);
    m_ANLControl.Copy(task.m_ANLControl);
    // Comes last, so a missing task throws before anything is stored. ReuseDPointsFlag,
    // DPointTolerance and ChkTask are not taken from the task and are stored with the values this
    // object already had.
    PutObject();
  });
}

// Nothing is deleted: a fresh object with default settings overwrites the record, so later readers
// still find one.
bool CDesignControl::RemoveDesignControl(POD* pod) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    vbCheckDatabase(pod);
    CLock lock(pod, 0);
    CDesignControl defaults(pod);
    defaults.PutObject();
    lock.UnLock();
    return true;
  });
}

namespace {
// The head of both optimizer blocks in the old layout: print level to the
// penalty parameters, the same for the gradient and response-surface blocks.
template <class Block>
void ReadLegacyKep(vbFieldReader& r, Block& b, vbFLOAT64& relSoft, vbFLOAT64& absSoft,
                   long consOtherwise) {
  // Unused fields are still read into dropped, because skipping one would shift each later field.
  vbINT32 dropped, code;
  r(b.Print);
  r(b.Minimize);
  r(b.CT);
  r(b.CTMIN);
  r(b.DELOBJ);
  r(b.DABOBJ);
  r(dropped);
  r(relSoft);
  r(absSoft);
  r(code);
  b.ConsMethod = legacy::ConsMethod(code, consOtherwise);
  r(code);
  b.UnconsMethod = legacy::UnconsMethod(code);
  r(b.ISCAL);
  r(b.ITMAX);
  r(b.JTMAX);
  r(b.ITRMOP);
  r(b.ITRMST);
  // Records before version 4 end this block here, and the penalty parameters keep the values they
  // had.
  if (r.Version() >= 4) {
    r(dropped);
    r(b.PENALT);
    r(b.PMULT);
    r(b.PENLTD);
    r(b.PMULTD);
  }
}

// A legacy list replaces the first entries of a 15-entry block list; entries
// beyond the list are read and dropped.
void ReadLegacyList(vbFieldReader& r, std::vector<vbINT32>& list) {
  // Unlike CDOEControl::ReadList, a short list is not padded: 13 stored entries leave the last two
  // of 15 unchanged.
  std::vector<vbINT32> stored;
  r(stored);
  for (size_t i = 0; i < stored.size() && i < list.size(); ++i)
    list[i] = stored[i];
}
} // namespace

// The blocks follow each other without markers, so neither their order nor that of their fields
// may change. Here Options precedes Model, unlike in CDOEControl::Fields.
void CDesignControl::ReadLegacy(vbFieldReader& r) {
  CDGOControl& g = m_DGOControl;
  ReadLegacyKep(r, g, g.RelSoftCnv, g.AbsSoftCnv, kOptSQP);
  r(g.FDCH);
  r(g.FDCHM);
  vbINT32 code;
  r(code);
  g.IGRAD = legacy::IGRAD(code);
  r(g.GradExe);
  r(g.GradCmd);
  r(g.GradIn);
  r(g.GradOut);
  if (r.Version() >= 3)
    r(g.FDSaveFlag);

  CRSAControl& s = m_RSAControl;
  // The optimizer's soft tolerances go to the KEP members; RelSoftCnv and AbsSoftCnv of this
  // control are separate fields, read further down.
  ReadLegacyKep(r, s, s.RelKEPSoftCnv, s.AbsKEPSoftCnv, kOptMMFD);
  r(s.InitDOE);
  r(s.SubModelCode);
  r(s.ModelOrder);
  r(s.MinPointsFlag);
  r(s.MinPoints);
  r(s.MaxPointsFlag);
  r(s.MaxPoints);
  r(s.NumIterCnv);
  r(s.RelHardCnv);
  r(s.AbsHardCnv);
  r(s.RelSoftCnv);
  r(s.AbsSoftCnv);
  r(s.RelLinearML);
  r(s.RelMixedML);
  r(s.RelQuadML);
  r(s.AbsLinearML);
  r(s.AbsMixedML);
  r(s.AbsQuadML);

  CDOEControl& d = m_DOEControl;
  r(d.Method);
  ReadLegacyList(r, d.Options);
  r(d.Model);
  ReadLegacyList(r, d.GUIIndices);
  r(d.Action);
  r(d.DOptimalFlag);
  r(d.DOptimalPoints);
  r(d.DVarConstFlag);

  // Older records stop before this block, and reading on would run past their data.
  if (r.Version() >= 5) {
    CNGOControl& n = m_NGOControl;
    r(n.Method);
    r(n.PopSize);
    r(n.MaxIter);
    r(n.FixedSeedFlag);
    r(n.IterConv);
    r(n.MinIter);
    r(n.Minimize);
    r(n.VioConsTol);
    r(n.AbsObjTol);
    r(n.RelObjTol);
    r(n.AbsDVTol);
    r(n.RelDVTol);
    r(n.Inertia);
    r(n.TrustParam1);
    r(n.TrustParam2);
    r(n.CrossOverType);
    r(n.CrossOverProb);
    r(n.MutationProb);
  }
}
