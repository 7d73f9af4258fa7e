// Settings of single or probabilistic analysis (task type 4). Its four fields
// are also the probabilistic-analysis tail that ends each of the other four
// method controls (they embed one CANLControl as their tail).
#pragma once

#include <cstdio>

#include "tasks/CControlCheck.h"
#include "tasks/CMethodControl.h"
#include "store/vbTypes.h"

class POD;

class CANLControl : public CMethodControl<CANLControl> {
public:
  // Probabilistic analysis methods (RBOMethod).
  enum { kMonteCarlo = 0, kLatinHypercube = 1, kMeanValue = 2, kApproxMonteCarlo = 3,
         kApproxLatinHypercube = 4 };

  vbINT32 RBOMethod;        // method code above
  vbINT32 RBONumPoints;     // number of simulation points
  vbINT32 RBOSimSaveFlag;   // 1: the simulation points are saved
  vbINT32 RBOFixedSeedFlag; // seed flag of the sampling generator

  CANLControl() { SetDefaultAttributes(); }
  void SetDefaultAttributes();

  template <class V> void Fields(V& v) {
    if (v.After(9, 6)) {
      v(RBOMethod);
      v(RBONumPoints);
    }
    if (v.After(14, 11)) v(RBOSimSaveFlag);
    if (v.After(17, 14)) v(RBOFixedSeedFlag);
  }

  // The first five arguments change nothing; nRandomDV: random design
  // variables of the study. No random variables: true, nothing tested.
  bool CheckParams(bool warnOnly, bool skipProgramChecks, int, int, int, int nRandomDV) const;

  // The tail check run last by the other four controls: RBOMethod must be
  // 0..maxMethod (else the lines of methodMessage), the point count at least
  // 1, the save flag 0 or 1.
  void CheckTail(CControlCheck& check, int maxMethod, const char* const* methodMessage) const;

  // Report lines of the tail (probabilistic analysis type and, for the
  // sampling methods, the three sampling lines).
  void DumpTail(FILE* out) const;
};
