// Inside libDirex: the module's state between calls, the names of the
// problem copy's parameter slots it reads, and the steps the request
// handling (DGOModule.cpp) and the gradient work (DGOGradients.cpp) share.
#pragma once

#include <valarray>

#include "CMatrix.h"

class CDB;

namespace direx::detail {

// Slots of RPRM and IPRM (0-based; RPRM[1] is the optimizer's RPRM(2)).
inline constexpr int kRprmCTMIN = 1, kRprmDABOBJ = 2, kRprmDELOBJ = 3, kRprmFDCH = 8,
                     kRprmFDCHM = 9;
inline constexpr int kIprmITMAX = 2, kIprmITRMOP = 3, kIprmJTMAX = 7, kIprmDiscrete = 15,
                     kIprmStatus = 17, kIprmIterEnd = 18, kIprmNAC = 19;

// A step's answer: return `code` to the dispatcher, or (internal) go on at
// once as if the dispatcher had called with it.
struct Next {
  int code;
  bool internal = false;
};

struct State {
  int firstTask = 0; // 0: no call yet in this process; never reset
  int task = 0;
  int searchStart = 0, currentPoint = -1, iteration = 0, bestIndex = -1, INFO = 0;
  int NCON = 0, NDV = 0, NRWK = 0, NRIWK = 0, NDVTOT = 0, NRESPTOT = 0;
  double OBJ = 0.0;
  int effCounter = 0;
  std::valarray<double> objChk, perturb;
  std::valarray<int> idscrt;
  std::valarray<double> dscrt;

  // The finite-difference part of an SLP batch, kept from code 2 to code 3.
  CMatrix<double> batchX, batchR;
  std::valarray<bool> batchFailed;
  std::valarray<int> batchIds;
  std::valarray<double> batchObj, batchCon;

  // Values saved when a request goes out, put back when it is answered.
  std::valarray<double> ind, link, syn, constant, iresp, lresp, sresp;

  // Gradients of every independent response (rows) kept for reuse: from
  // finite differences and from the user's program.
  CMatrix<double> fdGrads, userGrads;

  // The failed-analysis constraint (AutoFailedAdjustKEP).
  int afTask = -1;
  bool afRemoved = false;
  int afNAC = 0, afPos = -1;
};

State& S();

// The DGO control of the running task.
int EfficiencyLevel(const CDB& db);
int GradMethod(const CDB& db);
bool FDSave(const CDB& db);
// Method 2 with finite differences at efficiency level 0: designs and their
// finite-difference designs go out in one request.
bool IsBatch(const CDB& db);

// The linked and synthetic design variables of the current independent
// values.
void CompleteLinksSynth(CDB& db);

void SaveRecallGlobDVs(bool save);
void SaveRecallGlobResps(bool save);
void SetupFiniteDiff(int start, CMatrix<double>& X, std::valarray<double>& perturb);

// The gradient request (INFO 2) and the answers to it.
Next GradientRequest(int task, CMatrix<double>& X, CMatrix<double>& R,
                     std::valarray<int>& flags, std::valarray<int>& gradList);
// false: a violated constraint has a zero gradient (stop code recorded).
bool GradientsArrived(int code, int task, std::valarray<int>& ids, std::valarray<double>& obj,
                      std::valarray<double>& con, CMatrix<double>& X, CMatrix<double>& R);

// Exported for callers that evaluate finite-difference designs themselves.
void CheckBestDesignGrads2(int task, int iteration, int* best, std::valarray<int>& ids,
                           std::valarray<double>& obj, std::valarray<double>& con,
                           CMatrix<double>& X, CMatrix<double>& R);

} // namespace direx::detail
