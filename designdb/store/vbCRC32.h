// CRC-32 of IEEE 802.3, the checksum behind every stored object: reflected
// polynomial 0xEDB88320, initial value 0xFFFFFFFF, final complement.
// CRC("abc") = 0x352441C2; the CRC of zero bytes is 0. Computed by libdeflate.
#pragma once

#include <cstddef>
#include <cstdint>

// The CRC-32 of n bytes.
std::uint32_t vbCRC32(const void* bytes, std::size_t n);

// Running form for data that arrives in pieces: start with vbCRC32Start, fold every
// piece in with vbCRC32Update, finish with vbCRC32Final.
inline constexpr std::uint32_t vbCRC32Start = 0xFFFFFFFFu;
std::uint32_t vbCRC32Update(std::uint32_t state, const void* bytes, std::size_t n);
inline std::uint32_t vbCRC32Final(std::uint32_t state) { return state ^ 0xFFFFFFFFu; }
