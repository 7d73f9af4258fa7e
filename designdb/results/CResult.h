// The result summary of one task: how many designs were evaluated, the best
// design found, how the run ended, the branch-and-bound and experiment-design
// progress, the start and stop texts, twenty timing totals and the Lagrange
// multipliers of the final design. One record per task, keyed by the task ID.
//
// Record body (after the object header), as Write produces it (version 8):
//
//   version            int32 8
//   TaskID             int32, the key ("%11d"), positive
//   NumPoints          int32
//   TotalPoints        int32                                  (v6)
//   LastIter, AnalysisCalls                      int32
//   GradientRequests   int32                                  (v5)
//   BestIter, BestSubIter                        int32
//   BestObjective, WorstConstraint               float64
//   LastMessage        string
//   RunStatus, StopCode, BestSubTask, DiscreteSolution, DOEStatus   int32
//   RunStarted, RunStopped                       strings
//   Timing             20 float64, in the order of TimingSlot
//   LagrangeMultIDs    uint32 count, int32 items
//   LagrangeMultValues uint32 count, float64 items
//   Version7Ints       uint32 count, int32 items              (v7)
//   NPointsSet         int32                                  (v8)
//
// (vN: present in records of version N and later; an older record leaves the
// field as the object held it.)
#pragma once

#include <array>
#include <cfloat>
#include <cstdio>
#include <string>
#include <valarray>
#include <vector>

#include "MorvCodes.h"
#include "store/vbRecord.h"

class CResult : public vbRecord<CResult> {
public:
  static constexpr const vbRecordClass& kClass = registry::CResult;
  static constexpr int m_nRTASK_ID = kClass.id;
  static constexpr int m_nRTASK_INDX = kClass.slot;
  static constexpr int m_nRTASK_VER = kClass.version;
  static inline const std::string m_strCLASS_NAME = kClass.name;

  // BestSubTask of a branch and bound that found no discrete solution.
  static constexpr int kNoDiscreteSolution = -1;

  // The timing totals: the seconds of one process-wide timer each, copied at
  // the end of a run. OtherTime is TotalTime less the eighteen before it.
  enum TimingSlot {
    kKepTime,       // gradient optimizer core
    kAnalyTime,     // analysis program
    kSynthTime,     // synthetic functions
    kLinkTime,      // linked variables
    kConsTime,      // constraint evaluation
    kObjTime,       // objective evaluation
    kGradTime,      // gradients
    kMefWriteTime,  // writing the analysis exchange files
    kMefReadTime,   // reading the analysis exchange files
    kDbReadTime,    // reading the design database
    kDbWriteTime,   // writing the design database
    kMlimitsTime,
    kDmodelTime,    // generating, selecting and assembling experiment designs
    kMbuildTime,    // building approximation models
    kMevalTime,
    kConvTime,
    kDiscSetupTime, // discrete variables: rounding, perturbing, sub-task set-up
    kResidTime,     // residual statistics of the experiment module
    kOtherTime,
    kTotalTime,     // the whole run
    kTimingSlots
  };

  vbINT32 TaskID;
  vbINT32 NumPoints;        // points as reported for experiment designs and NSGA-II
  vbINT32 TotalPoints;      // all design points of the task
  vbINT32 LastIter;         // -1: none; readers count LastIter + 1 iterations
  vbINT32 AnalysisCalls;
  vbINT32 GradientRequests;
  vbINT32 BestIter;         // with BestSubIter: the iteration record of the best design
  vbINT32 BestSubIter;
  vbFLOAT64 BestObjective;
  vbFLOAT64 WorstConstraint; // -DBL_MAX: no constraints, not printed
  std::string LastMessage;
  vbINT32 RunStatus;        // kRunNotRun .. kRunTerminated
  vbINT32 StopCode;         // kStopNormal ..
  vbINT32 BestSubTask;      // branch and bound: sub-task of the best discrete design
  vbINT32 DiscreteSolution; // 1: that design has every discrete variable on an allowed value
  vbINT32 DOEStatus;        // kDOENotStarted ..
  std::string RunStarted;   // ctime text without its line end
  std::string RunStopped;
  std::array<vbFLOAT64, kTimingSlots> Timing;
  vbINT32 NPointsSet;       // 1 once the dispatcher stored the point counts

  explicit CResult(POD* pod) : vbRecord(pod) { SetDefaultAttributes(); }
  explicit CResult(const POD* pod) : CResult(const_cast<POD*>(pod)) {}

  // Every scalar and string to its default; the three lists stay as they are.
  void SetDefaultAttributes();

  // Keeps the first n entries of ids and values as the multipliers of the
  // final design (n = 0 empties both). CInvalidArgument when n is negative
  // or exceeds either argument.
  void SetLagrangeMult(const std::valarray<int>& ids, const std::valarray<double>& values, int n);
  void GetLagrangeMultIDs(std::valarray<int>& ids) const;
  void GetLagrangeMultValues(std::valarray<double>& values) const;
  void GetVersion7Ints(std::vector<int>& v) const;

  // Replaces the stored result of this object's task by a fresh one whose
  // point counts are n (the points a rerun keeps); this object is unchanged.
  void CleanResult(const int n);

  // The "RESULTS SUMMARY" of a task; nothing when it has no result.
  // CGetObject when its task record or message record is missing.
  static void Dump(POD* pod, FILE* out, int task, bool showSubIterations);

  std::array<vbINT32*, 3> KeyFields() { return {&TaskID, nullptr, nullptr}; }

  template <class V> void Fields(V& v) {
    v(TaskID);
    v(NumPoints);
    if (v.Since(6)) v(TotalPoints);
    v(LastIter);
    v(AnalysisCalls);
    if (v.Since(5)) v(GradientRequests);
    v(BestIter); v(BestSubIter);
    v(BestObjective); v(WorstConstraint);
    v(LastMessage);
    v(RunStatus); v(StopCode); v(BestSubTask); v(DiscreteSolution); v(DOEStatus);
    v(RunStarted); v(RunStopped);
    for (vbFLOAT64& t : Timing) v(t);
    v(m_vnLagrangeMultIDs);
    v(m_vdLagrangeMultValues);
    if (v.Since(7)) v(m_vnVersion7Ints);
    if (v.Since(8)) v(NPointsSet);
  }

private:
  std::vector<vbINT32> m_vnLagrangeMultIDs;     // constraints with a multiplier
  std::vector<vbFLOAT64> m_vdLagrangeMultValues; // their multipliers, same order
  std::vector<vbINT32> m_vnVersion7Ints;        // carried along; nothing fills it
};
