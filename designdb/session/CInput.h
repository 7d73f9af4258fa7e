// One input of the study: a quantity the analysis program receives (one value
// or an array). Varied by the optimizer (independent, discrete, integer), held
// fixed (constant, or combinatorial: a constant running over a discrete set),
// or computed from other inputs through a link or an equation. Keyed by its
// own DB_ID.
//
// Record body (after the object header):
//
//   version (4)  DB_ID, Name, Description, ObjFlag, Index (uint32),
//                Length (uint32), Type, AuxDB_ID,
//                Args, Idx           uint32 count, int32 items
//   since 4:     Len                 uint32 count, int32 items
//                Goal, WorstFlag, Worst, Target, Weight,
//                LowerBound, UpperBound, InitialValue   (float64)
//   since 3:     ScaleFactor (float64), ScaleFlag
//   since 2:     IsRandomFlag, RandParam, RandDist
//
// A record older than version 4 takes one element from every argument. Bounds
// of magnitude 1e30 stand for no bound.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "session/StudyEntry.h"
#include "store/vbRecord.h"

class CDVar;

class CInput : public vbRecord<CInput>, public CStudyEntry {
public:
  static constexpr const vbRecordClass& kClass = registry::CInput;
  static constexpr int m_nINPUT_ID = kClass.id;
  static constexpr int m_nINPUT_INDX = kClass.slot;
  static constexpr int m_nINPUT_VER = kClass.version;
  static inline const std::string m_strCLASS_NAME = kClass.name;

  // Kinds (Type) beyond the shared kIndependent, kLinked, kSynthetic.
  static constexpr int kConstant = 3;
  static constexpr int kDiscrete = 4;
  static constexpr int kInteger = 5;
  static constexpr int kCombinatorial = 6;

  vbFLOAT64 LowerBound;
  vbFLOAT64 UpperBound;
  vbFLOAT64 InitialValue; // the value of a constant
  vbINT32 ScaleFlag;      // nonzero: ScaleFactor was supplied and is used
  vbFLOAT64 ScaleFactor;
  vbINT32 RandDist;       // 0 normal, 1 uniform, 2 lognormal, 3 Weibull

  explicit CInput(POD* pod) : vbRecord(pod) { SetDefaultAttributes(); }
  explicit CInput(const POD* pod) : CInput(const_cast<POD*>(pod)) {}

  // Every field to its default except Name, Description and the lists.
  void SetDefaultAttributes();

  // True when every stored input passes the checks that Make Task relies on;
  // each fault is written to the log. CObjectNotFound without a design control.
  static bool CheckInputs(POD* pod);
  // Removes every stored input whose DB_ID is not in keep.
  static void SyncInput(POD* pod, const std::vector<int>& keep);
  // DB_IDs of all stored inputs, in storage order.
  static void GetAllInputIDs(POD* pod, std::vector<int>& ids);
  // Removes every stored input; false at the first failed removal.
  static bool RemoveInputs(POD* pod);
  // The "Input Objects" report.
  static void Dump(POD* pod, FILE* out);

  // Stores one input per input object of the task's design-variable table,
  // under the id it had when the task was made, with the values of the
  // task's design point `point` (negative: the best design of the task).
  // Index is the 1-based position of the object's first element in the
  // transfer order. CGetObject, before anything is written, when the task,
  // one of its tables or the point is missing.
  static void LoadInputs(int task, POD* pod, int point);
  // Marks every input that the task's objective table names as objective,
  // with the entry's settings. CGetObject when a table or a named input is
  // missing (nothing written then).
  static void UpdateObj(int task, POD* pod);
  // Args, Idx and Len from one row of linked or synthetic subjects of the
  // task's design-variable table (see study::ArgumentsFromRow).
  void CreateAuxInfo(CDVar& vars, const std::vector<int>& subjects,
                     const std::vector<int>& types, const std::vector<int>& lengths);

  std::array<vbINT32*, 3> KeyFields() { return {&DB_ID, nullptr, nullptr}; }
  template <class V> void Fields(V& v) {
    v(DB_ID);
    v(Name);
    v(Description);
    v(ObjFlag);
    v(Index);
    v(Length);
    v(Type);
    v(AuxDB_ID);
    ArgFields(v, 4);
    ObjectiveFields(v);
    v(LowerBound);
    v(UpperBound);
    v(InitialValue);
    if (v.Since(3)) {
      v(ScaleFactor);
      v(ScaleFlag);
    }
    if (v.Since(2)) {
      v(IsRandomFlag);
      v(RandParam);
      v(RandDist);
    }
  }
};
