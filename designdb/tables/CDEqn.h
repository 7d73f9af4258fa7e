// A task's snapshot of the equations (synthetic functions) its synthetic
// design variables and responses use: one record per task, keyed by the task
// ID, one entry per equation auxiliary object. The texts are kept as the
// auxiliary objects held them; nothing here parses them.
//
// Record body (after the object header); AuxID is first in memory, last in
// the record:
//
//   version (1)  TaskID
//   Name     uint32 count, strings
//   Args     uint32 count, strings (the argument-list text)
//   Expr     uint32 count, strings (the expression text)
//   AuxID    uint32 count, int32 items
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tables/TaskTable.h"
#include "store/vbRecord.h"

class CDEqn : public tables::TaskTable<CDEqn> {
public:
  static constexpr const vbRecordClass& kClass = registry::CDEqn;
  static constexpr int m_nDEQN_ID = kClass.id;
  static constexpr int m_nDEQN_INDX = kClass.slot;
  static constexpr int m_nDEQN_VER = kClass.version;
  static inline const std::string m_strCLASS_NAME = kClass.name;

  using TaskTable::TaskTable;

  // Read and rewritten directly by the reports and the text clean-up of old
  // databases.
  std::vector<std::string> Name, Args, Expr;

  // Appends one entry from an equation auxiliary object: its DB_ID, Name,
  // ArgsString and Body. The object's kind is not looked at.
  template <class Auxiliary> void AddEqn(const Auxiliary& eqn) {
    m_vnAuxID.push_back(vbINT32(static_cast<int>(eqn.DB_ID)));
    Name.push_back(eqn.Name);
    Args.push_back(eqn.ArgsString);
    Expr.push_back(eqn.Body);
  }

  void GetAuxID(std::vector<int>& ids) const;

  // The "SYNTHETIC FUNCTION INFORMATION" section; nothing when the task has
  // no entry.
  static void Dump(POD* pod, FILE* out, int task);

  template <class V> void Fields(V& v) { v(TaskID), v(Name), v(Args), v(Expr), v(m_vnAuxID); }

private:
  std::vector<vbINT32> m_vnAuxID;
};
