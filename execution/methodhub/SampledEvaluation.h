// Inside libMethodHub: the designs of a request of a task whose random
// variables are sampled (Monte Carlo or Latin hypercube). Each analysed
// design k owns the analysis columns k * nS .. k * nS + nS - 1, one sample
// each; its samples are counted one by one into the running statistics of
// its random responses, optionally stored as sample points (flag 1), and the
// design is stored with the statistics as its responses.
//
// Point numbers: the first design of a run that samples ("random first") is
// point 0 and its samples are 1 .. nS; every later design is stored after
// its samples. A design that is not stored takes its stored samples with it.
#pragma once

#include <functional>
#include <valarray>

#include "CMatrix.h"
#include "methodhub/AnalysisGeneralPass.h"

class CDB;

namespace methodhub::detail {

// The random-variable settings of a request.
struct Sampling {
  bool on = false;      // random variables and a sampling method
  int method = 0;       // the reliability method
  int samples = 0;      // nS, the samples per design
  bool saveSim = false; // every sample stored as a sample point
  int randomDVs = 0;
  int randomResps = 0;  // the stored count (random responses + 1)
  // Statistic responses of the response vector: 2 * (random responses) + 1
  // in the random case, else 0.
  int statisticResps = 0;
};
Sampling SamplingOf(const CDB& db);

class SampledEvaluation {
public:
  // Analyses one analysis column now (the column-by-column evaluation); the
  // matrix evaluation has analysed them all before.
  using Analyse = std::function<void(int column)>;

  SampledEvaluation(CDB& db, Pass& pass, Request& request, int* counter, const Sampling& s,
                    bool randomFirst)
      : m_db(db), m_pass(pass), m_r(request), m_pCounter(counter), m_s(s),
        m_bRandomFirst(randomFirst) {}

  // The statistics of analysed design k (column k of designs) from its
  // samples in inputs and outputs, completed; analyse, when given, runs
  // each sample column first and the samples stop once the statistics stand
  // still. failed := some sample's analysis failed; such a sample is stored
  // like the others but left out of the statistics. lastSample := the index
  // of its last sample.
  std::valarray<double> Evaluate(int k, CMatrix<double>& designs, CMatrix<double>& inputs,
                                 CMatrix<double>& outputs, const Analyse& analyse, bool* failed,
                                 int* lastSample);
  // Design k (request column j) with its statistics r decided and stored,
  // or its samples removed. In the retry pass retryId is the point number
  // to rewrite, and a design failing again ends the run.
  void Store(int k, int j, std::valarray<double>& r, bool failed, int lastSample, bool retryPass,
             int retryId);

private:
  CDB& m_db;
  Pass& m_pass;
  Request& m_r;
  int* m_pCounter;
  const Sampling& m_s;
  bool m_bRandomFirst;
};

} // namespace methodhub::detail
