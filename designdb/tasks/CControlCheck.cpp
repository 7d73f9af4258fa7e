/*
 * Turns each broken rule into journal lines and remembers that one occurred. The value tests
 * return silently when the rule holds; otherwise they call Error, which clears the result flag,
 * and then Print for the continuation line. Nothing sets the flag back to true, so an object
 * serves one check run.
 */
#include "tasks/CControlCheck.h"

#include <cstdarg>
#include <string>
#include <vector>

#include "journal/Journal.h"

namespace {
std::string Format(const char* format, va_list args) {
  // Measuring the length uses up an argument list, so the first pass runs on a copy and args stays
  // usable for the second.
  va_list copy;
  va_copy(copy, args);
  const int n = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0)
    return std::string();
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  vsnprintf(buf.data(), buf.size(), format, args);
  return std::string(buf.data(), static_cast<size_t>(n));
}
} // namespace

void CControlCheck::Real(const vbFLOAT64& value, Sign test, const char* first,
                         const char* second) {
  const double v = value;
  // A NaN makes each of these comparisons false, so it is reported as a fault under every Sign.
  bool ok = false;
  switch (test) {
  case Sign::AtLeastZero: ok = v >= 0.0; break;
  case Sign::AtMostZero: ok = v <= 0.0; break;
  case Sign::AboveZero: ok = v > 0.0; break;
  }
  if (ok)
    return;
  Error(first, v);
  Print("%s", second);
}

void CControlCheck::IntRange(const vbINT32& value, long lo, long hi, const char* first,
                             const char* second) {
  const long v = value;
  if (v >= lo && v <= hi)
    return;
  Error(first, static_cast<int>(v));
  Print("%s", second);
}

void CControlCheck::IntIn(const vbINT32& value, std::initializer_list<long> allowed,
                          const char* first, const char* second) {
  const long v = value;
  for (long a : allowed)
    if (v == a)
      return;
  Error(first, static_cast<int>(v));
  Print("%s", second);
}

void CControlCheck::Error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = Format(format, args);
  va_end(args);
  // The finished text goes through "%s" so that a percent sign inside it is not read as a new
  // conversion.
  LError("%s", text.c_str());
  m_bOk = false;
}

void CControlCheck::Warn(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = Format(format, args);
  va_end(args);
  LWarn("%s", text.c_str());
}

void CControlCheck::Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = Format(format, args);
  va_end(args);
  LPrint("%s", text.c_str());
}
