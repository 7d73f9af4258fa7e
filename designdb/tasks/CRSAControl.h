// Settings of response-surface approximate optimization (task type 1): the
// optimizer settings of the approximate sub-problems, the initial experiment
// design, the order of the approximations, the point counts, the approximate
// iteration convergence criteria, the move limits and the
// probabilistic-analysis tail. The block is always 264 bytes.
#pragma once

#include <cstdio>

#include "tasks/CANLControl.h"
#include "tasks/CDGOControl.h"
#include "tasks/CMethodControl.h"
#include "store/vbTypes.h"

class POD;

class CRSAControl : public CMethodControl<CRSAControl> {
public:
  vbINT32 Print;
  vbINT32 Minimize;
  vbFLOAT64 RelKEPSoftCnv;
  vbFLOAT64 AbsKEPSoftCnv;
  vbINT32 ConsMethod;
  vbINT32 UnconsMethod;
  vbINT32 ISCAL;
  vbINT32 ITMAX;
  vbINT32 ITRMOP;
  vbINT32 JTMAX;
  vbINT32 ITRMST;
  vbFLOAT64 CT;
  vbFLOAT64 CTMIN;
  vbFLOAT64 DABOBJ;
  vbFLOAT64 DELOBJ;
  vbINT32 NDSCRT;
  vbFLOAT64 PENALT;
  vbFLOAT64 PMULT;
  vbFLOAT64 PENLTD;
  vbFLOAT64 PMULTD;
  vbINT32 InitDOE;      // experiment-design method code of the initial design
  vbINT32 SubModelCode;
  vbINT32 ModelOrder;   // approximation model, kModelLinear .. kModelMixedForward
  vbINT32 MinPointsFlag; // 0: MinPoints is computed
  vbINT32 MinPoints;
  vbINT32 MaxPointsFlag; // 0: MaxPoints is computed
  vbINT32 MaxPoints;
  vbINT32 NumIterCnv;
  vbFLOAT64 RelHardCnv;
  vbFLOAT64 AbsHardCnv;
  vbFLOAT64 RelSoftCnv;
  vbFLOAT64 AbsSoftCnv;
  vbFLOAT64 RelLinearML;
  vbFLOAT64 RelMixedML;
  vbFLOAT64 RelQuadML;
  vbFLOAT64 AbsLinearML;
  vbFLOAT64 AbsMixedML;
  vbFLOAT64 AbsQuadML;
  vbFLOAT64 PValueEnter;
  vbFLOAT64 PValueDrop;
  CANLControl RBO; // probabilistic-analysis tail

  CRSAControl() { SetDefaultAttributes(); }
  void SetDefaultAttributes();

  template <class V> void Fields(V& v) {
    v(Print); v(Minimize); v(RelKEPSoftCnv); v(AbsKEPSoftCnv); v(ConsMethod); v(UnconsMethod);
    v(ISCAL); v(ITMAX); v(ITRMOP); v(JTMAX); v(ITRMST);
    v(CT); v(CTMIN); v(DABOBJ); v(DELOBJ);
    v(NDSCRT); v(PENALT); v(PMULT); v(PENLTD); v(PMULTD);
    v(InitDOE); v(SubModelCode); v(ModelOrder);
    v(MinPointsFlag); v(MinPoints); v(MaxPointsFlag); v(MaxPoints); v(NumIterCnv);
    v(RelHardCnv); v(AbsHardCnv); v(RelSoftCnv); v(AbsSoftCnv);
    v(RelLinearML); v(RelMixedML); v(RelQuadML); v(AbsLinearML); v(AbsMixedML); v(AbsQuadML);
    if (v.After(21, 17)) {
      v(PValueEnter);
      v(PValueDrop);
    }
    v.Block(RBO);
  }

  // Fills in the default point counts for nIndDV independent design
  // variables (it writes MinPoints and MaxPoints when their flags are 0);
  // false when ModelOrder is not a known code.
  bool CheckMaxMinPoints(int nIndDV);
  // Not const: it fills in the default point counts first.
  bool CheckParams(bool warnOnly, bool skipProgramChecks, int nIndDV, int nIndResp,
                   int nUsedPoints, int nRandomDV);

  CKepSettings Kep() const {
    return {Print, Minimize, CT, CTMIN, DELOBJ, DABOBJ, RelKEPSoftCnv, AbsKEPSoftCnv, ConsMethod,
            UnconsMethod, ISCAL, ITMAX, JTMAX, ITRMOP, ITRMST, PENALT, PMULT, PENLTD, PMULTD};
  }

  // The response-surface section of the design-control report, title excluded.
  void Dump(FILE* out) const;
};

// Number of terms of an approximation of the given order in n variables; -1
// for an unknown order.
int ApproximationTerms(int order, int n);
