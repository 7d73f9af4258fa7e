// Settings of non-gradient optimization (task type 3): particle swarm (0),
// genetic algorithm (1) and NSGA-II (2). The block is always 172 bytes;
// InitDOE is stored last, after the probabilistic-analysis tail.
#pragma once

#include <cstdio>

#include "tasks/CANLControl.h"
#include "tasks/CMethodControl.h"
#include "store/vbTypes.h"

class POD;

class CNGOControl : public CMethodControl<CNGOControl> {
public:
  vbINT32 Method;        // kNGOMethodPSO, kNGOMethodGA, kNGOMethodNSGA
  vbINT32 PopSize;       // population size of the run (set by Make Task)
  vbINT32 RandSize;      // size of the random starting population
  vbINT32 MaxIter;
  vbINT32 FixedSeedFlag; // 1: start the generator from RandSeed
  vbINT32 RandSeed;
  vbINT32 IterConv;
  vbINT32 MinIter;
  vbINT32 Minimize;
  vbFLOAT64 VioConsTol;
  vbFLOAT64 RandomSeed;  // NSGA-II seed, between 0 and 1
  vbFLOAT64 AbsObjTol;
  vbFLOAT64 RelObjTol;
  vbFLOAT64 AbsDVTol;
  vbFLOAT64 RelDVTol;
  vbFLOAT64 Inertia;
  vbFLOAT64 TrustParam1;
  vbFLOAT64 TrustParam2;
  vbINT32 CrossOverType; // 0 uniform, 1 two-point
  vbFLOAT64 CrossOverProb;
  vbFLOAT64 MutationProb;
  vbFLOAT64 NSGACrossOverProb;
  vbFLOAT64 NSGAMutationProb;
  vbINT32 CrossOverDis;
  vbINT32 MutationDis;
  CANLControl RBO; // probabilistic-analysis tail
  vbINT32 InitDOE; // starting strategy: kDOERandom, or kDOEUserDefined (the used user points)

  CNGOControl() { SetDefaultAttributes(); }
  void SetDefaultAttributes();

  template <class V> void Fields(V& v) {
    v(Method); v(PopSize);
    if (v.After(15, 12)) v(RandSize);
    v(MaxIter); v(FixedSeedFlag);
    if (v.After(10, 7)) v(RandSeed);
    v(IterConv); v(MinIter); v(Minimize); v(VioConsTol);
    if (v.After(19, 16)) v(RandomSeed);
    v(AbsObjTol); v(RelObjTol); v(AbsDVTol); v(RelDVTol);
    v(Inertia); v(TrustParam1); v(TrustParam2);
    v(CrossOverType); v(CrossOverProb); v(MutationProb);
    if (v.After(19, 16)) {
      v(NSGACrossOverProb); v(NSGAMutationProb); v(CrossOverDis); v(MutationDis);
    }
    v.Block(RBO);
    if (v.After(15, 12)) v(InitDOE);
  }

  bool CheckParams(bool warnOnly, bool skipProgramChecks, int nIndDV, int nIndResp,
                   int nDiscreteDV, int nUsedPoints, int nRandomDV) const;

  // The non-gradient section of the design-control report, title excluded.
  void Dump(FILE* out) const;
};
