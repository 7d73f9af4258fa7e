// The problem copy's construction, its getters, and the process-wide values
// that libRunStore owns.
#include "runstore/CDB.h"

#include "Kep.h"
#include "MorvCodes.h"
#include "journal/MorvErr.h"
#include "runstore/CKEPErr.h"
#include "runstore/Timed.h"

static_assert(sizeof(kep::real) == sizeof(double), "the problem copy sizes the double-precision engine");

CDB* pDB = nullptr;
CJournal journal;

bool CDB::m_bIsAPI = false;
int CDB::m_nGradsCalc = -2;
std::valarray<double> CDB::m_valdPerturbExport;
bool CDB::m_bIsRestartForDGOMeanValue = false;

namespace {
constexpr int kRunStoreVersion[3] = {6, 21, 0};
}

void GetDBVersion(int* major, int* minor, int* build) {
  *major = kRunStoreVersion[0];
  *minor = kRunStoreVersion[1];
  *build = kRunStoreVersion[2];
}

CDB::CDB(const int taskId, const int debugLevel) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CTimedStretch reading(dbReadTime);
    m_nDebug = debugLevel;
    Build(taskId);
  });
}

CDB::~CDB() = default;

void CDB::Build(int taskId) {
  LoadTask(taskId);
  LoadDVar();
  LoadDResp();
  LoadDCons();
  LoadDPoint();
  const int type = m_Task.TaskType;
  if (type != kDOETask)
    LoadDObj();
  if (type != kDOETask && type != kANLTask) {
    LoadDSet();
    SizeWorkArrays();
  }
  LoadDLink();
  LoadDEqn();
  SizeArrays();
}

void CDB::SizeWorkArrays() {
  morv::Relog(__FILE__, __LINE__, [&] {
    int discrete = IsDiscrete() ? 1 : 0;
    int ndv = static_cast<int>(m_valdIDVar.size());
    // The optimizer gets one constraint more than the task has: the module
    // appends the failed-analysis constraint. The response-surface module
    // hands its own problems over and adds none.
    int ncon = static_cast<int>(m_valdConsBound.size()) + (m_Task.TaskType == kRSATask ? 0 : 1);
    int method = GetKEPMethod();
    int given = 0; // no length of our own: ask for the sizes
    int wkmin = 0, wkdes = 0, wkmax = 0, niwk = 0;
    int& nstore = m_vnIPRM[14]; // IPRM(15)
    int& ngmax = m_vnIPRM[5];   // IPRM(6)
    int limit = m_vnIPRM[13];   // IPRM(14); 0 asks for the default, written back
    int failed = 0;
    double none = 0.0;
    double* xl = m_valdLower.size() ? &m_valdLower[0] : &none;
    double* xu = m_valdUpper.size() ? &m_valdUpper[0] : &none;
    kepstr_(&ndv, &ncon, &method, &given, &wkmin, &wkdes, &wkmax, &niwk, &nstore, &ngmax, xl, xu,
            &limit, &discrete, &failed);
    if (failed != 0) {
      LError("Allocating memory for KEP (MAXKEP) working arrays.\n");
      LPrint("     Required KEP (MAXKEP) storage (%d double words) equals or exceeds %d ... STOP\n",
             wkmin, limit);
      throw CKEPErr(__FILE__, __LINE__);
    }
    m_vnIPRM[15] = discrete; // IPRM(16)
    // The desired length, not the maximum: the engine runs with any length
    // from the minimum up, and the maximum of a large problem is gigabytes.
    m_valdWK.resize(static_cast<std::size_t>(wkdes), 0.0);
    m_valnIWK.resize(static_cast<std::size_t>(niwk), 0);
  });
}

bool CDB::IsDiscrete() const {
  for (int ref : m_valnDiscreteRef)
    if (ref != 0)
      return true;
  return false;
}

bool CDB::IsMATLAB() const {
  const std::string& name = m_Task.AnalysisProgram;
  return name.size() >= 2 && name.ends_with(".m");
}

bool CDB::IsExcel() const {
  const std::string& name = m_Task.AnalysisProgram;
  return name.size() >= 4 && name.ends_with(".mxl");
}

int CDB::GetKEPMinimize() const {
  // The controls store 1 for minimize; the optimizer's MINMAX is 1 for
  // maximize.
  const auto sense = [](int minimize) { return minimize ? 0 : 1; };
  switch (m_Task.TaskType) {
  case kDGOTask: return sense(m_Task.m_DGOControl.Minimize);
  case kRSATask: return sense(m_Task.m_RSAControl.Minimize);
  case kNGOTask: return sense(m_Task.m_NGOControl.Minimize);
  case kDOETask:
  case kANLTask: return 1;
  default: throw CInvalidType(__FILE__, __LINE__);
  }
}

int CDB::GetKEPPrint() const {
  constexpr int kFullPrint = 7;
  switch (m_Task.TaskType) {
  case kDGOTask: return m_Task.m_DGOControl.Print != 0 ? kFullPrint : 0;
  case kRSATask: return m_Task.m_RSAControl.Print != 0 ? kFullPrint : 0;
  case kDOETask:
  case kNGOTask:
  case kANLTask: return 0;
  default: throw CInvalidType(__FILE__, __LINE__);
  }
}

int CDB::GetKEPMethod() const {
  const bool constrained = m_Task.NumConstraints > 0u;
  switch (m_Task.TaskType) {
  case kDGOTask: {
    const CDGOControl& c = m_Task.m_DGOControl;
    return constrained ? c.ConsMethod : c.UnconsMethod;
  }
  case kRSATask: {
    const CRSAControl& c = m_Task.m_RSAControl;
    return constrained ? c.ConsMethod : c.UnconsMethod;
  }
  case kDOETask:
  case kNGOTask:
  case kANLTask: return 0;
  default: throw CInvalidType(__FILE__, __LINE__);
  }
}
