// The Fortran-style fields of the printed listing.
#include <gtest/gtest.h>

#include "KepFormat.h"

namespace {

using namespace kep;

TEST(HelpersFormat, Fields) {
  struct Case {
    // Both are strings, so padding counts: a missing leading or trailing blank fails the case.
    std::string got, want;
  };
  // A field too narrow for its value fills with asterisks: -1.00000E+05 needs 12 characters, so
  // width 10 gives ten of them. 9999.6 at four digits rounds up to 10000, so fG leaves the fixed
  // form and gives 0.1000E+05.
  const Case cases[] = {
      {fI(42, 5), "   42"},
      {fI(-7, 3), " -7"},
      {fI(123456, 4), "****"},
      {fE(123.45, 13, 5), "  1.23450E+02"},
      {fE(-0.0001234567, 13, 5), " -1.23457E-04"},
      {fE(0.0, 12, 5), " 0.00000E+00"},
      {fE(1.0e-120, 13, 5), "  1.00000-120"},
      {fE(-1.0e5, 10, 5), "**********"},
      {fZ(12.345678, 15, 8), " 0.12345678E+02"},
      {fZ(-0.5, 15, 8), "-0.50000000E+00"},
      {fZ(0.0, 15, 8), " 0.00000000E+00"},
      {fG(19.75, 13, 5), "   19.750    "},
      {fG(3.0, 11, 4), "  3.000    "},
      {fG(0.5, 11, 4), " 0.5000    "},
      {fG(0.0, 11, 4), "  0.000    "},
      {fG(-1.0e-3, 11, 4), "-0.1000E-02"},
      {fG(123456.0, 11, 4), " 0.1235E+06"},
      {fG(9999.6, 11, 4), " 0.1000E+05"},
      {sp(3), "   "},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after a mismatch.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

} // namespace
