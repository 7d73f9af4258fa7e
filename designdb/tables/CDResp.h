// A task's own copy of its responses: one record per task, keyed by the task
// ID. Three kinds, told by subject type: 24 independent, 25 linked, 26
// synthetic. Seq/Type give the transfer order (entry t is entry Seq[t] of the
// lists of kind Type[t]); the per-kind lists hold what belongs to each
// response. Nothing here keeps the lists consistent; the task set-up does.
//
// Record body (after the object header; list = uint32 count + items):
//
//   version (4)  TaskID
//   Seq Type IndIDs LinkIDs SynIDs                   int lists     all
//   IndName LinkName SynName                         name lists    all
//   LinkRef SynRef                                   int lists     all
//   PassFail                                         int list      v2+
//   LinkSubj LinkSubjType SynSubj SynSubjType        row lists     all
//   SynSubjLength                                    row list      v4+
//   RBOIndices RBOParams                             int lists     v3+
//
// A list an older record lacks keeps what the object held, except the
// argument lengths, which become 1 for every argument (v<4). Write always
// writes version 4.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <valarray>
#include <vector>

#include "tables/TaskTable.h"
#include "tables/TransferLists.h"
#include "store/vbRecord.h"

// The lists it shares with CDVar are in tables::TransferLists; the names and
// the pass/fail flags are its own.
class CDResp : public tables::TaskTable<CDResp>, public tables::TransferLists {
public:
  static constexpr const vbRecordClass& kClass = registry::CDResp;
  static constexpr int m_nDRESP_ID = kClass.id;
  static constexpr int m_nDRESP_INDX = kClass.slot;
  static constexpr int m_nDRESP_VER = kClass.version;
  static inline const std::string m_strCLASS_NAME = kClass.name;

  using TaskTable::TaskTable;

  // Read directly by the constraint and objective reports.
  std::vector<std::string> IndName, LinkName, SynName;

  void SetLinkRef(const std::vector<int>& v);
  void SetSynRef(const std::vector<int>& v);
  // Pass/fail flags of the independent responses (1 pass/fail, 0 ordinary).
  void IsPassFail(std::vector<int>& v) const;
  void IsPassFail(std::valarray<int>& v) const;
  void SetIsPassFail(const std::vector<int>& v);
  // Replace name i, or insert it at i (appending at i == count).
  void SetIndName(const std::string& name, int i);
  void SetLinkName(const std::string& name, int i);
  void SetSynName(const std::string& name, int i);
  // Name i of kind type (kIndResp..kSynResp); empty for any other type.
  std::string GetName(int type, int i) const;
  // Number of names of kind type; 0 for any other type.
  int NameCount(int type) const;

  // Groups the transfer entries by the response record behind them (see
  // CDVar::IDInputObjects). A type outside kIndResp..kSynResp throws CInvalidType.
  void IDRespObjects(std::vector<int>& last, std::vector<int>& count, std::vector<int>& seq,
                     std::vector<int>& type, std::vector<int>& param) const;

  // Bounds and scale factors of every response from the task's constraint
  // table, per kind: lower bound, lower scale, upper bound, upper scale. The
  // outputs are resized to their kind's length (new bounds 0.0, new scales
  // -1.0: no constraint on that side). CGetObject when the task has no
  // constraint table; CInvalidType for a constraint on a subject type other
  // than kLinkDVar, kSynDVar or a response kind (constraints on design
  // variables are passed over).
  void GetConstrBounds(std::vector<double>& indLower, std::vector<double>& indLowerScale,
                       std::vector<double>& indUpper, std::vector<double>& indUpperScale,
                       std::vector<double>& linkLower, std::vector<double>& linkLowerScale,
                       std::vector<double>& linkUpper, std::vector<double>& linkUpperScale,
                       std::vector<double>& synLower, std::vector<double>& synLowerScale,
                       std::vector<double>& synUpper, std::vector<double>& synUpperScale) const;

  // One constrained side of a response, as the task's constraint table holds
  // it: the response's kind (kIndResp..kSynResp), its index s within the
  // kind, which side, the bound and the scale as stored (any sign).
  struct ConstrSide {
    int kind;
    std::size_t s;
    bool lower;
    double bound, scale;
  };
  // Visits every constrained side of a response in constraint-table order,
  // with the checks and failures of GetConstrBounds (sides visited before a
  // failure stay visited). Unlike the bound lists, whose mark for a free side
  // is a negative scale, it tells a side constrained with a negative scale
  // from a free one.
  void ForEachConstrSide(const std::function<void(const ConstrSide&)>& visit) const;

  // The design-response section of the task's report; nothing when the task
  // has no response table or it has no entry.
  static void Dump(POD* pod, FILE* out, int task);

  template <class V> void Fields(V& v);

private:
  void Report(FILE* out) const;
  // ForEachConstrSide without its exception trail, for GetConstrBounds.
  void VisitConstrSides(const std::function<void(const ConstrSide&)>& visit) const;

  std::vector<vbINT32> m_vnPassFail;
};

template <class V> void CDResp::Fields(V& v) {
  v(TaskID);
  v(m_vnSeq), v(m_vnType), v(m_vnIndIDs), v(m_vnLinkIDs), v(m_vnSynIDs);
  v(IndName), v(LinkName), v(SynName);
  v(m_vnLinkRef), v(m_vnSynRef);
  if (v.Since(2)) v(m_vnPassFail);
  v(m_mnLinkSubj), v(m_mnLinkType), v(m_mnSynSubj), v(m_mnSynType);
  if (v.Since(4)) v(m_mnSynLen);
  if (v.Since(3)) v(m_vnRBOIndices), v(m_vnRBOParams);
  if constexpr (V::kReading) {
    if (!v.Since(4))
      DefaultSynLengths();
  }
}
