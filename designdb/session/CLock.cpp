#include "session/CLock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/select.h>
#include <unistd.h>

#include "morvkit/CInitFile.h"
#include "morvkit/COSUtil.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "session/LockDir.h"
#include "session/POD.h"
#include "store/vBtree.h"
#include "store/vbDatabase.h"

std::string CLock::m_strLockNameSta;
bool CLock::locked = false;

namespace {
constexpr unsigned kDefaultUnit = 150; // milliseconds
constexpr int kLockTries = 2000;
constexpr int kRenameTries = 2000;

long s_nHolder = 0;     // owner token of the current holder
unsigned s_uTime = 0;   // wait unit, ms
// Last wait of each retry loop (take, give back); kept for diagnosis only.
int s_nLastWait[2] = {0, 0};
// The lock's own generator, so that the process-wide rand() sequence is
// untouched by waiting; seeded again in a forked child, whose waits must not
// keep step with its parent's.
unsigned s_uSeed = 0;
pid_t s_nSeededBy = 0;

int Random() {
  if (s_nSeededBy != getpid()) {
    s_nSeededBy = getpid();
    s_uSeed = static_cast<unsigned>(time(nullptr)) ^ (static_cast<unsigned>(s_nSeededBy) * 2654435761u);
  }
  return rand_r(&s_uSeed);
}

void SleepMs(unsigned ms) {
  timeval tv;
  tv.tv_sec = ms / 1000;
  tv.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
  select(0, nullptr, nullptr, nullptr, &tv);
}

// A uniform wait in [unit/2, unit].
void RandomWait(int loop) {
  const double r = static_cast<double>(Random()) / static_cast<double>(RAND_MAX);
  const unsigned w = static_cast<unsigned>(static_cast<double>(s_uTime) * (2.0 - r) * 0.5);
  s_nLastWait[loop] = static_cast<int>(w);
  SleepMs(w);
}

// Half of "LockTimeOut" from the preferences file; a missing, empty,
// unparsable, negative or too small value gives the default.
unsigned ReadWaitUnit() {
  try {
    const std::string path = COSUtil::GetInitFile();
    if (path.empty())
      return kDefaultUnit;
    CInitFile prefs(path, false);
    std::string value;
    if (!prefs.Get("LockTimeOut", value) || value.empty())
      return kDefaultUnit;
    errno = 0;
    char* end = nullptr;
    const long v = strtol(value.c_str(), &end, 10);
    while (end && (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n'))
      ++end;
    if (errno != 0 || end == value.c_str() || (end && *end != '\0') || v <= 3)
      return kDefaultUnit;
    return static_cast<unsigned>(static_cast<unsigned long>(v) >> 1);
  } catch (...) {
    return kDefaultUnit;
  }
}

void HintLines() {
  LPrint("You may have to manually delete the lock directory\n");
  LPrint("in order to unlock the database or increase the \n");
  LPrint("lock time-out in the Morvanite preferences dialog\n");
}

// Makes sure the files are still the database's, rolls back what a crashed
// holder left, drops the page caches (another process may have written
// since) and reads the file and tree headers.
void ReadHeaders(POD* db) {
  db->CheckFilesInPlace();
  db->BeginTransaction();
  vbDatabase* data = db->DataFile();
  if (data && data->IsOpen())
    data->ReadFileHdr();
  vbDatabase* index = db->IndexFile();
  if (index && index->IsOpen()) {
    index->ReadFileHdr();
    if (PODIndex* slots = db->Slots())
      for (int i = 0; i < slots->Count(); ++i)
        if (vBtree* t = (*slots)[i].tree)
          t->ReadBtreeHeader();
  }
}

// Writes the tree headers and the file headers into the page caches and
// commits both files through the journal. Headers that did not change write
// nothing, so a scope that only read neither writes nor syncs.
void WriteHeaders(POD* db) {
  vbDatabase* data = db->DataFile();
  vbDatabase* index = db->IndexFile();
  if (index && index->IsOpen() && index->IsWriteable())
    if (PODIndex* slots = db->Slots())
      for (int i = 0; i < slots->Count(); ++i)
        if (vBtree* t = (*slots)[i].tree)
          t->WriteBtreeHeader();
  for (vbDatabase* f : {data, index})
    if (f && f->IsOpen() && f->IsWriteable())
      f->WriteFileHdr();
  db->CommitTransaction();
}

// Forgets what the scope changed and not yet committed, rolls back what of
// it reached the files early, and reads the headers again.
void DropChanges(POD* db) {
  db->DiscardTransaction();
  ReadHeaders(db);
}
} // namespace

unsigned CLock::WaitUnit() { return s_uTime; }

unsigned long CLock::MaxWait() {
  if (s_uTime < 2)
    s_uTime = ReadWaitUnit();
  return static_cast<unsigned long>(kLockTries) * s_uTime;
}

CLock::CLock(POD* db, long owner) {
  if (db)
    m_strLockNameSta = db->LockName();
  if (s_uTime < 2)
    s_uTime = ReadWaitUnit();
  if (!db)
    throw CNullPtr(__FILE__, __LINE__);
  if (db->IsLocked() && (owner == 0 || owner == s_nHolder))
    return;
  morv::Relog(__FILE__, __LINE__, [&] {
    LockDir& dir = db->LockDirectory();
    int err = EEXIST;
    for (int attempt = 0; attempt < kLockTries; ++attempt) {
      err = dir.TryTake();
      if (err == 0) {
        m_pDatabase = db;
        m_strName = dir.Name();
        db->SetLocked(true);
        s_nHolder = owner;
        try {
          ReadHeaders(db);
        } catch (...) {
          // A failure right after taking the lock must not leave the
          // directory behind: no guard would ever release it.
          dir.Release();
          db->SetLocked(false);
          s_nHolder = 0;
          m_pDatabase = nullptr;
          m_strName.clear();
          throw;
        }
        locked = true;
        return;
      }
      // Anything but a holder (no folder, no permission, a name too long)
      // fails at once: waiting mends none of them.
      if (err != EEXIST)
        break;
      RandomWait(0);
    }
    LError("Error creating lock directory (%s): %s\n", dir.Name().c_str(), strerror(err));
    if (err == EEXIST)
      HintLines();
    throw CFileLock(__FILE__, __LINE__);
  });
}

CLock::~CLock() {
  try {
    morv::Relog(__FILE__, __LINE__, [&] { UnLock(); });
  } catch (...) {
    // A destructor lets nothing pass: the failure is in the log.
  }
}

bool CLock::RollBack() {
  if (!m_pDatabase)
    return false;
  morv::Relog(__FILE__, __LINE__, [&] {
    try {
      DropChanges(m_pDatabase);
    } catch (...) {
      // The headers in memory may hold the dropped changes: the lock goes
      // without writing them.
      Release();
      throw;
    }
  });
  return true;
}

void CLock::CommitHeld(POD* db) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!db || !db->IsLocked())
      return;
    try {
      WriteHeaders(db);
    } catch (...) {
      // The headers in memory still describe the changes the failed commit
      // dropped (a grown file, a block freed, a tree's new root); written by
      // the next commit they would point into what was never stored.
      DropChanges(db);
      throw;
    }
  });
}

void CLock::UnLock() {
  if (!m_pDatabase)
    return;
  morv::Relog(__FILE__, __LINE__, [&] {
    try {
      WriteHeaders(m_pDatabase);
    } catch (...) {
      // The headers could not be written: the failure goes to the caller,
      // but the database is not left locked for everybody else.
      Release();
      throw;
    }
    Release();
  });
}

void CLock::Release() {
  LockDir& dir = m_pDatabase->LockDirectory();
  int err = 0;
  for (int attempt = 0; attempt < kRenameTries; ++attempt) {
    err = dir.Release();
    if (err == 0 || err == ENOENT)
      break;
    RandomWait(1);
  }
  if (err == 0 || err == ENOENT) {
    // ENOENT: somebody removed the lock directory; this process holds
    // nothing any more and must not go on as if it did.
    m_pDatabase->SetLocked(false);
    s_nHolder = 0;
    m_pDatabase = nullptr;
    locked = false;
    if (err == 0) {
      m_strName.clear();
      return;
    }
  }
  LPrint("Lock removal conflict by process (%d)\n", static_cast<int>(getpid()));
  LError("Error removing lock directory (%s): %s\n", m_strName.c_str(), strerror(err));
  HintLines();
  m_strName.clear();
  throw CFileUnlock(__FILE__, __LINE__);
}

void CLock::ForceUnlock() {
  char moved[4096];
  snprintf(moved, sizeof moved, "%s_%d", m_strLockNameSta.c_str(), Random());
  if (locked)
    return;
  for (int i = 0; i < 10; ++i) {
    if (rename(m_strLockNameSta.c_str(), moved) == 0) {
      // The owner file goes first, or the directory would not.
      unlink((std::string(moved) + "/owner").c_str());
      rmdir(moved);
      return;
    }
    SleepMs(1);
  }
}
