// One analysis response of the study: a quantity the analysis program
// returns (one value or an array), or one computed from other responses and
// inputs through a link or an equation, with its roles in optimization
// (objective, constraint sides with their scales, random response). Keyed by
// its own DB_ID.
//
// Record body (after the object header):
//
//   version (3)  DB_ID, Name, Description, ConsFlag, ObjFlag, Index (uint32),
//                Length (uint32), Type, AuxDB_ID,
//                Args, Idx           uint32 count, int32 items
//   since 3:     Len                 uint32 count, int32 items
//                Goal, WorstFlag, Worst, Target, Weight,
//                LowerBoundFlag, LowerBound, LowerBoundScaleFlag, LowerBoundScale,
//                UpperBoundFlag, UpperBound, UpperBoundScaleFlag, UpperBoundScale
//   since 2:     IsRandomFlag, RandParam
//
// A record older than version 3 takes one element from every argument.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "session/StudyEntry.h"
#include "store/vbRecord.h"

class CDResp;
class CDVar;

class CResp : public vbRecord<CResp>, public CStudyEntry {
public:
  static constexpr const vbRecordClass& kClass = registry::CResp;
  static constexpr int m_nRESP_ID = kClass.id;
  static constexpr int m_nRESP_INDX = kClass.slot;
  static constexpr int m_nRESP_VER = kClass.version;
  static inline const std::string m_strCLASS_NAME = kClass.name;

  // Kinds (Type) beyond the shared kIndependent, kLinked, kSynthetic.
  static constexpr int kPassFail = 3;

  vbINT32 ConsFlag; // nonzero: a constraint candidate; the bound flags tell which sides bind
  vbINT32 LowerBoundFlag;
  vbFLOAT64 LowerBound;
  vbINT32 LowerBoundScaleFlag;
  vbFLOAT64 LowerBoundScale;
  vbINT32 UpperBoundFlag;
  vbFLOAT64 UpperBound;
  vbINT32 UpperBoundScaleFlag;
  vbFLOAT64 UpperBoundScale;

  explicit CResp(POD* pod) : vbRecord(pod) { SetDefaultAttributes(); }
  explicit CResp(const POD* pod) : CResp(const_cast<POD*>(pod)) {}

  // Every field to its default except Name, Description and the lists.
  void SetDefaultAttributes();

  // True when every stored response passes the checks that Make Task relies
  // on; each fault is written to the log. CObjectNotFound without a design
  // control.
  static bool CheckResps(POD* pod);
  // Removes every stored response whose DB_ID is not in keep.
  static void SyncResp(POD* pod, const std::vector<int>& keep);
  // DB_IDs of all stored responses, in storage order.
  static void GetAllRespIDs(POD* pod, std::vector<int>& ids);
  // Removes every stored response; false at the first failed removal.
  static bool RemoveResps(POD* pod);
  // The "Response Objects" report.
  static void Dump(POD* pod, FILE* out);

  // Stores one response per response object of the task's response table,
  // under the id it had when the task was made, with its kind, size,
  // arguments and the constraint sides of the task's constraint table.
  // Index is the 1-based position of the object's first element in the
  // transfer order. CGetObject, before anything is written, when the task or
  // one of its tables is missing.
  static void LoadResps(int task, POD* pod);
  // Marks every response that the task's objective table names as
  // objective, with the entry's settings. CGetObject when a table or a named
  // response is missing (nothing written then).
  static void UpdateObj(int task, POD* pod);
  // Args, Idx and Len from one row of linked or synthetic subjects of the
  // task's tables (see study::ArgumentsFromRow).
  void CreateAuxInfo(CDVar& vars, CDResp& resps, const std::vector<int>& subjects,
                     const std::vector<int>& types, const std::vector<int>& lengths);

  std::array<vbINT32*, 3> KeyFields() { return {&DB_ID, nullptr, nullptr}; }
  template <class V> void Fields(V& v) {
    v(DB_ID);
    v(Name);
    v(Description);
    v(ConsFlag);
    v(ObjFlag);
    v(Index);
    v(Length);
    v(Type);
    v(AuxDB_ID);
    ArgFields(v, 3);
    ObjectiveFields(v);
    v(LowerBoundFlag);
    v(LowerBound);
    v(LowerBoundScaleFlag);
    v(LowerBoundScale);
    v(UpperBoundFlag);
    v(UpperBound);
    v(UpperBoundScaleFlag);
    v(UpperBoundScale);
    if (v.Since(2)) {
      v(IsRandomFlag);
      v(RandParam);
    }
  }
};
