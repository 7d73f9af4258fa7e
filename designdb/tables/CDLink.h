// A task's snapshot of the links its linked design variables and responses
// use: one record per task, keyed by the task ID, one entry per link
// auxiliary object, in the order the task set-up added them. The design
// tables name a link by its auxiliary ID; the ID's position in AuxID selects
// the entry.
//
// Record body (after the object header):
//
//   version (1)  TaskID
//   AuxID    uint32 count, int32 items
//   Name     uint32 count, strings
//   Coef     uint32 rows, per row uint32 count and float64 items
//            (the constant first, then one multiplier per argument)
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tables/TaskTable.h"
#include "store/vbRecord.h"

class CDLink : public tables::TaskTable<CDLink> {
public:
  static constexpr const vbRecordClass& kClass = registry::CDLink;
  static constexpr int m_nDLINK_ID = kClass.id;
  static constexpr int m_nDLINK_INDX = kClass.slot;
  static constexpr int m_nDLINK_VER = kClass.version;
  static inline const std::string m_strCLASS_NAME = kClass.name;

  using TaskTable::TaskTable;

  std::vector<std::string> Name; // read directly by the design-table reports

  // Appends one entry from a link auxiliary object: its Name, its DB_ID and
  // its coefficients (GetLink, constant first). The object's kind is not
  // looked at.
  template <class Auxiliary> void AddLink(const Auxiliary& link) {
    std::vector<double> coef;
    link.GetLink(coef);
    Append(static_cast<int>(link.DB_ID), link.Name, coef);
  }

  void GetAuxID(std::vector<int>& ids) const;
  // Row i; an index outside the rows leaves coef unchanged.
  void GetCoef(int i, std::vector<double>& coef) const;

  // The "LINK INFORMATION" section; nothing when the task has no entry.
  static void Dump(POD* pod, FILE* out, int task);

  template <class V> void Fields(V& v) { v(TaskID), v(m_vnAuxID), v(Name), v(m_mdCoef); }

private:
  void Append(int auxID, const std::string& name, const std::vector<double>& coef);

  std::vector<vbINT32> m_vnAuxID;
  std::vector<std::vector<vbFLOAT64>> m_mdCoef;
};
