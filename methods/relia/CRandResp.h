// CRandResp: what the sampling of one design point gathers about one random
// response. While the samples are counted the first five fields are sums and
// counts; once the design point is done they hold the statistics (mean,
// standard deviation, fractions of failing samples).
//
// The bounds come from the constraints on the response's mean entry
// (SetRandRespsConstrParams); a bound is violated when its scaled excess is
// above the task's CTMIN.
#pragma once

#include "MorvCodes.h"

class CRandResp {
public:
  CRandResp() = default;
  explicit CRandResp(double sum) : m_dSum(sum) {}
  CRandResp(double sum, double sumSq) : m_dSum(sum), m_dSumSq(sumSq) {}
  // The third value is the probability of failure; the bound counts stay 0.
  CRandResp(double sum, double sumSq, double pof) : m_dSum(sum), m_dSumSq(sumSq), m_dPOF(pof) {}

  void Copy(const CRandResp& other) { *this = other; }

  // Sums and counts back to 0 (bounds and identity stay).
  void ClearCounts() { m_dSum = m_dSumSq = m_dLowFail = m_dUpFail = m_dPOF = 0.0; }

  double m_dSum = 0.0;     // sum of the response, then its mean
  double m_dSumSq = 0.0;   // sum of squares, then the standard deviation
  double m_dLowFail = 0.0; // lower-bound violations, then their fraction
  double m_dUpFail = 0.0;  // upper-bound violations, then their fraction
  double m_dPOF = 0.0;     // failing samples, then the probability of failure
  int m_nRespType = kIndResp;
  int m_nRespIndex = -1; // index within its kind
  bool m_bLower = false;
  double m_dLower = -kNoBound;
  double m_dLowerScale = 1.0;
  bool m_bUpper = false;
  double m_dUpper = kNoBound;
  double m_dUpperScale = 1.0;
};
