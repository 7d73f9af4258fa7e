/*
 * Pins down the block store's behaviour by its return values, its exceptions and the exact bytes
 * it leaves on disk. The fixture gives each test an empty revision C file, and tests that need
 * another revision, damage or a reopened file create further stores in the same directory. Two
 * kinds of address run through the code: calls such as Delete and ObjectLength take an object
 * address, while the raw offsets, the block walks and the record locks use the header address, 28
 * bytes lower in revision C. Most expected numbers follow from a 40-byte file header and 32 bytes
 * of overhead per block.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "journal/MorvErr.h"
#include "store/store_fixture.h"
#include "store/vbCRC32.h"
#include "store/vbDatabase.h"

namespace {

using storetest::Bytes;
using storetest::PutWord;
using storetest::Word;

// The member order matters: path is built from dir, and db is destroyed before dir, so the store
// closes while its directory object still exists.
class BlockFile : public ::testing::Test {
protected:
  storetest::LoggedDir dir;
  std::string path = dir.file("t.vbd");
  vbDatabase db;

  void SetUp() override { db.Create(path, 0, 'C'); }
  // Flushes the header so the file on disk shows the store's state.
  std::vector<unsigned char> Disk() {
    // Flush throws on a store opened read-only, so it is called only where writing is allowed.
    if (db.IsWriteable()) db.Flush();
    return Bytes(path);
  }
  // Takes the address of the block's header, not of its object; the status word is the third word
  // there.
  std::uint32_t Status(const std::vector<unsigned char>& b, std::size_t block) {
    return Word(b, block + 8);
  }
};

// Closing first puts the header on disk. The words are little-endian: the free list head is 0, the
// end of file and the heap start are both 0x28, which is 40, and the highest block is 0 because
// there is none.
TEST_F(BlockFile, NewRevisionCFileIsItsFortyByteHeader) {
  db.Close();
  const std::vector<unsigned char> expected = {
      0x00, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 'V',  'B',  'D',  'B',  'A',  'S',  'E',  'C',  0xB9, 0x0B, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(Bytes(path), expected);
  EXPECT_EQ(db.GetFileName(), "closed.vbd");
}

// The static area lies between file header and heap, so the heap starts at 40 + 1000 and the first
// object follows its 28-byte block header.
TEST_F(BlockFile, StaticAreaMovesTheHeap) {
  vbDatabase index;
  index.Create(dir.file("x.vbd"), 1000, 'C');
  EXPECT_EQ(index.GetHeapStart(), 1040);
  EXPECT_EQ(index.StaticArea(), 1000);
  EXPECT_EQ(index.Alloc(10, vbDBFirstFit), 1040 + 28);
}

// The block starts at 40 and is 28 + 100 + 4 = 132 bytes long, so the object is at 68, its
// checksum at 168 and the end of file at 172.
TEST_F(BlockFile, AllocAppendsAFullBlock) {
  EXPECT_EQ(db.Alloc(100, vbDBFirstFit), 68);
  EXPECT_EQ(db.FilePosition(), 68);
  std::vector<unsigned char> object(100);
  for (int i = 0; i < 100; ++i) object[i] = static_cast<unsigned char>(i * 7);
  db.Write(object.data(), object.size(), 68, false, true);
  const std::uint32_t crc = db.WriteObjectChecksum(68);
  EXPECT_EQ(crc, vbCRC32(object.data(), object.size()));

  const auto b = Disk();
  ASSERT_EQ(b.size(), 172u);
  EXPECT_EQ(Word(b, 4), 172u); // end of file
  EXPECT_EQ(Word(b, 12), 40u); // highest block
  const std::vector<unsigned char> header(b.begin() + 40, b.begin() + 68);
  // The check word comes first, then the length 0x84 = 132, the status and the free list link. The
  // link and the words after it are zero in a new block.
  const std::vector<unsigned char> expected = {0xFE, 0xFE, 0xFE, 0xFE, 0x84, 0, 0, 0, 'N', 0, 0, 0,
                                               0,    0,    0,    0,    0,    0, 0, 0, 0,   0, 0, 0,
                                               0,    0,    0,    0};
  EXPECT_EQ(header, expected);
  EXPECT_EQ(Word(b, 168), crc);
  EXPECT_EQ(db.ObjectLength(68), 100u);
  EXPECT_EQ(db.VBLength(68), 132u);
  // The two start out different, so they can be equal afterwards only if the call has filled them
  // in.
  unsigned long stored = 0, computed = 1;
  EXPECT_TRUE(db.ReadObjectChecksum(68, &stored, &computed));
  EXPECT_EQ(stored, computed);
}

TEST_F(BlockFile, DeleteThenReuseTheSameBlock) {
  ASSERT_EQ(db.Alloc(100, vbDBFirstFit), 68);
  EXPECT_TRUE(db.Delete(68, false));
  EXPECT_FALSE(db.Delete(68, false)); // no longer in use
  auto b = Disk();
  EXPECT_EQ(Status(b, 40), static_cast<std::uint32_t>('D'));
  // A link of 0 ends the list; this is the only free block, so it is head and tail at once.
  EXPECT_EQ(Word(b, 40 + 12), 0u);
  EXPECT_EQ(Word(b, 0), 40u);
  vbINT32 deleted, removed;
  EXPECT_EQ(db.VBDeleted(&deleted, &removed), 1);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(removed, 0);

  // The request needs 132 bytes again, an exact fit, so the list becomes empty and the file does
  // not grow.
  EXPECT_EQ(db.Alloc(100, vbDBFirstFit), 68);
  b = Disk();
  EXPECT_EQ(Word(b, 0), 0u);
  EXPECT_EQ(Status(b, 40), static_cast<std::uint32_t>('N'));
  EXPECT_EQ(b.size(), 172u);
}

TEST_F(BlockFile, LargeFreeBlockIsSplitSmallExcessIsPassedOver) {
  ASSERT_EQ(db.Alloc(100, vbDBFirstFit), 68);
  ASSERT_TRUE(db.Remove(68));
  // 132 > 82 + 32: split, the remainder becomes the head.
  EXPECT_EQ(db.Alloc(50, vbDBFirstFit), 68);
  auto b = Disk();
  // The 82 bytes taken start at 40, so the remainder of 132 - 82 = 50 bytes gets a header of its
  // own at 122 and counts as a second block.
  EXPECT_EQ(Word(b, 40 + 4), 82u);
  EXPECT_EQ(Word(b, 0), 122u);
  EXPECT_EQ(Word(b, 122), 0xFEFEFEFEu);
  EXPECT_EQ(Word(b, 122 + 4), 50u);
  EXPECT_EQ(Status(b, 122), static_cast<std::uint32_t>('R'));
  EXPECT_EQ(Word(b, 122 + 12), 0u);
  EXPECT_EQ(db.VBTotal(), 2);

  // A 132-byte free block cannot take 122 bytes: neither exact nor splittable.
  vbDatabase other;
  other.Create(dir.file("o.vbd"), 0, 'C');
  ASSERT_EQ(other.Alloc(100, vbDBFirstFit), 68);
  ASSERT_TRUE(other.Delete(68, false));
  // A split would need more than 122 + 32 = 154 bytes. The new block goes to the old end at 172,
  // and the free one stays at the head of the list.
  EXPECT_EQ(other.Alloc(90, vbDBFirstFit), 172 + 28);
  EXPECT_EQ(other.GetVBDFreeSpace(), 40);
  EXPECT_EQ(other.GetEOF(), 172 + 122);
}

TEST_F(BlockFile, ReclaimMethods) {
  // Free list, head first: 432-byte block, then 172, then 232 (lengths).
  const vbINT32 a = db.Alloc(200, vbDBFirstFit); // 232
  const vbINT32 b = db.Alloc(140, vbDBFirstFit); // 172
  const vbINT32 c = db.Alloc(400, vbDBFirstFit); // 432
  db.Alloc(8, vbDBFirstFit);                     // keeps the end in use
  // Freed blocks go to the head, so deleting a, b, c in this order gives the list c, b, a.
  ASSERT_TRUE(db.Delete(a, false));
  ASSERT_TRUE(db.Delete(b, false));
  ASSERT_TRUE(db.Delete(c, false));
  struct Case {
    vbDatabaseReclaimMethod method;
    vbINT32 expected;
  };
  // Request 100 -> 132 bytes; excesses 300, 40, 100 (buckets of 33 bytes:
  // 9, 1, 3): best fit takes the 40, first fit the first splittable block.
  const Case cases[] = {{vbDBBestFit, b}, {vbDBFirstFit, c}};
  // Each method runs on its own copy of the file, so both see the same free list; the flush brings
  // the header on disk up to date before copying.
  for (const Case& k : cases) {
    vbDatabase copy;
    const std::string p = dir.file("copy.vbd");
    db.Flush();
    storetest::WriteBytes(p, Bytes(path));
    copy.Open(p, vbDBReadWrite);
    EXPECT_EQ(copy.Alloc(100, k.method), k.expected) << k.method;
    vbINT32 d, r;
    EXPECT_EQ(copy.VBDeleted(&d, &r), 3) << k.method; // the split leaves a remainder
    EXPECT_EQ(d, 2);
    EXPECT_EQ(r, 1);
  }
  vbDatabase copy;
  const std::string p = dir.file("append.vbd");
  storetest::WriteBytes(p, Bytes(path));
  copy.Open(p, vbDBReadWrite);
  // Append ignores the free list even though blocks there would do. The original store is
  // unchanged by the copies, so its end of file still gives the expected address.
  EXPECT_EQ(copy.Alloc(100, vbDBAppend), db.GetEOF() + 28);
  // An exact fit is taken at once by both methods.
  EXPECT_EQ(db.Alloc(140, vbDBBestFit), b);
}

// The list is c, b, a from the head. Undeleting b must join c to a, and undeleting a must then cut
// off the tail. The object walks afterwards show that only blocks in use are visited.
TEST_F(BlockFile, UnDeleteRelinksTheList) {
  const vbINT32 a = db.Alloc(10, vbDBFirstFit);
  const vbINT32 b = db.Alloc(10, vbDBFirstFit);
  const vbINT32 c = db.Alloc(10, vbDBFirstFit);
  ASSERT_TRUE(db.Delete(a, false));
  ASSERT_TRUE(db.Delete(b, false));
  ASSERT_TRUE(db.Remove(c));
  EXPECT_FALSE(db.UnDelete(c)); // removed for good
  EXPECT_TRUE(db.UnDelete(b));  // in the middle of the list
  EXPECT_FALSE(db.UnDelete(b));
  vbINT32 d, r;
  EXPECT_EQ(db.VBDeleted(&d, &r), 2);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(db.FindFirstObject(0), b);
  EXPECT_EQ(db.FindNextObject(b), 0);
  EXPECT_TRUE(db.UnDelete(a));
  EXPECT_EQ(db.FindFirstObject(0), a);
  EXPECT_EQ(db.FindNextObject(a), b);
  EXPECT_EQ(db.FindPrevObject(b), a);
  EXPECT_EQ(db.FindPrevObject(a), 0);
}

TEST_F(BlockFile, DamagedFreeBlockMarksTheList) {
  ASSERT_EQ(db.Alloc(100, vbDBFirstFit), 68);
  const vbINT32 second = db.Alloc(100, vbDBFirstFit);
  ASSERT_TRUE(db.Delete(68, false));
  const vbUINT32 bad(0x12345678ul);
  db.Write(&bad, 4, 40, false, true); // the free block's check word
  // The free block would fit exactly, but its check word is wrong. The allocation still succeeds
  // by going to the end, and the list head becomes -1 to mark the list as damaged.
  EXPECT_EQ(db.Alloc(100, vbDBFirstFit), 172 + 132 + 28); // appended
  EXPECT_EQ(db.GetVBDFreeSpace(), -1);
  vbINT32 d, r;
  EXPECT_EQ(db.VBDeleted(&d, &r), -1);
  // Deleting still works on a marked list, but the block gets the mark instead of a link. It
  // therefore cannot be taken off the list again, and UnDelete refuses it even though its status
  // is 'D'.
  ASSERT_TRUE(db.Delete(second, false));
  const auto b = Disk();
  EXPECT_EQ(Status(b, 172), static_cast<std::uint32_t>('D'));
  EXPECT_EQ(Word(b, 172 + 12), 0xFFFFFFFFu); // marked, not linked
  EXPECT_EQ(Word(b, 0), 0xFFFFFFFFu);
  EXPECT_FALSE(db.UnDelete(second));
}

TEST_F(BlockFile, FreeListCycleAndWrongStatusAreDamage) {
  struct Case {
    const char* what;
    std::function<void(vbDatabase&, vbINT32, vbINT32)> damage;
    // The count differs by kind of damage: a block in use on the list gives 0, the other two give
    // -1. The head ends up as -1 in all three.
    vbINT32 deletedResult;
  };
  const Case cases[] = {
      {"two-block cycle",
       [](vbDatabase& f, vbINT32 a, vbINT32 b) {
         // Links hold header addresses, so 28 is taken off the object address; the link field is
         // 12 bytes into the header.
         const vbINT32 link = a - 28; // the second block links back to the first
         f.Write(&link, 4, b - 28 + 12, false, true);
       },
       -1},
      {"block in use on the list",
       [](vbDatabase& f, vbINT32, vbINT32 b) {
         const vbUINT32 n(static_cast<unsigned long>('N'));
         f.Write(&n, 4, b - 28 + 8, false, true);
       },
       0},
      {"link outside the heap",
       [](vbDatabase& f, vbINT32, vbINT32 b) {
         const vbINT32 link = 999999;
         f.Write(&link, 4, b - 28 + 12, false, true);
       },
       -1},
  };
  for (const Case& c : cases) {
    vbDatabase f;
    f.Create(dir.file("cycle.vbd"), 0, 'C');
    const vbINT32 a = f.Alloc(100, vbDBFirstFit);
    const vbINT32 b = f.Alloc(100, vbDBFirstFit);
    ASSERT_TRUE(f.Delete(b, false)); // list: b -> a
    ASSERT_TRUE(f.Delete(a, false)); // list: a -> b
    c.damage(f, a, b);
    vbINT32 d, r;
    EXPECT_EQ(f.VBDeleted(&d, &r), c.deletedResult) << c.what;
    EXPECT_EQ(f.GetVBDFreeSpace(), -1) << c.what;
    // Read before Alloc, which moves the end of file.
    const long end = f.GetEOF();
    EXPECT_EQ(f.Alloc(100, vbDBFirstFit), end + 28) << c.what; // appended
    f.Close();
  }
}

TEST_F(BlockFile, FailuresThrowTheirClass) {
  const std::string text = dir.file("text.txt");
  // At 45 bytes the text is longer than a 40-byte file header, so the file is not refused for
  // being too short.
  morvtest::WriteFile(text, "this is no store file at all, not even close\n");
  struct Case {
    const char* what;
    std::function<void()> run;
    const char* message;
  };
  vbDatabase closed;
  // The cases run in order and share the two stores, so a failed Create or Open must leave closed
  // really closed for the cases after it. The last three addresses put the 28-byte block header at
  // 8, 2 and 12, inside the 40-byte file header. The bytes can be read, so the error is a missing
  // check word and not a read past the end.
  const Case cases[] = {
      {"create while open", [&] { db.Create(dir.file("y.vbd"), 0, 'C'); }, CDatabaseOpen::kText},
      {"open while open", [&] { db.Open(path, vbDBReadOnly); }, CDatabaseOpen::kText},
      {"create in a missing folder", [&] { closed.Create(dir.file("no/such.vbd"), 0, 'C'); },
       CFileCreation::kText},
      {"open a missing file", [&] { closed.Open(dir.file("missing.vbd"), vbDBReadOnly); },
       CFileOpen::kText},
      {"open a text file", [&] { closed.Open(text, vbDBReadWrite); }, CWrongFileType::kText},
      {"read while closed", [&] { char c; closed.Read(&c, 1, 0); }, CFileNotReady::kText},
      {"position while closed", [&] { closed.FilePosition(); }, CFileNotReady::kText},
      {"seek while closed", [&] { closed.Seek(0, vbDBSeekStart); }, CFileNotReady::kText},
      {"write while closed", [&] { closed.Write("a", 1, 0, false, true); },
       CFileNotWriteable::kText},
      {"read past the end", [&] { char c[8]; db.Read(c, 8, 36); }, CFileRead::kText},
      {"block header of no block", [&] { vbBlockHeader h; db.ReadBlockHdr(&h, 8); },
       CSync::kText},
      {"delete of no block", [&] { db.Delete(30, false); }, CSync::kText},
      {"object length of no block", [&] { db.ObjectLength(40); }, CSync::kText},
  };
  // The message text tells the classes apart, since the handler catches their common base.
  for (const Case& c : cases) {
    try {
      c.run();
      ADD_FAILURE() << c.what << ": nothing thrown";
    } catch (const CEngErr& e) {
      EXPECT_STREQ(e.what(), c.message) << c.what;
    }
  }
  EXPECT_FALSE(closed.IsOpen()); // the text file was refused and closed again
}

TEST_F(BlockFile, ReadOnlyStore) {
  db.Alloc(10, vbDBFirstFit);
  const vbINT32 freed = db.Alloc(10, vbDBFirstFit);
  db.Delete(freed, false);
  const vbUINT32 bad(7ul);
  db.Write(&bad, 4, freed - 28, false, true); // damaged free block
  db.Close();
  // Taken after Close, once the header has been written, so the comparison at the end shows
  // changes made by the read-only store alone.
  const auto before = Bytes(path);
  vbDatabase ro;
  ro.Open(path, vbDBReadOnly);
  EXPECT_THROW(ro.Flush(), CFileNotReady);
  EXPECT_THROW(ro.Alloc(10, vbDBFirstFit), CFileNotWriteable);
  EXPECT_THROW(ro.Delete(68, false), CFileNotWriteable);
  // The block with the overwritten check word is not counted, which leaves one of the two.
  EXPECT_EQ(ro.VBTotal(), 1);
  vbINT32 d, r;
  EXPECT_EQ(ro.VBDeleted(&d, &r), -1);
  EXPECT_EQ(ro.GetVBDFreeSpace(), -1); // marked in memory only
  ro.Close(); // writes nothing back
  EXPECT_FALSE(ro.IsOpen());
  EXPECT_EQ(Bytes(path), before);
}

TEST_F(BlockFile, ExceptionTrailLogsEveryOperationLeft) {
  const std::size_t before = dir.ExceptionLines().size();
  // The header would start at 972 in a 40-byte file. One line is logged when the exception is
  // constructed and three more as it passes up through the calls.
  EXPECT_THROW(db.Delete(1000, false), CFileRead); // the header lies past the end
  const auto lines = dir.ExceptionLines();
  ASSERT_EQ(lines.size() - before, 4u);
  for (std::size_t i = before; i < lines.size(); ++i)
    EXPECT_NE(lines[i].find("File read error"), std::string::npos) << lines[i];
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  // The wider indent marks a line logged on the way up.
  EXPECT_EQ(lines[before].rfind("EXCEPTION: ", 0), 0u);     // constructed
  EXPECT_EQ(lines[before + 1].rfind("EXCEPTION:     ", 0), 0u); // passed on
}

TEST_F(BlockFile, RevisionLetters) {
  struct Case {
    char requested;
    char stored;
    int fileHeader, blockHeader;
    bool checksums;
  };
  // Lower case is accepted, an unknown letter becomes C, and zero or a space selects the revision
  // without checksums. The larger file header comes with B, the larger block header only with C.
  const Case cases[] = {{'C', 'C', 40, 28, true}, {'c', 'C', 40, 28, true},
                        {'A', 'A', 28, 16, true}, {'b', 'B', 40, 16, true},
                        {0, 0, 28, 16, false},    {' ', 0, 28, 16, false},
                        {'x', 'C', 40, 28, true}};
  for (const Case& c : cases) {
    vbDatabase f;
    const std::string p = dir.file("rev.vbd");
    f.Create(p, 0, c.requested);
    EXPECT_EQ(f.GetRevisionLetter(), c.stored) << int(c.requested);
    EXPECT_EQ(f.FileHeaderSize(), c.fileHeader) << int(c.requested);
    EXPECT_EQ(f.VBHeaderSize(), c.blockHeader) << int(c.requested);
    EXPECT_EQ(f.HasChecksums(), c.checksums) << int(c.requested);
    f.Close();
    EXPECT_EQ(Bytes(p).size(), static_cast<std::size_t>(c.fileHeader));
  }
}

TEST_F(BlockFile, RevisionsWithoutValidCheckWord) {
  // Revision B: no block is ever valid, not even one just written.
  vbDatabase b;
  b.Create(dir.file("b.vbd"), 0, 'B');
  const vbINT32 obj = b.Alloc(10, vbDBFirstFit);
  EXPECT_EQ(obj, 40 + 16);
  vbBlockHeader h;
  EXPECT_THROW(b.ReadBlockHdr(&h, 40), CSync);
  EXPECT_EQ(b.VBTotal(), 0);

  // Revision none: no checksums; the checksum calls do not read the block.
  vbDatabase n;
  n.Create(dir.file("n.vbd"), 0, 0);
  const vbINT32 o = n.Alloc(10, vbDBFirstFit);
  EXPECT_EQ(static_cast<unsigned long>(n.WriteObjectChecksum(o)), 0ul);
  // Starting from 9 shows that the call sets both values to 0 and does not leave them alone.
  unsigned long s = 9, c = 9;
  EXPECT_TRUE(n.ReadObjectChecksum(o, &s, &c));
  EXPECT_EQ(s, 0ul);
  EXPECT_EQ(c, 0ul);
  EXPECT_THROW(n.ObjectLength(o), CSync);
  // The block is a 16-byte header plus 10 bytes of data, with no checksum after it.
  EXPECT_EQ(n.GetEOF(), 28 + 26);
}

TEST_F(BlockFile, OlderSignatureOpens) {
  db.Alloc(10, vbDBFirstFit);
  db.Close();
  auto b = Bytes(path);
  // The eight bytes are a seven-character signature followed by the revision letter, with no
  // terminating zero.
  std::memcpy(b.data() + 16, "VBDFILEA", 8);
  storetest::WriteBytes(path, b);
  vbDatabase old;
  old.Open(path, vbDBReadWrite);
  EXPECT_EQ(old.GetRevisionLetter(), 'A');
  EXPECT_EQ(old.GetSignature(), "VBDFILE");
  // Revision A's check word is the old one, so the block written as C is not valid.
  EXPECT_EQ(old.VBTotal(), 0);
}

TEST_F(BlockFile, FileLockHeader) {
  db.LockFile(5, vbDBWriteLock);
  // Read without the Disk helper, so the lock must have reached the file through LockFile itself.
  // The words hold the owner, then the read lock and the write lock.
  auto b = Bytes(path); // written with flush
  EXPECT_EQ(Word(b, 28), 5u);
  EXPECT_EQ(Word(b, 32), 0u);
  EXPECT_EQ(Word(b, 36), 1u);
  EXPECT_THROW(db.LockFile(6, vbDBReadLock), CLockViolation);
  // Even the owner cannot take the write lock twice.
  EXPECT_THROW(db.LockFile(5, vbDBWriteLock), CLockViolation);
  db.LockFile(5, vbDBReadLock); // the owner may read
  const std::string log = dir.LogText();
  EXPECT_NE(log.find("SOFT: Writing file lock\n"), std::string::npos);
  EXPECT_NE(log.find("lock failed - not owner\n"), std::string::npos);
  vbFileLockHeader zero;
  db.WriteFileLockHdr(zero);
  vbFileLockHeader h;
  db.ReadFileLockHdr(&h);
  EXPECT_EQ(h.Protect, 0u);
  EXPECT_EQ(h.WriteLock, 0u);
}

TEST_F(BlockFile, RecordLockHeader) {
  const vbINT32 block = db.Alloc(10, vbDBFirstFit) - 28;
  // Read locks are counted, so two are held here and both must be released before a write lock is
  // granted. A write lock in turn shuts out readers.
  db.LockRecord(vbDBReadLock, block);
  db.LockRecord(vbDBReadLock, block);
  vbRecordLockHeader h;
  db.ReadRecordLockHdr(&h, block);
  EXPECT_EQ(h.ReadLock, 2u);
  EXPECT_EQ(h.Protect, 0u);
  EXPECT_THROW(db.LockRecord(vbDBWriteLock, block), CRecordLock);
  db.UnlockRecord(vbDBReadLock, block);
  db.UnlockRecord(vbDBReadLock, block);
  db.UnlockRecord(vbDBReadLock, block); // not held: left alone
  db.ReadRecordLockHdr(&h, block);
  EXPECT_EQ(h.ReadLock, 0u);
  db.LockRecord(vbDBWriteLock, block);
  EXPECT_THROW(db.LockRecord(vbDBReadLock, block), CRecordLock);
  db.ReadRecordLockHdr(&h, block);
  EXPECT_EQ(h.WriteLock, 1u);
  // With Protect set the unlock is refused, and ResetRecordLock clears the lock regardless.
  h.Protect = 1ul;
  db.WriteRecordLockHdr(h, block);
  EXPECT_THROW(db.UnlockRecord(vbDBWriteLock, block), CRecordLockAccess);
  db.ResetRecordLock(block);
  db.ReadRecordLockHdr(&h, block);
  EXPECT_EQ(h.Protect, 0u);
  EXPECT_EQ(h.WriteLock, 0u);
}

TEST_F(BlockFile, WalksOverBlocksAndGarbage) {
  EXPECT_EQ(db.FindFirstVB(0), 0); // no blocks
  EXPECT_EQ(db.FindFirstObject(0), 0);
  // The blocks are 28 + 40 + 4 = 72 bytes long and start at 40, 112 and 184.
  const vbINT32 a = db.Alloc(40, vbDBFirstFit);
  const vbINT32 b = db.Alloc(40, vbDBFirstFit);
  const vbINT32 c = db.Alloc(40, vbDBFirstFit);
  ASSERT_TRUE(db.Delete(b, false));
  EXPECT_EQ(db.FindFirstObject(0), a);
  EXPECT_EQ(db.FindNextObject(a), c); // skips the deleted block
  EXPECT_EQ(db.FindNextObject(c), 0);
  EXPECT_EQ(db.FindPrevObject(c), a);
  EXPECT_EQ(db.FindNextVB(a - 28), b - 28);
  EXPECT_EQ(db.VBTotal(), 3);

  // Garbage over the middle block's header: walks resynchronise past it.
  const unsigned char junk[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // The 16 bytes cover the check word, length, status and link, so the walk cannot use the stored
  // length to step over the block and has to search for the next valid header.
  db.Write(junk, sizeof junk, b - 28, false, true);
  EXPECT_EQ(db.FindFirstVB(b - 28), c - 28);
  EXPECT_EQ(db.FindNextObject(a), c);
  EXPECT_EQ(db.FindPrevObject(c), a);
  EXPECT_EQ(db.VBTotal(), 2);
}

TEST_F(BlockFile, UnbufferedStreamsWriteThrough) {
  struct Case {
    bool noBuf;
    bool onDiskAtOnce;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    isNoBufSet = c.noBuf;
    vbDatabase f;
    const std::string p = dir.file(c.noBuf ? "nobuf.vbd" : "buf.vbd");
    f.Create(p, 0, 'C');
    f.Write("abc", 3, 40, false, false); // neither flushed nor read back
    const auto b = Bytes(p);
    // The size is compared first, so memcmp does not run on a file that is too short. The store is
    // still open here, which is why the buffered bytes are not on disk yet.
    EXPECT_EQ(b.size() == 43 && std::memcmp(b.data() + 40, "abc", 3) == 0, c.onDiskAtOnce)
        << c.noBuf;
  }
  // The flag is global and would otherwise carry over into later tests in the same process.
  isNoBufSet = false;
}

TEST_F(BlockFile, DestructorClosesAndWritesTheHeader) {
  {
    // The inner scope ends the store's life before the file is read, so the new end of file, 40 +
    // 42 = 82, must have been written by the destructor.
    vbDatabase f;
    f.Create(dir.file("d.vbd"), 0, 'C');
    f.Alloc(10, vbDBFirstFit);
  }
  const auto b = Bytes(dir.file("d.vbd"));
  EXPECT_EQ(Word(b, 4), 40u + 42u);
  EXPECT_TRUE(vbDatabase::Exists(dir.file("d.vbd")));
  EXPECT_EQ(vbDatabase::FileSize(dir.file("d.vbd")), 82);
  EXPECT_EQ(vbDatabase::FileSize(dir.file("none.vbd")), -1);
}

} // namespace
