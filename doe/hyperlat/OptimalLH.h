// A Latin hypercube with its space-filling criterion kept up to date.
//
// The PHIC flag says how an exchange of two levels updates the criterion:
// 0 swaps and computes everything again, 1 updates the distances of the two
// rows and phi_p incrementally, 2 updates the distances and sums phi_p again
// from them; any other value makes an exchange do nothing.
#pragma once

#include "hyperlat/LatinHypercube.h"
#include "hyperlat/PHIpCriterion.h"

#include <string>

class OptimalLH : public LatinHypercube {
public:
  OptimalLH();
  explicit OptimalLH(const LatinHypercube& design);
  OptimalLH(const LatinHypercube& design, int flag);
  // A new random design (see LatinHypercube), flag 0 unless given.
  OptimalLH(int n, int m);
  OptimalLH(int n, int m, bool keepSeed);
  OptimalLH(int n, int m, int flag);
  OptimalLH(int n, int m, int flag, bool keepSeed);

  void setPHICflag(int flag) { PHICflag = flag; }
  int getPHICflag() const { return PHICflag; }

  // Swaps the levels of rows row1 and row2 (from 0) in column col and
  // updates the criterion as the flag says.
  void exchangeElements(int col, int row1, int row2);
  // phi_p that exchangeElements(col, row1, row2) would leave, changing
  // nothing.
  double exchangedPHIp(int col, int row1, int row2) const;

  double getOptCrt() const { return criterion.getPHIp(); }
  double getPHIp() const { return criterion.getPHIp(); }

  // A rule, the design, a blank line, the criterion, a rule.
  void printMembers(int mode) const;
  void printMembers() const { printMembers(0); }
  void writeMembers(FILE* out, int mode) const;
  // The design's report; in mode 0 followed by the criterion.
  void fprintfReport(const std::string& file, int mode) const;
  void writeReport(FILE* out, int mode) const;

private:
  int PHICflag = 0;
  PHIpCriterion criterion;
};
