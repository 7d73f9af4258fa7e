/*
 * Keeps the process-wide counters of analyses and gradient requests, and reads probabilistic
 * settings through the problem copy.
 */
#include "evalkit/RunCounts.h"

#include "MorvCodes.h"
#include "journal/MorvErr.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"

int nNumAnalyses = 0;
int nNumGradCalc = 0;

void GetRBOMethodNSamplePoints(int& method, int& count) {
  const CANLControl& rbo = RunCopy().m_Task.RBOSettings();
  method = rbo.RBOMethod;
  count = rbo.RBONumPoints;
}
