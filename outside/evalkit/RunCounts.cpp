#include "evalkit/RunCounts.h"

#include "MorvCodes.h"
#include "journal/MorvErr.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"

int nNumAnalyses = 0;
int nNumGradCalc = 0;

void GetRBOMethodNSamplePoints(int& method, int& count) {
  const CTask& t = RunCopy().m_Task;
  const CANLControl* rbo = nullptr;
  switch (int(t.TaskType)) {
  case kDGOTask: rbo = &t.m_DGOControl.RBO; break;
  case kRSATask: rbo = &t.m_RSAControl.RBO; break;
  case kDOETask: rbo = &t.m_DOEControl.RBO; break;
  case kNGOTask: rbo = &t.m_NGOControl.RBO; break;
  case kANLTask: rbo = &t.m_ANLControl; break;
  default: throw CInvalidType(__FILE__, __LINE__);
  }
  method = rbo->RBOMethod;
  count = rbo->RBONumPoints;
}
