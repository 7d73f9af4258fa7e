// The user design-point matrix: the design points that the user supplies for
// the study (not for one task). One row of design-variable values and one of
// response values per point, and three per-point flags: used, to be analysed,
// locked (kept by D-optimal selection). One record per database.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "store/vbRecord.h"

class CGPoint : public vbRecord<CGPoint> {
public:
  static constexpr const vbRecordClass& kClass = registry::CGPoint;
  static constexpr int m_nGPOINT_ID = kClass.id;
  static constexpr int m_nGPOINT_INDX = kClass.slot;
  static constexpr int m_nGPOINT_VER = kClass.version;
  static inline const std::string m_strCLASS_NAME = kClass.name;

  explicit CGPoint(POD* pod) : vbRecord(pod) { SetDefaultAttributes(); }
  explicit CGPoint(const POD* pod) : CGPoint(const_cast<POD*>(pod)) {}

  void SetDefaultAttributes() {}

  void SetUsed(const std::vector<int>& v);
  void GetUsed(std::vector<int>& v) const;
  void SetAnalyze(const std::vector<int>& v);
  void GetAnalyze(std::vector<int>& v) const;
  void SetLocked(const std::vector<int>& v);
  void GetLocked(std::vector<int>& v) const;
  void SetDVMatrix(const std::vector<std::vector<double>>& m);
  void GetDVMatrix(std::vector<std::vector<double>>& m) const;
  void SetRespMatrix(const std::vector<std::vector<double>>& m);
  void GetRespMatrix(std::vector<std::vector<double>>& m) const;

  // Length of the first row; 0 without rows.
  int GetNumColsDVMatrix() const;
  int GetNumColsRespMatrix() const;
  // Entries of Used equal to 1.
  int NumUsedGPoints() const;

  // Whether the matrix has numDV design-variable and numResp response
  // columns, checked only when the current design control starts from the
  // user points; each mismatch is an error line. Defined with the
  // design-control checks (tasks/DesignControlChecks.cpp).
  static bool CheckGPoints(POD* pod, int numDV, int numResp);
  // Replaces the stored record by an empty one; false when there was none.
  static bool RemoveGPoints(POD* pod);
  // The "DESIGN POINT INFORMATION" report; CGetObject when the record is missing.
  static void Dump(POD* pod, FILE* out);

  std::array<vbINT32*, 3> KeyFields() { return {nullptr, nullptr, nullptr}; }

  template <class V> void Fields(V& v) {
    v(m_mnUsed);
    v(m_mnAnalyze);
    if (v.Since(2))
      v(m_mnLocked);
    else if constexpr (V::kReading)
      m_mnLocked.assign(m_mnAnalyze.size(), vbINT32(0));
    v(m_mdDVMatrix);
    v(m_mdRespMatrix);
  }

private:
  std::vector<vbINT32> m_mnUsed;
  std::vector<vbINT32> m_mnAnalyze;
  std::vector<vbINT32> m_mnLocked;
  std::vector<std::vector<vbFLOAT64>> m_mdDVMatrix;
  std::vector<std::vector<vbFLOAT64>> m_mdRespMatrix;
};
