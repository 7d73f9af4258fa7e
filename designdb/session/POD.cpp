/*
 * Keeps one database's data file, index file, index trees, journal and lock directory together.
 * Open and the closing methods work inside CLock scopes. BeginTransaction settles the journal and
 * decides whether cached blocks may be kept, and CommitTransaction or DiscardTransaction ends the
 * change. Open leaves a rebuild mark on the slots when the index was missing, which its caller
 * reads through RebuildIndex.
 */
#include "session/POD.h"

#include <new>

#include "session/CFileReplaced.h"
#include "session/CLock.h"
#include "session/RunClaims.h"
#include "journal/Journal.h"
#include "store/MorvBaseKey.h"
#include "journal/MorvErr.h"
#include "store/vBtree.h"
#include "store/vbRecord.h"

namespace {

// A data file made ready by prepare (create or open); on failure nothing of
// it is kept.
template <class Prepare> vbDatabase* NewDataFile(Prepare&& prepare) {
  vbDatabase* file = new (std::nothrow) vbDatabase;
  if (!file)
    throw CMemoryAlloc(__FILE__, __LINE__);
  // The caller gets the pointer only after prepare succeeded, so a failed create or open leaves
  // the member it would have replaced untouched.
  try {
    prepare(*file);
  } catch (...) {
    delete file;
    throw;
  }
  return file;
}

} // namespace

// Out-of-range counts are clamped, not refused: -3 gives an empty table, and anything above
// kMaxSlots gives kMaxSlots.
PODIndex::PODIndex(int slots) {
  if (slots > kMaxSlots)
    slots = kMaxSlots;
  if (slots < 0)
    slots = 0;
  try {
    m_Slots.resize(static_cast<size_t>(slots));
  } catch (const std::bad_alloc&) {
    throw CMemoryAlloc(__FILE__, __LINE__);
  }
}

PODIndex::~PODIndex() {
  for (Slot& s : m_Slots)
    delete s.tree;
}

namespace {
// The database's name without the data file's extension.
std::string BaseOf(const std::string& dataFileName) {
  // Cuts four characters without looking at them: "plant.mrb" gives "plant", hence "plant.lck". A
  // name shorter than four gives an empty base.
  return dataFileName.size() >= 4 ? dataFileName.substr(0, dataFileName.size() - 4) : std::string();
}
} // namespace

// m_lockDir is built from m_strLockName, so the class must declare the name before it: members are
// initialised in declaration order, not in the order of this list.
POD::POD(const std::string& dataFileName)
    : m_strLockName(BaseOf(dataFileName) + ".lck"), m_strClaimsName(BaseOf(dataFileName) + ".mrc"),
      m_journal(BaseOf(dataFileName) + ".mrj"), m_lockDir(m_strLockName) {}

void POD::CheckFilesInPlace() const {
  for (const vbDatabase* f : {m_pDataFile, m_pIndexFile}) {
    if (!f || !f->Pager().IsOpen() || m_lockDir.IsInPlace(f->GetFileName(), f->Pager()))
      continue;
    LError("The database file (%s) is no longer the file the database has open: it was removed "
           "or replaced while the database was open.\n",
           f->GetFileName().c_str());
    throw CFileReplaced(__FILE__, __LINE__, f->GetFileName());
  }
}

void POD::BeginTransaction() {
  morv::Relog(__FILE__, __LINE__, [&] {
    const auto files = {m_pDataFile, m_pIndexFile};
    switch (m_journal.Look()) {
    case vbJournal::State::kUnchanged: {
      // Nobody committed since this process last held the lock: the caches
      // are still good, unless a file was changed behind the journal's back.
      bool same = true;
      // One file that differs on disk is enough to drop the caches of both.
      for (vbDatabase* f : files)
        if (f && f->IsOpen() && !f->Pager().SameOnDisk())
          same = false;
      if (same)
        return;
      break;
    }
    case vbJournal::State::kLive:
      // Rolling back writes to the files, so a read-only opening stops here, before journal or
      // caches are touched.
      if (m_bReadOnly) {
        LError("The database has an unfinished change (%s) that only a read/write opening can "
               "roll back.\n",
               m_journal.Path().c_str());
        throw CReadOnlyFile(__FILE__, __LINE__);
      }
      m_journal.Discard();
      vbJournal::RollBack(m_journal.Path());
      break;
    case vbJournal::State::kChanged:
      break;
    }
    // Reached after a rollback, another holder's commit or an outside change. It must follow the
    // rollback, so that Remember notes the files as they now stand.
    for (vbDatabase* f : files)
      if (f && f->IsOpen()) {
        f->DropCache(false);
        f->Pager().Remember();
      }
  });
}

void POD::CommitTransaction() {
  morv::Relog(__FILE__, __LINE__, [&] {
    try {
      m_journal.Commit();
    } catch (...) {
      // The pending change is dropped before the error goes on, so it cannot slip into a later
      // commit.
      m_journal.Discard();
      throw;
    }
  });
}

void POD::DiscardTransaction() { m_journal.Discard(); }

void POD::RecoverJournal() {
  morv::Relog(__FILE__, __LINE__, [&] {
    // The empty scope is the whole work: taking the lock rolls back a live journal, and files not
    // yet open are skipped.
    CLock lock(this, 0);
    lock.UnLock();
  });
}

POD::~POD() {
  try {
    morv::Relog(__FILE__, __LINE__, [&] { Close(); });
  } catch (...) {
    // A destructor lets nothing pass: the failure is in the log.
  }
  // Runs even when Close failed, since its exception ends above.
  runclaims::ReleaseAll(m_strClaimsName);
  // Whatever Close could not finish is let go without writing.
  delete m_pSlots;
  delete m_pIndexFile;
  delete m_pDataFile;
}

void POD::CheckNotOpen() const {
  if (m_nOpenedExisting)
    throw CDatabaseOpen(__FILE__, __LINE__);
}

void POD::Open(const std::string& dataName, const std::string& indexName, DatabaseKeyB& key,
               vbINT32 order, vbDatabaseAccessMode mode, int useIndex, vbINT32 staticSize,
               int slots) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CheckNotOpen();
    // Must be set before the lock is taken, because BeginTransaction reads it when it meets a live
    // journal.
    m_bReadOnly = mode == vbDBReadOnly;
    CLock lock(this, 0);
    if (useIndex != 0) {
      try {
        m_pSlots = new PODIndex(slots);
      } catch (...) {
        m_nUseIndex = 0;
        throw;
      }
      m_nUseIndex = useIndex;
      // With zero slots the table is empty and has no slot 0 to fill.
      if (m_pSlots->Count() > 0) {
        (*m_pSlots)[0].keySize = static_cast<int>(key.KeySize()) + 4;
        (*m_pSlots)[0].order = static_cast<int>(long(order));
        (*m_pSlots)[0].open = 1;
      }
    }
    if (vbDatabase::Exists(dataName)) {
      OpenDataFile(dataName, mode);
      // Set only after OpenDataFile, whose own CheckNotOpen would throw if the flag were already
      // up.
      m_nOpenedExisting = 1;
      if (m_pSlots) {
        if (vbDatabase::Exists(indexName)) {
          OpenIndex(indexName, key, order, mode);
        } else {
          // The new trees are empty while the data file may hold records, so every slot is marked.
          // A newly created data file needs no mark.
          for (int i = 0; i < m_pSlots->Count(); ++i)
            (*m_pSlots)[i].rebuild = 1;
          CreateIndex(indexName, key, order);
        }
      }
    } else {
      CreateDataFile(dataName, staticSize);
      m_nOpenedExisting = 0;
      if (m_pSlots)
        CreateIndex(indexName, key, order);
    }
    lock.UnLock();
  });
}

void POD::Close() {
  morv::Relog(__FILE__, __LINE__, [&] {
    // With no files there is nothing to close, so destroying an unopened or released POD takes no
    // lock here.
    if (!m_pDataFile && !m_pIndexFile)
      return;
    // Encloses the scopes that CloseDataFile and CloseIndex take themselves, so both closes and
    // the journal's removal happen under one hold of the lock.
    CLock lock(this, 0);
    CloseDataFile();
    CloseIndex();
    m_journal.RemoveIdle();
    lock.UnLock();
  });
}

void POD::CreateDataFile(const std::string& name, vbINT32 staticSize) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CheckNotOpen();
    vbDatabase* file = NewDataFile([&](vbDatabase& file) { file.Create(name, staticSize, 'C'); });
    delete m_pDataFile;
    m_pDataFile = file;
    Attach(file);
  });
}

void POD::OpenDataFile(const std::string& name, vbDatabaseAccessMode mode) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CheckNotOpen();
    vbDatabase* file = NewDataFile([&](vbDatabase& file) { file.Open(name, mode); });
    delete m_pDataFile;
    m_pDataFile = file;
    Attach(file);
  });
}

void POD::CreateIndex(const std::string& name, DatabaseKeyB& key, vbINT32 order) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!m_pSlots)
      throw CNoIndexSystem(__FILE__, __LINE__);
    if (m_pIndexFile)
      throw CDatabaseOpen(__FILE__, __LINE__);
    // Stored in the member at once, so the destructor can still delete it if a later step throws.
    m_pIndexFile = new vbDatabase;
    // Reserves one header's room per tree. If a header took 100 bytes, three slots would reserve
    // 300 and the trees would get positions 100, 200 and 300.
    m_pIndexFile->Create(name, vbINT32(m_pIndexFile->FileHeaderSize() * m_pSlots->Count()), 'C');
    Attach(m_pIndexFile);
    const int header = m_pIndexFile->FileHeaderSize();
    for (int i = 0; i < m_pSlots->Count(); ++i) {
      vBtree* tree = new vBtree(key, order, vbINT32(i));
      (*m_pSlots)[i].tree = tree;
      tree->InitBtree(m_pIndexFile, 1, vbINT32(header * (i + 1)));
      (*m_pSlots)[i].open = 1;
    }
  });
}

void POD::OpenIndex(const std::string& name, DatabaseKeyB& key, vbINT32 order,
                    vbDatabaseAccessMode mode) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!m_pSlots)
      throw CNoIndexSystem(__FILE__, __LINE__);
    if (m_pIndexFile)
      throw CDatabaseOpen(__FILE__, __LINE__);
    m_pIndexFile = new vbDatabase;
    m_pIndexFile->Open(name, mode);
    Attach(m_pIndexFile);
    const int header = m_pIndexFile->FileHeaderSize();
    for (int i = 0; i < m_pSlots->Count(); ++i) {
      vBtree* tree = new vBtree(key, order, vbINT32(1000 * (i + 1)));
      (*m_pSlots)[i].tree = tree;
      // The positions must match those CreateIndex gives, or existing index files cannot be read.
      // The 0 opens a tree that is there, where CreateIndex passes 1.
      tree->InitBtree(m_pIndexFile, 0, vbINT32(header * (i + 1)));
      (*m_pSlots)[i].open = 1;
    }
  });
}

void POD::CloseDataFile() {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!m_pDataFile)
      return;
    CLock lock(this, 0);
    // If this throws, the pointer stays set and the destructor deletes the file.
    m_pDataFile->Close();
    delete m_pDataFile;
    m_pDataFile = nullptr;
    m_nOpenedExisting = 0;
    lock.UnLock();
  });
}

void POD::CloseIndex() {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!m_pSlots || !m_pIndexFile)
      return;
    CLock lock(this, 0);
    for (int i = 0; i < m_pSlots->Count(); ++i) {
      PODIndex::Slot& s = (*m_pSlots)[i];
      if (s.tree) {
        s.tree->Close();
        delete s.tree;
        // Cleared because deleting m_pSlots below also deletes every tree still in a slot.
        s.tree = nullptr;
      }
      s.open = 0;
    }
    delete m_pSlots;
    m_pSlots = nullptr;
    m_pIndexFile->Close();
    delete m_pIndexFile;
    m_pIndexFile = nullptr;
    lock.UnLock();
  });
}

void POD::Release() {
  ReleaseDataFile();
  ReleaseIndexFile();
}

void POD::ReleaseDataFile() {
  // The journal is a member of this POD, so a file that outlives the POD must not keep pointing to
  // it. The file is neither closed nor deleted here.
  if (m_pDataFile)
    m_pDataFile->SetJournal(nullptr);
  m_pDataFile = nullptr;
}

void POD::ReleaseIndexFile() {
  if (m_pIndexFile)
    m_pIndexFile->SetJournal(nullptr);
  m_pIndexFile = nullptr;
  m_pSlots = nullptr;
}

vBtree* POD::Index(unsigned slot) {
  // A negative number passed as slot becomes a huge unsigned value and gives null too.
  if (!m_pSlots || slot >= static_cast<unsigned>(m_pSlots->Count()))
    return nullptr;
  return (*m_pSlots)[slot].tree;
}

const vBtree* POD::Index(unsigned slot) const { return const_cast<POD*>(this)->Index(slot); }

// Ask before CloseIndex, which deletes the slots and the marks with them.
bool POD::RebuildIndex() const {
  if (!m_pSlots)
    return false;
  for (int i = 0; i < m_pSlots->Count(); ++i)
    if ((*m_pSlots)[i].rebuild)
      return true;
  return false;
}
