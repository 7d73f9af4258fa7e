// The rollback journal of an open database: one file beside the data and
// index files (the open database names it <base>.mrj) that makes the changes
// of one lock scope reach both files all or not at all.
//
// Journal file (all integers little-endian):
//
//   Header
//   0    8  "MRBJRNL1"
//   8    4  page size of the copies (vbPager::kPageSize)
//   12   4  nonce: a number of this journal, mixed into every record's check
//   16   4  file count f (1 or 2)
//   20   ..  per file, in file-number order:
//              4  length of the file at the start of the transaction
//              4  length k of the file's name
//              k  the name, without its folder (the journal lies beside it)
//   ..   4  CRC-32 of the header bytes before it
//
//   Records, back to back, one per page changed in the transaction:
//   0    4  file number (0-based, as in the header)
//   4    4  offset of the page in that file
//   8    4  length n of the copy (the page size; less for the file's last page)
//   12   n  the page as it was at the start of the transaction
//   12+n 4  CRC-32 of the nonce (4 bytes) followed by bytes 0 .. 12+n-1
//
// Commit of a transaction (the lock's release, or closing a file):
//   1. every original page copy is written to the journal behind its header
//      (made first), the journal synced and its folder synced (a page changed
//      only above the file's starting length has no copy: the roll-back's
//      cut restores it);
//   2. the changed pages are written to the files and the files that were
//      changed synced;
//   3. the journal is removed and its folder synced: that removal is the
//      commit. A transaction that changed nothing writes and syncs nothing.
// A transaction larger than the cache limit goes through step 1 and 2 early
// (without the syncs of step 2) and appends its further copies later.
//
// Roll-back (whoever takes the lock, opens the database or repairs it and
// finds a journal): every record whose check holds is written back, in
// order, up to the first that does not (a crash while the journal was being
// written leaves a torn tail, and then the files were not touched yet); each
// file is cut to its length of the header; the files are synced; the journal
// is removed and its folder synced. A journal whose header check fails was
// never complete, so the files were never touched: it is only removed.
// Rolling back twice is harmless, so a crash during roll-back is followed by
// another roll-back.
//
// The same journal keeps files whole while a rebuild puts new files in their
// place by renaming (Preserve): it then holds a copy of every page of each
// file, so that a roll-back restores them byte for byte, whatever file stands
// under their names by then.
#pragma once

#include <string>
#include <vector>

class vbDatabase;

class vbJournal {
public:
  explicit vbJournal(std::string path) : m_sPath(std::move(path)) {}
  ~vbJournal();
  vbJournal(const vbJournal&) = delete;
  vbJournal& operator=(const vbJournal&) = delete;

  const std::string& Path() const { return m_sPath; }

  // The files of the transaction, in file-number order; a file leaves when it
  // closes (after committing its changes).
  void Attach(vbDatabase* file);
  void Detach(vbDatabase* file);

  // True when an attached file has changes not yet committed.
  bool HasChanges() const;
  // Commits the attached files' changes (see above); nothing when there are
  // none. Throws CFileWrite when a step fails; the files are then as the
  // journal left on disk says, and the caller drops the caches (Discard).
  void Commit();
  // Writes the copies taken so far to the journal and syncs it, then writes
  // the changed pages to the files without syncing them: a transaction too
  // large to keep in memory.
  void Spill();
  // Forgets every change of the attached files.
  void Discard();

  // Rolls back the journal at path, if there is one (see above); true when
  // there was. Throws CFileWrite when the files cannot be restored (the
  // journal is then kept for the next attempt).
  static bool RollBack(const std::string& path);

  // Writes a journal at path that holds the named files whole (one to two,
  // beside the journal; every page and each file's length), synced with its
  // folder: until the journal is removed, a roll-back gives back exactly the
  // files as they are now. The caller replaces them, syncs their folder and
  // removes the journal (the commit). Throws CFileRead, CFileCreation or
  // CFileWrite; nothing is left of a journal that failed.
  static void Preserve(const std::string& path, const std::vector<std::string>& files);

private:
  void WriteCopies();
  // Syncs the folder the journal lies in; its handle is kept open from the
  // first commit on, as every commit syncs the folder twice.
  bool SyncFolder();

  std::string m_sPath;
  std::vector<vbDatabase*> m_Files;
  bool m_bStarted = false; // the journal file holds this transaction's header
  unsigned m_nNonce = 0;
  long long m_nEnd = 0; // bytes of the journal written so far
  int m_nFolder = -1;   // the folder's handle, once opened
};
