/*
 * Writes the initial and the optimal design either to one file each or together into a full report
 * with the title and the stop rules; mode 3 gets all of them by calling the same method for modes
 * 0, 1 and 2.
 */
#include "hyperlat/Report.h"

#include "hyperlat/TextOut.h"

using hyperlat::detail::Rule;

void Report::fprintfReport(const std::string& title, const OptimalLH& initial, const OptimalLH& optimal,
                           int mode) const {
  if (mode == 0 || mode == 1) {
    // With prefix "run_" and mode 1 the first file is "run_Inital_1.rpt".
    const std::string suffix = std::string("_") + std::to_string(mode) + ".rpt";
    initial.fprintfReport(prefix + "Inital" + suffix, mode);
    optimal.fprintfReport(prefix + "Optimal" + suffix, mode);
  } else if (mode == 2) {
    hyperlat::detail::File file = hyperlat::detail::OpenReport(
        prefix + "FullReport.rpt", "void Report::fprintfReport(std::string, OptimalLH, OptimalLH, int)");
    FILE* out = file.get();
    Rule(out);
    std::fprintf(out, "%s\n", title.c_str());
    Rule(out);
    // Prints the copy last given to updateStopCriterion, or the default rules if there was none.
    criteria.writeReport(out);
    std::fprintf(out, "\n");
    Rule(out);
    std::fprintf(out, "INITIAL LATIN HYPERCUBE\n");
    Rule(out);
    std::fprintf(out, "\n");
    initial.writeReport(out, 0);
    std::fprintf(out, "\n");
    Rule(out);
    std::fprintf(out, "OPTIMAL LATIN HYPERCUBE\n");
    Rule(out);
    optimal.writeReport(out, 0);
    Rule(out);
  } else if (mode == 3) {
    for (int part = 0; part < 3; ++part)
      fprintfReport(title, initial, optimal, part);
  }
}
