// A task's own copy of its objectives: one record per task, keyed by the
// task ID, one entry per objective. The seven lists are parallel; the number
// of objectives is the length of Subj.
//
// Record body (after the object header; version 1 is the only one):
//
//   version (1)  TaskID
//   Subj      int list    index of the subject within its kind (0-based)
//   SubjType  int list    subject type, 20..26
//   Goal      int list    0 minimize, 1 maximize, 2 reach the target
//   Flag      int list    non-zero when the worst value is defined
//   Worst     real list   the normaliser of Eval
//   Weight    real list
//   Target    real list   used by goal 2
#pragma once

#include <cstdio>
#include <string>
#include <valarray>
#include <vector>

#include "tables/SubjectLists.h"
#include "tables/TaskTable.h"
#include "store/vbRecord.h"

class CDObj : public tables::TaskTable<CDObj>, public tables::SubjectLists {
public:
  static constexpr const vbRecordClass& kClass = registry::CDObj;
  static constexpr int m_nDOBJ_ID = kClass.id;
  static constexpr int m_nDOBJ_INDX = kClass.slot;
  static constexpr int m_nDOBJ_VER = kClass.version;
  static inline const std::string m_strCLASS_NAME = kClass.name;

  using TaskTable::TaskTable;

  void GetGoal(std::valarray<int>& v) const;
  void SetGoal(const std::valarray<int>& v);
  void GetFlag(std::valarray<int>& v) const;
  void SetFlag(const std::valarray<int>& v);
  void GetWorst(std::valarray<double>& v) const;
  void SetWorst(const std::valarray<double>& v);
  void GetWeight(std::valarray<double>& v) const;
  void SetWeight(const std::valarray<double>& v);
  void GetTarget(std::valarray<double>& v) const;
  void SetTarget(const std::valarray<double>& v);

  // The objective value of entry i (0-based, kept in range by the caller)
  // for the raw value of its subject. Minimize and maximize are divided by
  // (worst + DBL_EPSILON) only when the task has several objectives; a target
  // is always normalised by (worst - target + DBL_EPSILON). Any other goal
  // gives a quiet NaN. Flag does not enter.
  double Eval(int i, double value) const;

  // The "DESIGN OBJECTIVE INFORMATION" section; nothing when the task has no
  // objective. CGetObject when its design-variable or response table is
  // missing.
  static void Dump(POD* pod, FILE* out, int task);

  template <class V> void Fields(V& v) {
    v(TaskID), v(m_vnSubj), v(m_vnSubjType), v(m_vnGoal), v(m_vnFlag);
    v(m_vdWorst), v(m_vdWeight), v(m_vdTarget);
  }

private:
  std::vector<vbINT32> m_vnGoal, m_vnFlag;
  std::vector<vbFLOAT64> m_vdWorst, m_vdWeight, m_vdTarget;
};
