#include "store/vbCRC32.h"

#include <libdeflate.h>

// libdeflate's CRC-32 is the same IEEE 802.3 checksum, computed many bytes at
// a time (carry-less multiplication where the processor has it). Its running
// form takes and returns the finished value of what came before, so the
// state kept here is the finished CRC complemented.
std::uint32_t vbCRC32Update(std::uint32_t state, const void* bytes, std::size_t n) {
  return libdeflate_crc32(state ^ 0xFFFFFFFFu, bytes, n) ^ 0xFFFFFFFFu;
}

std::uint32_t vbCRC32(const void* bytes, std::size_t n) { return libdeflate_crc32(0, bytes, n); }
