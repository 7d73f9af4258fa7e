// One step of a task run's iteration history: the design point evaluated at
// that step and the best one found so far, with their objective and worst
// constraint values. Keyed by (task, iteration, sub-iteration); sub-iteration
// 0 is an iteration's final record, 1, 2, ... its intermediate steps. For the
// multi-objective genetic algorithm the record (task, i, 0) also carries the
// Pareto front of iteration i: its point numbers and the worst constraint
// value of each.
//
// Record body (after the object header), as Write produces it (version 2):
//
//   version                                int32 2
//   TaskID, Iteration, SubIteration        int32, the key ("%11d%11d%11d")
//   ThisPoint, BestPoint                   int32, point numbers of the task
//   BestObjective, BestWorstConstraint     float64
//   ThisObjective, ThisWorstConstraint     float64
//   ParetoFront   uint32 count, int32 items                       (v2)
//   ConsViol      uint32 count, float64 items, parallel to it     (v2)
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <valarray>
#include <vector>

#include "store/vbRecord.h"

class CIter : public vbRecord<CIter> {
public:
  static constexpr const vbRecordClass& kClass = registry::CIter;
  static constexpr int m_nITER_ID = kClass.id;
  static constexpr int m_nITER_INDX = kClass.slot;
  static constexpr int m_nITER_VER = kClass.version;
  static inline const std::string m_strCLASS_NAME = kClass.name;

  vbINT32 TaskID;
  vbINT32 Iteration;    // from 0
  vbINT32 SubIteration; // 0: the iteration's final record
  vbINT32 ThisPoint;
  vbINT32 BestPoint;
  vbFLOAT64 BestObjective;
  vbFLOAT64 BestWorstConstraint;
  vbFLOAT64 ThisObjective;
  vbFLOAT64 ThisWorstConstraint;

  explicit CIter(POD* pod) : vbRecord(pod) { SetDefaultAttributes(); }
  explicit CIter(const POD* pod) : CIter(const_cast<POD*>(pod)) {}

  // The nine scalars to 0; the front lists keep their contents.
  void SetDefaultAttributes();

  void GetParetoFront(std::valarray<int>& points) const;
  void SetParetoFront(const std::valarray<int>& points);
  void GetConsViol(std::valarray<double>& viol) const;
  void SetConsViol(const std::valarray<double>& viol);

  // Removes (task, 0, 0), (task, 0, 1), ..., then (task, 1, 0), ... as long
  // as the numbers run on without a gap; false at a failed removal, true
  // also when the task has no record.
  static bool RemoveIters(POD* pod, int task);

  // The report of one iteration record: the best and current design, the
  // design variables with bound marks, the objectives and the constrained
  // responses. For NSGA-II tasks singlePoint false reports the iteration's
  // Pareto front instead, singlePoint true the record's own point.
  // CGetObject for a missing record, task, point or table; CInvalidType for
  // a task type outside the known ones.
  static void Dump(POD* pod, FILE* out, int task, bool allConstraints, int iteration,
                   int subIteration, bool singlePoint);

  std::array<vbINT32*, 3> KeyFields() { return {&TaskID, &Iteration, &SubIteration}; }

  template <class V> void Fields(V& v) {
    v(TaskID); v(Iteration); v(SubIteration);
    v(ThisPoint); v(BestPoint);
    v(BestObjective); v(BestWorstConstraint);
    v(ThisObjective); v(ThisWorstConstraint);
    if (v.Since(2)) {
      v(m_vnParetoFront);
      v(m_vdConsViol);
    }
  }

private:
  std::vector<vbINT32> m_vnParetoFront;
  std::vector<vbFLOAT64> m_vdConsViol;
};
