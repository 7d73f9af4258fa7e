// The enhanced stochastic evolutionary algorithm (Jin, Chen and Sudjianto)
// on the phi_p criterion: a threshold-accepting walk over Latin hypercubes
// whose moves exchange two rows' levels in one column.
//
//   run():  Xbest := initial
//     outer iteration (until the stop rules say so):
//       every StallIterLimit iterations the progress line on standard output
//       innerLoop(): M times (columns 1, 2, ..., never 0):
//         J distinct random row pairs, each exchanged in a copy of the current
//         design; the best of them (first on ties) is the trial; accept it
//         when phi_p(trial) - phi_p(current) <= Th * r, r uniform
//       updateTh: narrow or widen the threshold from the accepted and the
//         improved share of the M moves
//
// J = ceil((n^2 - n) / 10), at most 50; M = ceil(20 / (n - 1)) for n < 23,
// else the integer nearest to 2n / 50. The inner counter starts from 0 in
// every outer iteration, so when M < m - 1 the last columns keep their
// initial levels. The multiplier of Th after an iteration without improvement
// is one value per process: it carries over from one search to the next.
#pragma once

#include "hyperlat/CombinatorialAnalysis.h"
#include "hyperlat/OptimalLH.h"
#include "hyperlat/Report.h"
#include "hyperlat/StoppingCriteria.h"
#include "morvkit/CRand.h"

#include <string>

class SimpleESEA {
public:
  SimpleESEA();
  SimpleESEA(const OptimalLH& x0, const StoppingCriteria& sc);

  // Starting design, Xbest, the thresholds, n, m, J and M from x0.
  void setInitialPoint(const OptimalLH& x0);
  void setStoppingCriteria(const StoppingCriteria& sc) { criteria = sc; }
  // Prefix of the report files.
  void setFileName(const std::string& prefix) { report.setFileName(prefix); }

  void run();
  void innerLoop();
  void updateTh(bool improved, double acceptedRatio, double improvedRatio);
  OptimalLH getXbest() const { return Xbest; }

  void printMembers(int mode) const;
  void printMembers() const { printMembers(0); }
  // The report files of Report, titled with the algorithm's name, of the
  // initial design and Xbest.
  void fprintfReport(int mode) const;
  void fprintfReport() const { fprintfReport(0); }

private:
  int J = 0;
  int M = 0;
  int n = 0;
  int m = 0;
  int innerCount = 0;
  int acceptedCount = 0;
  int improvedCount = 0;
  double Th0 = 0;
  double Th = 0;
  std::string name = "ENHANCED STOCHASTIC EVOLUTIONARY ALGORITHM";
  OptimalLH Xbest;
  OptimalLH initial;
  OptimalLH current;
  OptimalLH previousBest;
  OptimalLH trial;
  StoppingCriteria criteria;
  CRand generator{true};
  Report report;
  CombinatorialAnalysis<int> combinations{generator};
};
