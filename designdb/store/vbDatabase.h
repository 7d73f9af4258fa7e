// The block file: the one file format of the design database's data file and
// index file. All integers are little-endian (vbTypes.h); addresses are byte
// offsets from the start of the file.
//
// File:
//   0   4  free-list head    address of the first free block; 0 = empty list,
//                            -1 (vbFSListCorrupt) = list marked damaged
//   4   4  end of file       just past the last block; new blocks go here
//   8   4  heap start        first block = file header size + static area size
//   12  4  highest block     highest block address ever allocated, 0 at first
//   16  7  "VBDBASE"         ("VBDFILE" in files of the older format)
//   23  1  revision letter   0 in a file without checksums
//   24  4  version           3001
//   28  12 file lock header  revisions B and C only: protect, read, write
//   ..     static area       reserved for the store's user, never touched here
//   heap start .. end of file: blocks, back to back
// The first 28 bytes are vbFileHeader. It is held in memory while the store
// is open and reaches the disk on creation, Flush and Close only.
//
// All bytes pass through the store's page cache (vbPager.h). A store on its
// own writes its changed pages back on Flush, Close and a flushed Write (on
// every Write while isNoBufSet); a store attached to the open database's
// journal (vbJournal.h) leaves that to the journal's commit at the lock's
// release, so that a crash never leaves half a change.
//
// The checksums of B-tree nodes are owed rather than computed on every change
// (WriteObjectBody): an owed checksum is computed once, when the pages are
// written back, or earlier when anything reads or overwrites its four bytes
// or the object's other bytes are overwritten by a plain Write, so that the
// bytes anyone sees are always those an immediate checksum would give. A
// checksum found correct is not computed again until the object changes or
// the cache is dropped.
//
// Block (address = offset of its first byte):
//   0   4  check word        0xFEFEFEFE (revision A: 0x0000FEFE)
//   4   4  length            the whole block: headers, object and checksum
//   8   4  status            low byte 'N' in use, 'D' deleted (recoverable),
//                            'R' removed or split-off remainder
//   12  4  next free         next block of the free list, 0 at its end and in
//                            a block in use
//   16  12 record lock       revision C only: protect, read, write
//   header size  n           the object; object address = block address +
//                            block header size
//   .. + n       4           CRC-32 of the n object bytes (not in revision 0)
//
// Revision letter -> file header, block header, checksums, valid check word:
//   A a  28 16 yes 0x0000FEFE     B b  40 16 yes none
//   C c  40 28 yes 0xFEFEFEFE     0 or blank  28 16 no none
//   any other letter  28 16 yes none
// Only revision C is written by this system. In a revision without a valid
// check word every block header read fails with CSync.
//
// Invariants the code keeps and, reading a damaged file, checks:
//   - a block's length covers at least its header and checksum, and the block
//     ends at or before the end of file; anything else is not a block, and
//     walks resynchronise past it byte by byte;
//   - the free list ends in 0 and holds only 'D' and 'R' blocks; a walk that
//     meets anything else, or takes more steps than blocks fit in the file,
//     marks the list damaged (head -1): allocation then always appends;
//   - no block lies over the file header, and walks never go past the bytes
//     the file really has (a header may claim more); allocation refuses to
//     append after such a header rather than grow the file to its claim;
//   - every walk advances, so no file can make one run forever.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "store/vbObjectSpans.h"
#include "store/vbPager.h"
#include "store/vbTypes.h"
#include "store/vbdFPTR.h"

class vbJournal;

inline constexpr vbUINT32 vbCheckWord{0xFEFEFEFEul};
inline constexpr vbUINT32 vbCheckWordOld{0x0000FEFEul};
inline constexpr vbINT32 vbStartOfFile{0L};
// An address argument that stands for the current file position.
inline constexpr vbINT32 vbCurrAddress{-1L};
// The free-list head of a list marked damaged.
inline constexpr vbINT32 vbFSListCorrupt{-1L};
// The file name a store without an open file reports.
inline constexpr const char* vbDefaultFileName = "closed.vbd";

// 0 read-only; any other value read/write (the system passes 2).
enum vbDatabaseAccessMode { vbDBReadOnly = 0, vbDBReadWrite = 2 };
// Free-block reuse: 1 best fit, 2 first fit, any other value always appends.
enum vbDatabaseReclaimMethod { vbDBAppend = 0, vbDBBestFit = 1, vbDBFirstFit = 2 };
enum vbDatabaseLockType { vbDBReadLock = 0, vbDBWriteLock = 1 };
enum vbDatabaseSeekMode { vbDBSeekStart = 0, vbDBSeekCurrent = 1 };

struct vbFileHeader {
  vbINT32 FreeSpace;
  vbINT32 EndOfFile;
  vbINT32 HeapStart;
  vbINT32 HighestVB;
  char Signature[8] = {};
  vbINT32 Version;
};

struct vbFileLockHeader {
  vbUINT32 Protect{0ul};
  vbUINT32 ReadLock{0ul};
  vbUINT32 WriteLock{0ul};
};

struct vbBlockHeader {
  vbUINT32 CheckWord{0ul};
  vbUINT32 Length{0ul};
  vbUINT32 Status{0ul};
  vbINT32 NextDeleted;
};

struct vbRecordLockHeader {
  vbUINT32 Protect{0ul};
  vbUINT32 ReadLock{0ul};
  vbUINT32 WriteLock{0ul};
};

static_assert(sizeof(vbFileHeader) == 28 && sizeof(vbFileLockHeader) == 12);
static_assert(sizeof(vbBlockHeader) == 16 && sizeof(vbRecordLockHeader) == 12);

class vbDatabase {
public:
  static constexpr vbINT32 VBDVersion{3001L};
  // Eight characters; the first seven are written and compared, the eighth is
  // the revision letter.
  static constexpr char VBDSignature[9] = "VBDBASEC";
  static constexpr char VBDSignatureOld[9] = "VBDFILEA";
  static constexpr vbUINT32 VBDInternalCheckWord{0xFEFEFEFEul};
  static constexpr vbUINT32 VBDInternalCheckWordOld{0x0000FEFEul};

  vbDatabase();
  // Closes the store; never throws (a failure is logged and swallowed).
  virtual ~vbDatabase();
  vbDatabase(const vbDatabase&) = delete;
  vbDatabase& operator=(const vbDatabase&) = delete;

  // File life.
  virtual void Create(const std::string& name, vbINT32 staticSize, char revision = 'C');
  virtual void Open(const std::string& name, vbDatabaseAccessMode mode);
  // Writes the header back (not for a store opened read-only) and closes.
  virtual void Close();
  virtual void Flush();
  // Object address of a new block for size object bytes; the stream is left
  // positioned there.
  virtual vbINT32 Alloc(unsigned long size, vbDatabaseReclaimMethod method);

  static bool Exists(const std::string& name);
  static vbINT32 FileSize(const std::string& name);

  // Raw access; address vbCurrAddress means the current position. Written
  // bytes go to the page cache, and a read back of them would read the cache:
  // verify asks for nothing more.
  void Read(void* buffer, unsigned long n, vbINT32 address = vbCurrAddress);
  void Write(const void* buffer, unsigned long n, vbINT32 address = vbCurrAddress,
             bool flush = false, bool verify = true);
  // Writes n bytes at the start of the object and owes its checksum (see the
  // top of this file): the way the B-tree writes a node. Returns the object's
  // length.
  unsigned long WriteObjectBody(const void* bytes, unsigned long n, vbINT32 objectAddress);
  void Seek(vbINT32 offset, vbDatabaseSeekMode mode);
  vbINT32 SeekTo(vbINT32 address);
  vbINT32 FilePosition();
  void ReadFileHdr();
  void WriteFileHdr();
  void ReadBlockHdr(vbBlockHeader* header, vbINT32 blockAddress);
  void WriteBlockHdr(const vbBlockHeader& header, vbINT32 blockAddress);

  // Blocks and objects (object addresses).
  bool Delete(vbINT32 objectAddress, bool remove = false);
  bool Remove(vbINT32 objectAddress);
  bool UnDelete(vbINT32 objectAddress);
  unsigned long ObjectLength(vbINT32 objectAddress = vbCurrAddress);
  unsigned long VBLength(vbINT32 objectAddress = vbCurrAddress);
  vbUINT32 WriteObjectChecksum(vbINT32 objectAddress);
  bool ReadObjectChecksum(vbINT32 objectAddress, unsigned long* stored, unsigned long* computed);
  // ReadObjectChecksum(objectAddress, nullptr, nullptr) of an object whose
  // length the caller has just had from ObjectLength, so that the block
  // header is not read a second time.
  bool ObjectChecksumHolds(vbINT32 objectAddress, unsigned long objectLength);
  // The checksum is computed straight from the page cache; useBuffer is
  // kept for the interface and changes nothing.
  unsigned long CalcChecksum(unsigned long n, vbINT32 address, int useBuffer);

  // Walks: block addresses (FindFirstVB 0 = from the heap start) and object
  // addresses of blocks in use; 0 when there is none.
  vbINT32 FindFirstVB(vbINT32 address);
  vbINT32 FindNextVB(vbINT32 address);
  vbINT32 FindPrevVB(vbINT32 address);
  vbINT32 FindFirstObject(vbINT32 address);
  vbINT32 FindNextObject(vbINT32 address);
  vbINT32 FindPrevObject(vbINT32 address);

  vbINT32 VBTotal();
  // Length of the free list, counting its 'D' and 'R' blocks; -1 for a list
  // marked damaged, 0 when the walk stopped at a block of the wrong status.
  vbINT32 VBDeleted(vbINT32* deleted, vbINT32* removed);

  // Header values and revision.
  vbINT32 GetVBDFreeSpace() const { return m_header.FreeSpace; }
  vbINT32 GetEOF() const { return m_header.EndOfFile; }
  vbINT32 GetHeapStart() const { return m_header.HeapStart; }
  vbINT32 GetHighestVB() const { return m_header.HighestVB; }
  vbINT32 GetVersion() const { return m_header.Version; }
  vbINT32 StaticArea() const;
  std::string GetSignature() const;
  int FileHeaderSize() const { return m_nFileHeaderSize; }
  int VBHeaderSize() const { return m_nBlockHeaderSize; }
  bool IsValid(vbUINT32 checkWord) const {
    return m_bHasCheckWord && checkWord.PackBits() == m_nCheckWord;
  }
  void SetRevisionLetter(char letter);
  char GetRevisionLetter() const { return m_cRevision; }
  // Objects carry a CRC-32 unless the revision letter is 0 or a blank.
  bool HasChecksums() const { return m_bChecksums; }

  const std::string& GetFileName() const { return m_sName; }
  // The bytes the file has, changes not yet written back included; a header
  // may claim more.
  long long FileLength() const { return m_pager.Length(); }

  // The page cache and the journal (the open database and its lock).
  vbPager& Pager() { return m_pager; }
  const vbPager& Pager() const { return m_pager; }
  // Attaches the store to a journal (null: none); the journal then commits
  // its changes.
  void SetJournal(vbJournal* journal);
  bool IsJournaled() const { return m_pJournal != nullptr; }
  // Computes every owed checksum into the cache.
  void SettleChecksums();
  bool OwesChecksums() const { return !m_Owed.Empty(); }
  // Blocks a reader keeps a decoded copy of (B-tree nodes): the bytes from
  // blockAddress on (block header, object and checksum) are
  // watched until a write touches them, the cache is dropped, or the block
  // is watched anew. Watch gives the ticket that Watched asks about: true
  // while this very watch lasts. Unwatch ends it (no other).
  long long Watch(vbINT32 blockAddress, long long bytes);
  bool Watched(vbINT32 blockAddress, long long ticket) const;
  void Unwatch(vbINT32 blockAddress, long long ticket);
  // Test hook: the cache limits of every store, in pages: changed pages
  // past which a transaction's changes go to the file early, cached pages
  // past which the unchanged ones are forgotten, and changed pages past which
  // (and every as many more) a journaled transaction writes the pages it
  // appended early; 0 restores a default.
  static void SetCacheLimits(std::size_t changed, std::size_t cached, std::size_t appended = 0);
  // Forgets the cached pages (all: the changed ones and owed checksums too),
  // so that the next reads see the file as another process left it.
  void DropCache(bool all);
  bool IsOpen() const { return m_bOpen; }
  bool IsReadable() const { return m_bReadable; }
  bool IsWriteable() const { return m_bWriteable; }

  // Locks kept inside the file, revisions B and C (others: no-ops, zeros).
  void LockFile(unsigned owner, vbDatabaseLockType type);
  void InitFileLockHdr(vbFileLockHeader* header);
  void ReadFileLockHdr(vbFileLockHeader* header);
  void WriteFileLockHdr(const vbFileLockHeader& header);
  // Record locks, revision C (others: no-ops, zeros); block addresses.
  void LockRecord(vbDatabaseLockType type, vbINT32 blockAddress);
  void UnlockRecord(vbDatabaseLockType type, vbINT32 blockAddress);
  void ResetRecordLock(vbINT32 blockAddress);
  void InitRecordLockHdr(vbRecordLockHeader* header);
  void ReadRecordLockHdr(vbRecordLockHeader* header, vbINT32 blockAddress);
  void WriteRecordLockHdr(const vbRecordLockHeader& header, vbINT32 blockAddress);

private:
  enum class WalkEnd { End, Stopped, BadCheckWord, BadStatus, BadLink, NotOpen };
  static bool IsDamage(WalkEnd end);

  vbINT32 ReclaimFirstFit(long long s);
  vbINT32 ReclaimBestFit(long long s);
  // Walks the free list from the head, calling visit(cur, prev, header, prevHeader)
  // for each block that passes the damage checks until visit returns true.
  template <class Visit> WalkEnd WalkFreeList(Visit&& visit);
  // The object of the first block in use from block b on, moving on with
  // next(b, header) (0: the walk ends); 0 when there is none.
  template <class Next> vbINT32 FirstInUse(vbINT32 b, Next&& next);
  // Unlinks cur from the free list given its predecessor (0 for the head).
  void Unlink(long long prev, vbBlockHeader& prevHeader, vbINT32 next);
  // Splits free block cur (header h) after s bytes: the remainder takes cur's
  // place in the free list.
  void SplitFree(long long cur, const vbBlockHeader& h, long long s, long long prev,
                 vbBlockHeader& prevHeader);

  // Whether h, read at address, is a block: valid check word, a length that
  // covers header and checksum, inside the heap.
  bool IsBlock(const vbBlockHeader& h, long long address) const;
  long long MinBlockLength() const;
  // Upper bound on the number of blocks the heap can hold.
  long long MaxBlocks() const;
  // Reads the header at address without any check; false when the store is
  // not open or the address cannot hold a header.
  bool PeekBlockHdr(vbBlockHeader* header, long long address);
  bool IsRevision(char upper) const;
  // Takes the letter as it stands and works out what it fixes (header
  // sizes, checksums, check word), which every block access asks for.
  void SetRevision(char letter);
  long long Heap() const { return m_header.HeapStart.PackBits(); }
  long long Eof() const { return m_header.EndOfFile.PackBits(); }
  // Where walks stop: the end of file, or the end of the bytes the file
  // really has when a damaged header claims more.
  long long ScanEnd() const { return std::min(Eof(), m_pager.Length()); }
  void ResetClosed();
  // Seek(address, vbDBSeekStart), quick where its checks cannot fail.
  void MoveTo(long long address);
  // Read's steps for n bytes at address, handing use(bytes, k) the bytes
  // where the page cache holds them instead of copying them.
  template <class Use> void ReadInPlace(unsigned long n, vbINT32 address, Use&& use);
  bool ChecksumHolds(vbINT32 objectAddress, unsigned long n, unsigned long* stored,
                     unsigned long* computed);
  // Writes the changed pages back: through the journal when there is one
  // and commit is asked, else straight to the file.
  void WriteBack(bool commit);
  // Calls visit(address, length) for every object of spans whose bytes,
  // checksum included, overlap the n bytes at at (only its checksum when
  // checksumOnly), highest address first; visit may erase the object it is
  // given, and any other it erases on the way is not visited.
  template <class Visit>
  static void Overlapping(vbObjectSpans& spans, long long at, long long n, bool checksumOnly,
                          Visit&& visit);
  // Computes the owed checksum of the object at address (length bytes).
  void Settle(long long address, long long length);

  std::string m_sName;
  char m_cRevision;
  int m_nFileHeaderSize;
  int m_nBlockHeaderSize;
  bool m_bChecksums;
  bool m_bHasCheckWord;         // the revision has a valid check word
  unsigned long m_nCheckWord;   // and this is it
  vbFileHeader m_header;
  vbPager m_pager;
  long long m_nPosition; // of the next read or write at vbCurrAddress
  bool m_bOpen;
  bool m_bReadable;
  bool m_bWriteable;
  vbJournal* m_pJournal; // not owned
  // The changed-page count at which the transaction's appended pages are
  // written early next (vbDatabase.cpp).
  std::size_t m_nAppendAt = 0;
  vbObjectSpans m_Owed;     // objects whose checksum is owed
  vbObjectSpans m_Verified; // objects whose checksum was found right
  vbObjectSpans m_Watched;  // blocks under Watch (length: all but the last 4 bytes; tag: ticket)
  long long m_nLastTicket = 0;
};
