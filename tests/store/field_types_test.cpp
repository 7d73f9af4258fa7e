/*
 * Pins how the integer and floating-point fields lie in memory, divide, step past their limits and
 * compare with plain C++ numbers. Raw copies out an object's bytes for the layout cases; the other
 * tests work through the fields' operators and conversions.
 */
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "store/vbTypes.h"

namespace {

// Copies the whole object, so comparing the result with a four-byte list also pins the field's
// size.
template <class T> std::vector<unsigned char> Raw(const T& v) {
  std::vector<unsigned char> b(sizeof v);
  std::memcpy(b.data(), &v, sizeof v);
  return b;
}

TEST(vbTypes, IntegersHoldLittleEndianBytes) {
  struct Case {
    std::vector<unsigned char> bytes;
    std::vector<unsigned char> expected;
  };
  const Case cases[] = {
      {Raw(vbINT32(1L)), {0x01, 0x00, 0x00, 0x00}},
      {Raw(vbINT32(-2L)), {0xFE, 0xFF, 0xFF, 0xFF}},
      {Raw(vbINT32(3001L)), {0xB9, 0x0B, 0x00, 0x00}},
      {Raw(vbINT32(0x12345678L)), {0x78, 0x56, 0x34, 0x12}},
      {Raw(vbUINT32(0xFEFEFEFEul)), {0xFE, 0xFE, 0xFE, 0xFE}},
      {Raw(vbUINT32(0x0000FEFEul)), {0xFE, 0xFE, 0x00, 0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.bytes, c.expected);
}

TEST(vbTypes, DecodesStoredBytes) {
  // Little-endian 0x80000000: the signed field reads it as its minimum, the unsigned one as
  // 2147483648.
  const unsigned char min[4] = {0x00, 0x00, 0x00, 0x80};
  vbINT32 i;
  std::memcpy(&i, min, 4);
  EXPECT_EQ(static_cast<long>(i), -2147483648L);
  vbUINT32 u(0ul);
  std::memcpy(&u, min, 4);
  EXPECT_EQ(static_cast<unsigned long>(u), 2147483648ul);
  // A double keeps the host's own bytes.
  const double d = 1.25;
  EXPECT_EQ(Raw(vbFLOAT64(d)), Raw(d));
  EXPECT_EQ(vbINT32().PackBits(), 0);
  EXPECT_EQ(vbFLOAT64().PackBits(), 0.0);
}

TEST(vbTypes, DivisionAssignment) {
  vbINT32 i(7L);
  // A zero divisor leaves the value as it was, whether it comes as a plain number or as a field.
  i /= 0;
  EXPECT_EQ(i, 7);
  i /= vbINT32(0L);
  EXPECT_EQ(i, 7);
  i /= 2u;
  EXPECT_EQ(i, 3);
  vbINT32 neg(-9L);
  neg /= static_cast<unsigned>(-3); // an unsigned divisor is taken as its signed value
  EXPECT_EQ(neg, 3);
  vbINT32 min(-2147483648L);
  min /= -1; // wraps instead of trapping
  EXPECT_EQ(min, -2147483648L);
  min /= -1L;
  EXPECT_EQ(min.PackBits(), -2147483648L);

  vbUINT32 u(4000000000ul);
  u /= 0;
  EXPECT_EQ(u, 4000000000ul);
  // The divisor becomes 4294967295, which is larger than 4000000000, so the quotient truncates to
  // 0.
  u /= -1; // 0xFFFFFFFF
  EXPECT_EQ(u, 0u);
  vbUINT32 v(100ul);
  v /= static_cast<char>(7);
  EXPECT_EQ(v, 14u);

  vbFLOAT64 f(1.5);
  f /= vbFLOAT64(0.0);
  EXPECT_EQ(f, 1.5);
  // Negative zero compares equal to zero, so it too must leave the value alone instead of giving
  // an infinity.
  f /= -0.0;
  EXPECT_EQ(f, 1.5);
  f /= 3u;
  EXPECT_EQ(f, 0.5);
  f /= static_cast<unsigned char>(2);
  EXPECT_EQ(f, 0.25);
}

TEST(vbTypes, PostfixIncrementAndDecrement) {
  vbUINT32 u(4294967295ul);
  EXPECT_EQ(static_cast<unsigned long>(u++), 4294967295ul);
  EXPECT_EQ(static_cast<unsigned long>(u), 0ul);
  EXPECT_EQ(static_cast<unsigned long>(u--), 0ul);
  EXPECT_EQ(static_cast<unsigned long>(u), 4294967295ul);
  // The signed field must wrap from its maximum to its minimum, where overflow of a plain signed
  // int would be undefined.
  vbINT32 i(2147483647L);
  EXPECT_EQ(static_cast<long>(i++), 2147483647L);
  EXPECT_EQ(static_cast<long>(i), -2147483648L);
  vbFLOAT64 f(0.5);
  EXPECT_EQ(static_cast<double>(f--), 0.5);
  EXPECT_EQ(static_cast<double>(f), -0.5);
}

TEST(vbTypes, ComparisonsUseTheFieldsSignedness) {
  struct Case {
    const char* what;
    int got;
    int expected;
  };
  const vbINT32 minusOne(-1L);
  const vbUINT32 one(1ul);
  const vbFLOAT64 nan(std::numeric_limits<double>::quiet_NaN());
  const vbUINT32 status(static_cast<unsigned long>('N'));
  // The field's type decides, not C++'s usual conversions: minusOne < 1u holds because 1u is taken
  // as signed, and one < -1 holds because -1 becomes 4294967295. Doubles compare exactly, so 0.1 +
  // 0.2 is not 0.3, and with NaN only != is true.
  const Case cases[] = {
      {"int32 -1 < unsigned 1", minusOne < 1u, 1},
      {"unsigned 1 > int32 -1", 1u > minusOne, 1},
      {"int32 -1 < unsigned long 1", minusOne < 1ul, 1},
      {"int32 == int32", minusOne == vbINT32(-1L), 1},
      {"int32 >= short", minusOne >= static_cast<short>(-1), 1},
      {"uint32 1 < int -1", one < -1, 1},
      {"int -1 > uint32 1", -1 > one, 1},
      {"uint32 != uint32", one != vbUINT32(2ul), 1},
      {"status == 'N'", status == 'N', 1},
      {"status != 'D'", status != 'D', 1},
      {"'N' == status", 'N' == status, 1},
      {"nan == nan", nan == nan, 0},
      {"nan <= nan", nan <= nan, 0},
      {"nan >= 0.0", nan >= 0.0, 0},
      {"nan != nan", nan != nan, 1},
      {"float64 <= equal", vbFLOAT64(2.0) <= 2, 1},
      {"float64 exact", vbFLOAT64(0.1 + 0.2) == 0.3, 0},
      {"unsigned char vs float64", static_cast<unsigned char>(3) < vbFLOAT64(3.5), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

} // namespace
