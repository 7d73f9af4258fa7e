// The final approximation of a task: one polynomial model per independent
// response, all sharing one term structure, as an integer matrix of term
// exponents and a real matrix of coefficients. One record per task, keyed by
// the task ID.
//
// Record body (after the object header; version 1 is the only one):
//
//   version                   int32 1
//   TaskID                    int32, the key ("%11d"), positive
//   m_nRowMod, m_nColMod      int32: one row per independent design
//                             variable, one column per term
//   model entries             uint32 count, int32 items, column-major:
//                             entry (i, t) is the exponent of variable i in
//                             term t
//   m_nRowCoeff, m_nColCoeff  int32: one row per term, one column per
//                             independent response
//   coefficient entries       uint32 count, float64 items, column-major:
//                             entry (t, r) is term t's coefficient for
//                             response r
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "CMatrix.h"
#include "store/vbRecord.h"

class CRApproxMod : public vbRecord<CRApproxMod> {
public:
  static constexpr const vbRecordClass& kClass = registry::CRApproxMod;
  static constexpr int m_nRAPPMOD_ID = kClass.id;
  static constexpr int m_nRAPPMOD_INDX = kClass.slot;
  static constexpr int m_nRAPPMOD_VER = kClass.version;
  static inline const std::string m_strCLASS_NAME = kClass.name;

  vbINT32 TaskID;
  vbINT32 m_nRowMod;
  vbINT32 m_nColMod;
  vbINT32 m_nRowCoeff;
  vbINT32 m_nColCoeff;

  explicit CRApproxMod(POD* pod) : vbRecord(pod) { SetDefaultAttributes(); }
  explicit CRApproxMod(const POD* pod) : CRApproxMod(const_cast<POD*>(pod)) {}

  // The five integers to 0; the entries keep their contents.
  void SetDefaultAttributes();

  // Store a matrix's size and entries.
  void SetModel(const CMatrix<int>& model);
  void SetCoeff(const CMatrix<double>& coeff);
  // A matrix of the stored size with the stored entries. CFileRead when the
  // stored size and entries disagree (a damaged record).
  void GetModel(CMatrix<int>& model) const;
  void GetCoeff(CMatrix<double>& coeff) const;

  // Removes the task's record; false when there is none.
  static bool RemoveRApproxMod(POD* pod, int task);

  // The "FINAL APPROXIMATION MODEL" blocks of a task, one per response.
  // Nothing when the task has no record; CGetObject when the task or its
  // design-variable or response table is missing.
  static void Dump(POD* pod, FILE* out, int task);

  std::array<vbINT32*, 3> KeyFields() { return {&TaskID, nullptr, nullptr}; }

  template <class V> void Fields(V& v) {
    v(TaskID);
    v(m_nRowMod); v(m_nColMod); v(m_vnModel);
    v(m_nRowCoeff); v(m_nColCoeff); v(m_vdCoeff);
  }

private:
  std::vector<vbINT32> m_vnModel;
  std::vector<vbFLOAT64> m_vdCoeff;
};
