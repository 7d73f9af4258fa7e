// Settings of direct gradient optimization (task type 0): the gradient
// optimizer's controls and its integer (IGRAD..IPRNT2) and real (CT..DELSTR)
// parameters, the large-scale penalty variant's parameters, the efficiency and
// multiple-start switches, the optional user gradient program and the
// probabilistic-analysis tail.
#pragma once

#include <cstdio>
#include <string>

#include "tasks/CANLControl.h"
#include "tasks/CMethodControl.h"
#include "store/vbTypes.h"

class POD;

// The optimizer settings that the gradient and the response-surface controls
// share, by reference: their checks and the first report lines are the same.
struct CKepSettings {
  const vbINT32& Print;
  const vbINT32& Minimize;
  const vbFLOAT64& CT;
  const vbFLOAT64& CTMIN;
  const vbFLOAT64& DELOBJ;
  const vbFLOAT64& DABOBJ;
  const vbFLOAT64& RelSoftCnv;
  const vbFLOAT64& AbsSoftCnv;
  const vbINT32& ConsMethod;
  const vbINT32& UnconsMethod;
  const vbINT32& ISCAL;
  const vbINT32& ITMAX;
  const vbINT32& JTMAX;
  const vbINT32& ITRMOP;
  const vbINT32& ITRMST;
  const vbFLOAT64& PENALT;
  const vbFLOAT64& PMULT;
  const vbFLOAT64& PENLTD;
  const vbFLOAT64& PMULTD;

  // The optimizer rules; responseSurface selects that control's order and
  // line breaks of the two hard-convergence rules.
  void Check(CControlCheck& check, bool responseSurface) const;
  // Report lines from the print level to the sub-problem iteration limit.
  void DumpHead(FILE* out) const;
};

class CDGOControl : public CMethodControl<CDGOControl> {
public:
  vbINT32 Print;        // optimizer print level IPRINT, 0..7
  vbINT32 Minimize;     // 1 minimize, 0 maximize (MINMAX)
  vbFLOAT64 RelSoftCnv;
  vbFLOAT64 AbsSoftCnv;
  vbINT32 ConsMethod;   // kOptMMFD, kOptSLP, kOptSQP or kOptMAXKEP
  vbINT32 UnconsMethod; // kOptBFGS, kOptFR or kOptMAXKEP
  vbINT32 SkipIterCnt;  // efficiency level 0 (most accurate) .. 4 (most efficient)
  vbINT32 MultiPoint;   // 1: optimize from multiple starting points
  vbINT32 IGRAD;        // kGradForward, kGradCentral or kGradUser
  vbINT32 ISCAL;        // -1 off, 0 default, n > 0 rescale every n iterations
  vbINT32 ITMAX;
  vbINT32 ITRMOP;
  vbINT32 NGMAX;
  vbINT32 IGMAX;
  vbINT32 JTMAX;
  vbINT32 ITRMST;
  vbINT32 JPRINT;
  vbINT32 IPRNT1;
  vbINT32 IPRNT2;
  vbFLOAT64 CT;
  vbFLOAT64 CTMIN;
  vbFLOAT64 DABOBJ; // 0: the optimizer's default
  vbFLOAT64 DELOBJ;
  vbFLOAT64 DOBJ1;
  vbFLOAT64 DOBJ2;
  vbFLOAT64 DX1;
  vbFLOAT64 DX2;
  vbFLOAT64 FDCH;
  vbFLOAT64 FDCHM;
  vbFLOAT64 RMVLMZ;
  vbFLOAT64 DABSTR;
  vbFLOAT64 DELSTR;
  vbINT32 NDSCRT;
  vbFLOAT64 PENALT;
  vbFLOAT64 PMULT;
  vbFLOAT64 PENLTD;
  vbFLOAT64 PMULTD;
  std::string GradExe;     // user gradient program
  vbINT32 UsrGradLinkFlag; // 1: call a linked user gradient routine
  std::string GradCmd;     // its arguments
  std::string GradIn;      // design-variable transfer file
  std::string GradOut;     // response-gradient transfer file
  vbINT32 FDSaveFlag;      // 1: store the finite-difference step analyses
  CANLControl RBO;         // probabilistic-analysis tail

  CDGOControl() { SetDefaultAttributes(); }
  void SetDefaultAttributes();

  // The record frame's string form, at the data file's current position.
  static unsigned StringFileLength(const std::string& s);
  static void WriteString(POD* pod, const std::string& s);
  static void ReadString(POD* pod, std::string& s);

  template <class V> void Fields(V& v) {
    v(Print); v(Minimize); v(RelSoftCnv); v(AbsSoftCnv); v(ConsMethod); v(UnconsMethod);
    if (v.After(13, 10)) v(SkipIterCnt);
    if (v.After(16, 13)) v(MultiPoint);
    v(IGRAD); v(ISCAL); v(ITMAX); v(ITRMOP); v(NGMAX); v(IGMAX); v(JTMAX); v(ITRMST);
    v(JPRINT); v(IPRNT1); v(IPRNT2);
    v(CT); v(CTMIN); v(DABOBJ); v(DELOBJ); v(DOBJ1); v(DOBJ2); v(DX1); v(DX2); v(FDCH);
    v(FDCHM); v(RMVLMZ); v(DABSTR); v(DELSTR);
    v(NDSCRT); v(PENALT); v(PMULT); v(PENLTD); v(PMULTD);
    v(GradExe);
    if (v.After(10, 7)) v(UsrGradLinkFlag);
    v(GradCmd); v(GradIn); v(GradOut); v(FDSaveFlag);
    v.Block(RBO);
  }

  // The first three arguments change nothing.
  bool CheckParams(bool warnOnly, bool skipProgramChecks, int, int nRandomDV) const;

  CKepSettings Kep() const {
    return {Print, Minimize, CT, CTMIN, DELOBJ, DABOBJ, RelSoftCnv, AbsSoftCnv, ConsMethod,
            UnconsMethod, ISCAL, ITMAX, JTMAX, ITRMOP, ITRMST, PENALT, PMULT, PENLTD, PMULTD};
  }

  // The gradient section of the design-control report, title excluded.
  void Dump(FILE* out) const;
};
