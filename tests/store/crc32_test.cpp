/*
 * Checks the one-call CRC-32 against known values, then passes each text through the start, update
 * and final calls in two pieces and expects the same result.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "store/vbCRC32.h"

namespace {

TEST(vbCRC32, KnownStrings) {
  struct Case {
    std::string text;
    std::uint32_t crc;
  };
  const Case cases[] = {
      {"", 0x00000000u},
      {"a", 0xE8B7BE43u},
      {"abc", 0x352441C2u},
      {"123456789", 0xCBF43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
      {std::string(1, '\0'), 0xD202EF8Du},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vbCRC32(c.text.data(), c.text.size()), c.crc) << c.text;
    // Fed in two pieces, the running form gives the same.
    const std::size_t half = c.text.size() / 2;
    // The split may be uneven or empty: nine digits go in as 4 and 5 bytes, a single byte as 0 and
    // 1.
    std::uint32_t s = vbCRC32Update(vbCRC32Start, c.text.data(), half);
    s = vbCRC32Update(s, c.text.data() + half, c.text.size() - half);
    EXPECT_EQ(vbCRC32Final(s), c.crc) << c.text;
  }
}

} // namespace
