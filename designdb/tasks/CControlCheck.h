// The check convention shared by the five method controls: every rule is
// tested in turn and every failure is reported, so one call lists all faults.
// A fault is an error line through LError whose text begins
// "(Design Control): ", followed by continuation lines through LPrint; a
// warning uses LWarn the same way and does not make the result false.
#pragma once

#include <initializer_list>

#include "store/vbTypes.h"

class CControlCheck {
public:
  // Tests of a real value against 0.
  enum class Sign { AtLeastZero, AtMostZero, AboveZero };

  // Fails with first (formatted with the value) and second when the test does
  // not hold.
  void Real(const vbFLOAT64& value, Sign test, const char* first, const char* second);
  // Fails when the value is outside [lo, hi].
  void IntRange(const vbINT32& value, long lo, long hi, const char* first, const char* second);
  // Fails when the value is none of the allowed ones.
  void IntIn(const vbINT32& value, std::initializer_list<long> allowed, const char* first,
             const char* second);

  // An error line; the caller adds its continuation lines with Print.
  void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Warn(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Marks the check failed (for messages reported elsewhere).
  void Fail() { m_bOk = false; }

  bool Ok() const { return m_bOk; }

private:
  bool m_bOk = true;
};

// Very large bounds for the one-sided integer rules.
inline constexpr long kNoLimitLow = -2147483647L - 1;
inline constexpr long kNoLimitHigh = 2147483647L;
