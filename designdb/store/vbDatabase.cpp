/*
 * Keeps objects as blocks in one file: a file header, a static area, then a heap of blocks laid
 * end to end, each with a header, the object's bytes and, where the revision has them, four
 * checksum bytes. Reads and writes go through the pager at one current position, and Write also
 * keeps the lists of owed, verified and watched spans true. Allocation reuses a block of the free
 * list or appends at EndOfFile; both are held in the header in memory, which WriteFileHdr must
 * pass to the pager before the pages go out. The walks find blocks by testing possible headers, so
 * they can get past damaged stretches. With a journal set, the journal and not Flush decides when
 * changes are committed.
 */
#include "store/vbDatabase.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <unistd.h>
#include <vector>

#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "store/vbCRC32.h"
#include "store/vbJournal.h"

namespace {

constexpr int kPlainFileHeaderSize = 28;  // vbFileHeader
constexpr int kLockedFileHeaderSize = 40; // + vbFileLockHeader
constexpr int kPlainBlockHeaderSize = 16; // vbBlockHeader
constexpr int kLockedBlockHeaderSize = 28; // + vbRecordLockHeader
constexpr int kChecksumSize = 4;
// Both lock headers lie directly behind the plain headers: 28 is the size of the plain file header
// and 16 that of the plain block header, so the plain part reads alike in every revision.
constexpr long kFileLockOffset = 28;   // in the file
constexpr long kRecordLockOffset = 16; // in a block
constexpr int kSignatureChars = 7;
// Open accepts files with this signature too; Create writes only VBDSignature.
constexpr const char* kSignatureOld = "VBDFILE";
// Status of a block. A deleted block can be brought back by UnDelete, a removed one cannot; both
// count as free and may be reused by Alloc.
constexpr unsigned long kInUse = 'N';
constexpr unsigned long kDeleted = 'D';
constexpr unsigned long kRemoved = 'R';
// A stored object starts with its class ID and its own address; an object
// address found by the forward walk is recognised by that second word, and
// its block header is assumed to be revision C's size.
constexpr long long kObjectBlockHeaderGuess = kLockedBlockHeaderSize;
// The backward search reads the file in pieces of at most this many bytes.
constexpr long long kPrevChunk = 4000;
// Checksums of large objects are read in pieces of at most this many bytes,
// so that a damaged length can never make the store allocate much memory.
constexpr unsigned long kChecksumChunk = 1ul << 20;
// Cache limits in pages, per file: past the first the transaction's changes
// go to the file early (through the journal when there is one); past the
// second the unchanged pages are forgotten. Both are shares of the machine's
// memory (a 32nd and a 16th, never less than 2 and 4 MiB), so that a
// transaction spills only when its changes would crowd what the two files of
// the open database and the system's own file cache can share, and a
// database that fits stays cached from one lock scope to the next. The
// pages a journaled transaction appends need no copy in the journal: they go
// to the file each time 2 MiB more pages changed, while the processor still
// has them at hand (one pass over memory instead of two).
std::size_t MemoryShare(unsigned long long divisor, std::size_t least) {
  // sysconf answers -1 for a value it cannot give, and the least share is used then. With 8 GiB of
  // memory the divisor 32 gives 256 MiB, which is then turned into pages of the pager's size. The
  // factors are widened before the product, so it cannot overflow a 32-bit long.
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0) return least;
  const unsigned long long share = static_cast<unsigned long long>(pages) *
                                   static_cast<unsigned long long>(size) / divisor /
                                   static_cast<unsigned long long>(vbPager::kPageSize);
  return std::max<std::size_t>(least, static_cast<std::size_t>(share));
}
const std::size_t kMaxChangedPages = MemoryShare(32, vbPager::kCachePages / 2);
const std::size_t kMaxCachedPages = MemoryShare(16, vbPager::kCachePages);
constexpr std::size_t kAppendedPages = vbPager::kCachePages / 2;
// The limits in force, shared by all stores of the process. They are initialised from the
// constants above and so must stay below them.
std::size_t s_nMaxChangedPages = kMaxChangedPages;
std::size_t s_nMaxCachedPages = kMaxCachedPages;
std::size_t s_nAppendedPages = kAppendedPages;

// Any value other than the two free letters, damage included, counts as not free, which ends a
// walk of the free list with BadStatus.
bool IsFreeStatus(const vbBlockHeader& h) { return h.Status == kDeleted || h.Status == kRemoved; }

} // namespace

// Starts as revision C so that the header sizes and the check word are defined before a file is
// open; Create and Open set the revision again.
vbDatabase::vbDatabase()
    : m_sName(vbDefaultFileName), m_header(), m_nPosition(0), m_bOpen(false),
      m_bReadable(false), m_bWriteable(false), m_pJournal(nullptr) {
  SetRevision('C');
}

// A store still open for writing is written back here. A caller who must learn of a failed write
// has to call Close itself, since this one keeps the failure from passing.
vbDatabase::~vbDatabase() {
  try {
    morv::Relog(__FILE__, __LINE__, [&] { Close(); });
  } catch (...) {
    // A destructor lets nothing pass: the failure is in the log.
  }
}

// ---------------------------------------------------------------- revision

void vbDatabase::SetRevisionLetter(char letter) {
  // Folds the letter for a new file: lower case becomes upper case, 0 and a blank become 0, and an
  // unknown letter becomes C. Open does not come this way but passes the file's own byte to
  // SetRevision.
  switch (letter) {
  case 'a':
  case 'A': SetRevision('A'); break;
  case 'b':
  case 'B': SetRevision('B'); break;
  case 0:
  case ' ': SetRevision(0); break;
  default: SetRevision('C'); break;
  }
}

// Derives everything the layout depends on, so it must run before an offset or length is computed.
// Revision A has headers of 28 and 16 bytes, B of 40 and 16, C of 40 and 28, and all three have
// checksums; letter 0 or a blank means plain headers and no checksums. Another letter read from a
// file gets plain headers with checksums.
void vbDatabase::SetRevision(char letter) {
  m_cRevision = letter;
  const bool locked = IsRevision('B') || IsRevision('C');
  m_nFileHeaderSize = locked ? kLockedFileHeaderSize : kPlainFileHeaderSize;
  m_nBlockHeaderSize = IsRevision('C') ? kLockedBlockHeaderSize : kPlainBlockHeaderSize;
  m_bChecksums = m_cRevision != 0 && m_cRevision != ' ';
  m_bHasCheckWord = IsRevision('A') || IsRevision('C');
  m_nCheckWord = IsRevision('A') ? VBDInternalCheckWordOld.PackBits() : VBDInternalCheckWord.PackBits();
}

// The argument must be a capital. The small letter matches too, because Open keeps the letter as
// the file has it.
bool vbDatabase::IsRevision(char upper) const {
  return m_cRevision == upper || m_cRevision == upper - 'A' + 'a';
}

// The bytes between the file header and the heap. A revision C store created with a static size of
// 100 has its heap at 140, and 140 - 40 gives the 100 back.
vbINT32 vbDatabase::StaticArea() const { return Heap() - FileHeaderSize(); }

// Takes exactly seven characters; the eighth byte of the field is the revision letter, not a
// terminator.
std::string vbDatabase::GetSignature() const {
  return std::string(m_header.Signature, m_header.Signature + kSignatureChars);
}

// The length of a block that holds an empty object: 28 + 4 = 32 in revision C, 16 + 4 = 20 in A
// and B, 16 without checksums.
long long vbDatabase::MinBlockLength() const {
  return VBHeaderSize() + (HasChecksums() ? kChecksumSize : 0);
}

// Upper bound for the steps of a free list walk, since no block is shorter than the minimum. A
// heap of 3200 bytes in revision C holds at most 100 blocks.
long long vbDatabase::MaxBlocks() const {
  const long long heap = ScanEnd() - Heap();
  return heap > 0 ? heap / MinBlockLength() : 0;
}

// Tests whether a header is plausible at this address; the status is left to the callers. The sum
// is formed in 64 bits, so a damaged length cannot wrap it back below the end. A header that
// passes has a length above 0, so a walk that steps by it moves forward.
bool vbDatabase::IsBlock(const vbBlockHeader& h, long long address) const {
  const long long length = static_cast<long long>(h.Length.PackBits());
  // No block overlaps the file header, whatever a damaged heap start says;
  // this also keeps 0 free to mean "no block" in the walks.
  return IsValid(h.CheckWord) && length >= MinBlockLength() && address >= Heap() &&
         address >= FileHeaderSize() && address + length <= Eof();
}

// ---------------------------------------------------------------- file life

void vbDatabase::ResetClosed() {
  // Nothing here asks for a write, so Close runs WriteFileHdr and WriteBack beforehand. Create and
  // Open use this to undo a start that failed. The header and the revision keep their last values.
  SetJournal(nullptr);
  m_pager.Close();
  m_Owed.Clear();
  m_Verified.Clear();
  m_Watched.Clear();
  m_nPosition = 0;
  m_sName = vbDefaultFileName;
  m_bOpen = m_bReadable = m_bWriteable = false;
}

void vbDatabase::Create(const std::string& name, vbINT32 staticSize, char revision) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (m_bOpen) throw CDatabaseOpen(__FILE__, __LINE__);
    if (staticSize < 0) throw CFileCreation(__FILE__, __LINE__); // the heap would overlap the header
    if (!m_pager.Open(name, true, true)) {
      m_bOpen = m_bReadable = m_bWriteable = false;
      throw CFileCreation(__FILE__, __LINE__);
    }
    m_bOpen = m_bReadable = m_bWriteable = true;
    m_sName = name;
    m_nPosition = 0;
    // The revision comes before the header is filled, because HeapStart is computed from the file
    // header size it sets.
    SetRevisionLetter(revision);
    try {
      m_header = vbFileHeader();
      m_header.HeapStart = staticSize + FileHeaderSize();
      m_header.FreeSpace = 0;
      // An empty heap is one whose start and end are equal, which the walks test for. Revision C
      // without a static area gives 40 for both.
      m_header.EndOfFile = Heap();
      m_header.HighestVB = 0;
      std::memcpy(m_header.Signature, VBDSignature, kSignatureChars);
      // The letter follows the seven signature characters; Open reads it from there to choose the
      // layout.
      m_header.Signature[kSignatureChars] = m_cRevision;
      m_header.Version = VBDVersion;
      WriteFileHdr();
      if (IsRevision('B') || IsRevision('C')) {
        // Fills bytes 28 to 39, the part of the larger file header that WriteFileHdr does not
        // cover, with a lock header that names no owner.
        const vbFileLockHeader zero;
        Write(&zero, sizeof zero, kFileLockOffset, false, true);
      }
    } catch (...) {
      ResetClosed();
      throw;
    }
  });
}

void vbDatabase::Open(const std::string& name, vbDatabaseAccessMode mode) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (m_bOpen) throw CDatabaseOpen(__FILE__, __LINE__);
    m_bReadable = true;
    // Mode 0 opens for reading only; every other mode allows writing.
    m_bWriteable = (mode != 0);
    if (!m_pager.Open(name, m_bWriteable, false)) {
      m_bReadable = m_bWriteable = false;
      throw CFileOpen(__FILE__, __LINE__);
    }
    m_bOpen = true;
    m_sName = name;
    m_nPosition = 0;
    // A file that is not a store is closed again at once, so no handle is
    // left behind for a store that reports itself closed.
    try {
      // This can be read before the revision is known, because the first 28 bytes are laid out
      // alike in all of them. Block and lock offsets are right only after SetRevision below.
      ReadFileHdr();
      if (std::memcmp(m_header.Signature, VBDSignature, kSignatureChars) != 0 &&
          std::memcmp(m_header.Signature, kSignatureOld, kSignatureChars) != 0)
        throw CWrongFileType(__FILE__, __LINE__);
      SetRevision(m_header.Signature[kSignatureChars]);
    } catch (...) {
      ResetClosed();
      throw;
    }
  });
}

// Closing a store that is not open is no error. For an open one a failure to write is kept, the
// file is closed and the state reset, and only then is the failure passed on.
void vbDatabase::Close() {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!m_bOpen) {
      ResetClosed();
      return;
    }
    // A store opened read-only has nothing to write back. The file is closed
    // even when writing fails, so no path leaks it.
    std::exception_ptr failure;
    if (m_bWriteable) {
      try {
        // The header must be in the pager before WriteBack, so that it goes out with the blocks it
        // describes.
        WriteFileHdr();
        WriteBack(true);
      } catch (...) {
        failure = std::current_exception();
      }
    }
    ResetClosed();
    if (failure) std::rethrow_exception(failure);
  });
}

// A closed store fails this test too, since closing clears the flag. With a journal attached the
// header reaches only the pager here, because WriteBack without commit leaves the changes to the
// journal.
void vbDatabase::Flush() {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!m_bWriteable) throw CFileNotReady(__FILE__, __LINE__);
    WriteFileHdr();
    WriteBack(false);
  });
}

// With a journal only a commit does anything here. Without one, the changed pages go straight to
// the file, and the transaction ends only after that write succeeded.
void vbDatabase::WriteBack(bool commit) {
  if (m_pJournal) {
    if (commit) m_pJournal->Commit();
    return;
  }
  // Owed checksums are written into the pages first; otherwise the file would receive objects with
  // outdated checksums behind them.
  SettleChecksums();
  if (!m_pager.WriteBack()) throw CFileWrite(__FILE__, __LINE__);
  m_pager.EndTransaction();
}

// The old journal is left before the new one is joined, and null only leaves. The store keeps a
// plain pointer and does not delete the journal here.
void vbDatabase::SetJournal(vbJournal* journal) {
  if (m_pJournal) m_pJournal->Detach(this);
  m_pJournal = journal;
  if (m_pJournal) m_pJournal->Attach(this);
}

// Dropping only unchanged pages keeps the owed checksums, as they belong to changes still held;
// dropping all pages discards those changes and with them what they owed. Verified and watched
// spans go in both cases, because the next read may bring other bytes from the file. The header in
// memory is not touched.
void vbDatabase::DropCache(bool all) {
  if (all) {
    m_pager.DropAll();
    m_Owed.Clear();
  } else {
    m_pager.DropClean();
  }
  m_Verified.Clear();
  m_Watched.Clear();
}

// Registers a stretch of bytes and returns the ticket that Watched asks for. Spans are kept
// without their last four bytes, the place of a checksum, so watching 132 bytes enters 128. Each
// call takes a new number, so a ticket from an earlier watch does not match a later one at the
// same address.
long long vbDatabase::Watch(vbINT32 blockAddress, long long bytes) {
  m_Watched.Set(blockAddress, bytes - kChecksumSize, ++m_nLastTicket);
  return m_nLastTicket;
}

// True as long as no write has touched the stretch, no checksum was settled into it and the cache
// was not dropped since the ticket was given.
bool vbDatabase::Watched(vbINT32 blockAddress, long long ticket) const {
  long long length = 0, tag = 0;
  return m_Watched.Find(blockAddress, length, &tag) && tag == ticket;
}

// The ticket is compared first, so that the holder of an outdated one cannot end a newer watch of
// the same block.
void vbDatabase::Unwatch(vbINT32 blockAddress, long long ticket) {
  if (Watched(blockAddress, ticket)) m_Watched.Erase(blockAddress);
}

// Zero puts a limit back to its default. The values apply to all stores of the process and take
// effect at their next read or write.
void vbDatabase::SetCacheLimits(std::size_t changed, std::size_t cached, std::size_t appended) {
  s_nMaxChangedPages = changed > 0 ? changed : kMaxChangedPages;
  s_nMaxCachedPages = cached > 0 ? cached : kMaxCachedPages;
  s_nAppendedPages = appended > 0 ? appended : kAppendedPages;
}

bool vbDatabase::Exists(const std::string& name) { return vbdFPTRExists(name.c_str()); }

vbINT32 vbDatabase::FileSize(const std::string& name) {
  return static_cast<long>(vbdFPTRFileSize(name.c_str()));
}

// ---------------------------------------------------------------- raw access

void vbDatabase::Seek(vbINT32 offset, vbDatabaseSeekMode mode) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!m_bOpen) throw CFileNotReady(__FILE__, __LINE__);
    // Any mode but vbDBSeekStart counts from the current position. At position 100 an offset of
    // -120 gives -20, which is refused; a position past the end of the file is accepted. The sum
    // is made in 64 bits, so it cannot wrap before the test.
    const long long to = (mode == vbDBSeekStart ? 0 : m_nPosition) + static_cast<long long>(offset);
    if (to < 0 || to > INT32_MAX) throw CFileSeek(__FILE__, __LINE__);
    m_nPosition = to;
  });
}

vbINT32 vbDatabase::FilePosition() {
  return morv::Relog(__FILE__, __LINE__, [&]() -> vbINT32 {
    if (!m_bOpen) throw CFileNotReady(__FILE__, __LINE__);
    return static_cast<long>(m_nPosition);
  });
}

// With vbCurrAddress this only reports the position. Alloc and FindFirstVB finish through it, so
// the position stands at the address they return.
vbINT32 vbDatabase::SeekTo(vbINT32 address) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> vbINT32 {
    if (address != vbCurrAddress) Seek(address, vbDBSeekStart);
    return FilePosition();
  });
}

// Calls visit for each span that meets the n bytes at the given place. The hits are collected
// first because visit may erase spans while the loop runs; hence each is looked up again and
// skipped if it has gone.
template <class Visit>
void vbDatabase::Overlapping(vbObjectSpans& spans, long long at, long long n, bool checksumOnly,
                             Visit&& visit) {
  if (spans.Empty()) return;
  vbObjectSpans::Hits hits;
  spans.Overlapping(at, n, checksumOnly, hits);
  for (std::size_t i = 0; i < hits.Size(); ++i) {
    long long length = 0;
    if (spans.Find(hits[i], length)) visit(hits[i], length);
  }
}

// Computes an owed checksum and puts it behind the object. CalcChecksum moves the current
// position, so callers that still need it must have saved it.
void vbDatabase::Settle(long long address, long long length) {
  m_Owed.Erase(address);
  // The four checksum bytes are about to change, so a watch that covers them ends, just as in
  // Write.
  Overlapping(m_Watched, address + length, kChecksumSize, false,
              [&](long long a, long long) { m_Watched.Erase(a); });
  const vbUINT32 crc = CalcChecksum(static_cast<unsigned long>(length), static_cast<long>(address), 1);
  if (!m_pager.Write(&crc, sizeof crc, address + length)) throw CFileWrite(__FILE__, __LINE__);
  // The checksum was computed from the bytes now held, so the object counts as verified without
  // being read again.
  m_Verified.Set(address, length);
}

void vbDatabase::SettleChecksums() {
  // In address order; settling one never makes another owed.
  while (!m_Owed.Empty())
    for (long long address : m_Owed.Addresses()) {
      // Reading one object can settle another whose checksum bytes it meets; an address no longer
      // owed is passed over.
      long long length = 0;
      if (m_Owed.Find(address, length)) Settle(address, length);
    }
}

// Sets the position without the cost of Seek. A negative address or a closed store is handed to
// Seek, which throws the fitting exception.
void vbDatabase::MoveTo(long long address) {
  // Seek's checks cannot fail for an address that is not negative (an
  // int32 never passes INT32_MAX) in a store that is open.
  if (address >= 0 && m_bOpen)
    m_nPosition = address;
  else
    Seek(static_cast<long>(address), vbDBSeekStart);
}

// Passes the bytes to use piece by piece as the pager holds them, without a copy in between. The
// pointers serve only during the call of use, because the trim at the end may give pages back.
template <class Use> void vbDatabase::ReadInPlace(unsigned long n, vbINT32 address, Use&& use) {
  if (!m_bOpen) throw CFileNotReady(__FILE__, __LINE__);
  if (address != vbCurrAddress) MoveTo(static_cast<long long>(address.PackBits()));
  // Saved before settling, which reads other bytes and moves m_nPosition; the new position is
  // reckoned from this value.
  const long long at = m_nPosition;
  // Settling is needed only if the read touches the checksum bytes of an object. Reading the
  // object's own bytes leaves its checksum owed.
  Overlapping(m_Owed, at, static_cast<long long>(n), true,
              [&](long long a, long long length) { Settle(a, length); });
  if (!m_pager.View(n, at, use)) throw CFileRead(__FILE__, __LINE__);
  m_nPosition = at + static_cast<long long>(n);
  // A long read-only scope is bounded like a writing one.
  if (m_pager.CachedPages() > s_nMaxCachedPages) m_pager.Trim();
}

void vbDatabase::Read(void* buffer, unsigned long n, vbINT32 address) {
  morv::Relog(__FILE__, __LINE__, [&] {
    unsigned char* out = static_cast<unsigned char*>(buffer);
    ReadInPlace(n, address, [&](const unsigned char* bytes, std::size_t k) {
      std::memcpy(out, bytes, k);
      out += k;
    });
  });
}

void vbDatabase::Write(const void* buffer, unsigned long n, vbINT32 address, bool flush, bool) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!m_bWriteable) throw CFileNotWriteable(__FILE__, __LINE__);
    if (address != vbCurrAddress) MoveTo(static_cast<long long>(address.PackBits()));
    const long long at = m_nPosition;
    const long long len = static_cast<long long>(n);
    // A touched checksum that is owed is computed over the bytes as they are before this write. A
    // plain Write thus does not bring an object's checksum up to date; WriteObjectBody or
    // WriteObjectChecksum does.
    Overlapping(m_Owed, at, len, false, [&](long long a, long long length) { Settle(a, length); });
    // What was verified or watched no longer holds once these bytes change.
    Overlapping(m_Verified, at, len, false, [&](long long a, long long) { m_Verified.Erase(a); });
    Overlapping(m_Watched, at, len, false, [&](long long a, long long) { m_Watched.Erase(a); });
    if (!m_pager.Write(buffer, n, at)) throw CFileWrite(__FILE__, __LINE__);
    m_nPosition = at + len;
    const std::size_t changed = m_pager.ChangedPages();
    // A new transaction (or one whose pages went out) starts counting anew.
    if (m_nAppendAt == 0 || changed + s_nAppendedPages < m_nAppendAt) m_nAppendAt = s_nAppendedPages;
    // The strongest reason comes first: an explicit flush or unbuffered mode, then too many
    // changed pages, then enough new pages for the journal to write out those appended. With a
    // journal the flush case writes nothing, as WriteBack without commit returns at once.
    if (flush || (isNoBufSet && !m_pJournal)) {
      WriteBack(false);
    } else if (changed > s_nMaxChangedPages) {
      if (m_pJournal)
        m_pJournal->Spill();
      else
        WriteBack(false);
    } else if (m_pJournal && changed > m_nAppendAt) {
      m_pJournal->WriteAppended();
      // With a step of 100 pages the first call comes at 101 changed pages; if 101 are still
      // counted afterwards, the next mark is 201. If the count falls to 50, then 50 + 100 is below
      // 201 and the mark goes back to 100.
      m_nAppendAt = m_pager.ChangedPages() + s_nAppendedPages;
    }
    if (m_pager.CachedPages() > s_nMaxCachedPages) m_pager.Trim();
  });
}

unsigned long vbDatabase::WriteObjectBody(const void* bytes, unsigned long n, vbINT32 objectAddress) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> unsigned long {
    // The object's own owed checksum is not settled: it is owed again below.
    m_Owed.Erase(static_cast<long long>(objectAddress));
    Write(bytes, n, objectAddress, false, false);
    // The checksum covers the whole object and not just the n bytes written: 10 bytes put into an
    // object of 50 leave one owed over 50. Several writes to one object therefore cost one
    // computation, made when the checksum is needed or the pages go out.
    const unsigned long length = ObjectLength(objectAddress);
    if (HasChecksums()) m_Owed.Set(objectAddress, static_cast<long long>(length));
    return length;
  });
}

// Returns the CRC-32 of n bytes; none give 0, which is also the CRC of an empty input. 2.5 MiB are
// taken as pieces of 1, 1 and 0.5 MiB, and the running state makes the result the same as in one
// piece. The position is left behind the last byte.
unsigned long vbDatabase::CalcChecksum(unsigned long n, vbINT32 address, int) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> unsigned long {
    if (n == 0) return 0;
    std::uint32_t state = vbCRC32Start;
    unsigned long done = 0;
    while (done < n) {
      const unsigned long k = std::min(kChecksumChunk, n - done);
      // Each piece as one Read of it would be, failures logged alike.
      morv::Relog(__FILE__, __LINE__, [&] {
        // Only the first piece names its address. ReadInPlace leaves the position behind what it
        // read, so the later pieces go on from there.
        ReadInPlace(k, done == 0 ? address : vbCurrAddress,
                    [&](const unsigned char* bytes, std::size_t m) {
                      state = vbCRC32Update(state, bytes, m);
                    });
      });
      done += k;
    }
    return vbCRC32Final(state);
  });
}

// Replaces the header in memory, so changes to the free list or the end of the file not yet passed
// to WriteFileHdr are lost.
void vbDatabase::ReadFileHdr() {
  morv::Relog(__FILE__, __LINE__, [&] { Read(&m_header, sizeof m_header, vbStartOfFile); });
}

// Alloc, Delete and the free list code change m_header in memory only; this call puts it into the
// pager, from where WriteBack or the journal takes it further.
void vbDatabase::WriteFileHdr() {
  morv::Relog(__FILE__, __LINE__,
           [&] { Write(&m_header, sizeof m_header, vbStartOfFile, false, true); });
}

// The strict way to read a block header: one that fails IsBlock throws CSync. The current address
// is resolved first, because the test needs the real position. PeekBlockHdr is for places where a
// bad header is an expected answer.
void vbDatabase::ReadBlockHdr(vbBlockHeader* header, vbINT32 blockAddress) {
  morv::Relog(__FILE__, __LINE__, [&] {
    const vbINT32 at = (blockAddress == vbCurrAddress) ? FilePosition() : blockAddress;
    Read(header, sizeof *header, at);
    if (!IsBlock(*header, at)) throw CSync(__FILE__, __LINE__);
  });
}

// Writes the 16 plain bytes only, so the record lock header behind them in revision C stays as it
// is.
void vbDatabase::WriteBlockHdr(const vbBlockHeader& header, vbINT32 blockAddress) {
  morv::Relog(__FILE__, __LINE__,
           [&] { Write(&header, sizeof header, blockAddress, false, true); });
}

// False means that no whole header fits at the address. True says nothing about its content, so
// callers go on to IsBlock; a read that fails still throws.
bool vbDatabase::PeekBlockHdr(vbBlockHeader* header, long long address) {
  if (!m_bOpen || address < 0) return false;
  if (address + static_cast<long long>(sizeof *header) > ScanEnd()) return false;
  Read(header, sizeof *header, static_cast<long>(address));
  return true;
}

// ---------------------------------------------------------------- allocation

template <class Visit> vbDatabase::WalkEnd vbDatabase::WalkFreeList(Visit&& visit) {
  // Follows the links from the file header and checks each block before visit sees it. Visit
  // returns true to stop and does any relinking itself. A prev of 0 means that the file header
  // holds the link to the current block. Callers must rule out vbFSListCorrupt beforehand, where
  // its meaning matters to them.
  long long cur = m_header.FreeSpace;
  long long prev = 0;
  vbBlockHeader prevHeader;
  long long steps = 0;
  // A list that runs in a circle would never reach 0. If the heap has room for 100 blocks, the
  // 101st step ends the walk with BadLink.
  const long long limit = MaxBlocks();
  while (cur != 0) {
    if (!m_bOpen) return WalkEnd::NotOpen;
    // A link outside the heap, or more steps than blocks fit, is a broken or
    // circular list.
    if (cur < Heap() || cur >= Eof() || ++steps > limit)
      return WalkEnd::BadLink;
    vbBlockHeader h;
    if (!PeekBlockHdr(&h, cur) || !IsBlock(h, cur)) return WalkEnd::BadCheckWord;
    // A block in use has no place on the list, and one that links to itself would be visited again
    // and again.
    if (!IsFreeStatus(h) || h.NextDeleted.PackBits() == cur) return WalkEnd::BadStatus;
    if (visit(cur, prev, h, prevHeader)) return WalkEnd::Stopped;
    prev = cur;
    prevHeader = h;
    cur = h.NextDeleted;
  }
  return WalkEnd::End;
}

// Makes the predecessor point to next, which skips the current block or, for SplitFree, puts the
// remainder in its place. The head of the list changes only in memory. The header of the block
// taken out is left alone; Alloc and UnDelete write it anew.
void vbDatabase::Unlink(long long prev, vbBlockHeader& prevHeader, vbINT32 next) {
  if (prev == 0) {
    m_header.FreeSpace = next;
  } else {
    prevHeader.NextDeleted = next;
    WriteBlockHdr(prevHeader, static_cast<long>(prev));
  }
}

// Cuts s bytes off the front for the caller and leaves the remainder on the list in the old
// block's place. A block at 1000 of length 200 with s = 60 leaves one at 1060 of length 140. The
// front keeps its old length until Alloc writes its header.
void vbDatabase::SplitFree(long long cur, const vbBlockHeader& h, long long s, long long prev,
                           vbBlockHeader& prevHeader) {
  vbBlockHeader rest;
  rest.CheckWord = VBDInternalCheckWord;
  rest.Length = static_cast<unsigned long>(static_cast<long long>(h.Length.PackBits()) - s);
  // The remainder never was an object of its own, so it is marked removed, which makes UnDelete
  // refuse it.
  rest.Status = kRemoved;
  rest.NextDeleted = h.NextDeleted;
  // The new header is written before a link leads to it.
  WriteBlockHdr(rest, static_cast<long>(cur + s));
  Unlink(prev, prevHeader, static_cast<long>(cur + s));
}

// A walk that was stopped, reached its end or found the store closed says nothing against the
// list, so only these three results mark it corrupt.
bool vbDatabase::IsDamage(WalkEnd end) {
  return end == WalkEnd::BadCheckWord || end == WalkEnd::BadStatus || end == WalkEnd::BadLink;
}

// Takes the first free block that fits exactly or can be split, and returns its address, or 0 to
// make Alloc append. The length s already includes the header and checksum.
vbINT32 vbDatabase::ReclaimFirstFit(long long s) {
  if (m_header.FreeSpace == vbFSListCorrupt) return 0;
  // The remainder must hold a header, a checksum and at least one byte. In revision C with s = 60
  // the mark is 92: a block of 93 is split and leaves 33, while one of 61 to 92 is passed over,
  // because ObjectLength would report its surplus as part of the object.
  const long long splitAbove = s + VBHeaderSize() + (HasChecksums() ? kChecksumSize : 0);
  long long found = 0;
  const WalkEnd end = WalkFreeList([&](long long cur, long long prev, const vbBlockHeader& h,
                                       vbBlockHeader& prevHeader) {
    const long long length = static_cast<long long>(h.Length.PackBits());
    if (length == s) {
      Unlink(prev, prevHeader, h.NextDeleted);
    } else if (length > splitAbove) {
      SplitFree(cur, h, s, prev, prevHeader);
    } else {
      return false;
    }
    found = cur;
    return true;
  });
  if (IsDamage(end)) {
    // A damaged list is not used any further: with this mark the reclaim methods return 0 and
    // Alloc appends. The block where the damage showed was never given to visit.
    m_header.FreeSpace = vbFSListCorrupt;
    return 0;
  }
  return static_cast<long>(found);
}

// An exact fit is unlinked at once and ends the walk. Otherwise the whole list is examined before
// the chosen block is split, so damage found later in the list prevents the split.
vbINT32 vbDatabase::ReclaimBestFit(long long s) {
  if (m_header.FreeSpace == vbFSListCorrupt) return 0;
  const long long splitAbove = s + VBHeaderSize() + (HasChecksums() ? kChecksumSize : 0);
  constexpr int kBuckets = 10;
  long long exact = 0, chosen = 0, chosenPrev = 0;
  int chosenBucket = kBuckets;
  vbBlockHeader chosenHeader, chosenPrevHeader;
  const WalkEnd end = WalkFreeList([&](long long cur, long long prev, const vbBlockHeader& h,
                                       vbBlockHeader& prevHeader) {
    const long long length = static_cast<long long>(h.Length.PackBits());
    if (length == s) {
      Unlink(prev, prevHeader, h.NextDeleted);
      exact = cur;
      return true;
    }
    if (length > splitAbove) {
      // The excess is ranked against 0.25 s, 0.5 s, ... 2.5 s; the earliest
      // block of the lowest bucket wins, blocks above 2.5 s never do.
      const long long excess = length - s;
      // With s = 100 the marks are 25, 50, up to 250. An excess of 60 passes the first two and
      // lands in bucket 2; an excess of 300 passes all ten, gets bucket 10 and is not chosen.
      int bucket = 0;
      while (bucket < kBuckets &&
             excess > static_cast<long long>(static_cast<unsigned>(s * 0.25 * (bucket + 1))))
        ++bucket;
      if (bucket < chosenBucket) {
        chosenBucket = bucket;
        chosen = cur;
        chosenPrev = prev;
        // The headers are copied because the split happens after the walk has moved on. Nothing
        // changes the list in between, so the copies are still right then.
        chosenHeader = h;
        chosenPrevHeader = prevHeader;
      }
    }
    return false;
  });
  if (IsDamage(end)) {
    m_header.FreeSpace = vbFSListCorrupt;
    return 0;
  }
  if (exact != 0) return static_cast<long>(exact);
  if (chosen == 0) return 0;
  SplitFree(chosen, chosenHeader, s, chosenPrev, chosenPrevHeader);
  return static_cast<long>(chosen);
}

// Returns the address of the object, behind the block header, and leaves the position there. A
// method that is neither first fit nor best fit always appends. The checksum bytes are not set
// here; they follow when the object is written.
vbINT32 vbDatabase::Alloc(unsigned long size, vbDatabaseReclaimMethod method) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> vbINT32 {
    if (!m_bWriteable) throw CFileNotWriteable(__FILE__, __LINE__);
    const long long overhead = VBHeaderSize() + (HasChecksums() ? kChecksumSize : 0);
    // A block must stay addressable by the 32-bit fields of the format.
    if (size > static_cast<unsigned long>(INT32_MAX)) throw CBlockAlloc(__FILE__, __LINE__);
    // In revision C an object of 100 bytes takes 132: with the block at a, the object starts at a
    // + 28 and its checksum at a + 128.
    const long long s = static_cast<long long>(size) + overhead;
    long long a = 0;
    if (m_header.FreeSpace != 0) {
      if (method == vbDBFirstFit)
        a = ReclaimFirstFit(s);
      else if (method == vbDBBestFit)
        a = ReclaimBestFit(s);
    }
    if (a == 0) {
      // Reached when the list is empty or corrupt, or has no fitting block.
      a = Eof();
      // A damaged header (an end inside the header, or past the bytes the file
      // has) must not make the store write over the header or grow the file
      // by a stretch that was never written. Only the static area may still
      // be unwritten: it comes into being with the first block.
      if (a < Heap() || a < FileHeaderSize() || a > std::max(m_pager.Length(), Heap()) ||
          a + s > INT32_MAX)
        throw CBlockAlloc(__FILE__, __LINE__);
      m_header.EndOfFile = static_cast<long>(a + s);
      const unsigned char zero = 0;
      Write(&zero, 1, static_cast<long>(a + s - 1), false, true); // gives the file its length
      m_header.HighestVB = static_cast<long>(a);
    }
    vbBlockHeader h;
    h.CheckWord = VBDInternalCheckWord;
    // For a block split off a larger one this replaces the old length, which still spanned the
    // remainder.
    h.Length = static_cast<unsigned long>(s);
    h.Status = kInUse;
    h.NextDeleted = 0;
    WriteBlockHdr(h, static_cast<long>(a));
    if (IsRevision('C')) {
      // A reused block may still carry lock values of its former object, so they are cleared.
      const vbRecordLockHeader zero;
      Write(&zero, sizeof zero, static_cast<long>(a + kRecordLockOffset), false, true);
    }
    if (a > m_header.HighestVB.PackBits()) m_header.HighestVB = static_cast<long>(a);
    return SeekTo(static_cast<long>(a + VBHeaderSize()));
  });
}

// Marks the block free and makes it the head of the list, so the block freed last is met first.
// The object's bytes are kept, which lets UnDelete restore it. An address with no valid block
// before it throws CSync.
bool vbDatabase::Delete(vbINT32 objectAddress, bool remove) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> bool {
    const vbINT32 block = objectAddress - VBHeaderSize();
    vbBlockHeader h;
    ReadBlockHdr(&h, block);
    // Deleting an object twice answers false. Linking its block a second time could make the list
    // circular.
    if (h.Status != kInUse) return false;
    h.Status = remove ? kRemoved : kDeleted;
    if (!m_bWriteable) throw CFileNotWriteable(__FILE__, __LINE__);
    // On a list marked damaged the block is marked but not linked.
    h.NextDeleted = m_header.FreeSpace;
    WriteBlockHdr(h, block);
    if (m_header.FreeSpace != vbFSListCorrupt) m_header.FreeSpace = block;
    return true;
  });
}

bool vbDatabase::Remove(vbINT32 objectAddress) {
  return morv::Relog(__FILE__, __LINE__, [&] { return Delete(objectAddress, true); });
}

// Works only until Alloc reuses the block, and only for status D. An address without a valid block
// gives false instead of an exception. The list is linked one way, so it must be walked to find
// the predecessor.
bool vbDatabase::UnDelete(vbINT32 objectAddress) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> bool {
    const long long block = static_cast<long long>(objectAddress) - VBHeaderSize();
    vbBlockHeader h;
    if (!PeekBlockHdr(&h, block) || !IsBlock(h, block) || h.Status != kDeleted) return false;
    if (m_header.FreeSpace == vbFSListCorrupt) return false;
    bool found = false;
    const WalkEnd end = WalkFreeList([&](long long cur, long long prev, const vbBlockHeader& ch,
                                         vbBlockHeader& prevHeader) {
      if (cur != block) return false;
      Unlink(prev, prevHeader, ch.NextDeleted);
      found = true;
      return true;
    });
    if (IsDamage(end)) {
      m_header.FreeSpace = vbFSListCorrupt;
      return false;
    }
    // A block deleted while the list was marked corrupt is not linked, so it is not found here and
    // stays deleted.
    if (!found) return false;
    // The copy read before the walk is still right, since Unlink wrote only to the predecessor or
    // the file header.
    h.Status = kInUse;
    h.NextDeleted = 0;
    WriteBlockHdr(h, static_cast<long>(block));
    return true;
  });
}

// ---------------------------------------------------------------- objects

unsigned long vbDatabase::ObjectLength(vbINT32 objectAddress) {
  // In revision C a block of 132 gives 132 - 28 - 4 = 100. The result cannot fall below 0, because
  // ReadBlockHdr refuses a block shorter than the minimum.
  return morv::Relog(__FILE__, __LINE__, [&]() -> unsigned long {
    return VBLength(objectAddress) - VBHeaderSize() - (HasChecksums() ? kChecksumSize : 0);
  });
}

// Takes the object's address, not the block's, and returns the length of the whole block. The read
// leaves the position 16 bytes into the block, which in revision C is not the object's address.
unsigned long vbDatabase::VBLength(vbINT32 objectAddress) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> unsigned long {
    const vbINT32 at = (objectAddress == vbCurrAddress) ? FilePosition() : objectAddress;
    vbBlockHeader h;
    ReadBlockHdr(&h, at - VBHeaderSize());
    return h.Length;
  });
}

// Computes and stores the checksum at once, where WriteObjectBody only notes it as owed. Without
// checksums it writes nothing and returns 0.
vbUINT32 vbDatabase::WriteObjectChecksum(vbINT32 objectAddress) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> vbUINT32 {
    if (!HasChecksums()) return 0ul;
    const unsigned long n = ObjectLength(objectAddress);
    m_Owed.Erase(static_cast<long long>(objectAddress)); // computed here and now
    const vbUINT32 crc = CalcChecksum(n, objectAddress, 1);
    Write(&crc, sizeof crc, static_cast<long>(objectAddress + static_cast<long>(n)), false, true);
    // This must follow the Write, which drops the verified entry of an object whose checksum bytes
    // it touches.
    m_Verified.Set(objectAddress, static_cast<long long>(n));
    return crc;
  });
}

// Either pointer may be null. Without checksums the object counts as intact and both values are 0.
bool vbDatabase::ReadObjectChecksum(vbINT32 objectAddress, unsigned long* stored,
                                    unsigned long* computed) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> bool {
    if (!HasChecksums()) {
      if (stored) *stored = 0;
      if (computed) *computed = 0;
      return true;
    }
    return ChecksumHolds(objectAddress, ObjectLength(objectAddress), stored, computed);
  });
}

// The caller supplies the length, which saves reading the block header. It must be the object's
// full length, as the stored checksum is looked for directly behind it.
bool vbDatabase::ObjectChecksumHolds(vbINT32 objectAddress, unsigned long objectLength) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> bool {
    if (!HasChecksums()) return true;
    return ChecksumHolds(objectAddress, objectLength, nullptr, nullptr);
  });
}

bool vbDatabase::ChecksumHolds(vbINT32 objectAddress, unsigned long n, unsigned long* stored,
                               unsigned long* computed) {
  // An owed checksum is right by construction, and one found right stays
  // right until the object is written: no need to compute either again when
  // nobody asks for the values.
  if (!stored && !computed) {
    // The length must agree as well, since an entry for another length says nothing about these n
    // bytes.
    for (const vbObjectSpans* known : {&m_Owed, &m_Verified}) {
      long long length = 0;
      if (known->Find(objectAddress, length) && length == static_cast<long long>(n)) return true;
    }
  }
  const unsigned long c = CalcChecksum(n, objectAddress, 1);
  vbUINT32 s(0ul);
  // If the checksum is owed, reading these bytes settles it first, so the value compared is the
  // current one.
  Read(&s, sizeof s, static_cast<long>(objectAddress + static_cast<long>(n)));
  if (stored) *stored = s;
  if (computed) *computed = c;
  // A mismatch is not recorded, so the next call computes again.
  if (s != c) return false;
  m_Verified.Set(objectAddress, static_cast<long long>(n));
  return true;
}

// ---------------------------------------------------------------- walks

vbINT32 vbDatabase::FindFirstVB(vbINT32 address) {
  // Returns the first block at or after the address, in use or free, or 0 when there is none;
  // address 0 means the heap start. The address itself is tried first, then taken as an object's
  // address, and last the bytes are searched one by one. On success the position stands at the
  // block.
  return morv::Relog(__FILE__, __LINE__, [&]() -> vbINT32 {
    const long long eof = ScanEnd();
    const long long hs = VBHeaderSize();
    if (Heap() == Eof()) return 0;
    long long pos = (address == 0) ? Heap() : static_cast<long long>(address.PackBits());
    if (pos < Heap()) pos = Heap(); // nothing below the heap is a block
    if (pos >= eof) return 0;
    if (pos + hs >= eof || !m_bOpen) return 0;
    vbBlockHeader h;
    Read(&h, sizeof h, static_cast<long>(pos));
    long long answer = IsBlock(h, pos) ? pos : 0; // 0: none yet (no block lies at 0)
    if (answer == 0 && static_cast<long long>(h.Length.PackBits()) == pos) {
      // pos looks like a stored object (its header holds its own address):
      // the block after its block is the answer.
      const long long b = pos - kObjectBlockHeaderGuess;
      if (b + hs >= eof || !m_bOpen) return 0;
      vbBlockHeader hb;
      if (PeekBlockHdr(&hb, b) && IsBlock(hb, b)) {
        const long long c = b + static_cast<long long>(hb.Length.PackBits());
        if (c + hs >= eof || !m_bOpen) return 0;
        vbBlockHeader hc;
        // The answer must lie beyond pos, or a caller walking forward would be sent back.
        if (c > pos && PeekBlockHdr(&hc, c) && IsBlock(hc, c)) answer = c;
      }
    }
    while (answer == 0) {
      if (pos + hs >= eof || !m_bOpen) return 0;
      // The search moves by single bytes, because after damage nothing tells where the next block
      // starts.
      Read(&h, sizeof h, static_cast<long>(pos));
      if (IsBlock(h, pos))
        answer = pos;
      else
        ++pos;
    }
    SeekTo(static_cast<long>(answer));
    return static_cast<long>(answer);
  });
}

// Address 0 gives the first block, and passing each answer back in walks through them all. If the
// address is not a block itself, the first one found behind it is already the next.
vbINT32 vbDatabase::FindNextVB(vbINT32 address) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> vbINT32 {
    if (Heap() == Eof()) return 0;
    const vbINT32 b = FindFirstVB(address);
    if (b == 0 || b != address) return b;
    vbBlockHeader h;
    ReadBlockHdr(&h, address);
    const long long c = static_cast<long long>(address) + static_cast<long long>(h.Length.PackBits());
    if (c >= Eof()) return 0;
    vbBlockHeader hc;
    if (PeekBlockHdr(&hc, c) && IsBlock(hc, c)) return static_cast<long>(c);
    return FindFirstVB(static_cast<long>(c)); // damage after the block: resynchronise
  });
}

// Turns a walk over blocks into one over objects: free blocks are skipped with next, and the
// result is the object's address, or 0 when next runs out.
template <class Next> vbINT32 vbDatabase::FirstInUse(vbINT32 b, Next&& next) {
  while (b != 0) {
    vbBlockHeader h;
    ReadBlockHdr(&h, b);
    if (h.Status == kInUse) return b + VBHeaderSize();
    b = next(b, h);
  }
  return 0;
}

vbINT32 vbDatabase::FindFirstObject(vbINT32 address) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> vbINT32 {
    return FirstInUse(FindFirstVB(address), [&](vbINT32 b, const vbBlockHeader& h) {
      return FindFirstVB(b + static_cast<long>(h.Length.PackBits()));
    });
  });
}

// An object's address may be passed back in: FindFirstVB recognises it and returns the block after
// its own. For the object at 168 in a block at 140 of length 132 the search goes on at 272.
vbINT32 vbDatabase::FindNextObject(vbINT32 address) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> vbINT32 {
    return FirstInUse(FindNextVB(address),
                      [&](vbINT32 b, const vbBlockHeader&) { return FindNextVB(b); });
  });
}

// Expects an object's address and returns the nearest block in use below that object's own block,
// or 0. Free blocks are passed over here already.
vbINT32 vbDatabase::FindPrevVB(vbINT32 address) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> vbINT32 {
    const long long heap = Heap();
    if (heap == Eof() || address == 0) return 0;
    const long long p = static_cast<long long>(address) - VBHeaderSize();
    if (!(heap < p && p <= ScanEnd())) return 0;
    // The bytes below p are read in pieces; each piece ends 3 bytes above the
    // last position examined so that a check word straddling two pieces is seen.
    unsigned char buffer[kPrevChunk];
    long long lo = p, hi = p;
    // Starts at p - 4, the highest place where a whole check word still lies below p, and goes
    // down byte by byte, as blocks carry no link backwards.
    for (long long q = p - 4; q >= heap; --q) {
      if (q < lo) {
        hi = q + 4;
        lo = std::max(heap, hi - kPrevChunk);
        if (hi - lo < 4) return 0;
        Read(buffer, static_cast<unsigned long>(hi - lo), static_cast<long>(lo));
      }
      const vbUINT32 word = vbdetail::Decode32(buffer + (q - lo));
      // Testing the word in the buffer first spares a header read at nearly every position; only a
      // likely check word leads to the full test.
      if (q != heap && !IsValid(word)) continue;
      vbBlockHeader h;
      if (PeekBlockHdr(&h, q) && IsBlock(h, q) && h.Status == kInUse) return static_cast<long>(q);
    }
    return 0;
  });
}

vbINT32 vbDatabase::FindPrevObject(vbINT32 address) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> vbINT32 {
    return FirstInUse(FindPrevVB(address), [&](vbINT32 b, const vbBlockHeader&) -> vbINT32 {
      // FindPrevVB wants an object's address, so the header size is added to the block's.
      const vbINT32 before = FindPrevVB(b + VBHeaderSize());
      if (before >= b) return 0; // no step back: the walk ends
      return before;
    });
  });
}

// Counts blocks in use and free ones alike, stepping by their lengths. At a place that is no block
// FindFirstVB supplies the next one beyond it, or 0, which ends the count.
vbINT32 vbDatabase::VBTotal() {
  return morv::Relog(__FILE__, __LINE__, [&]() -> vbINT32 {
    long long pos = FindFirstVB(0);
    long n = 0;
    while (pos != 0 && pos < ScanEnd()) {
      if (!m_bOpen) break;
      vbBlockHeader h;
      if (!PeekBlockHdr(&h, pos)) break;
      if (IsBlock(h, pos)) {
        pos += static_cast<long long>(h.Length.PackBits());
        ++n;
      } else {
        pos = FindFirstVB(static_cast<long>(pos));
      }
    }
    return n;
  });
}

// Returns the number of free blocks and, through pointers that may be null, how many are deleted
// and how many removed. If the walk meets damage, the list is marked corrupt, and the two counts
// keep what was counted up to there.
vbINT32 vbDatabase::VBDeleted(vbINT32* deleted, vbINT32* removed) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> vbINT32 {
    if (deleted) *deleted = 0;
    if (removed) *removed = 0;
    if (m_header.FreeSpace == vbFSListCorrupt) return -1;
    long total = 0;
    const WalkEnd end = WalkFreeList(
        [&](long long, long long, const vbBlockHeader& h, vbBlockHeader&) {
          if (h.Status == kDeleted) {
            if (deleted) (*deleted)++;
          } else if (removed) {
            (*removed)++;
          }
          ++total;
          return false;
        });
    switch (end) {
    // A bad status gives 0, the other kinds of damage -1, so a caller cannot tell a bad status
    // from an empty list by the result alone.
    case WalkEnd::BadStatus: m_header.FreeSpace = vbFSListCorrupt; return 0;
    case WalkEnd::BadCheckWord:
    case WalkEnd::BadLink: m_header.FreeSpace = vbFSListCorrupt; return -1;
    default: return total;
    }
  });
}

// ---------------------------------------------------------------- locks

void vbDatabase::InitFileLockHdr(vbFileLockHeader* header) { *header = vbFileLockHeader(); }

// Other revisions have no lock header: byte 28 already belongs to the static area or the heap.
// They get an empty header, which reads as not locked.
void vbDatabase::ReadFileLockHdr(vbFileLockHeader* header) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!(IsRevision('B') || IsRevision('C'))) {
      InitFileLockHdr(header);
      return;
    }
    Read(header, sizeof *header, kFileLockOffset);
  });
}

// Does nothing in revisions without the header, where this write would hit the static area or the
// first block.
void vbDatabase::WriteFileLockHdr(const vbFileLockHeader& header) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!(IsRevision('B') || IsRevision('C'))) return;
    Write(&header, sizeof header, kFileLockOffset, false, true);
  });
}

// Protect holds the owner's number, and 0 means that nobody owns the file. A read lock only passes
// the owner test and leaves no mark in the file.
void vbDatabase::LockFile(unsigned owner, vbDatabaseLockType type) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!(IsRevision('B') || IsRevision('C'))) return;
    vbFileLockHeader h;
    ReadFileLockHdr(&h);
    if (h.Protect != 0u && h.Protect != owner) {
      LPrint("lock failed - not owner\n");
      throw CLockViolation(__FILE__, __LINE__);
    }
    if (type != vbDBWriteLock) return;
    // Applies to the owner as well: a second write lock is refused while the first is set.
    if (h.ReadLock != 0u || h.WriteLock != 0u) throw CLockViolation(__FILE__, __LINE__);
    LPrint("SOFT: Writing file lock\n");
    h.Protect = static_cast<unsigned long>(owner);
    h.WriteLock = 1ul;
    // Asks for a flush, so without a journal the lock is in the file when this returns; with one
    // it waits for the journal's commit.
    Write(&h, sizeof h, kFileLockOffset, true, false);
  });
}

void vbDatabase::InitRecordLockHdr(vbRecordLockHeader* header) { *header = vbRecordLockHeader(); }

void vbDatabase::ReadRecordLockHdr(vbRecordLockHeader* header, vbINT32 blockAddress) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!IsRevision('C')) {
      InitRecordLockHdr(header);
      return;
    }
    vbBlockHeader b;
    // Read only for its check: an address that is no block throws CSync before other bytes are
    // taken for a lock header.
    ReadBlockHdr(&b, blockAddress);
    Read(header, sizeof *header, blockAddress + kRecordLockOffset);
  });
}

void vbDatabase::WriteRecordLockHdr(const vbRecordLockHeader& header, vbINT32 blockAddress) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!IsRevision('C')) return;
    vbBlockHeader b;
    // The same check keeps the twelve bytes from being written into the middle of an object when
    // the address is wrong.
    ReadBlockHdr(&b, blockAddress);
    Write(&header, sizeof header, blockAddress + kRecordLockOffset, false, true);
  });
}

// Clears all three fields whatever they hold, including a Protect mark left set when a change of
// the lock was broken off.
void vbDatabase::ResetRecordLock(vbINT32 blockAddress) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbRecordLockHeader zero;
    WriteRecordLockHdr(zero, blockAddress);
  });
}

namespace {

// A record lock value changes in three verified writes: protect set, the
// value, protect cleared. which: offset of the value in the lock header.
void ChangeRecordLock(vbDatabase& db, vbINT32 blockAddress, long which, unsigned long value) {
  // For a write lock on the block at 140 the writes go to 156, 164 and 156 again. While Protect is
  // set, LockRecord and UnlockRecord refuse with CRecordLockAccess.
  const long at = blockAddress + kRecordLockOffset;
  const vbUINT32 on(1ul), off(0ul), v(value);
  db.Write(&on, sizeof on, at, false, true);
  db.Write(&v, sizeof v, at + which, false, true);
  db.Write(&off, sizeof off, at, false, true);
}

// Offsets in the record lock header, where the 4-byte Protect field comes first.
constexpr long kReadLockField = 4;
constexpr long kWriteLockField = 8;

} // namespace

// Takes the block's address, not the object's. Read locks are counted and may be held together; a
// write lock needs the record free of both kinds. Revisions other than C have no place for the
// lock and return without an error.
void vbDatabase::LockRecord(vbDatabaseLockType type, vbINT32 blockAddress) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!IsRevision('C')) return;
    vbRecordLockHeader h;
    ReadRecordLockHdr(&h, blockAddress);
    if (h.Protect != 0u) throw CRecordLockAccess(__FILE__, __LINE__);
    if (type == vbDBWriteLock) {
      if (h.ReadLock != 0u || h.WriteLock != 0u) throw CRecordLock(__FILE__, __LINE__);
      ChangeRecordLock(*this, blockAddress, kWriteLockField, 1ul);
    } else {
      // At 0xFFFFFFFF one more reader would wrap the count to 0 and make the record look free.
      if (h.WriteLock == 1u || h.ReadLock == 0xFFFFFFFFul) throw CRecordLock(__FILE__, __LINE__);
      ChangeRecordLock(*this, blockAddress, kReadLockField, h.ReadLock.PackBits() + 1);
    }
  });
}

// Releasing a lock that is not set changes nothing, so the count of readers cannot wrap below 0.
// The header does not record who holds a lock, so each caller must release only what it took.
void vbDatabase::UnlockRecord(vbDatabaseLockType type, vbINT32 blockAddress) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!IsRevision('C')) return;
    vbRecordLockHeader h;
    ReadRecordLockHdr(&h, blockAddress);
    if (h.Protect != 0u) throw CRecordLockAccess(__FILE__, __LINE__);
    if (type == vbDBWriteLock) {
      if (h.WriteLock != 0u) ChangeRecordLock(*this, blockAddress, kWriteLockField, 0ul);
    } else if (h.ReadLock != 0u) {
      ChangeRecordLock(*this, blockAddress, kReadLockField, h.ReadLock.PackBits() - 1);
    }
  });
}
