// The regression diagnostics of one fitted response of an experiment-design
// task: per fitted point the residual arrays, and the analysis of variance
// with the fit statistics. Keyed by the task and the response's position
// among the task's independent responses.
//
// Record body (after the object header; version 1 is the only one):
//
//   version                      int32 1
//   TaskID, RespIndex            int32, the key ("%11d%11d")
//   HDiag Response Residual StdResidual StuResidual RStuResidual
//   PRESSResidual CookDStat      uint32 count, float64 items each, one item
//                                per fitted point
//   ErrorMeanSquare ModelSumSquares ModelMeanSquare ErrorSumSquares
//   TotalSumSquares ModelF0 ModelP SumResiduals PRESS RootMeanSquareError
//   MeanResponse CoeffOfVariation RSquared AdjustedRSquared PRESSRSquared
//                                float64 each
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <valarray>
#include <vector>

#include "store/vbRecord.h"

class CResidual : public vbRecord<CResidual> {
public:
  static constexpr const vbRecordClass& kClass = registry::CResidual;
  static constexpr int m_nRESID_ID = kClass.id;
  static constexpr int m_nRESID_INDX = kClass.slot;
  static constexpr int m_nRESID_VER = kClass.version;
  static inline const std::string m_strCLASS_NAME = kClass.name;

  vbINT32 TaskID;
  vbINT32 RespIndex; // among the task's independent responses, from 0
  vbFLOAT64 ErrorMeanSquare;
  vbFLOAT64 ModelSumSquares;
  vbFLOAT64 ModelMeanSquare;
  vbFLOAT64 ErrorSumSquares;
  vbFLOAT64 TotalSumSquares;
  vbFLOAT64 ModelF0;
  vbFLOAT64 ModelP;
  vbFLOAT64 SumResiduals;
  vbFLOAT64 PRESS;
  vbFLOAT64 RootMeanSquareError;
  vbFLOAT64 MeanResponse;
  vbFLOAT64 CoeffOfVariation;
  vbFLOAT64 RSquared;
  vbFLOAT64 AdjustedRSquared;
  vbFLOAT64 PRESSRSquared;

  explicit CResidual(POD* pod) : vbRecord(pod) { SetDefaultAttributes(); }
  explicit CResidual(const POD* pod) : CResidual(const_cast<POD*>(pod)) {}

  // The key to 0 and the fifteen statistics to 0.0; the arrays keep their
  // contents.
  void SetDefaultAttributes();

  void GetHDiag(std::valarray<double>& v) const;
  void SetHDiag(const std::valarray<double>& v);
  void GetResponse(std::valarray<double>& v) const;
  void SetResponse(const std::valarray<double>& v);
  void GetResidual(std::valarray<double>& v) const;
  void SetResidual(const std::valarray<double>& v);
  void GetStdResidual(std::valarray<double>& v) const;
  void SetStdResidual(const std::valarray<double>& v);
  void GetStuResidual(std::valarray<double>& v) const;
  void SetStuResidual(const std::valarray<double>& v);
  void GetRStuResidual(std::valarray<double>& v) const;
  void SetRStuResidual(const std::valarray<double>& v);
  void GetPRESSResidual(std::valarray<double>& v) const;
  void SetPRESSResidual(const std::valarray<double>& v);
  void GetCookDStat(std::valarray<double>& v) const;
  void SetCookDStat(const std::valarray<double>& v);

  // Removes (task, 0), (task, 1), ... up to the first missing one; false at
  // a failed removal, true also when the task has none.
  static bool RemoveResiduals(POD* pod, int task);

  // The "RESIDUAL SUMMARY" of one response: the analysis of variance, the fit
  // statistics and, unless summaryOnly, the per-point tables. Nothing when
  // the record is missing; CGetObject when the task's response table or the
  // response's approximation model is.
  static void Dump(POD* pod, FILE* out, int task, int respIndex, bool summaryOnly);

  std::array<vbINT32*, 3> KeyFields() { return {&TaskID, &RespIndex, nullptr}; }

  template <class V> void Fields(V& v) {
    v(TaskID); v(RespIndex);
    v(m_vdHDiag); v(m_vdResponse); v(m_vdResidual); v(m_vdStdResidual);
    v(m_vdStuResidual); v(m_vdRStuResidual); v(m_vdPRESSResidual); v(m_vdCookDStat);
    v(ErrorMeanSquare); v(ModelSumSquares); v(ModelMeanSquare); v(ErrorSumSquares);
    v(TotalSumSquares); v(ModelF0); v(ModelP); v(SumResiduals); v(PRESS);
    v(RootMeanSquareError); v(MeanResponse); v(CoeffOfVariation); v(RSquared);
    v(AdjustedRSquared); v(PRESSRSquared);
  }

private:
  std::vector<vbFLOAT64> m_vdHDiag, m_vdResponse, m_vdResidual, m_vdStdResidual;
  std::vector<vbFLOAT64> m_vdStuResidual, m_vdRStuResidual, m_vdPRESSResidual, m_vdCookDStat;
};
