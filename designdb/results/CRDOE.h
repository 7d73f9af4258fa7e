// The summary of the experimental design a task used: the resolution and
// generators of a fractional factorial design, the log-determinant of a
// D-optimal selection, the point numbers of the experiment and the design's
// efficiencies. One record per task, keyed by the task ID.
//
// Record body (after the object header; version 1 is the only one):
//
//   version                 int32 1
//   TaskID                  int32, the key ("%11d"), positive
//   Resolution              int32
//   Generators              uint32 count, int32 items: row after row, one
//                           entry per independent design variable
//   LogDeterminant          float64
//   DOEPoints               uint32 count, int32 items (PointID of CDPoint)
//   DEfficiency, AEfficiency, GEfficiency   float64
//   ScaledAvgPredVariance   float64, -1.0: not computed
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <valarray>
#include <vector>

#include "store/vbRecord.h"

class CRDOE : public vbRecord<CRDOE> {
public:
  static constexpr const vbRecordClass& kClass = registry::CRDOE;
  static constexpr int m_nRDOE_ID = kClass.id;
  static constexpr int m_nRDOE_INDX = kClass.slot;
  static constexpr int m_nRDOE_VER = kClass.version;
  static inline const std::string m_strCLASS_NAME = kClass.name;

  vbINT32 TaskID;
  vbINT32 Resolution;
  vbFLOAT64 LogDeterminant;
  vbFLOAT64 DEfficiency;
  vbFLOAT64 AEfficiency;
  vbFLOAT64 GEfficiency;
  vbFLOAT64 ScaledAvgPredVariance;

  explicit CRDOE(POD* pod) : vbRecord(pod) { SetDefaultAttributes(); }
  explicit CRDOE(const POD* pod) : CRDOE(const_cast<POD*>(pod)) {}

  // The scalars to 0 (the variance to -1.0); the lists keep their contents.
  void SetDefaultAttributes();

  void GetGenerators(std::valarray<int>& v) const;
  void SetGenerators(const std::valarray<int>& v);
  void GetDOEPoints(std::valarray<int>& v) const;
  void SetDOEPoints(const std::valarray<int>& v);

  // The "DOE RESULTS SUMMARY" of a task; nothing when it has no summary.
  // CGetObject when its task record is missing.
  static void Dump(POD* pod, FILE* out, int task);

  std::array<vbINT32*, 3> KeyFields() { return {&TaskID, nullptr, nullptr}; }

  template <class V> void Fields(V& v) {
    v(TaskID); v(Resolution);
    v(m_vnGenerators);
    v(LogDeterminant);
    v(m_vnDOEPoints);
    v(DEfficiency); v(AEfficiency); v(GEfficiency);
    v(ScaledAvgPredVariance);
  }

private:
  std::vector<vbINT32> m_vnGenerators;
  std::vector<vbINT32> m_vnDOEPoints;
};
