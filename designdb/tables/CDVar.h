// A task's own copy of its design variables: one record per task, keyed by
// the task ID, holding every variable in parallel lists.
//
// Four kinds of variable, each with its own lists, told by subject type:
// 20 independent, 21 linked, 22 synthetic, 23 constant. Seq/Type give the
// transfer order: entry t is entry Seq[t] (0-based) of the lists of kind
// Type[t]. Nothing here keeps the lists consistent with each other; the task
// set-up does.
//
// Record body (after the object header; list = uint32 count + items, name
// list = uint32 count + strings, row list = uint32 rows + per row a list):
//
//   version (6)  TaskID
//   Seq Type IndIDs LinkIDs SynIDs ConstIDs          int lists     all
//   LowerUser                                        real list     v2+
//   Lower                                            real list     all
//   UpperUser                                        real list     v2+
//   Upper                                            real list     all
//   ScaleUser                                        real list     v4+
//   LinkLower LinkUpper SynLower SynUpper            real lists    all
//   IndName LinkName SynName ConstName               name lists    all
//   ConstRef                                         int list      v6
//   ConstLower ConstUpper                            real lists    v6
//   LinkRef SynRef                                   int lists     all
//   LinkSubj LinkSubjType SynSubj SynSubjType        row lists     all
//   SynSubjLength                                    row list      v5+
//   DiscreteRef                                      int list      all
//   RBOIndices RBOParams RBODists                    int lists     v3+
//
// Older records are upgraded as they are read: user bounds copy the working
// bounds (v1), user scales are 0.0 (v<4), argument lengths 1 (v<5), constant
// references and values 0 (v<6); the random lists keep what the object held
// (v<3). Write always writes version 6.
#pragma once

#include <cstdio>
#include <string>
#include <valarray>
#include <vector>

#include "tables/TaskTable.h"
#include "tables/TransferLists.h"
#include "store/vbRecord.h"

// The transfer order, the record IDs of the first three kinds, the
// references, the argument rows and RBOIndices/RBOParams are the lists it
// shares with CDResp (tables::TransferLists); the constant kind, bounds,
// scales, names, discrete marks and RBODists are its own.
class CDVar : public tables::TaskTable<CDVar>, public tables::TransferLists {
public:
  static constexpr const vbRecordClass& kClass = registry::CDVar;
  static constexpr int m_nDVAR_ID = kClass.id;
  static constexpr int m_nDVAR_INDX = kClass.slot;
  static constexpr int m_nDVAR_VER = kClass.version;
  static inline const std::string m_strCLASS_NAME = kClass.name;

  using TaskTable::TaskTable;

  // Input-object IDs of the constants.
  void GetConstIDs(std::vector<int>& v) const;
  void SetConstIDs(const std::vector<int>& v);

  // Bounds and scales of the independent variables.
  void GetLowerUser(std::vector<double>& v) const;
  void GetLowerUser(std::valarray<double>& v) const;
  void SetLowerUser(const std::vector<double>& v);
  void SetLowerUser(const std::valarray<double>& v);
  void GetLower(std::vector<double>& v) const;
  void GetLower(std::valarray<double>& v) const;
  void SetLower(const std::vector<double>& v);
  void SetLower(const std::valarray<double>& v);
  void GetUpperUser(std::vector<double>& v) const;
  void GetUpperUser(std::valarray<double>& v) const;
  void SetUpperUser(const std::vector<double>& v);
  void SetUpperUser(const std::valarray<double>& v);
  void GetUpper(std::vector<double>& v) const;
  void GetUpper(std::valarray<double>& v) const;
  void SetUpper(const std::vector<double>& v);
  void SetUpper(const std::valarray<double>& v);
  void GetScaleUser(std::vector<double>& v) const;
  void GetScaleUser(std::valarray<double>& v) const;
  void SetScaleUser(const std::vector<double>& v);
  void SetScaleUser(const std::valarray<double>& v);

  // Bounds of linked and synthetic variables, values of constants.
  void GetLinkLower(std::valarray<double>& v) const;
  void SetLinkLower(const std::valarray<double>& v);
  void GetLinkUpper(std::valarray<double>& v) const;
  void SetLinkUpper(const std::valarray<double>& v);
  void GetSynLower(std::valarray<double>& v) const;
  void SetSynLower(const std::valarray<double>& v);
  void GetSynUpper(std::valarray<double>& v) const;
  void SetSynUpper(const std::valarray<double>& v);
  void GetConstLower(std::valarray<double>& v) const;
  void SetConstLower(const std::valarray<double>& v);
  void GetConstUpper(std::valarray<double>& v) const;
  void SetConstUpper(const std::valarray<double>& v);

  // Names. The single-name setters replace name i, or append at i == count.
  void GetIndName(std::vector<std::string>& v) const;
  void SetIndName(const std::vector<std::string>& v);
  void SetIndName(const std::string& name, int i);
  void GetConstName(std::vector<std::string>& v) const;
  void SetConstName(const std::vector<std::string>& v);
  void SetConstName(const std::string& name, int i);
  void SetLinkName(const std::string& name, int i);
  void SetSynName(const std::string& name, int i);
  // Name i of kind type (kIndDVar..kConstDVar); empty for any other type.
  std::string GetName(int type, int i) const;
  // Number of names of kind type; 0 for any other type.
  int NameCount(int type) const;

  // References to auxiliary objects.
  void GetConstRef(std::valarray<int>& v) const;
  void SetConstRef(const std::valarray<int>& v);
  void SetLinkRef(const std::valarray<int>& v);
  void SetSynRef(const std::valarray<int>& v);
  // 0 continuous, below 0 integer, 1 or more the ID of its discrete set.
  void GetDiscreteRef(std::vector<int>& v) const;
  void GetDiscreteRef(std::valarray<int>& v) const;
  void SetDiscreteRef(const std::valarray<int>& v);

  // Reliability data: per random variable its distribution.
  void GetRBODists(std::vector<int>& v) const;
  void GetRBODists(std::valarray<int>& v) const;
  void SetRBODists(const std::vector<int>& v);

  // Groups the transfer entries by the input object they come from: objects
  // in the order of their first entry, entries of one object in transfer
  // order. last/count: one entry per object; seq/type/param: one per variable
  // in grouped order (param empty when the table has no RBOParams). A type
  // outside kIndDVar..kConstDVar throws CInvalidType and leaves the five lists empty.
  void IDInputObjects(std::vector<int>& last, std::vector<int>& count, std::vector<int>& seq,
                      std::vector<int>& type, std::vector<int>& param) const;

  // The design-variable section of the task's report; nothing when the task
  // has no design-variable table.
  static void Dump(POD* pod, FILE* out, const int task);

  template <class V> void Fields(V& v);

private:
  void Report(FILE* out) const;

  std::vector<vbINT32> m_vnConstIDs;
  std::vector<vbFLOAT64> m_vdLowerUser, m_vdLower, m_vdUpperUser, m_vdUpper, m_vdScaleUser;
  std::vector<vbFLOAT64> m_vdLinkLower, m_vdLinkUpper, m_vdSynLower, m_vdSynUpper;
  std::vector<std::string> m_vsIndName, m_vsLinkName, m_vsSynName, m_vsConstName;
  std::vector<vbINT32> m_vnConstRef;
  std::vector<vbFLOAT64> m_vdConstLower, m_vdConstUpper;
  std::vector<vbINT32> m_vnDiscreteRef;
  std::vector<vbINT32> m_vnRBODists;
};

template <class V> void CDVar::Fields(V& v) {
  v(TaskID);
  v(m_vnSeq), v(m_vnType), v(m_vnIndIDs), v(m_vnLinkIDs), v(m_vnSynIDs), v(m_vnConstIDs);
  if (v.Since(2)) v(m_vdLowerUser);
  v(m_vdLower);
  if (v.Since(2)) v(m_vdUpperUser);
  v(m_vdUpper);
  if (v.Since(4)) v(m_vdScaleUser);
  v(m_vdLinkLower), v(m_vdLinkUpper), v(m_vdSynLower), v(m_vdSynUpper);
  v(m_vsIndName), v(m_vsLinkName), v(m_vsSynName), v(m_vsConstName);
  if (v.Since(6)) v(m_vnConstRef), v(m_vdConstLower), v(m_vdConstUpper);
  v(m_vnLinkRef), v(m_vnSynRef);
  v(m_mnLinkSubj), v(m_mnLinkType), v(m_mnSynSubj), v(m_mnSynType);
  if (v.Since(5)) v(m_mnSynLen);
  v(m_vnDiscreteRef);
  if (v.Since(3)) v(m_vnRBOIndices), v(m_vnRBOParams), v(m_vnRBODists);

  if constexpr (V::kReading) {
    // Upgrades of older records.
    if (!v.Since(2)) {
      m_vdLowerUser = m_vdLower;
      m_vdUpperUser = m_vdUpper;
    }
    if (!v.Since(4))
      m_vdScaleUser.assign(m_vdUpper.size(), vbFLOAT64(0.0));
    if (!v.Since(5))
      DefaultSynLengths();
    if (!v.Since(6)) {
      m_vnConstRef.assign(m_vsConstName.size(), vbINT32(0));
      m_vdConstLower.assign(m_vsConstName.size(), vbFLOAT64(0.0));
      m_vdConstUpper.assign(m_vsConstName.size(), vbFLOAT64(0.0));
    }
  }
}
