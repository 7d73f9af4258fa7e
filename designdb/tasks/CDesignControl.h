// The database's current design control: what the next task made from the
// study will be (task type and title, how the analysis program runs, the
// design-point reuse settings and the five method-control blocks). One record
// per database, created with its defaults when the database is opened.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "tasks/CANLControl.h"
#include "tasks/CDGOControl.h"
#include "tasks/CDOEControl.h"
#include "tasks/CNGOControl.h"
#include "tasks/CRSAControl.h"
#include "store/vbRecord.h"

class CDesignControl : public vbRecord<CDesignControl> {
public:
  static constexpr const vbRecordClass& kClass = registry::CDesignControl;
  static constexpr int m_nDESCTRL_ID = kClass.id;
  static constexpr int m_nDESCTRL_INDX = kClass.slot;
  static constexpr int m_nDESCTRL_VER = kClass.version;
  static inline const std::string m_strCLASS_NAME = kClass.name;

  vbINT32 TaskType; // kDGOTask, kRSATask, kDOETask, kNGOTask or kANLTask
  std::string TaskTitle;
  std::string ExeName;
  vbINT32 UsrExeLinkFlag; // non-zero: a linked user routine instead of a program
  vbINT32 ApproxAnaFlag;  // non-zero: evaluate on approximation models
  vbINT32 ApproxID;       // task whose approximation models are used
  std::string ExeCmdArgs;
  std::string ExeInFile;
  std::string ExeOutFile;
  vbINT32 RmtRunFlag;        // non-zero: run on a remote host
  vbINT32 SSHConnectionFlag; // non-zero: the SSH template set, else the RSH set
  std::string SSHConnect;
  std::string SCPCopyTo;
  std::string SCPCopyFrom;
  std::string RSHConnect;
  std::string RCPCopyTo;
  std::string RCPCopyFrom;
  std::string UserName;
  std::string HostName;
  std::string RemoteDir;
  vbINT32 TimeOut; // -1: none
  vbINT32 ReuseDPointsFlag;
  vbFLOAT64 DPointTolerance;
  std::vector<vbINT32> ChkTask;
  CDGOControl m_DGOControl;
  CRSAControl m_RSAControl;
  CDOEControl m_DOEControl;
  CNGOControl m_NGOControl;
  CANLControl m_ANLControl;

  explicit CDesignControl(POD* pod);
  explicit CDesignControl(const POD* pod) : CDesignControl(const_cast<POD*>(pod)) {}

  void SetDefaultAttributes();
  void GetChkTask(std::vector<int>& ids) const;

  // Turns the stored task with that ID back into the design control and
  // stores it; the design-point reuse settings keep what this record holds.
  // CGetObject (nothing stored) when there is no such task.
  void LoadDesignControl(int taskID);
  // Puts the stored design control back to its defaults; true.
  static bool RemoveDesignControl(POD* pod);
  // The "Design Control Object" report; CObjectNotFound when the record is missing.
  static void Dump(POD* pod, FILE* out);

  // ---- Checks before a task is made from the study ----
  // Every rule is tested and every fault logged ("(Design Control): ..."); a
  // warning leaves the result true.

  // The stored design control against the study's counts (Make Task's
  // element counts) and the program and block checks of its task type. A
  // response-surface task whose independent responses all come from random
  // responses is switched to gradient optimization and stored. Whatever
  // skipProgramChecks says, the transfer names a run writes and removes (and
  // a gradient task's gradient files) must be names every run takes as they
  // stand and must not reach the study's own files (session/StudyFiles.h).
  // CNullPtr or CNoIndex for the database, CObjectNotFound without a design
  // control.
  static bool CheckDesignControl(POD* pod, bool warnOnly, bool skipProgramChecks, int nIndDV,
                                 int nDiscreteDV, int nCombDV, int nIndResp, int nObj,
                                 int nUsedAnalyzePoints, int nUsedPoints, int nLockedPoints,
                                 int nRandomDV, int nRandomResp);
  // The analysis program (gradient: the gradient program of a gradient task)
  // and its transfer files: named, ASCII, findable (a warning only when
  // warnOnly), transfer files relative names inside the working directory and
  // readable and writable by their owner when they exist. skipProgramChecks:
  // true at once. Throws nothing of its own; the record is not changed.
  bool CheckExeParams(bool warnOnly, bool gradient, bool skipProgramChecks) const;

  std::array<vbINT32*, 3> KeyFields() { return {nullptr, nullptr, nullptr}; }

  template <class V> void Fields(V& v) {
    v(TaskType); v(TaskTitle); v(ExeName);
    if (v.Since(8)) v(UsrExeLinkFlag);
    if (v.Since(16)) { v(ApproxAnaFlag); v(ApproxID); }
    v(ExeCmdArgs); v(ExeInFile); v(ExeOutFile);
    if (v.Since(9)) {
      v(RmtRunFlag); v(SSHConnectionFlag);
      v(SSHConnect); v(SCPCopyTo); v(SCPCopyFrom);
      v(RSHConnect); v(RCPCopyTo); v(RCPCopyFrom);
      v(UserName); v(HostName); v(RemoteDir);
    }
    if (v.Since(10)) v(TimeOut);
    v(ReuseDPointsFlag); v(DPointTolerance); v(ChkTask);
    if (v.Since(6)) {
      v.UseVersionAsDesignControl();
      v.Block(m_DGOControl);
      v.Block(m_RSAControl);
      v.Block(m_DOEControl);
      v.Block(m_NGOControl);
      v.Block(m_ANLControl);
    } else if constexpr (V::kReading) {
      ReadLegacy(v);
    }
  }

private:
  // Method settings of records of versions 1 to 5, stored as single fields.
  void ReadLegacy(vbFieldReader& r);
};
