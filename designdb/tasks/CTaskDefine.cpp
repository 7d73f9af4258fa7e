// CTask::DefineTask: the current study becomes a new stored task. Counts and
// checks come first and write nothing; then the new ID is taken and the task,
// its result, its seven tables, its design points and its message record are
// stored under it, the task record once more at the end.
//
// What must stay true: a task either comes into being whole or leaves no
// record behind. The ID allocator hands a free ID out again, and the task
// lists offer every stored task record to run, so every failure after the ID
// was taken removes everything stored under it and sets TaskID back to 0
// before it is reported.
#include <string>
#include <vector>

#include "MorvCodes.h"
#include "journal/Journal.h"
#include "results/CGPoint.h"
#include "results/CResult.h"
#include "session/CAuxiliary.h"
#include "session/CDBCtrl.h"
#include "session/CInput.h"
#include "session/CLock.h"
#include "session/CMessage.h"
#include "session/CResp.h"
#include "session/StudyEntry.h"
#include "tasks/CDesignControl.h"
#include "tasks/CTask.h"
#include "tasks/TaskSetupSupport.h"

namespace {

const char* const kEndBanner = "\n***** End -- Make Task *****\n";

// Auxiliary type of a discrete set that combinatorial constants run over;
// collected with the ordinary discrete sets.
constexpr int kCombinatorialSet = 6;

// More combinations than this make Make Task warn about the time to solve them.
constexpr int kManyCombinations = 100;

// An exact comparison: only the stored no-bound values mean "no bound".
bool RealBound(double lower, double upper, bool upperSide) {
  return upperSide ? upper != kNoBound : lower != -kNoBound;
}

void Refused() { LWarn("Could not define the task. Errors found!"); }

template <class Rec, class Visit> void ForEachRecord(POD* pod, Visit&& visit) {
  study::ForEachStored<Rec>(pod, [&](const Rec& r) {
    visit(r);
    return true;
  });
}

} // namespace

struct CTask::StudyCounts {
  int indDV = 0, linkDV = 0, synDV = 0, constDV = 0, combDV = 0, discreteDV = 0;
  int constraints = 0, objectives = 0, randomDV = 0;
  int indResp = 0, linkResp = 0, synResp = 0, randomResp = 0;
  int usedPoints = 0, analyzePoints = 0, lockedPoints = 0;

  int DesignVariables() const { return indDV + linkDV + synDV + constDV + combDV; }
  int Responses() const { return indResp + linkResp + synResp; }
};

void CTask::DefineTask(bool warnOnly, bool skipProgramChecks) {
  try {
    POD* pod = tasksetup::Database(*this);
    CLock lock(pod, 0);
    LPrint("\n***** Start -- Make Task *****\n");
    if (!MakeFromStudy(pod, warnOnly, skipProgramChecks))
      TaskID = 0;
    LPrint("%s", kEndBanner);
    lock.UnLock();
  } catch (const std::exception& e) {
    LException(__FILE__, __LINE__, e.what());
    LPrint("%s", kEndBanner);
    throw;
  } catch (...) {
    LGenException(__FILE__, __LINE__);
    LPrint("%s", kEndBanner);
    throw;
  }
}

// False when the study was refused; nothing of the task is then stored.
bool CTask::MakeFromStudy(POD* pod, bool warnOnly, bool skipProgramChecks) {
  StudyCounts n;
  CountInputs(&n.indDV, &n.linkDV, &n.synDV, &n.constDV, &n.combDV, &n.discreteDV,
              &n.constraints, &n.objectives, &n.randomDV);
  if (n.indDV == 0) {
    LError("(Make Task) : 0 independent design variables\n");
    LPrint("     Every task needs at least 1 independent design variable!\n");
    return false;
  }
  CountResps(&n.indResp, &n.linkResp, &n.synResp, &n.constraints, &n.objectives,
             &n.randomResp);
  if (n.Responses() == 0) {
    LError("(Make Task) : 0 design responses defined\n");
    LPrint("     Every task needs at least 1 design response!\n");
    return false;
  }
  CountGPoints(&n.usedPoints, &n.analyzePoints, &n.lockedPoints);

  // Every check runs, so that the user sees all faults at once.
  bool ok = CDesignControl::CheckDesignControl(
      pod, warnOnly, skipProgramChecks, n.indDV, n.discreteDV, n.combDV, n.indResp,
      n.objectives, n.analyzePoints, n.usedPoints, n.lockedPoints, n.randomDV, n.randomResp);
  ok = CInput::CheckInputs(pod) && ok;
  ok = CResp::CheckResps(pod) && ok;
  ok = CGPoint::CheckGPoints(pod, n.DesignVariables(), n.Responses()) && ok;
  // The set-ups walk the transfer vectors by slot; a study whose transfer
  // indexes leave them or overlap is refused here, before an ID is taken.
  std::vector<int> inputIDs, respIDs;
  ok = InputTransferVector(pod, n.DesignVariables(), inputIDs) && ok;
  ok = RespTransferVector(pod, n.Responses(), respIDs) && ok;
  if (!ok) {
    Refused();
    return false;
  }

  std::set<int> links, equations, discreteSets;
  AssociateAux(links, equations, discreteSets);
  SetupTask(n.indDV, n.constraints, n.discreteDV, n.randomDV, n.randomResp);

  // The combination points are copies of point 0 stored as points 1 .. N;
  // they would overwrite the user points of a task that starts from them.
  if (n.combDV > 0 && StartsFromUserPoints()) {
    LError("(Create Task): Cannot create a task that contains combinatorial\n");
    LPrint("      design variables and performs optimization starting from\n");
    LPrint("      multiple initial starting points.\n");
    return false;
  }

  NumIndDV = static_cast<unsigned long>(n.indDV);
  NumLinkDV = static_cast<unsigned long>(n.linkDV);
  NumSynDV = static_cast<unsigned long>(n.synDV);
  NumConstDV = static_cast<unsigned long>(n.constDV + n.combDV);
  NumIndResp = static_cast<unsigned long>(n.indResp);
  NumLinkResp = static_cast<unsigned long>(n.linkResp);
  NumSynResp = static_cast<unsigned long>(n.synResp);
  NumRandomDV = static_cast<unsigned long>(n.randomDV);
  NumRandomResp = static_cast<unsigned long>(n.randomResp);
  if (long(TaskType) != kDOETask) {
    NumConstraints = static_cast<unsigned long>(n.constraints);
    NumUserPoints = 1ul;
    SetAnalyzeFlags(std::vector<int>{1});
  } else {
    NumUserPoints = 0ul; // an experiment keeps the constraint count SetupTask chose
  }
  NumObjectives = static_cast<unsigned long>(n.objectives);
  NumDiscreteSets = static_cast<unsigned long>(discreteSets.size());

  SetCreateTime();
  CDBCtrl ctrl(pod);
  TaskID = ctrl.GetTaskID(true);
  bool made = false;
  try {
    PutObject();
    CResult result(pod);
    result.TaskID = TaskID;
    result.NumPoints = 1;
    result.TotalPoints = 1;
    result.PutObject();
    made = StoreTables(pod, n, links, equations, discreteSets, inputIDs, respIDs);
  } catch (...) {
    try {
      RemoveSpecifiedTask(pod, TaskID);
    } catch (...) {
      // Logged on its way; the failure that stopped the task is the one to report.
    }
    TaskID = 0;
    throw;
  }
  if (!made) {
    const int id = TaskID;
    TaskID = 0;
    RemoveSpecifiedTask(pod, id);
    Refused();
  }
  return made;
}

// Steps after the task and its result are stored. False when a table set-up
// refused the study; the caller removes what was stored.
bool CTask::StoreTables(POD* pod, const StudyCounts& n, std::set<int>& links,
                        std::set<int>& equations, std::set<int>& discreteSets,
                        const std::vector<int>& inputIDs, const std::vector<int>& respIDs) {
  // A refusal of the design-variable or response set-up is logged where it
  // is thrown and ends here: the study, not the database, is at fault.
  try {
    SetupDVar(n.indDV, n.linkDV, n.synDV, n.constDV + n.combDV, n.randomDV, inputIDs);
    SetupDResp(n.indResp, n.linkResp, n.synResp, n.randomResp, respIDs);
  } catch (...) {
    return false;
  }
  SetupDCons(n.constraints, inputIDs, respIDs);
  if (!CheckRandDVarResp(pod, n.randomDV, n.randomResp))
    return false;
  if (long(TaskType) != kDOETask)
    SetupDObj(n.objectives, inputIDs, respIDs);
  SetupDLink(links);
  SetupDEqn(equations);
  SetupDSet(discreteSets);
  if (StartsFromUserPoints())
    SetupDPoints(n.indDV, n.linkDV, n.synDV, n.constDV + n.combDV, n.indResp, n.linkResp,
                 n.synResp);
  const int combinations = SetupDPointsCombin(pod, TaskID, true);
  if (combinations > kManyCombinations) {
    // "Creat" and "combinatiorial" are the texts users know; kept as they are.
    LWarn("(Creat Task): There is a total of %d combinations for the current\n", combinations);
    LPrint("     combinatiorial optimization problem.  The total time required\n");
    LPrint("     to solve %d sub-optimization problems may be large.\n ", combinations);
  }
  if (long(TaskType) == kDOETask && static_cast<unsigned long>(NumConstraints) > 0)
    SetupDOEDCons();
  CMessage message(pod);
  message.m_nTaskID = TaskID;
  message.PutObject();
  PutObject();
  return true;
}

// The method of the task places its first designs at the user's points.
bool CTask::StartsFromUserPoints() const {
  switch (long(TaskType)) {
  case kDGOTask: return long(m_DGOControl.MultiPoint) != 0;
  case kRSATask: return long(m_RSAControl.InitDOE) == kDOEUserDefined;
  case kDOETask: return long(m_DOEControl.Method) == kDOEUserDefined;
  case kNGOTask: return long(m_NGOControl.InitDOE) == kDOEUserDefined;
  default: return false;
  }
}

void CTask::CountInputs(int* nInd, int* nLink, int* nSyn, int* nConst, int* nComb,
                        int* nDiscrete, int* nCons, int* nObj, int* nRandomDV) {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = tasksetup::Database(*this);
    CLock lock(pod, 0);
    ForEachRecord<CInput>(pod, [&](const CInput& in) {
      const int length = static_cast<int>(static_cast<unsigned long>(in.Length));
      auto bounds = [&](int* kind) {
        *kind += length;
        if (RealBound(in.LowerBound, in.UpperBound, false))
          *nCons += length;
        if (RealBound(in.LowerBound, in.UpperBound, true))
          *nCons += length;
      };
      switch (long(in.Type)) {
      case CInput::kIndependent: *nInd += length; break;
      case CInput::kDiscrete:
      case CInput::kInteger:
        *nDiscrete += length;
        *nInd += length;
        break;
      case CInput::kLinked: bounds(nLink); break;
      case CInput::kSynthetic: bounds(nSyn); break;
      case CInput::kConstant: *nConst += length; break;
      case CInput::kCombinatorial: *nComb += length; break;
      default: throw CInvalidType(__FILE__, __LINE__);
      }
      if (long(in.ObjFlag) != 0)
        *nObj += length;
      const long param = in.RandParam;
      if (long(in.IsRandomFlag) != 0 && (param == kRandParam1 || param == kRandMean))
        *nRandomDV += length;
    });
  });
}

void CTask::CountResps(int* nInd, int* nLink, int* nSyn, int* nCons, int* nObj,
                       int* nRandomResp) {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = tasksetup::Database(*this);
    CLock lock(pod, 0);
    ForEachRecord<CResp>(pod, [&](const CResp& r) {
      const int length = static_cast<int>(static_cast<unsigned long>(r.Length));
      switch (long(r.Type)) {
      case CResp::kIndependent:
      case CResp::kPassFail: *nInd += length; break;
      case CResp::kLinked: *nLink += length; break;
      case CResp::kSynthetic: *nSyn += length; break;
      default: throw CInvalidType(__FILE__, __LINE__);
      }
      if (long(r.ObjFlag) != 0)
        *nObj += length;
      if (long(r.ConsFlag) != 0) {
        if (long(r.LowerBoundFlag) != 0)
          *nCons += length;
        if (long(r.UpperBoundFlag) != 0)
          *nCons += length;
      }
      const long param = r.RandParam;
      if (long(r.IsRandomFlag) != 0 && (param == kRandParam1 || param == kRandMean ||
                                        param == kRandSeriesPOF || param == kRandParallelPOF))
        *nRandomResp += length;
    });
  });
}

void CTask::CountGPoints(int* nUsed, int* nAnalyze, int* nLocked) {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = tasksetup::Database(*this);
    CLock lock(pod, 0);
    CGPoint points(pod);
    if (!points.GetObject())
      throw CGetObject(__FILE__, __LINE__);
    std::vector<int> used, analyze, locked;
    points.GetUsed(used);
    points.GetAnalyze(analyze);
    points.GetLocked(locked);
    for (std::size_t r = 0; r < used.size(); ++r) {
      if (used[r] == 0)
        continue;
      ++*nUsed;
      if (r < analyze.size() && analyze[r] != 0)
        ++*nAnalyze;
      if (r < locked.size() && locked[r] != 0)
        ++*nLocked;
    }
  });
}

void CTask::AssociateAux(std::set<int>& links, std::set<int>& equations,
                         std::set<int>& discreteSets) {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = tasksetup::Database(*this);
    CLock lock(pod, 0);
    ForEachRecord<CAuxiliary>(pod, [&](const CAuxiliary& a) {
      const int id = a.DB_ID;
      switch (long(a.Type)) {
      case CAuxiliary::kLink: links.insert(id); break;
      case CAuxiliary::kEquation: equations.insert(id); break;
      case CAuxiliary::kDiscreteSet:
      case kCombinatorialSet: discreteSets.insert(id); break;
      default: throw CInvalidType(__FILE__, __LINE__);
      }
    });
  });
}

namespace {

// target = source unless the design control leaves the text empty, in which
// case the task keeps its default.
void CopyIfSet(std::string& target, const std::string& source) {
  if (!source.empty())
    target = source;
}

// The number of used user points, for a method that starts from them.
// what: "RSA" or "NGO" in the message when there are none.
int UserPointCount(POD* pod, const char* what) {
  CGPoint points(pod);
  if (!points.GetObject())
    throw CGetObject(__FILE__, __LINE__);
  const int used = points.NumUsedGPoints();
  if (used < 1) {
    LError("User defined DOE was specified for %s but no user defined design points exist!\n",
           what);
    throw CMakeTask(__FILE__, __LINE__);
  }
  return used;
}

[[noreturn]] void UnknownInitialDesign(long code, const char* what) {
  LError("Unknown DOE design method (code = %d) was specified for %s.\n", static_cast<int>(code),
         what);
  throw CMakeTask(__FILE__, __LINE__);
}

} // namespace

void CTask::SetupTask(int /*nInd*/, int nCons, int nDiscrete, int /*nRandomDV*/,
                      int /*nRandomResp*/) {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = tasksetup::Database(*this);
    CLock lock(pod, 0);
    CDesignControl dc(pod);
    if (!dc.GetObject())
      throw CObjectNotFound(__FILE__, __LINE__);
    TaskType = dc.TaskType;
    CopyIfSet(Title, dc.TaskTitle);
    CopyIfSet(AnalysisProgram, dc.ExeName);
    LinkToUserRoutine = dc.UsrExeLinkFlag;
    UseApproximations = dc.ApproxAnaFlag;
    ApproxFromTask = dc.ApproxID;
    CopyIfSet(ProgramArguments, dc.ExeCmdArgs);
    CopyIfSet(DVTransferFile, dc.ExeInFile);
    CopyIfSet(RespTransferFile, dc.ExeOutFile);
    RunRemoteFlag = dc.RmtRunFlag;
    const bool ssh = long(dc.SSHConnectionFlag) != 0;
    CopyIfSet(ConnectTemplate, ssh ? dc.SSHConnect : dc.RSHConnect);
    CopyIfSet(CopyToTemplate, ssh ? dc.SCPCopyTo : dc.RCPCopyTo);
    CopyIfSet(CopyFromTemplate, ssh ? dc.SCPCopyFrom : dc.RCPCopyFrom);
    CopyIfSet(RemoteUser, dc.UserName);
    CopyIfSet(RemoteHost, dc.HostName);
    CopyIfSet(RemoteDir, dc.RemoteDir);
    RemoteTimeout = dc.TimeOut;
    const int discrete = nDiscrete > 0 ? 1 : 0;

    m_DGOControl.Copy(dc.m_DGOControl);
    m_DGOControl.NDSCRT = discrete;

    m_RSAControl.Copy(dc.m_RSAControl);
    switch (long(m_RSAControl.InitDOE)) {
    case kDOEKoshal: m_RSAControl.SubModelCode = 10; break;
    case kDOESimplex:
    case kDOETaylorSeries: m_RSAControl.SubModelCode = 0; break;
    case kDOEUserDefined: m_RSAControl.SubModelCode = UserPointCount(pod, "RSA"); break;
    default: UnknownInitialDesign(m_RSAControl.InitDOE, "RSA");
    }
    m_RSAControl.NDSCRT = discrete;

    m_DOEControl.Copy(dc.m_DOEControl);
    const long method = m_DOEControl.Method;
    const bool filters = long(m_DOEControl.DVarConstFlag) != 0 &&
                         (method == kDOERandom || method == kDOEUserDefined);
    NumConstraints = static_cast<unsigned long>(filters ? tasksetup::Size(nCons) : 0);

    m_NGOControl.Copy(dc.m_NGOControl);
    switch (long(m_NGOControl.InitDOE)) {
    case kDOERandom: m_NGOControl.PopSize = m_NGOControl.RandSize; break;
    case kDOEUserDefined: m_NGOControl.PopSize = UserPointCount(pod, "NGO"); break;
    default: UnknownInitialDesign(m_NGOControl.InitDOE, "NGO");
    }

    m_ANLControl.Copy(dc.m_ANLControl);
  });
}
