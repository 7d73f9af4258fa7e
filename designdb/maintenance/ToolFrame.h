// What the maintenance tools share (not part of the library's face): the run
// of a tool between its banners, the locks a tool holds, the bounded walk
// over the blocks of a store, and the refusal of files of revision A.
#pragma once

#include <cstdio>
#include <string>
#include <utility>

#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "maintenance/MaintenanceTexts.h"
#include "session/CLock.h"
#include "session/POD.h"
#include "store/vbDatabase.h"

namespace maintdetail {

// Block status letters (the low byte of a block's status word).
inline constexpr unsigned long kInUse = 'N', kDeleted = 'D', kRemoved = 'R';
// The revision letter this program writes.
inline constexpr char kCurrentRevision = vbDatabase::VBDSignature[7];
// What a user is told to do with files of revision A.
inline constexpr const char* kRebuildBoth =
    "Please rebuild the data file and then rebuild the index file.";
inline constexpr const char* kRebuildIndex = "Please rebuild the index file.";

// Runs a tool: its start banner and "File name: " line, the body, its end
// banner. An exception that leaves the body (whose own objects have by then
// closed what they opened and let go of their locks) is logged once more,
// the end banner printed, and the exception rethrown unchanged. onFailure
// runs first in that handler, for a tool that has something to tell then.
template <class Body, class OnFailure>
void RunTool(const char* file, int line, const MToolBanner& banner, const std::string& name,
             Body&& body, OnFailure&& onFailure) {
  LPrint("%s", banner.start);
  try {
    LPrint("File name: %s\n", name.c_str());
    body();
  } catch (const CMorvErr& e) {
    onFailure();
    LException(file, line, e.what());
    LPrint("%s", banner.end);
    throw;
  } catch (...) {
    onFailure();
    LGenException(file, line);
    LPrint("%s", banner.end);
    throw;
  }
  LPrint("%s", banner.end);
}

template <class Body>
void RunTool(const char* file, int line, const MToolBanner& banner, const std::string& name,
             Body&& body) {
  RunTool(file, line, banner, name, std::forward<Body>(body), [] {});
}

// A stream on a store file ("r+b") that carries the operating-system lock of
// NSFLock while the object holds it.
class OSFileLock {
public:
  // CFileOpen when the file cannot be opened, then what NSFLock throws.
  // announce: log the opening and the locking (the unlocking tool does).
  explicit OSFileLock(const std::string& path, bool announce = false);
  // Unlocks and closes what Release did not; never throws.
  ~OSFileLock();
  OSFileLock(const OSFileLock&) = delete;
  OSFileLock& operator=(const OSFileLock&) = delete;

  FILE* Stream() const { return m_f; }
  // NSFUnlock, then the stream is closed (CFileClose when that fails).
  void Release();

private:
  FILE* m_f = nullptr;
};

// The lock directory of the database that a data file belongs to (the data
// file's name less its last four characters, + ".lck"), held from
// construction to destruction: the tool's whole run. Taking it rolls back a
// journal that a crashed writer left. The database object is the one the
// index tools open on the files; it is closed, committing what the tool
// wrote, before the lock is let go.
class HeldDatabase {
public:
  explicit HeldDatabase(const std::string& dataFile) : m_pod(dataFile), m_lock(&m_pod, 0) {}
  // Closes the database (a failure is logged) and releases the lock.
  ~HeldDatabase();
  HeldDatabase(const HeldDatabase&) = delete;
  HeldDatabase& operator=(const HeldDatabase&) = delete;

  // Opens the files with the parameters of the open database: MorvBaseKey,
  // order 32, read/write (unless told otherwise), index in use, no static
  // area, 25 tree slots. A missing index is created with every tree empty.
  POD& Open(const std::string& data, const std::string& index,
            vbDatabaseAccessMode mode = vbDBReadWrite);
  void Close() { m_pod.Close(); }

private:
  POD m_pod;
  CLock m_lock;
};

// A data-file tool's hold on its file, taken in this order and let go in the
// reverse one: the file's status (MStatus), the database's lock directory,
// the operating-system lock on the file, the store opened on it.
class HeldStore {
public:
  HeldStore(const std::string& file, vbDatabaseAccessMode mode);
  HeldStore(const HeldStore&) = delete;
  HeldStore& operator=(const HeldStore&) = delete;

  vbDatabase& Db() { return m_db; }
  // NSFUnlock, then the store is closed; the lock directory stays held.
  void Release();

private:
  HeldDatabase m_held;
  OSFileLock m_lock;
  vbDatabase m_db;
};

// Reads the block header at pos into h; true when a whole block starts there:
// a check word valid for the revision, a length that covers the header and
// the checksum, and an end within the header's end of file and the size
// bytes the file has. Anything else is not stepped over but resynchronised.
bool ReadWholeBlock(vbDatabase& db, long long pos, long long size, vbBlockHeader& h);
// The same up to end whatever the header's end of file says (a damaged one
// may claim less than the file holds).
bool ReadBlockBefore(vbDatabase& db, long long pos, long long end, vbBlockHeader& h);

// Walks the blocks of db from first up to size bytes: block(pos, header) for
// every whole block, bad(pos) where none starts, after which the walk goes on
// at the next good block. False when a bad stretch has no good block after
// it (the walk then ends there); true when it reached size.
template <class Block, class Bad>
bool WalkBlocks(vbDatabase& db, long long first, long long size, Block&& block, Bad&& bad) {
  long long pos = first;
  while (pos > 0 && pos < size) {
    vbBlockHeader h;
    if (ReadWholeBlock(db, pos, size, h)) {
      block(pos, h);
      pos += static_cast<long long>(h.Length.PackBits());
      continue;
    }
    bad(pos);
    const long long next = db.FindNextVB(static_cast<long>(pos));
    if (next <= pos) // 0: nothing good follows; a step back never happens
      return false;
    pos = next;
  }
  return true;
}

// The object length of a whole block (header and checksum taken off).
long long ObjectBytes(const vbDatabase& db, const vbBlockHeader& h);

// The first seven signature characters of a store file are those of the
// current or of the older format.
bool HasStoreSignature(const vbFileHeader& header);
// Revisions B and C carry the 12-byte file lock header behind the 28-byte
// file header; in the others those bytes belong to the heap.
bool HasFileLockHeader(char revision);

// A file of revision A holds blocks this program cannot extend: the index
// tools and the check refuse it (CFileNotReady) after explaining. which
// names the file ("File", "Data file", "Index file"), advice what to do.
void RefuseRevisionA(const vbDatabase& db, const char* which, const char* advice);

} // namespace maintdetail
