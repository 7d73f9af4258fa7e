// Store files in the layouts of older formats, made from a clean file of the
// current one, and damage that only a byte-level writer can make, for the
// tests of the upgrade and maintenance paths. Header-only:
// it needs libMorvBase (the CRC-32), which only the test programs that include
// it link.
//
//   std::string old = morvtest::AsRevisionA(ReadFile("study.mrb"), 2001);
//
// Revision A (signature "VBDFILEA"): a 28-byte file header with no file lock
// header, 16-byte block headers with no record lock header, the old check
// word 0x0000FEFE. Every object keeps its bytes but its own address, which
// becomes its address in the new layout, and gets the checksum that goes
// with that.
#pragma once

#include <cstdint>
#include <string>

#include "store/vbCRC32.h"
#include "store/vbDatabase.h"

namespace morvtest {

// The little-endian word of a file's bytes at an offset, read and written.
inline std::uint32_t WordAt(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
  return v;
}
inline void PutWordAt(std::string& bytes, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i)
    bytes.at(at + i) = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A store file of revision C with no static area, rewritten as revision A
// with the given format version in its header. Addresses in the file header
// (free-list head, highest block) and in free blocks' links are moved with
// their blocks.
inline std::string AsRevisionA(const std::string& c, std::int32_t version) {
  const auto Word = WordAt;
  const auto Put = PutWordAt;
  constexpr std::size_t kHeaderC = 40, kHeaderA = 28, kBlockC = 28, kBlockA = 16, kCrc = 4;
  // Old block address -> new, for the header fields and free-list links.
  auto moved = [&](std::uint32_t a) -> std::uint32_t {
    if (a == 0 || a == 0xFFFFFFFFu)
      return a;
    std::uint32_t blocks = 0;
    for (std::size_t at = kHeaderC; at < a; at += Word(c, at + 4))
      ++blocks;
    return static_cast<std::uint32_t>(a - (kHeaderC - kHeaderA) - blocks * (kBlockC - kBlockA));
  };
  std::string a = c.substr(0, kHeaderA);
  a.replace(16, 8, "VBDFILEA");
  Put(a, 24, static_cast<std::uint32_t>(version));
  const std::size_t eof = Word(c, 4);
  for (std::size_t at = kHeaderC; at < eof; at += Word(c, at + 4)) {
    const std::size_t length = Word(c, at + 4);
    std::string block = c.substr(at, kBlockA);
    Put(block, 0, 0x0000FEFEu);
    Put(block, 4, static_cast<std::uint32_t>(length - (kBlockC - kBlockA)));
    Put(block, 12, moved(Word(c, at + 12)));
    std::string object = c.substr(at + kBlockC, length - kBlockC - kCrc);
    const std::uint32_t address = static_cast<std::uint32_t>(a.size() + kBlockA);
    if (object.size() >= 8)
      Put(object, 4, address);
    std::string crc(4, '\0');
    Put(crc, 0, vbCRC32(object.data(), object.size()));
    a += block + object + crc;
  }
  Put(a, 0, moved(Word(c, 0)));
  Put(a, 4, static_cast<std::uint32_t>(a.size()));
  Put(a, 8, static_cast<std::uint32_t>(kHeaderA));
  Put(a, 12, moved(Word(c, 12)));
  return a;
}

// Stores a second copy of the object at object address a in a new block of
// the store file, with its own address adjusted and a correct checksum: in a
// data file, two records under one key, which no index can hold.
inline void DuplicateObject(const std::string& file, long a) {
  vbDatabase db;
  db.Open(file, vbDBReadWrite);
  std::string bytes(db.ObjectLength(a), '\0');
  db.Read(bytes.data(), bytes.size(), a);
  const vbINT32 b = db.Alloc(bytes.size(), vbDBFirstFit);
  PutWordAt(bytes, 4, static_cast<std::uint32_t>(long(b)));
  db.Write(bytes.data(), bytes.size(), b, false, true);
  db.WriteObjectChecksum(b);
  db.Close();
}

} // namespace morvtest
