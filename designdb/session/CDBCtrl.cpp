/*
 * Hands out IDs from the database's single control record and prints their next values. The
 * getters, RemoveTaskID and Dump run inside morv::Relog; each operation on the record takes the
 * lock, loads the stored copy over the fields in memory, changes it, and writes it back when
 * commit is set. Because of that load, values set in memory without a commit last only until the
 * next operation.
 */
#include "session/CDBCtrl.h"

#include <algorithm>

#include "session/POD.h"
#include "store/vbDatabase.h"

void CDBCtrl::SetDefaultAttributes() {
  m_nNextInputID = 1;
  m_nNextRespID = 1;
  m_nNextAuxID = 1;
  m_nNextTaskID = 1;
}

void CDBCtrl::Load() {
  if (!m_pDatabase)
    throw CNoDatabaseOpen(__FILE__, __LINE__);
  if (!FindObject())
    throw CObjectNotFound(__FILE__, __LINE__);
  ReadObject(-1);
}

// Removal comes first and a failure throws before the write, so a second control record is not
// added beside the old one. Runs under the lock its callers hold.
void CDBCtrl::Rewrite() {
  if (!RemoveObject())
    throw CObjectNotRemoved(__FILE__, __LINE__);
  WriteObject(false);
}

// With a stored counter of 7 this returns 7 and commits 8; without commit the stored 7 stays and
// the next call returns 7 again.
int CDBCtrl::NextID(vbINT32 CDBCtrl::*counter, bool commit) {
  if (!m_pDatabase)
    throw CNoDatabaseOpen(__FILE__, __LINE__);
  // Held from the load to the rewrite, so two processes cannot read the same counter value and
  // hand out one ID twice.
  CLock lock(m_pDatabase, 0);
  Load();
  const int id = static_cast<int>(long(this->*counter));
  this->*counter = id + 1;
  if (commit)
    Rewrite();
  lock.UnLock();
  return id;
}

int CDBCtrl::GetInputID(bool commit) {
  return morv::Relog(__FILE__, __LINE__, [&] { return NextID(&CDBCtrl::m_nNextInputID, commit); });
}

int CDBCtrl::GetRespID(bool commit) {
  return morv::Relog(__FILE__, __LINE__, [&] { return NextID(&CDBCtrl::m_nNextRespID, commit); });
}

int CDBCtrl::GetAuxID(bool commit) {
  return morv::Relog(__FILE__, __LINE__, [&] { return NextID(&CDBCtrl::m_nNextAuxID, commit); });
}

int CDBCtrl::GetTaskID(bool commit) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    if (!m_pDatabase)
      throw CNoDatabaseOpen(__FILE__, __LINE__);
    CLock lock(m_pDatabase, 0);
    Load();
    // Every stored task record, child tasks included: a task ID must never
    // be handed out while any record still carries it.
    const std::vector<int> ids =
        vbframe::FirstKeysOfClass(m_pDatabase, vbINT32(registry::CTask.id));
    // Only the scan decides the number; neither m_TaskIDs nor m_nNextTaskID is consulted.
    const int id = GetNewTaskID(ids);
    if (commit)
      Rewrite();
    lock.UnLock();
    return id;
  });
}

int CDBCtrl::GetNewTaskID(std::vector<int> ids) {
  std::sort(ids.begin(), ids.end());
  int next = 1;
  // Relies on the sort. Repeats and values below 1 match neither branch and are passed over: 1, 2,
  // 2, 4 moves next to 3, and 4 then ends the search.
  for (int id : ids) {
    if (id == next)
      ++next;
    else if (id > next)
      break;
  }
  return next;
}

void CDBCtrl::RemoveID(int id) {
  auto it = std::find(m_TaskIDs.begin(), m_TaskIDs.end(), vbINT32(id));
  if (it != m_TaskIDs.end())
    m_TaskIDs.erase(it);
}

void CDBCtrl::RemoveTaskID(int id, bool commit) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!m_pDatabase)
      throw CNoDatabaseOpen(__FILE__, __LINE__);
    CLock lock(m_pDatabase, 0);
    Load();
    const long counter = m_nNextTaskID;
    if (counter > 1) {
      // An old record counted task IDs: remember the tasks still stored.
      for (long t = 1; t < counter; ++t)
        if (vbframe::KeyExists(m_pDatabase, registry::CTask, {t, 0, 0}))
          m_TaskIDs.push_back(vbINT32(t));
      // Marks the conversion as done, so the list is not filled again once this is committed. With
      // counter 4 and tasks 1 and 3 stored, the list gains 1 and 3, and removing 3 leaves 1.
      m_nNextTaskID = 1;
    }
    RemoveID(id);
    if (commit)
      Rewrite();
    lock.UnLock();
  });
}

void CDBCtrl::Dump(POD* pod, FILE* out) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbReportScope scope(pod);
    CDBCtrl ctrl(pod);
    if (!ctrl.GetObject())
      return;
    fputs("                             DATABASE CONTROL OBJECT\n", out);
    fputs(kRuleEquals, out);
    // Each getter reloads the record, so the step the one before made in memory is dropped and the
    // stored counters do not move.
    fprintf(out, "Next available task ID = %d\n", ctrl.GetTaskID(false));
    fprintf(out, "Next available input ID = %d\n", ctrl.GetInputID(false));
    fprintf(out, "Next available response ID = %d\n", ctrl.GetRespID(false));
    fprintf(out, "Next available auxiliary ID = %d\n", ctrl.GetAuxID(false));
    fputs(kRuleEquals, out);
    fputs("\n", out);
  });
}
