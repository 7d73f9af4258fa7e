// The rollback journal of an open database: one file beside the data and
// index files (the open database names it <base>.mrj) that makes the changes
// of one lock scope reach both files all or not at all. The file is kept
// between transactions; its first bytes say whether it holds a transaction
// that may have reached the files (a live header) or not (anything else).
//
// Journal file (all integers little-endian):
//
//   Live header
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
//   End mark, right after the last record (kEndMark: 12 bytes, file number
//   0xFFFFFFFF, offset 0, length 0; no file has that number). What lies
//   beyond it is left from earlier, longer transactions; their records carry
//   other nonces, so their checks fail too.
//
//   Idle header, written over the first bytes of the live header when its
//   transaction is committed (the rest of the file is then meaningless):
//   0    8  "MRBJIDLE"
//   8    8  generation: a random number drawn for each commit
//   16   4  CRC-32 of bytes 0 .. 15
//   A journal whose header is not live (idle, torn, zeros, or an empty file)
//   is never rolled back. An older build reads an idle journal as one whose
//   header was never complete and removes it; it made its own journals with
//   the live layout above and removed them after each commit, and they are
//   rolled back here as any live journal is.
//
// Commit of a transaction (the lock's release, or closing a file):
//   1. every original page copy is written to the journal behind a live
//      header, followed by the end mark, and the journal synced; its folder
//      is synced too the first time after the journal file was made or
//      opened, or a file joined, so that the names are as durable as the
//      bytes (a page changed only above the file's starting length has no
//      copy: the roll-back's cut restores it);
//   2. the changed pages are written to the files and the files that were
//      changed synced;
//   3. the idle header is written over the live one and the journal synced:
//      that write is the commit. A transaction that changed nothing writes
//      and syncs nothing.
// A transaction larger than the cache limit goes through step 1 and 2 early
// (without the syncs of step 2) and appends its further copies later, over
// the end mark, with a new end mark after them. A transaction that appends
// much writes the pages it appended early (step 1 first, once), since the
// roll-back's cut needs no copy of them.
//
// Why a crash at any write leaves the files whole: until step 1's sync ends
// the files are untouched, and a roll-back of what the journal holds then
// (a torn header is not live; a torn record ends the records) writes back
// the bytes the files already have. From then on until step 3 the journal is
// live and complete on disk, and the roll-back restores the files. The idle
// header lies within the journal's first sector (written whole or not at
// all by the disk; a process that dies in the middle of it leaves a header
// whose magic or check fails): after step 3 the header is not live, and the
// transaction stays.
//
// Roll-back (whoever takes the lock, opens the database or repairs it and
// finds a live journal): every record whose check holds is written back, in
// order, up to the first that does not (the end mark, or the torn tail of a
// journal that was being written, and then the files were not touched yet);
// each file is cut to its length of the header; the files are synced; the
// journal is removed and its folder synced (the next commit makes it anew).
// Rolling back twice is harmless, so a crash during roll-back is followed by
// another roll-back.
//
// The generation of the idle header tells a process that takes the lock
// whether anybody committed since it last looked: when the journal is the
// same file, idle, with the generation this process wrote or read last, no
// other process changed the files (every writer commits through the journal,
// an older build removes it, a crash leaves it live and its roll-back
// removes it), and the page caches are still good.
//
// The same journal keeps files whole while a rebuild puts new files in their
// place by renaming (Preserve): it then holds a copy of every page of each
// file, so that a roll-back restores them byte for byte, whatever file stands
// under their names by then.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/vbFileIO.h"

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

  // What the journal file says when the lock is taken.
  enum class State {
    kLive,      // a transaction that may have reached the files: roll it back
    kUnchanged, // idle, and nobody committed since this process last looked
    kChanged,   // anything else: no journal, another generation, unreadable
  };
  // Looks at the journal file (the lock is held). Throws CFileOpen when it
  // exists and cannot be opened, CFileRead when it cannot be read.
  State Look();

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
  // Writes the changed pages that lie wholly above the files' starting
  // lengths to the files, without syncing them, once the live header is in
  // the journal and synced: a transaction that appends much keeps only the
  // pages the journal must copy in memory, and its appended pages reach the
  // files while they are still in the processor's cache. Nothing is synced
  // but the journal, once per transaction.
  void WriteAppended();
  // Forgets every change of the attached files.
  void Discard();
  // Removes the journal file when it is not live (the database closes: an
  // idle journal is not left behind). Nothing is synced: an idle journal
  // that comes back after a crash is never rolled back.
  void RemoveIdle();

  // Rolls back the journal at path when it is live (see above); true when
  // it was. Throws CFileWrite when the files cannot be restored (the journal
  // is then kept for the next attempt).
  static bool RollBack(const std::string& path);
  // True when the file at path is a live journal: the next holder of the
  // lock rolls it back.
  static bool IsLive(const std::string& path);
  // The commits (idle headers written) this process has made so far.
  static long Commits();

  // Writes a journal at path that holds the named files whole (one to two,
  // beside the journal; every page and each file's length), synced with its
  // folder: until the journal is removed, a roll-back gives back exactly the
  // files as they are now. The caller replaces them, syncs their folder and
  // removes the journal (the commit). Throws CFileRead, CFileCreation or
  // CFileWrite; nothing is left of a journal that failed.
  static void Preserve(const std::string& path, const std::vector<std::string>& files);

private:
  void WriteCopies();
  // Opens the journal file, making it when it is missing.
  void OpenFile();
  void CloseFile();
  // Writes the idle header with a new generation and syncs the journal.
  void Seal();

  std::string m_sPath;
  std::vector<vbDatabase*> m_Files;
  bool m_bStarted = false; // the journal file holds this transaction's header
  std::uint32_t m_nNonce = 0;
  long long m_nEnd = 0; // where the next record goes (over the end mark)
  int m_nFd = -1;       // the journal file, kept open between transactions
  vbio::FileId m_Id;    // which file m_nFd is
  // The folder was synced since the journal file was opened and the files
  // joined: the names of all three are durable.
  bool m_bFolderSynced = false;
  // The generation this process last wrote or read; the caches hold the
  // files as they were then.
  bool m_bKnown = false;
  std::uint64_t m_nGeneration = 0;
};
