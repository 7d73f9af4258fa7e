// The inter-process lock of the open database: whoever puts the directory
// <base>.lck in place owns the database until it takes it away (LockDir.h:
// the directory appears atomically, its owner recorded in it; an owner whose
// process is gone is taken over, a live one waited for). A CLock is a scoped
// guard: constructing it takes the lock (retrying with random waits while
// another owner holds it, failing at once on anything else), checks that the
// files at the database's name are still the open ones, rolls back a journal
// a crashed holder left, drops the page caches and re-reads the file and tree
// headers, so the holder sees the other processes' latest state; UnLock() or
// the destructor writes the headers back, commits the scope's changes through
// the journal (POD.h: nothing is written or synced when nothing changed) and
// gives the directory back.
//
// Guards nest: while this process holds the lock, a guard with owner 0 (or
// the holder's own token) does nothing. A different non-zero owner (the
// front-end bridge passes its calling context) waits like another process.
#pragma once

#include <string>

class POD;

class CLock {
public:
  CLock(POD* db, long owner);
  // Releases what this guard took; never throws (a failure is logged).
  virtual ~CLock();
  CLock(const CLock&) = delete;
  CLock& operator=(const CLock&) = delete;

  // Releases the lock if this guard took it; idempotent. Commits first and
  // throws when the commit fails (the changes are then rolled back by the
  // next holder); throws CFileUnlock when the directory cannot be given back
  // (at once when somebody removed it: this process then holds nothing).
  //
  // A guard whose scope changed the database ends its success path with
  // UnLock(): the destructor commits too, but can only log a failure, so a
  // write that never reached the disk would look like a success. A nested
  // guard took nothing, and its UnLock() does nothing.
  void UnLock();

  // Drops what this guard's scope changed so far and keeps the lock: the
  // changes kept in memory are forgotten, a part that a large scope already
  // wrote to the files is rolled back from the journal, and the headers are
  // read again, so that the release writes nothing of them. False for a
  // guard that took nothing (the holder's scope keeps the changes). When the
  // files cannot be restored the lock is released without writing (the
  // journal stays for the next holder) and the failure is thrown.
  bool RollBack();

  // Commits what the scope of this process's held lock changed so far and
  // keeps the lock; throws when the commit fails, and then the scope goes on
  // from the last commit (what the failed one held is dropped as RollBack
  // drops it, so that the release cannot write it). For callers that report
  // a store's failure in the store's own words while an outer guard holds
  // on.
  static void CommitHeld(POD* db);
  // Removes a stale lock directory of the last database, unless this process
  // holds a lock.
  static void ForceUnlock();

  // The lock-directory name of the database of the most recent guard.
  static std::string m_strLockNameSta;
  // This process currently holds a lock.
  static bool locked;

  // The wait unit in milliseconds (0 until the first guard initialises it).
  static unsigned WaitUnit();
  // The longest a guard retries a held lock before it throws CFileLock, in
  // milliseconds (reads the wait unit when no guard has yet). For waiters of
  // the same process that must give up as a guard would.
  static unsigned long MaxWait();

private:
  void Release(); // the directory and the flags, after the headers

  POD* m_pDatabase = nullptr; // what this guard locked; null when it took nothing
  std::string m_strName;      // the directory it created
};
