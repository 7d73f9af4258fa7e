// A task's own copy of its constraints: one record per task, keyed by the
// task ID, one entry per constrained side of a subject (a subject bounded on
// both sides has two). The five lists are parallel; the number of
// constraints is the length of Subj.
//
// Record body (after the object header; version 1 is the only one):
//
//   version (1)  TaskID
//   Subj      int list    index of the subject within its kind (0-based)
//   SubjType  int list    subject type: 21, 22, 24, 25 or 26
//   Bound     real list   the limit of this side
//   Mult      int list    side: 1 upper, -1 lower
//   Scale     real list   scale factor of this side
#pragma once

#include <cstdio>
#include <string>
#include <valarray>
#include <vector>

#include "tables/SubjectLists.h"
#include "tables/TaskTable.h"
#include "store/vbRecord.h"

class CDCons : public tables::TaskTable<CDCons>, public tables::SubjectLists {
public:
  static constexpr const vbRecordClass& kClass = registry::CDCons;
  static constexpr int m_nDCONS_ID = kClass.id;
  static constexpr int m_nDCONS_INDX = kClass.slot;
  static constexpr int m_nDCONS_VER = kClass.version;
  static inline const std::string m_strCLASS_NAME = kClass.name;

  using TaskTable::TaskTable;

  void GetBound(std::vector<double>& v) const;
  void GetBound(std::valarray<double>& v) const;
  void SetBound(const std::vector<double>& v);
  void SetBound(const std::valarray<double>& v);
  void GetMult(std::vector<int>& v) const;
  void GetMult(std::valarray<int>& v) const;
  void SetMult(const std::vector<int>& v);
  void GetScale(std::vector<double>& v) const;
  void GetScale(std::valarray<double>& v) const;
  void SetScale(const std::vector<double>& v);

  // The "DESIGN CONSTRAINT INFORMATION" section; nothing when the task has no
  // constraint. CGetObject when its design-variable or response table is
  // missing.
  static void Dump(POD* pod, FILE* out, int task);

  template <class V> void Fields(V& v) {
    v(TaskID), v(m_vnSubj), v(m_vnSubjType), v(m_vdBound), v(m_vnMult), v(m_vdScale);
  }

private:
  std::vector<vbFLOAT64> m_vdBound;
  std::vector<vbINT32> m_vnMult;
  std::vector<vbFLOAT64> m_vdScale;
};
