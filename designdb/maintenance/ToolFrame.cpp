/*
 * Takes and lets go of the locks a maintenance tool works under, and decides whether a whole block
 * starts at a given position of a store. HeldStore stacks the lock directory, the operating-system
 * lock and the open store as members, so a failure at a later stage undoes the earlier ones
 * through their destructors. The block tests feed WalkBlocks, which steps forward by the length
 * they have accepted.
 */
#include "maintenance/ToolFrame.h"

#include <algorithm>
#include <cstdio>

#include "maintenance/Maintenance.h"
#include "session/RecordRegistry.h"
#include "store/MorvBaseKey.h"

namespace maintdetail {

namespace {
constexpr int kChecksumSize = 4; // behind every object of a revision with checksums
constexpr int kSignatureChars = 7; // the eighth is the revision letter
} // namespace

bool HasStoreSignature(const vbFileHeader& header) {
  return std::equal(header.Signature, header.Signature + kSignatureChars,
                    vbDatabase::VBDSignature) ||
         std::equal(header.Signature, header.Signature + kSignatureChars,
                    vbDatabase::VBDSignatureOld);
}

bool HasFileLockHeader(char revision) {
  return revision == 'B' || revision == 'b' || revision == 'C' || revision == 'c';
}

OSFileLock::OSFileLock(const std::string& path, bool announce) {
  m_f = fopen(path.c_str(), "r+b");
  if (!m_f)
    throw CFileOpen(__FILE__, __LINE__);
  if (announce)
    LPrint("%s opened.\n", path.c_str());
  try {
    NSFLock(m_f);
  } catch (...) {
    // A constructor that throws gets no destructor call, so the stream has to be closed here.
    fclose(m_f);
    m_f = nullptr;
    throw;
  }
  if (announce)
    LPrint("File locked using operating system.\n");
}

OSFileLock::~OSFileLock() {
  if (!m_f)
    return;
  try {
    NSFUnlock(m_f);
  } catch (...) {
    // Closing the stream lets go of the lock all the same; the failure is
    // in the log.
  }
  fclose(m_f);
}

void OSFileLock::Release() {
  if (!m_f)
    return;
  // When this throws, m_f is still set and the destructor closes the stream. Once it succeeds, m_f
  // is cleared before fclose, so a failing close is not followed by a second one.
  NSFUnlock(m_f);
  FILE* f = m_f;
  m_f = nullptr;
  if (fclose(f) != 0)
    throw CFileClose(__FILE__, __LINE__);
}

HeldDatabase::~HeldDatabase() {
  try {
    morv::Relog(__FILE__, __LINE__, [&] { m_pod.Close(); });
  } catch (...) {
    // A destructor lets nothing pass: the failure is in the log.
  }
}

POD& HeldDatabase::Open(const std::string& data, const std::string& index,
                        vbDatabaseAccessMode mode) {
  MorvBaseKey key;
  m_pod.Open(data, index, key, vbINT32(registry::kTreeOrder), mode, 1, vbINT32(0),
             registry::kTreeSlots);
  return m_pod;
}

namespace {
// MStatus first: nothing is locked or opened for a file that is not there.
const std::string& Checked(const std::string& file) {
  MStatus(file);
  return file;
}
} // namespace

HeldStore::HeldStore(const std::string& file, vbDatabaseAccessMode mode)
    : m_held(Checked(file)), m_lock(file) {
  m_db.Open(file, mode);
}

void HeldStore::Release() {
  m_lock.Release();
  m_db.Close();
}

bool ReadWholeBlock(vbDatabase& db, long long pos, long long size, vbBlockHeader& h) {
  // The smaller bound wins: with size 5000 and a header end of file of 4096, a block ending at
  // 4200 is refused.
  return ReadBlockBefore(db, pos, std::min(size, static_cast<long long>(db.GetEOF().PackBits())),
                         h);
}

bool ReadBlockBefore(vbDatabase& db, long long pos, long long end, vbBlockHeader& h) {
  if (pos < db.GetHeapStart().PackBits() || pos + static_cast<long long>(sizeof h) > end)
    return false;
  db.Read(&h, sizeof h, static_cast<long>(pos));
  const long long length = h.Length.PackBits();
  // A negative object length means that Length cannot even cover the header and the checksum.
  // Refusing it also keeps a Length of 0 from holding WalkBlocks at the same position forever.
  return db.IsValid(h.CheckWord) && ObjectBytes(db, h) >= 0 && pos + length <= end;
}

long long ObjectBytes(const vbDatabase& db, const vbBlockHeader& h) {
  return static_cast<long long>(h.Length.PackBits()) - db.VBHeaderSize() -
         (db.HasChecksums() ? kChecksumSize : 0);
}

void RefuseRevisionA(const vbDatabase& db, const char* which, const char* advice) {
  const char letter = db.GetRevisionLetter();
  if (letter != 'A' && letter != 'a')
    return;
  LError("You must update the files to the current file revision.\n");
  LPrint("       %s reads version %c; current version is %c.\n", which, letter, kCurrentRevision);
  LPrint("       %s\n", advice);
  throw CFileNotReady(__FILE__, __LINE__);
}

} // namespace maintdetail
