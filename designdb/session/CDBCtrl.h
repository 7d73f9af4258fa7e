// The database's control record: hands out the IDs of inputs, responses and
// auxiliary objects (each the next value of its own counter) and of tasks
// (the smallest positive number that no stored task uses). One record per
// database, created with its defaults when the database is opened.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "store/vbRecord.h"

class CDBCtrl : public vbRecord<CDBCtrl> {
public:
  static constexpr const vbRecordClass& kClass = registry::CDBCtrl;
  static constexpr int m_nCTRL_ID = kClass.id;
  static constexpr int m_nCTRL_INDX = kClass.slot;
  static constexpr int m_nCTRL_VER = kClass.version;
  static inline const std::string m_strCLASS_NAME = kClass.name;

  vbINT32 m_nNextInputID;
  vbINT32 m_nNextRespID;
  vbINT32 m_nNextAuxID;
  vbINT32 m_nNextTaskID; // task counter of old databases (record version 1)
  std::vector<vbINT32> m_TaskIDs; // tasks still stored when an old counter was converted

  explicit CDBCtrl(POD* pod) : vbRecord(pod) { SetDefaultAttributes(); }
  explicit CDBCtrl(const POD* pod) : CDBCtrl(const_cast<POD*>(pod)) {}

  void SetDefaultAttributes();

  // The next ID; with commit the counter advances in the stored record.
  int GetInputID(bool commit);
  int GetRespID(bool commit);
  int GetAuxID(bool commit);
  // The smallest positive integer that is not the ID of a stored task (child
  // tasks included); with commit the record is rewritten unchanged. Nothing
  // is reserved: until a task is stored under it, the same ID comes again.
  int GetTaskID(bool commit);
  // The smallest integer >= 1 not contained in ids.
  static int GetNewTaskID(std::vector<int> ids);
  // Removes the first occurrence of id from m_TaskIDs.
  void RemoveID(int id);
  void RemoveTaskID(int id, bool commit);

  // The "DATABASE CONTROL OBJECT" report; nothing when the record is missing.
  static void Dump(POD* pod, FILE* out);

  std::array<vbINT32*, 3> KeyFields() { return {nullptr, nullptr, nullptr}; }

  template <class V> void Fields(V& v) {
    v(m_nNextTaskID);
    v(m_nNextInputID);
    v(m_nNextRespID);
    v(m_nNextAuxID);
    if (v.Since(2))
      v(m_TaskIDs);
  }

private:
  // Reads the stored record under the caller's lock; CNoDatabaseOpen without
  // a database, CObjectNotFound when the record is missing.
  void Load();
  // Stores this record in place of the stored one (CObjectNotRemoved when the
  // old copy cannot be removed).
  void Rewrite();
  int NextID(vbINT32 CDBCtrl::*counter, bool commit);
};
