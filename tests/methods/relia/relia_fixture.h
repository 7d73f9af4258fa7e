// A problem copy with random responses, for the statistics of sample
// points. It starts from the task-execution tests' study (its design
// variables X0, C, L, X1 in transfer order and its links) and replaces the
// response side by:
//
//   entry  response           random index  code
//   0      system POF (ind 0)  0            series (or parallel)
//   1      R1 mean   (ind 1)   1            mean
//   2      R1 sd     (ind 2)   1            standard deviation
//   3      R1 POF    (ind 3)   1            probability of failure
//   4      R2 mean   (ind 4)   2            mean
//   5      R2 sd     (ind 5)   2            standard deviation
//   6      R2 POF    (ind 6)   2            probability of failure
//   7      P         (ind 7)   plain
//   8      LR        (link 0)  plain        LR = 0.5 P + C (link 8)
//
// An analysis answers four values per sample, one per analysis entry: R1,
// R2, P and a placeholder for LR, which is always computed from its link.
#pragma once

#include <valarray>
#include <vector>

#include "MorvCodes.h"
#include "execution/execution_fixture.h"
#include "relia/CRandResp.h"
#include "relia/RandRespModules.h"
#include "runstore/CDB.h"

namespace reliatest {

using V = std::valarray<double>;
using I = std::valarray<int>;

// A constraint on a response entry of the layout above.
struct Bound {
  int resp;   // index among the independent responses
  int side;   // kUpperSide or kLowerSide
  double value, scale;
};

class RandRespTest : public exectest::RunTest {
protected:
  void SetUp() override {
    RunTest::SetUp();
    m_db = &Run(3, exectest::TaskSpec{});
    CDB& db = *m_db;
    db.m_valnRespSeq = I{0, 1, 2, 3, 4, 5, 6, 7, 0};
    db.m_valnRespType = I{kIndResp, kIndResp, kIndResp, kIndResp, kIndResp,
                          kIndResp, kIndResp, kIndResp, kLinkResp};
    db.m_valdIResp.resize(8);
    db.m_valdLResp.resize(1);
    db.m_valdSResp.resize(0);
    db.m_valnRespLinkRef = I{8};
    db.m_mnRespLinkSubj = {{7, 0}};
    db.m_mnRespLinkType = {{kIndResp, kConstDVar}};
    m_randIdx = I{0, 1, 1, 1, 2, 2, 2, -1, -1};
    m_codes = I{kRandSeriesPOF, kRandMean, kRandStdDev, kRandPOF, kRandMean,
                kRandStdDev, kRandPOF, 0, 0};
    m_dvRandIdx = I{0, -1, -1, 1}; // X0 and X1 are random variables
    SetCTMIN(0.0);
  }

  void SetCTMIN(double ctmin) { m_db->m_vdRPRM[1] = ctmin; }

  // The problem copy's constraints become bounds, and the two records of the
  // random responses take them.
  void Constrain(const std::vector<Bound>& bounds) {
    CDB& db = *m_db;
    const std::size_t n = bounds.size();
    db.m_valdConsBound.resize(n);
    db.m_valdConsScale.resize(n);
    db.m_valnConsMult.resize(n);
    db.m_valnConsSubj.resize(n);
    db.m_valnConsSubjType.resize(n);
    for (std::size_t c = 0; c < n; ++c) {
      db.m_valdConsBound[c] = bounds[c].value;
      db.m_valdConsScale[c] = bounds[c].scale;
      db.m_valnConsMult[c] = bounds[c].side;
      db.m_valnConsSubj[c] = bounds[c].resp;
      db.m_valnConsSubjType[c] = kIndResp;
    }
    m_table.resize(2);
    for (CRandResp& r : m_table)
      r = CRandResp();
    SetRandRespsConstrParams(m_randIdx, m_codes, db.m_valnRespSeq, db.m_valnRespType,
                             db.m_valdConsBound, db.m_valdConsScale, db.m_valnConsMult,
                             db.m_valnConsSubj, db.m_valnConsSubjType, m_table);
  }

  CDB* m_db = nullptr;
  I m_randIdx, m_codes, m_dvRandIdx;
  std::valarray<CRandResp> m_table;
};

inline CMatrix<double> Columns(const std::vector<V>& columns) {
  CMatrix<double> m;
  for (V c : columns)
    m.AppendCol(c);
  return m;
}

// Two design points of four samples each. Point 0's samples (R1, R2, P; the
// fourth value stands for LR and is never read):
//   s0   1   -1   2      C 0
//   s1  -1   -2   4      C 0
//   s2  -0.5  0.5 6      C 0
//   s3   2    1   8      C 4
// R1: mean 0.375, population variance 6.25/4 - 0.375^2 = 1.421875; R2 the
// same spread about -0.375; P mean 5; LR = 0.5 P + C: 1, 2, 3, 8, mean 3.5.
// Point 1: R1 5, R2 -3, P 1, C 0 in every sample.
struct Samples {
  CMatrix<double> X = Columns({{4.0, 3.0, 9.0, 2.0}, {7.0, 3.0, 9.0, 1.0}});
  CMatrix<double> Xa = Columns({{3.5, 0, 9, 1}, {4.2, 0, 9, 2}, {3.9, 0, 9, 3}, {4.4, 4, 9, 2},
                                {7.1, 0, 9, 1}, {6.9, 0, 9, 1}, {7.0, 0, 9, 1}, {7.2, 0, 9, 1}});
  CMatrix<double> Ra = Columns({{1, -1, 2, 99}, {-1, -2, 4, 99}, {-0.5, 0.5, 6, 99}, {2, 1, 8, 99},
                                {5, -3, 1, 99}, {5, -3, 1, 99}, {5, -3, 1, 99}, {5, -3, 1, 99}});
};

} // namespace reliatest
