// One regression (approximation) model of one independent response of a
// task: the term structure of its polynomial, the fitted coefficients with
// their standard errors, t-statistics and p-values, and the weights of the
// fit. Keyed by (task, iteration, response); iteration is 0 for an
// experiment-design fit.
//
// Record body (after the object header; version 1 is the only one):
//
//   version                        int32 1
//   TaskID, Iteration, RespIndex   int32, the key ("%11d%11d%11d")
//   Weights                        uint32 count, float64 items
//   Model                          uint32 count, int32 items: entry
//                                  t * nDV + j is the exponent (0, 1, 2) of
//                                  independent variable j in term t
//   Coeff StdErr TStat PValue      uint32 count, float64 items, one per term
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <valarray>
#include <vector>

#include "store/vbRecord.h"

class CApproxModels : public vbRecord<CApproxModels> {
public:
  static constexpr const vbRecordClass& kClass = registry::CApproxModels;
  static constexpr int m_nAPPMOD_ID = kClass.id;
  static constexpr int m_nAPPMOD_INDX = kClass.slot;
  static constexpr int m_nAPPMOD_VER = kClass.version;
  static inline const std::string m_strCLASS_NAME = kClass.name;

  vbINT32 TaskID;
  vbINT32 Iteration;
  vbINT32 RespIndex; // among the task's independent responses, from 0

  explicit CApproxModels(POD* pod) : vbRecord(pod) { SetDefaultAttributes(); }
  explicit CApproxModels(const POD* pod) : CApproxModels(const_cast<POD*>(pod)) {}

  // The key to 0; the arrays keep their contents.
  void SetDefaultAttributes();

  void SetWeights(const std::valarray<double>& v);
  void SetModel(const std::valarray<int>& v);
  void GetModel(std::valarray<int>& v) const;
  void SetCoeff(const std::valarray<double>& v);
  void GetCoeff(std::valarray<double>& v) const;
  void SetStdErr(const std::valarray<double>& v);
  void GetStdErr(std::valarray<double>& v) const;
  void SetTStat(const std::valarray<double>& v);
  void GetTStat(std::valarray<double>& v) const;
  void SetPValue(const std::valarray<double>& v);
  void GetPValue(std::valarray<double>& v) const;
  // The number of coefficients.
  int GetNumTerms() const { return static_cast<int>(m_vdCoeff.size()); }

  // Removes (task, 0, 0), (task, 0, 1), ..., then (task, 1, 0), ... as long
  // as the numbers run on without a gap; false when the task has no model or
  // a removal fails.
  static bool RemoveApproxModels(POD* pod, int task);

  // The "APPROXIMATION MODEL" report of the model (task, 0, respIndex):
  // every term by name with its coefficient and statistics. Nothing when the
  // model is missing; CGetObject when the task or its design-variable or
  // response table is.
  static void Dump(POD* pod, FILE* out, int task, int respIndex);

  std::array<vbINT32*, 3> KeyFields() { return {&TaskID, &Iteration, &RespIndex}; }

  template <class V> void Fields(V& v) {
    v(TaskID); v(Iteration); v(RespIndex);
    v(m_vdWeights); v(m_vnModel); v(m_vdCoeff); v(m_vdStdErr); v(m_vdTStat); v(m_vdPValue);
  }

private:
  std::vector<vbFLOAT64> m_vdWeights;
  std::vector<vbINT32> m_vnModel;
  std::vector<vbFLOAT64> m_vdCoeff, m_vdStdErr, m_vdTStat, m_vdPValue;
};
