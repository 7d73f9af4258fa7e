// The page cache of one store file: every read and write of a block file goes
// through it, so that reads of headers, nodes and records that were read
// before are served from memory, and changes stay in memory until they are
// written back, each changed page once.
//
// The file is seen as pages of kPageSize bytes (page p covers offsets
// p x kPageSize up to the next page). The cache holds copies of the pages it
// was asked for; a page beyond the bytes the file has on disk reads as zeros,
// as the file would after a positioned write past its end.
//
// While a journal is attached (vbJournal), the first change of a page that
// reaches below the file's length at the start of the transaction keeps a
// copy of the page as it was: the journal writes those copies away before
// any changed page reaches the file. A change wholly above that length needs
// no copy (the roll-back cuts the file back to it), so appending to the
// file's last page journals nothing. A write of the bytes a page already
// holds changes nothing and does not count as a change.
//
// What must stay true:
//   - a page in the cache that is not changed equals the file's bytes;
//   - Length() is the file's length once the changed pages are written back:
//     the largest of the length on disk and the end of every write;
//   - a page is written back only up to Length(), so the file never grows past
//     what was written;
//   - the original copy of a page is taken once per transaction, before the
//     first change of its bytes below the transaction's starting length, and
//     only while a journal is attached.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "store/vbFileIO.h"

class vbPager {
public:
  static constexpr long long kPageSize = 4096;
  // The cache's least measure (4 MiB): the store keeps at least half as
  // many changed pages and this many in all before it writes or forgets
  // any; the limits grow with the machine's memory (vbDatabase.cpp).
  static constexpr std::size_t kCachePages = 1024;
  // Pages are made a slab at a time: one mapping of kSlabBytes, 2 MiB
  // aligned, that the system may back with one huge page and provides at
  // once: fresh memory faulted in a page at a time was the largest single
  // cost of a large transaction, and of a cache that grows.
  static constexpr std::size_t kSlabBytes = std::size_t(2) << 20;
  // Pages read at once when the reads go through the file in order.
  static constexpr std::size_t kReadAhead = 16;

  // The bytes of one page as they were at the start of the transaction: at
  // most kPageSize bytes, fewer for the last page of the file.
  struct Original {
    long long offset;
    std::vector<unsigned char> bytes;
  };

  vbPager() = default;
  ~vbPager();
  vbPager(const vbPager&) = delete;
  vbPager& operator=(const vbPager&) = delete;

  // Opens (create: makes or truncates) the file; false when it cannot be.
  bool Open(const std::string& path, bool writable, bool create);
  // Forgets every page, changed or not, and closes the file.
  void Close();
  bool IsOpen() const { return m_nFd >= 0; }
  // The open file is the one with this device and inode number (taken when
  // it was opened): a file removed or replaced under its name is not.
  bool IsFile(unsigned long long device, unsigned long long inode) const {
    return IsOpen() && device == m_nDevice && inode == m_nInode;
  }

  // False when the n bytes at offset are not all within Length(), or the
  // file cannot be read (nothing is copied then).
  bool Read(void* buffer, std::size_t n, long long offset);
  // The same bytes where the cache holds them: use(bytes, k) is called for
  // each piece, in order, one piece per page, without copying. False when
  // they are not all within Length() (nothing is used then) or a page cannot
  // be read (the pieces before it were used).
  template <class Use> bool View(std::size_t n, long long offset, Use&& use);
  // False when the file cannot be read to fill a page.
  bool Write(const void* buffer, std::size_t n, long long offset);
  long long Length() const { return m_nLength; }

  // Changed pages not yet written back.
  std::size_t ChangedPages() const { return m_nChanged; }
  // Pages in the cache, changed or not.
  std::size_t CachedPages() const { return m_nCached; }

  // Writes every changed page back (consecutive pages in one call); the file
  // is not synced. False on a write failure (the pages stay changed).
  bool WriteBack() { return WriteBackFrom(0); }
  // The same for the changed pages that lie wholly above the file's length
  // at the start of the transaction: they need no copy in the journal, as
  // the roll-back's cut removes them.
  bool WriteBackAppended();
  // Some changed page lies wholly above the file's starting length.
  bool HasChangedAppended() const;
  // Pages were written back in this transaction: the file needs its sync.
  bool WroteBack() const { return m_bWroteBack; }
  void StartSync();
  bool Sync();
  // Forgets the pages that are not changed, so that the next reads come from
  // the file (another process may have written it). With no changed page the
  // file's length is read again and a new transaction starts.
  void DropClean();
  // Forgets the pages that are not changed, within the transaction (a cache
  // grown past its limit).
  void Trim() { Forget(true); }
  // Forgets every page and every change, and starts a new transaction from
  // the file as it is (after a failed commit: the journal restores it).
  void DropAll();

  // The file's stamp (vbio::Stamp) as the cache last saw it: Remember takes
  // it, SameOnDisk tells whether the file still has it. A second guard, after
  // the journal's, before a cache is kept from one lock scope to the next:
  // it sees a file cut, grown or replaced behind the journal's back.
  void Remember();
  bool SameOnDisk() const;

  // Transaction bookkeeping for the journal.
  void SetJournaled(bool on) { m_bJournaled = on; }
  // The length of the file at the start of the transaction.
  long long OriginalLength() const { return m_nOriginalLength; }
  // Hands over the original copies taken since the last call.
  std::vector<Original> TakeOriginals();
  // The changes are on disk: the next change starts a new transaction.
  void EndTransaction();

private:
  struct Page {
    unsigned char bytes[kPageSize];
    bool changed = false;
  };
  // Pages belong to their slab, which the file keeps until it closes; a page
  // let go goes back to the spares, never to the heap. A closed file's slabs
  // are kept for the next file the process opens (up to kPooledSlabs), so
  // that a database closed and another opened neither give the memory back
  // to the system nor have it provided again.
  struct Unowned {
    void operator()(Page*) const noexcept {}
  };
  using PagePtr = std::unique_ptr<Page, Unowned>;
  class Slab {
  public:
    Slab();
    ~Slab();
    Slab(const Slab&) = delete;
    Slab& operator=(const Slab&) = delete;
    static constexpr std::size_t kPages = kSlabBytes / sizeof(Page);
    Page* At(std::size_t i) const { return static_cast<Page*>(m_pMemory) + i; }

  private:
    void* m_pMemory;
  };
  // The page, read from the file (load) or zeroed when it is not cached
  // yet; null when the file cannot be read.
  Page* Get(long long index, bool load) {
    const std::size_t i = static_cast<std::size_t>(index);
    if (i < m_Pages.size() && m_Pages[i]) return m_Pages[i].get();
    return Fetch(index, load);
  }
  Page* Fetch(long long index, bool load);
  PagePtr NewPage();
  // The pool of slabs of closed files, shared by the process.
  static constexpr std::size_t kPooledSlabs = 2 * kCachePages * kPageSize / kSlabBytes;
  struct SlabPool;
  static SlabPool& Pool();
  static std::unique_ptr<Slab> TakeSlab();
  static void GiveBack(std::vector<std::unique_ptr<Slab>>& slabs);
  void Forget(bool keepChanged);
  bool WriteBackFrom(std::size_t firstPage);
  std::size_t FirstAppended() const {
    return static_cast<std::size_t>((m_nOriginalLength + kPageSize - 1) / kPageSize);
  }

  int m_nFd = -1;
  std::string m_sPath;
  unsigned long long m_nDevice = 0, m_nInode = 0; // of the open file
  bool m_bJournaled = false;
  bool m_bWroteBack = false; // since the transaction began
  std::vector<std::unique_ptr<Slab>> m_Slabs;
  std::vector<PagePtr> m_Pages; // by page index; null: not cached
  std::vector<PagePtr> m_Spare; // let go, to be reused
  std::size_t m_nCached = 0;
  long long m_nLastFetched = -2; // the last page Fetch read (none: not -1)
  int m_nInOrder = 0;            // reads in a row, each of the page after the last
  std::size_t m_nChanged = 0;
  long long m_nLength = 0;         // the file's length with the changes
  long long m_nDiskLength = 0;     // bytes the file has on disk
  long long m_nOriginalLength = 0; // on disk at the start of the transaction
  std::vector<Original> m_Originals;
  // Pages whose original copy was taken in this transaction, by page index;
  // kept apart from the pages so that a page may leave the cache and come
  // back without being copied twice.
  std::vector<bool> m_Copied;
  std::vector<vbio::Piece> m_Pieces; // consecutive pages written in one call
  vbio::FileStamp m_Stamp;           // as Remember saw the file
};

template <class Use> bool vbPager::View(std::size_t n, long long offset, Use&& use) {
  if (offset < 0 || offset + static_cast<long long>(n) > m_nLength) return false;
  while (n > 0) {
    const long long index = offset / kPageSize;
    const long long in = offset - index * kPageSize;
    const std::size_t k = static_cast<std::size_t>(kPageSize - in < static_cast<long long>(n)
                                                       ? kPageSize - in
                                                       : static_cast<long long>(n));
    const Page* page = Get(index, true);
    if (!page) return false;
    use(static_cast<const unsigned char*>(page->bytes + in), k);
    offset += static_cast<long long>(k);
    n -= k;
  }
  return true;
}
