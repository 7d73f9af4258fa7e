// Damaged store files: garbage between and inside blocks. Walks must
// resynchronise and report what is left; nothing may hang or read past a
// buffer (the sanitizer build checks the latter).
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "journal/MorvErr.h"
#include "store/store_fixture.h"
#include "store/vbDatabase.h"

namespace {

using storetest::Bytes;
using storetest::Word;

// Random bytes that can never form a check word.
std::vector<unsigned char> Garbage(std::mt19937& rng, std::size_t n) {
  std::vector<unsigned char> g(n);
  for (auto& b : g) {
    b = static_cast<unsigned char>(rng());
    if (b == 0xFE) b = 0x11;
  }
  return g;
}

class Damage : public ::testing::Test {
protected:
  storetest::LoggedDir dir;
  std::string path = dir.file("d.vbd");

  // Blocks of sizes 10, 20, ... in use, written and sealed; returns the file.
  std::vector<unsigned char> Build(int count) {
    vbDatabase db;
    db.Create(path, 0, 'C');
    for (int i = 0; i < count; ++i) {
      const unsigned long size = 10ul * static_cast<unsigned long>(i + 1);
      const vbINT32 o = db.Alloc(size, vbDBFirstFit);
      std::vector<unsigned char> bytes(size, static_cast<unsigned char>('a' + i));
      db.Write(bytes.data(), size, o, false, true);
      db.WriteObjectChecksum(o);
    }
    db.Close();
    return Bytes(path);
  }

  std::vector<long> Walk(vbDatabase& db) {
    std::vector<long> objects;
    for (long o = db.FindFirstObject(0); o != 0; o = db.FindNextObject(o)) {
      objects.push_back(o);
      if (objects.size() > 10000) break; // a walk that does not end is a failure below
    }
    return objects;
  }
};

TEST_F(Damage, GarbageBetweenBlocksIsSkipped) {
  const int count = 6;
  const auto clean = Build(count);
  std::mt19937 rng(11);
  // Rebuild the file with a stretch of garbage before every block.
  std::vector<unsigned char> out(clean.begin(), clean.begin() + 40);
  std::vector<long> expected;
  long at = 40;
  while (at < static_cast<long>(clean.size())) {
    const auto g = Garbage(rng, 1 + rng() % 50);
    out.insert(out.end(), g.begin(), g.end());
    const long length = Word(clean, static_cast<std::size_t>(at) + 4);
    expected.push_back(static_cast<long>(out.size()) + 28);
    out.insert(out.end(), clean.begin() + at, clean.begin() + at + length);
    at += length;
  }
  storetest::PutWord(out, 4, static_cast<std::uint32_t>(out.size())); // end of file
  storetest::WriteBytes(path, out);

  vbDatabase db;
  db.Open(path, vbDBReadWrite);
  EXPECT_EQ(db.VBTotal(), count);
  EXPECT_EQ(Walk(db), expected);
  for (long o : expected) EXPECT_TRUE(db.ReadObjectChecksum(o, nullptr, nullptr));
  EXPECT_EQ(db.FindPrevObject(expected.back()), expected[count - 2]);
  // The file still takes new blocks.
  EXPECT_EQ(db.Alloc(8, vbDBFirstFit), static_cast<long>(out.size()) + 28);
}

TEST_F(Damage, BrokenHeadersInsideBlocks) {
  const int count = 5;
  const auto clean = Build(count);
  std::vector<long> blocks;
  for (long at = 40; at < static_cast<long>(clean.size());
       at += Word(clean, static_cast<std::size_t>(at) + 4))
    blocks.push_back(at);
  struct Case {
    const char* what;
    std::size_t offset; // in the third block
    std::uint32_t word;
  };
  const Case cases[] = {
      {"check word", 0, 0x01020304u},
      {"length shorter than the headers", 4, 8u},
      {"length past the end of file", 4, 100000u},
      {"length of zero", 4, 0u},
  };
  for (const Case& c : cases) {
    auto b = clean;
    storetest::PutWord(b, static_cast<std::size_t>(blocks[2]) + c.offset, c.word);
    storetest::WriteBytes(path, b);
    vbDatabase db;
    db.Open(path, vbDBReadWrite);
    const std::vector<long> expected = {blocks[0] + 28, blocks[1] + 28, blocks[3] + 28,
                                        blocks[4] + 28};
    EXPECT_EQ(Walk(db), expected) << c.what;
    EXPECT_EQ(db.VBTotal(), count - 1) << c.what;
    vbBlockHeader h;
    EXPECT_THROW(db.ReadBlockHdr(&h, blocks[2]), CSync) << c.what;
    EXPECT_THROW(db.Delete(blocks[2] + 28, false), CSync) << c.what;
    EXPECT_EQ(db.FindPrevObject(blocks[3] + 28), blocks[1] + 28) << c.what;
  }
}

TEST_F(Damage, DamagedFileHeader) {
  const auto clean = Build(3);
  struct Case {
    const char* what;
    std::size_t offset; // in the file header
    std::uint32_t word;
    long blocks;        // what VBTotal then finds
  };
  const Case cases[] = {
      {"heap start 0", 8, 0u, 3},                  // no block may lie over the header
      {"end of file far past the file", 4, 1u << 30, 3}, // walks stop at the real end
      {"heap start past the end", 8, 100000u, 0},
      {"free list head inside the header", 0, 12u, 3},
  };
  for (const Case& c : cases) {
    auto b = clean;
    storetest::PutWord(b, c.offset, c.word);
    storetest::WriteBytes(path, b);
    vbDatabase db;
    db.Open(path, vbDBReadWrite);
    EXPECT_EQ(db.VBTotal(), c.blocks) << c.what;
    EXPECT_EQ(static_cast<long>(Walk(db).size()), c.blocks) << c.what;
    try {
      const vbINT32 o = db.Alloc(10, vbDBFirstFit);
      EXPECT_GE(o, 40 + 28) << c.what;
    } catch (const CBlockAlloc&) {
      // refusing to allocate in a file whose heap cannot be trusted is fine
    }
    db.Close();
    EXPECT_LT(Bytes(path).size(), 4096u) << c.what; // never grown to the claimed size
  }
}

TEST_F(Damage, RandomOverwritesNeverHang) {
  const auto clean = Build(8);
  std::mt19937 rng(5);
  for (int trial = 0; trial < 300; ++trial) {
    auto b = clean;
    const int hits = 1 + static_cast<int>(rng() % 6);
    for (int h = 0; h < hits; ++h) {
      const std::size_t at = 40 + rng() % (b.size() - 40);
      const std::size_t n = std::min<std::size_t>(1 + rng() % 8, b.size() - at);
      for (std::size_t i = 0; i < n; ++i)
        b[at + i] = (rng() % 3 == 0) ? 0xFE : static_cast<unsigned char>(rng());
    }
    // Sometimes the header too: free-list head, end of file or heap start.
    if (trial % 4 == 0)
      storetest::PutWord(b, 4 * (rng() % 3), static_cast<std::uint32_t>(rng() % 600));
    storetest::WriteBytes(path, b);
    vbDatabase db;
    try {
      db.Open(path, vbDBReadWrite);
      const long total = db.VBTotal();
      EXPECT_LE(total, static_cast<long>(b.size()) / 32) << trial;
      vbINT32 d, r;
      db.VBDeleted(&d, &r);
      const auto walked = Walk(db);
      EXPECT_LE(walked.size(), 10000u) << trial;
      for (long o : walked) db.ReadObjectChecksum(o, nullptr, nullptr);
      if (!walked.empty()) db.FindPrevObject(walked.back());
      const vbINT32 o = db.Alloc(16, vbDBFirstFit);
      db.Delete(o, false);
      db.UnDelete(o);
    } catch (const CMorvErr&) {
      // Refusing damage with an exception is a fine outcome; hanging is not.
    }
  }
}

} // namespace
