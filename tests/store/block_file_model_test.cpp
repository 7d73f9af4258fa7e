// Random Alloc / Delete / Remove / UnDelete sequences against a small model
// of the heap (blocks by address, free list head first, end of file), checked
// after every step.
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/store_fixture.h"
#include "store/vbDatabase.h"

namespace {

constexpr long kHeap = 40;      // revision C, no static area
constexpr long kOverhead = 32;  // block header 28 + checksum 4

// Blocks are keyed by the address of their header, while callers hold object addresses 28 bytes
// higher. Lengths include header and checksum, and the blocks fill the file from kHeap to eof
// without gaps. A block is on freeList exactly when its status is not 'N', which UnDelete relies
// on.
struct Model {
  struct Block {
    long length;
    char status;
  };
  std::map<long, Block> blocks;
  std::vector<long> freeList; // head first
  long eof = kHeap;

  // Takes free-list entry i for s bytes: exactly, or split with the
  // remainder taking its place.
  long Take(std::size_t i, long s) {
    // The caller gets the low end: taking 82 bytes from a 132-byte block at 40 leaves 50 bytes at
    // 122. The remainder is 'R' even if the block was 'D', so UnDelete cannot bring it back. Alloc
    // then overwrites the old length of the block taken.
    const long cur = freeList[i];
    const long length = blocks[cur].length;
    if (length == s) {
      freeList.erase(freeList.begin() + static_cast<long>(i));
    } else {
      blocks[cur + s] = {length - s, 'R'};
      freeList[i] = cur + s;
    }
    return cur;
  }

  long Alloc(long size, vbDatabaseReclaimMethod method) {
    const long s = size + kOverhead;
    long a = 0;
    if (method == vbDBFirstFit) {
      for (std::size_t i = 0; i < freeList.size() && a == 0; ++i) {
        const long length = blocks[freeList[i]].length;
        // The comparison is strict, so a split leaves at least 33 bytes, one more than the
        // overhead. A block with a smaller excess is passed over, not handed out too long.
        if (length == s || length > s + kOverhead) a = Take(i, s);
      }
    } else if (method == vbDBBestFit) {
      // Ten means no candidate yet. Only a lower bucket replaces it, so a block whose excess
      // passes ten quarter steps is not taken by best fit, and Alloc appends instead.
      int bestBucket = 10;
      std::size_t best = 0;
      for (std::size_t i = 0; i < freeList.size() && a == 0; ++i) {
        const long length = blocks[freeList[i]].length;
        if (length == s) {
          a = Take(i, s);
        } else if (length > s + kOverhead) {
          int bucket = 0;
          // Buckets are a quarter of s wide, with fractions cut off. For s = 132 the limits are
          // 33, 66, 99 and so on, so an excess of 40 lands in bucket 1 and one of 300 in bucket 9.
          while (bucket < 10 && length - s > static_cast<long>(static_cast<unsigned>(
                                                   s * 0.25 * (bucket + 1))))
            ++bucket;
          // On a tie the block nearer the list head stays chosen.
          if (bucket < bestBucket) {
            bestBucket = bucket;
            best = i;
          }
        }
      }
      if (a == 0 && bestBucket < 10) a = Take(best, s);
    }
    if (a == 0) {
      a = eof;
      eof += s;
    }
    blocks[a] = {s, 'N'};
    return a + 28;
  }

  bool Delete(long object, bool remove) {
    Block& b = blocks.at(object - 28);
    if (b.status != 'N') return false;
    b.status = remove ? 'R' : 'D';
    // The block freed last is the first one tried. Neighbouring free blocks are not merged.
    freeList.insert(freeList.begin(), object - 28);
    return true;
  }

  bool UnDelete(long object) {
    Block& b = blocks.at(object - 28);
    if (b.status != 'D') return false;
    freeList.erase(std::find(freeList.begin(), freeList.end(), object - 28));
    b.status = 'N';
    return true;
  }

  std::vector<long> InUse() const {
    std::vector<long> v;
    for (const auto& [a, b] : blocks)
      if (b.status == 'N') v.push_back(a + 28);
    return v;
  }
};

void ExpectSame(vbDatabase& db, const Model& m, int step) {
  SCOPED_TRACE(step);
  ASSERT_EQ(db.GetEOF(), m.eof);
  ASSERT_EQ(db.VBTotal(), static_cast<long>(m.blocks.size()));
  ASSERT_EQ(db.GetVBDFreeSpace(), m.freeList.empty() ? 0 : m.freeList.front());
  vbINT32 deleted, removed;
  ASSERT_EQ(db.VBDeleted(&deleted, &removed), static_cast<long>(m.freeList.size()));
  long d = 0, r = 0;
  for (long a : m.freeList) (m.blocks.at(a).status == 'D' ? d : r)++;
  ASSERT_EQ(deleted, d);
  ASSERT_EQ(removed, r);
  std::vector<long> walked;
  for (long o = db.FindFirstObject(0); o != 0; o = db.FindNextObject(o)) walked.push_back(o);
  ASSERT_EQ(walked, m.InUse());
  if (!walked.empty()) {
    ASSERT_EQ(db.FindPrevObject(walked.back()), walked.size() > 1 ? walked[walked.size() - 2] : 0);
  }
}

TEST(BlockFileModel, RandomSequencesMatchTheModel) {
  storetest::LoggedDir dir;
  const std::string path = dir.file("m.vbd");
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    vbDatabase db;
    db.Create(path, 0, 'C');
    Model m;
    std::mt19937 rng(seed);
    for (int step = 0; step < 1500; ++step) {
      const int op = static_cast<int>(rng() % 10);
      const std::vector<long> inUse = m.InUse();
      // About four steps in ten allocate, four free and two undelete. With nothing in use the step
      // allocates whatever was drawn, so the later branches have a block to pick.
      if (op < 4 || inUse.empty()) {
        const long size = static_cast<long>(rng() % 160);
        const auto method = static_cast<vbDatabaseReclaimMethod>(rng() % 3);
        const long expected = m.Alloc(size, method);
        ASSERT_EQ(db.Alloc(static_cast<unsigned long>(size), method), expected) << step;
        // Fill the object and seal it, as a record write does.
        std::vector<unsigned char> bytes(static_cast<std::size_t>(size), static_cast<unsigned char>(step));
        if (size > 0) db.Write(bytes.data(), bytes.size(), expected, false, true);
        db.WriteObjectChecksum(expected);
      } else if (op < 8) {
        const long o = inUse[rng() % inUse.size()];
        const bool remove = (rng() % 2) == 0;
        ASSERT_EQ(db.Delete(o, remove), m.Delete(o, remove)) << step;
      } else {
        // UnDelete of any block: only deleted ones come back.
        auto it = m.blocks.begin();
        std::advance(it, static_cast<long>(rng() % m.blocks.size()));
        const long o = it->first + 28;
        ASSERT_EQ(db.UnDelete(o), m.UnDelete(o)) << step;
      }
      ExpectSame(db, m, step);
      if (step % 300 == 299) { // the state survives closing and reopening
        db.Close();
        db.Open(path, vbDBReadWrite);
        ExpectSame(db, m, step);
      }
    }
    // Good checksums at the end show that no split, append or undelete wrote over an object in
    // use.
    for (long o : m.InUse()) EXPECT_TRUE(db.ReadObjectChecksum(o, nullptr, nullptr));
    db.Close();
  }
}

} // namespace
