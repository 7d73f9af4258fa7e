// Fortran-style fields of the optimizer's printed lines, written once for
// every routine that prints. Each returns exactly w characters; a value that
// does not fit is shown as w asterisks, as a Fortran runtime does.
#pragma once

#include <string>

namespace kep {

// [int w]: integer right-aligned in w columns.
std::string fI(long long v, int w);
// [exp w.d]: exponent form, one digit before the point and d after
// (1.23450E+02); exponents beyond two digits drop the E (1.23450+102).
std::string fE(double v, int w, int d);
// [expz w.d]: exponent form with a zero before the point and d digits after
// (12.345678 -> 0.12345678E+02).
std::string fZ(double v, int w, int d);
// [gen w.d]: d significant digits; fixed form followed by four blanks when
// 0.1 <= |v| < 10**d (or v is 0), else the [expz w.d] form.
std::string fG(double v, int w, int d);
// n blanks (indent).
std::string sp(int n);

} // namespace kep
