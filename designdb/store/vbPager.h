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
// lies (partly) within the file's length at the start of the transaction
// keeps a copy of the page as it was: the journal writes those copies away
// before any changed page reaches the file. A write of the bytes a page
// already holds changes nothing and does not count as a change.
//
// What must stay true:
//   - a page in the cache that is not changed equals the file's bytes;
//   - Length() is the file's length once the changed pages are written back:
//     the largest of the length on disk and the end of every write;
//   - a page is written back only up to Length(), so the file never grows past
//     what was written;
//   - the original copy of a page is taken once per transaction, before its
//     first change, and only while a journal is attached.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class vbPager {
public:
  static constexpr long long kPageSize = 4096;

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

  // False when the n bytes at offset are not all within Length(), or the
  // file cannot be read (nothing is copied then).
  bool Read(void* buffer, std::size_t n, long long offset);
  // False when the file cannot be read to fill a page.
  bool Write(const void* buffer, std::size_t n, long long offset);
  long long Length() const { return m_nLength; }

  // Changed pages not yet written back.
  std::size_t ChangedPages() const { return m_nChanged; }
  // Pages in the cache, changed or not.
  std::size_t CachedPages() const { return m_nCached; }

  // Writes every changed page back (consecutive pages in one call); the file
  // is not synced. False on a write failure (the pages stay changed).
  bool WriteBack();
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
  Page* Get(long long index, bool load);
  void Forget(bool keepChanged);

  int m_nFd = -1;
  std::string m_sPath;
  bool m_bJournaled = false;
  std::vector<std::unique_ptr<Page>> m_Pages; // by page index; null: not cached
  std::size_t m_nCached = 0;
  std::size_t m_nChanged = 0;
  long long m_nLength = 0;         // the file's length with the changes
  long long m_nDiskLength = 0;     // bytes the file has on disk
  long long m_nOriginalLength = 0; // on disk at the start of the transaction
  std::vector<Original> m_Originals;
  // Pages whose original copy was taken in this transaction, by page index;
  // kept apart from the pages so that a page may leave the cache and come
  // back without being copied twice.
  std::vector<bool> m_Copied;
  std::vector<unsigned char> m_Scratch; // consecutive pages written in one call
};
