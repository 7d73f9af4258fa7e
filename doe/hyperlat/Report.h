// The report files of an optimal Latin hypercube search, named prefix + a
// fixed name in the working directory (or wherever the prefix points):
//   mode 0  "Inital_0.rpt", "Optimal_0.rpt"   designs as rows, with phi_p
//   mode 1  "Inital_1.rpt", "Optimal_1.rpt"   m, n, the levels column-wise
//   mode 2  "FullReport.rpt"                  title, stop rules, both designs
//   mode 3  all of the above; any other mode writes nothing.
// "Inital" is the name readers of these files look for; kept as it is.
#pragma once

#include "hyperlat/OptimalLH.h"
#include "hyperlat/StoppingCriteria.h"

#include <string>

class Report {
public:
  Report() = default;
  explicit Report(std::string prefix) : prefix(std::move(prefix)) {}

  void setFileName(std::string p) { prefix = std::move(p); }
  // Keeps a copy of the search's stop rules for the full report.
  void updateStopCriterion(const StoppingCriteria& sc) { criteria = sc; }
  // A file that cannot be opened is logged and throws CFileOpen.
  void fprintfReport(const std::string& title, const OptimalLH& initial, const OptimalLH& optimal, int mode) const;

private:
  std::string prefix;
  StoppingCriteria criteria;
};
