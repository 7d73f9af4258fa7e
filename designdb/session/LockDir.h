// The lock directory <base>.lck of one database on the file system, with the
// record of its owner inside it (CLock.h is the guard built on it).
//
// The owner is recorded before the directory appears. Each process prepares,
// once per database it opens, a directory of its own beside the database,
// <base>.lck_<8 hex digits>, holding the file "owner":
//
//   <host name> <process id> <boot id>\n
//
// (boot id: the running kernel's /proc/sys/kernel/random/boot_id, "-" where
// there is none), on which the process holds an open-file-description write
// lock (fcntl F_OFD_SETLK, close-on-exec) for as long as the directory
// exists. Taking the lock renames that directory to <base>.lck without
// replacing one that is there (renameat2 RENAME_NOREPLACE), so the lock
// directory never exists without its owner; releasing renames it back, ready
// for the next scope, so a lock scope neither makes nor removes a directory.
// The prepared directory goes when the database closes.
//
// The owner of a lock directory is gone when the owner file names this
// machine (the same boot id; the same host name where either has no boot id)
// and nobody holds the file's lock: the kernel let it go with the process,
// however that ended. A waiter that finds such an owner takes the file's lock
// itself (so no other waiter does the same), checks that the directory still
// holds that file, moves the directory aside, removes it and writes an INFO
// line to the log; its next try takes the lock (and rolls back the journal
// the gone owner left, as every taker does). A directory without an owner
// file (made by hand, or by a program that records no owner), one whose
// owner is on another machine, and one whose owner file cannot be locked are
// waited for as before and never taken over.
//
// A file system that cannot rename without replacing (EINVAL or ENOSYS for
// RENAME_NOREPLACE) gets the lock directory made with mkdir and the owner
// file moved into it, and moved back out before the directory is moved
// aside and removed: a waiter may then find it for a moment without owner,
// and waits.
//
// Prepared directories <base>.lck_* whose owner file nobody holds any more
// are what processes that ended without closing the database left; a
// process removes them when it prepares its own.
#pragma once

#include <string>

class vbPager;

class LockDir {
public:
  enum class EOwner {
    kNone,    // no lock directory
    kLive,    // its owner's process holds the owner file
    kGone,    // its owner's process ended on this machine
    kUnknown, // no owner file, another machine's owner, or no way to tell
  };
  struct Owner {
    EOwner state = EOwner::kNone;
    std::string host; // as recorded; empty without owner file
    long pid = 0;
  };

  // name: the lock directory as the database names it (<base>.lck).
  explicit LockDir(std::string name);
  // Removes the prepared directory; never throws.
  ~LockDir();
  LockDir(const LockDir&) = delete;
  LockDir& operator=(const LockDir&) = delete;

  const std::string& Name() const { return m_sName; }

  // One try: 0 when this process holds the lock directory now; EEXIST when
  // another owner holds it (an owner found gone has been taken over and the
  // try made once more); otherwise the errno of the step that failed (no
  // folder, no permission, a name too long ...), which no retry mends.
  int TryTake();
  // Gives the lock directory back: 0, or the errno of the failed step
  // (ENOENT: the lock directory is no longer there).
  int Release();

  // The database file path (beside the lock directory) is still the file
  // pager has open: same device and inode.
  bool IsInPlace(const std::string& path, const vbPager& pager) const;

  // What the lock directory name holds, for callers that decide before they
  // take the lock.
  static Owner Inspect(const std::string& name);

  // For signal handlers only (async-signal-safe): gives back the lock
  // directory this process holds and removes its prepared directory, so that
  // a process ended by a signal leaves neither behind. The journal of an
  // unfinished change stays for the next holder to roll back.
  static void AbandonForSignal();

private:
  int OpenFolder();
  int Prepare();
  void RemovePrepared();
  bool TakeOverIfGone();
  // The lock directory holds this process's owner file.
  bool HoldsOwnFile() const;
  void Publish(bool held);

  std::string m_sName;     // <base>.lck as the database names it
  std::string m_sLeaf;     // its last component
  std::string m_sPrepared; // the prepared directory's last component
  int m_nFolder = -1;      // the folder of the database
  int m_nOwner = -1;       // the prepared owner file, locked
  bool m_bMkdir = false;   // the file system cannot rename without replacing
  bool m_bHeld = false;
};
