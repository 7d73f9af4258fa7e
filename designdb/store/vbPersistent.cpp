/*
 * Moves objects between memory and the block file and keeps them reachable by key through the
 * database's tree indexes. The object-level methods take a CLock and then call the key steps,
 * which build a key from the object's own fields and search the tree that GetVBClassIndex selects.
 * A successful Find leaves the address in m_nAddress, and GetObject reads from there. Guards nest:
 * the key methods take their own inside the caller's, so a compound step such as PutObject stays
 * under one outer guard. The header and string methods take no guard themselves.
 */
#include "store/vbPersistent.h"

#include <new>
#include <vector>

#include "session/CLock.h"
#include "store/MorvBaseKey.h"
#include "session/POD.h"
#include "store/vBtree.h"
#include "store/vbDatabase.h"
#include "store/vbRecord.h"

namespace {
// Turns a null database or one without a data file into CNullPtr, so callers use the result
// unchecked.
vbDatabase* Data(POD* pod) {
  if (!pod || !pod->DataFile())
    throw CNullPtr(__FILE__, __LINE__);
  return pod->DataFile();
}
} // namespace

void vbPersistent::WriteObjectHeader(const vbObjectHeader& header, vbINT32 address) {
  morv::Relog(__FILE__, __LINE__,
          [&] { Data(m_pDatabase)->Write(&header, sizeof header, address, false, true); });
}

void vbPersistent::ReadObjectHeader(vbObjectHeader& header, vbINT32 address) {
  morv::Relog(__FILE__, __LINE__,
              [&] { Data(m_pDatabase)->Read(&header, sizeof header, address); });
}

unsigned vbPersistent::StringFileLength(const std::string& s) { return vbfield::StringLength(s); }

void vbPersistent::WriteString(const std::string& s, vbINT32 address) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbDatabase* file = Data(m_pDatabase);
    // The writer is given only the file, not the address, so the seek has to come first.
    file->SeekTo(address);
    vbFieldWriter w(file);
    w(s);
    w.Finish();
  });
}

void vbPersistent::ReadString(std::string& s, vbINT32 address) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbDatabase* file = Data(m_pDatabase);
    file->SeekTo(address);
    // The reader and BytesToEnd both work from the file alone, so neither may come before the
    // seek.
    vbFieldReader r(file, vbframe::BytesToEnd(file), 0);
    r(s);
  });
}

// With check, a key that is already in the index throws CObjectNotAdded before anything is
// written. Without it no lookup is made here, and the index and key tests in Find are not run.
void vbPersistent::WriteObject(bool check) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CLock lock(m_pDatabase, 0);
    if (check && Find(0, 0))
      throw CObjectNotAdded(__FILE__, __LINE__);
    Write();
    lock.UnLock(); // the commit of an outermost guard: its failure is the caller's
  });
}

void vbPersistent::ReadObject(vbINT32 address) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CLock lock(m_pDatabase, 0);
    // -1 keeps the address the object already holds, such as one left by FindObject; 8192 would
    // replace it, and m_nAddress is set before the read starts.
    if (long(address) != -1)
      m_nAddress = address;
    Read(m_nAddress);
  });
}

bool vbPersistent::FindObject() {
  return morv::Relog(__FILE__, __LINE__, [&] {
    CLock lock(m_pDatabase, 0);
    return Find(0, 0);
  });
}

bool vbPersistent::GetObject() {
  return morv::Relog(__FILE__, __LINE__, [&] {
    CLock lock(m_pDatabase, 0);
    // On a miss neither m_nAddress nor the fields have been read over.
    if (!Find(0, 0))
      return false;
    Read(m_nAddress);
    return true;
  });
}

void vbPersistent::PutObject() {
  morv::Relog(__FILE__, __LINE__, [&] {
    CLock lock(m_pDatabase, 0);
    // The old copy is looked up by the key the object has now. Without an index or a valid key
    // this throws, so Write is not reached.
    Remove(0, 0); // a missing old copy is fine
    Write();
    lock.UnLock();
  });
}

bool vbPersistent::RemoveObject() {
  return morv::Relog(__FILE__, __LINE__, [&] {
    CLock lock(m_pDatabase, 0);
    const bool removed = Remove(0, 0);
    lock.UnLock();
    return removed;
  });
}

bool vbPersistent::DeleteObject() {
  return morv::Relog(__FILE__, __LINE__, [&] {
    CLock lock(m_pDatabase, 0);
    const bool deleted = Delete(0, 0);
    lock.UnLock();
    return deleted;
  });
}

namespace {

// The first object from a on, moving on with step, whose class is classID;
// 0 when the walk ends first.
template <class Id, class Step>
vbINT32 OwnClassFrom(vbDatabase* file, vbINT32 a, const Id& classID, Step&& step) {
  for (; long(a) != 0; a = step(a)) {
    vbObjectHeader h;
    // Reads one header for each object passed, of whatever class, so a walk costs as much as the
    // objects it skips.
    file->Read(&h, sizeof h, a);
    if (h.ClassID == classID)
      return a;
  }
  return vbINT32(0);
}

} // namespace

vbINT32 vbPersistent::FirstObject(vbINT32 from) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> vbINT32 {
    CLock lock(m_pDatabase, 0);
    vbDatabase* file = Data(m_pDatabase);
    return OwnClassFrom(file, file->FindFirstObject(from), GetVBClassID(),
                        [&](vbINT32 a) { return file->FindNextObject(a); });
  });
}

// Steps off address before testing the class, so the given object is not returned again. With own
// objects at 100 and 300 and a foreign one at 200, 100 leads to 300, and 300 leads to 0.
vbINT32 vbPersistent::NextObject(vbINT32 address) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> vbINT32 {
    CLock lock(m_pDatabase, 0);
    vbDatabase* file = Data(m_pDatabase);
    return OwnClassFrom(file, file->FindNextObject(address), GetVBClassID(),
                        [&](vbINT32 a) { return file->FindNextObject(a); });
  });
}

vbINT32 vbPersistent::PrevObject(vbINT32 address) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> vbINT32 {
    CLock lock(m_pDatabase, 0);
    vbDatabase* file = Data(m_pDatabase);
    return OwnClassFrom(file, file->FindPrevObject(address), GetVBClassID(),
                        [&](vbINT32 a) { return file->FindPrevObject(a); });
  });
}

int vbPersistent::CountObjects() {
  return morv::Relog(__FILE__, __LINE__, [&] {
    // Held over the whole walk; the guards of FirstObject and NextObject nest in it.
    CLock lock(m_pDatabase, 0);
    int n = 0;
    for (vbINT32 a = FirstObject(0); long(a) != 0; a = NextObject(a))
      ++n;
    return n;
  });
}

namespace {
// The preamble of the four key steps.
void CheckKeyed(const vbPersistent& rec, const POD* pod) {
  // Only an index mode of exactly 1 passes, and a null database gives CNoIndex here, not CNullPtr.
  if (!pod || pod->UseIndex() != 1)
    throw CNoIndex(__FILE__, __LINE__);
  if (!rec.CheckKey())
    throw CInvalidKey(__FILE__, __LINE__);
}
} // namespace

bool vbPersistent::Find(vbINT32 a, vbINT32 b) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    CheckKeyed(*this, m_pDatabase);
    char name[kKeyBufferSize];
    MorvBaseKey key(MakeKey(name), a, b), scratch;
    if (!FindKey(key, scratch, static_cast<unsigned>(GetVBClassIndex()), true))
      return false;
    // The callers above pass 0 for a, so the address comes from the entry FindKey matched, which
    // it put into key.
    m_nAddress = key.GetObjectAddress();
    return true;
  });
}

// Enters only the key, with the address and class given; the object's bytes and m_nAddress are
// left alone.
bool vbPersistent::Add(vbINT32 address, vbINT32 classID) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    CheckKeyed(*this, m_pDatabase);
    char name[kKeyBufferSize];
    MorvBaseKey key(MakeKey(name), address, classID), scratch;
    return AddKey(key, scratch, static_cast<unsigned>(GetVBClassIndex()), true);
  });
}

// Holds no guard across its steps; RemoveObject, DeleteObject and PutObject supply one.
bool vbPersistent::RemoveOrDelete(bool remove) {
  CheckKeyed(*this, m_pDatabase);
  char name[kKeyBufferSize];
  MorvBaseKey key(MakeKey(name), vbINT32(0), vbINT32(0)), scratch;
  const unsigned slot = static_cast<unsigned>(GetVBClassIndex());
  if (!FindKey(key, scratch, slot, true))
    return false;
  const vbINT32 address = key.GetObjectAddress();
  vbDatabase* file = Data(m_pDatabase);
  const bool freed = remove ? file->Remove(address) : file->Delete(address, false);
  // The key goes last: if the object could not be freed, its entry stays and still leads to it.
  if (!freed)
    return false;
  return RemoveKey(key, scratch, slot, true);
}

// Both arguments are ignored, as the key comes from the object itself.
bool vbPersistent::Remove(vbINT32, vbINT32) {
  return morv::Relog(__FILE__, __LINE__, [&] { return RemoveOrDelete(true); });
}

bool vbPersistent::Delete(vbINT32, vbINT32) {
  return morv::Relog(__FILE__, __LINE__, [&] { return RemoveOrDelete(false); });
}

namespace {
vBtree* Tree(POD* pod, unsigned slot) {
  if (!pod)
    throw CNullPtr(__FILE__, __LINE__);
  vBtree* t = pod->Index(slot);
  // An empty slot throws, so a false from the key methods below is the tree's own answer.
  if (!t)
    throw CNullPtr(__FILE__, __LINE__);
  return t;
}
} // namespace

bool vbPersistent::AddKey(DatabaseKeyB& key, DatabaseKeyB& scratch, unsigned slot, bool flush) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    // Taken before Tree fetches the index, so the fetch and the insertion share one guard.
    CLock lock(m_pDatabase, 0);
    return Tree(m_pDatabase, slot)->Insert(key, scratch, flush);
  });
}

bool vbPersistent::FindKey(DatabaseKeyB& key, DatabaseKeyB& scratch, unsigned slot, bool flush) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    CLock lock(m_pDatabase, 0);
    return Tree(m_pDatabase, slot)->Find(key, scratch, flush);
  });
}

bool vbPersistent::RemoveKey(DatabaseKeyB& key, DatabaseKeyB& scratch, unsigned slot,
                             bool flush) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    CLock lock(m_pDatabase, 0);
    return Tree(m_pDatabase, slot)->Delete(key, scratch, flush);
  });
}
