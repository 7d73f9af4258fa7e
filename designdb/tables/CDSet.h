// A task's snapshot of the discrete value sets its design variables take
// their values from: one record per task, keyed by the task ID, one entry per
// discrete-set auxiliary object. A variable's discrete reference names a set
// by its auxiliary ID; the ID's position in AuxID selects the entry.
//
// Record body (after the object header):
//
//   version (1)  TaskID
//   Name     uint32 count, strings
//   AuxID    uint32 count, int32 items
//   Sets     uint32 rows, per row uint32 count and float64 items (the members)
#pragma once

#include <cstdio>
#include <string>
#include <valarray>
#include <vector>

#include "tables/TaskTable.h"
#include "store/vbRecord.h"

class CDSet : public tables::TaskTable<CDSet> {
public:
  static constexpr const vbRecordClass& kClass = registry::CDSet;
  static constexpr int m_nDSET_ID = kClass.id;
  static constexpr int m_nDSET_INDX = kClass.slot;
  static constexpr int m_nDSET_VER = kClass.version;
  static inline const std::string m_strCLASS_NAME = kClass.name;

  using TaskTable::TaskTable;

  std::vector<std::string> Name; // read directly by the design-variable report

  // Appends one entry from a discrete-set auxiliary object: its DB_ID, Name
  // and members (GetDiscreteSet). The object's kind is not looked at.
  template <class Auxiliary> void AddSet(const Auxiliary& set) {
    std::vector<double> members;
    set.GetDiscreteSet(members);
    Append(static_cast<int>(set.DB_ID), set.Name, members);
  }

  void GetSets(std::vector<std::vector<double>>& sets) const;
  void GetAuxID(std::vector<int>& ids) const;
  void GetAuxID(std::valarray<int>& ids) const;

  // The task IDs of every stored discrete-set table, ascending (duplicates
  // kept). Does not use this object's contents.
  void GetAllSets(POD* pod, std::vector<int>& ids);

  // The "DISCRETE SET INFORMATION" section; nothing when the task has no entry.
  static void Dump(POD* pod, FILE* out, int task);

  template <class V> void Fields(V& v) { v(TaskID), v(Name), v(m_vnAuxID), v(m_mdSets); }

private:
  void Append(int auxID, const std::string& name, const std::vector<double>& members);

  std::vector<vbINT32> m_vnAuxID;
  std::vector<std::vector<vbFLOAT64>> m_mdSets;
};
