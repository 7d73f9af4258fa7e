// The open design database of the process: the data file and the index file
// (two block files) and the table of the index's B-trees, one per stored
// record class. One instance per process, reached through GetPOD()
// (OpenDatabase.h); callers never own or free it.
//
// Files of a database with base name B: B.mrb (data: one block per stored
// record), B.mrx (index: 25 B-trees, layout in RecordRegistry.h), the
// directory B.lck, which exists only while a process holds the lock (CLock),
// and the rollback journal B.mrj (store/vbJournal.h), kept with an idle header
// between commits while the database is open, removed when it closes, and
// live only while the holder commits a change, or after it crashed doing so.
// Beside them lie the run claims file B.mrc (RunClaims.h) and, while a
// process has the database open, its prepared lock directory B.lck_<8 hex
// digits> (LockDir.h).
//
// Both files are attached to the journal: their changes stay in their page
// caches until the lock's release commits them (CommitTransaction), and the
// caches are dropped when the lock is taken (BeginTransaction) unless no other
// process committed since this one last held it.
#pragma once

#include <string>
#include <vector>

#include "store/vbDatabase.h"
#include "store/vbTypes.h"

#include "session/LockDir.h"
#include "store/vBtree.h"
#include "store/vbJournal.h"

class DatabaseKeyB;

// The tree-slot table of an open index.
class PODIndex {
public:
  // At most kMaxSlots slots; a larger request is cut.
  static constexpr int kMaxSlots = 255;

  struct Slot {
    vBtree* tree = nullptr; // owned
    int keySize = POD_DEFAULT_KEY_SIZE; // defaults; the trees never read them
    int order = POD_DEFAULT_ORDER;
    int open = 0;    // the tree was created or loaded
    int rebuild = 0; // the index was created for an existing data file
  };

  explicit PODIndex(int slots);
  ~PODIndex();
  PODIndex(const PODIndex&) = delete;
  PODIndex& operator=(const PODIndex&) = delete;

  int Count() const { return static_cast<int>(m_Slots.size()); }
  Slot& operator[](unsigned i) { return m_Slots[i]; }
  const Slot& operator[](unsigned i) const { return m_Slots[i]; }

private:
  std::vector<Slot> m_Slots;
};

class POD {
public:
  explicit POD(const std::string& dataFileName);
  // Closes the files; never throws (a failure is logged).
  ~POD();
  POD(const POD&) = delete;
  POD& operator=(const POD&) = delete;

  // Opens the data file when it exists (creating the index when it is
  // missing, which marks every slot for rebuilding), else creates both.
  void Open(const std::string& dataName, const std::string& indexName, DatabaseKeyB& key,
            vbINT32 order, vbDatabaseAccessMode mode, int useIndex, vbINT32 staticSize, int slots);
  void Close();
  void CreateDataFile(const std::string& name, vbINT32 staticSize);
  void OpenDataFile(const std::string& name, vbDatabaseAccessMode mode);
  void CreateIndex(const std::string& name, DatabaseKeyB& key, vbINT32 order);
  void OpenIndex(const std::string& name, DatabaseKeyB& key, vbINT32 order, vbDatabaseAccessMode mode);
  void CloseDataFile();
  void CloseIndex();
  // Forget the files without closing them.
  void Release();
  void ReleaseDataFile();
  void ReleaseIndexFile();

  // The tree of a slot; null at or beyond the slot count.
  vBtree* Index(unsigned slot);
  const vBtree* Index(unsigned slot) const;
  // True when any slot's rebuild flag is set.
  bool RebuildIndex() const;

  vbDatabase* DataFile() const { return m_pDataFile; }
  vbDatabase* IndexFile() const { return m_pIndexFile; }
  PODIndex* Slots() const { return m_pSlots; }
  int UseIndex() const { return m_nUseIndex; }
  bool OpenedExisting() const { return m_nOpenedExisting != 0; }
  bool IsLocked() const { return m_bLocked; }
  void SetLocked(bool locked) { m_bLocked = locked; }
  const std::string& LockName() const { return m_strLockName; }
  // The lock directory on the file system (CLock takes and releases it).
  LockDir& LockDirectory() { return m_lockDir; }
  const std::string& JournalName() const { return m_journal.Path(); }
  // The study's run claims file, <base>.mrc (session/RunClaims.h); the
  // claims this process holds in it are given back when the database closes.
  const std::string& ClaimsName() const { return m_strClaimsName; }

  // The lock's two ends. BeginTransaction, right after the lock was taken,
  // rolls back a live journal that a crashed holder left (a database opened
  // read-only refuses with CReadOnlyFile instead) and drops the page caches,
  // unless the journal is idle with the generation this process saw last and
  // the files' stamps are unchanged (nobody committed since).
  // CommitTransaction, before the lock is released, commits the changes of
  // both files; on failure the changes are dropped and the journal left for
  // the next holder to roll back.
  void BeginTransaction();
  void CommitTransaction();
  // Forgets the changes of both files that are not committed; a part of them
  // that a large transaction already wrote to the files stays in the journal
  // on disk, for BeginTransaction to roll back.
  void DiscardTransaction();
  // Throws CFileReplaced (after an error line naming the file) when the
  // data or the index file at the database's name is no longer the file that
  // is open: the lock checks it each time it is taken, before anything is
  // read or rolled back.
  void CheckFilesInPlace() const;
  // Takes the lock once, so that a journal left by a crash is rolled back
  // before anything reads the files without the lock.
  void RecoverJournal();

private:
  void CheckNotOpen() const;
  void Attach(vbDatabase* file) { file->SetJournal(&m_journal); }

  vbDatabase* m_pDataFile = nullptr;  // owned
  vbDatabase* m_pIndexFile = nullptr; // owned
  PODIndex* m_pSlots = nullptr;       // owned; null without index
  int m_nOpenedExisting = 0;
  int m_nUseIndex = 0;
  bool m_bLocked = false;
  bool m_bReadOnly = false;
  std::string m_strLockName;
  std::string m_strClaimsName;
  vbJournal m_journal;
  LockDir m_lockDir;
};
