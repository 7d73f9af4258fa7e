// Settings of a design-of-experiments task (task type 2): the design method
// with one option per method, the kind of task, the approximation model,
// D-optimal selection, design-variable filtering, indices kept for the
// graphical front end and the probabilistic-analysis tail. It also owns the
// rule that gives the number of points each method and option produce.
#pragma once

#include <cstdio>
#include <vector>

#include "MorvCodes.h"
#include "tasks/CANLControl.h"
#include "tasks/CMethodControl.h"
#include "store/vbTypes.h"

class POD;
class vbFieldReader;

class CDOEControl : public CMethodControl<CDOEControl> {
public:
  // Length of the option and GUI-index lists: one entry per method code and
  // one spare (15; stored records carry it as the lists' count).
  static constexpr int m_nNUM_METHODS = kDOEMethodCount + 1;

  vbINT32 Method;         // kDOEFactorial .. kDOEOptimalLatinHypercube
  vbINT32 Model;          // kModelLinear .. kModelMixedForward
  vbINT32 Action;         // kDOEPointsOnly, kDOEPointsResponses, kDOEApproximations
  vbINT32 DOptimalFlag;   // 1: select a D-optimal subset
  vbINT32 DOptimalPoints; // points retained by the D-optimal selection
  vbINT32 DVarConstFlag;  // 1: filter with the design-variable constraints
  std::vector<vbINT32> Options;    // the option of each method, by method code
  std::vector<vbINT32> GUIIndices; // the front end's sub-item per method
  CANLControl RBO;                 // probabilistic-analysis tail

  CDOEControl() { SetDefaultAttributes(); }
  void SetDefaultAttributes();

  template <class V> void Fields(V& v) {
    v(Method); v(Model); v(Action); v(DOptimalFlag); v(DOptimalPoints); v(DVarConstFlag);
    if constexpr (V::kReading) {
      ReadList(v, Options);
      ReadList(v, GUIIndices);
    } else {
      v(Options);
      v(GUIIndices);
    }
    v.Block(RBO);
  }

  // Overwrite the first values.size() entries (at most m_nNUM_METHODS); the
  // lists keep their length.
  void SetOptions(const std::vector<int>& values);
  void GetOptions(std::vector<int>& values) const;
  void SetGUIIndices(const std::vector<int>& values);
  void GetGUIIndices(std::vector<int>& values) const;

  // Points that the current method and option produce for nIndDV
  // independent design variables; -1 (with an error line) for an unknown
  // method. User-defined points count the used points of the user point
  // matrix (CGetObject when it cannot be read).
  int GetDOEPointCnt(POD* pod, int nIndDV) const;

  bool CheckParams(POD* pod, bool warnOnly, bool skipProgramChecks, int nIndDV, int nIndResp,
                   int nUsedAnalyzePoints, int nLockedPoints, int nRandomDV) const;

  // The experiment-design section of the design-control report, title excluded.
  void Dump(FILE* out) const;

  // A stored list: a count and its entries; lists written when there were
  // fewer methods are padded with 0 to m_nNUM_METHODS entries, entries beyond
  // m_nNUM_METHODS are read and dropped.
  static void ReadList(vbFieldReader& r, std::vector<vbINT32>& list);
};
