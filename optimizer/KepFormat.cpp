/*
 * Turns numbers into fixed-width text fields. The real formats take rounded digits and a decimal
 * exponent from decimalDigits, assemble sign, point and exponent themselves, and pass the result
 * through fit for padding or asterisks. fG chooses between plain decimals and fZ by the size of
 * the rounded value.
 */
#include "KepFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kep {

namespace {

std::string fit(const std::string& s, int w) {
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<size_t>(w), '*');
  return std::string(static_cast<size_t>(w) - s.size(), ' ') + s;
}

// Mantissa digits and decimal exponent of v rounded to n significant digits:
// v = 0.D1D2...Dn * 10**e (digits returned without point). Zero gives e = 0.
void decimalDigits(double v, int n, std::string& digits, int& e) {
  char buf[64];
  // Printing first lets rounding settle the exponent: 99.996 with n = 4 becomes 1.000E+02, so e is
  // 3 and not 2.
  std::snprintf(buf, sizeof buf, "%.*E", n - 1, std::fabs(v));
  // buf: D.DDDDE[+-]XX
  digits.clear();
  const char* p = buf;
  for (; *p && *p != 'E'; ++p)
    if (*p != '.') digits += *p;
  e = std::atoi(p + 1) + 1;
  if (v == 0.0) e = 0;
}

std::string exponentText(int e) {
  char buf[16];
  int a = std::abs(e);
  if (a <= 99)
    std::snprintf(buf, sizeof buf, "E%c%02d", e < 0 ? '-' : '+', a);
  else
    std::snprintf(buf, sizeof buf, "%c%03d", e < 0 ? '-' : '+', a);
  return buf;
}

} // namespace

std::string sp(int n) { return n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string(); }

std::string fI(long long v, int w) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld", v);
  return fit(buf, w);
}

std::string fE(double v, int w, int d) {
  if (!std::isfinite(v)) return fit(std::isnan(v) ? "NaN" : (v < 0 ? "-Infinity" : "Infinity"), w);
  std::string digits;
  int e = 0;
  // The digit before the point comes on top of d and lowers the exponent by one: 123.45 with d = 5
  // gives digits 123450, e = 3 and 1.23450E+02.
  decimalDigits(v, d + 1, digits, e);
  std::string s = std::signbit(v) ? "-" : "";
  s += digits.substr(0, 1);
  s += '.';
  s += digits.substr(1);
  s += exponentText(v == 0.0 ? 0 : e - 1);
  return fit(s, w);
}

std::string fZ(double v, int w, int d) {
  if (!std::isfinite(v)) return fit(std::isnan(v) ? "NaN" : (v < 0 ? "-Infinity" : "Infinity"), w);
  std::string digits;
  int e = 0;
  decimalDigits(v, d, digits, e);
  std::string s = std::signbit(v) ? "-" : "";
  s += "0.";
  s += digits;
  s += exponentText(e);
  return fit(s, w);
}

std::string fG(double v, int w, int d) {
  if (!std::isfinite(v)) return fZ(v, w, d);
  int k = 0; // number of digits before the point in fixed form
  if (v != 0.0) {
    std::string digits;
    decimalDigits(v, d, digits, k);
    // With d = 5, 123.456 has k = 3 and prints as 123.46, while 123456 has k = 6 and goes to fZ.
    if (k < 0 || k > d) return fZ(v, w, d);
  } else {
    k = 1;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", d - k, v);
  std::string s = buf;
  if (k == 0 && (s.rfind("0.", 0) == 0 || s.rfind("-0.", 0) == 0) && static_cast<int>(s.size()) > w - 4)
    s.erase(s.find('0'), 1); // Fortran may drop the optional leading zero
  // Tested here because fit would put asterisks in only w - 4 columns, followed by the blanks.
  if (static_cast<int>(s.size()) > w - 4) return std::string(static_cast<size_t>(w), '*');
  return fit(s, w - 4) + "    ";
}

} // namespace kep
