// One evaluated (or still to be evaluated) design of a task: the values of
// its design variables and of its responses, by kind. Keyed by the task ID
// and the point number; the points of a task are numbered 0, 1, 2, ...
// without gaps, and every walk over them stops at the first missing number.
// A point whose responses are not known yet has empty response lists.
//
// Record body (after the object header), as Write produces it (version 2):
//
//   version          int32 2
//   TaskID, PointID  int32, the key ("%11d%11d"): TaskID >= 1, PointID >= 0
//   SamplePointFlag  int32                                          (v2)
//   IndDV LinkDV SynDV ConstDV          uint32 count, float64 items
//   IndResp LinkResp SynResp            uint32 count, float64 items
//
// Each list is indexed like the entries of its kind in the task's
// design-variable or design-response table.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <valarray>
#include <vector>

#include "store/vbRecord.h"

class CDPoint : public vbRecord<CDPoint> {
public:
  static constexpr const vbRecordClass& kClass = registry::CDPoint;
  static constexpr int m_nDPOINT_ID = kClass.id;
  static constexpr int m_nDPOINT_INDX = kClass.slot;
  static constexpr int m_nDPOINT_VER = kClass.version;
  static inline const std::string m_strCLASS_NAME = kClass.name;

  vbINT32 TaskID;
  vbINT32 PointID;
  vbINT32 SamplePointFlag; // 1: a sample point of a probabilistic analysis

  explicit CDPoint(POD* pod) : vbRecord(pod) { SetDefaultAttributes(); }
  explicit CDPoint(const POD* pod) : CDPoint(const_cast<POD*>(pod)) {}

  // Key and flag to 0; the lists keep their contents.
  void SetDefaultAttributes();

  void SetIndDV(const std::valarray<double>& v);
  void SetIndDV(const std::vector<double>& v);
  void GetIndDV(std::valarray<double>& v) const;
  void SetLinkDV(const std::valarray<double>& v);
  void SetLinkDV(const std::vector<double>& v);
  void GetLinkDV(std::valarray<double>& v) const;
  void SetSynDV(const std::valarray<double>& v);
  void SetSynDV(const std::vector<double>& v);
  void GetSynDV(std::valarray<double>& v) const;
  void SetConstDV(const std::valarray<double>& v);
  void SetConstDV(const std::vector<double>& v);
  void GetConstDV(std::valarray<double>& v) const;
  void GetConstDV(std::vector<double>& v) const;
  void SetIndResp(const std::valarray<double>& v);
  void SetIndResp(const std::vector<double>& v);
  void GetIndResp(std::valarray<double>& v) const;
  void SetLinkResp(const std::valarray<double>& v);
  void SetLinkResp(const std::vector<double>& v);
  void GetLinkResp(std::valarray<double>& v) const;
  void SetSynResp(const std::valarray<double>& v);
  void SetSynResp(const std::vector<double>& v);
  void GetSynResp(std::valarray<double>& v) const;

  // Value `index` of the list of subject type `type` (kIndDVar .. kSynResp);
  // false when the list lacks it or the type names no list.
  bool GetValue(int type, int index, double& value) const;

  // Number of the first stored point of the task, from start upward, whose
  // independent design-variable values equal x: components below 1e-12 in
  // magnitude compare absolutely, the others relatively, both within 1e-12.
  // Lists of different lengths never match. -1 when the walk reaches a
  // missing point first. Uses only this object's database (CNoIndex without
  // one); CInvalidArgument for a negative start.
  int FindDesign(const int task, std::valarray<double> x, int start);

  // Removes the points first, first + 1, ... of the task; false at a failed
  // removal. CInvalidArgument for a negative first.
  static bool RemoveDPoints(POD* pod, int task, int first);

  // Empties the three response lists of this point and stores it again.
  void RemoveRespValues();

  // The "DESIGN POINT" report of one point; nothing when it is not stored.
  // CGetObject when the task's design-variable or response table is missing;
  // CInvalidType for a subject type outside kIndDVar .. kSynResp.
  static void Dump(POD* pod, FILE* out, int task, int point);

  std::array<vbINT32*, 3> KeyFields() { return {&TaskID, &PointID, nullptr}; }

  template <class V> void Fields(V& v) {
    v(TaskID);
    v(PointID);
    if (v.Since(2)) v(SamplePointFlag);
    v(m_vdIndDV); v(m_vdLinkDV); v(m_vdSynDV); v(m_vdConstDV);
    v(m_vdIndResp); v(m_vdLinkResp); v(m_vdSynResp);
  }

private:
  const std::vector<vbFLOAT64>* Values(int type) const;

  std::vector<vbFLOAT64> m_vdIndDV, m_vdLinkDV, m_vdSynDV, m_vdConstDV;
  std::vector<vbFLOAT64> m_vdIndResp, m_vdLinkResp, m_vdSynResp;
};
