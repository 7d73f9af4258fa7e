/*
 * Keeps a caller's flags in one process-wide list between two calls: the first stores them, and
 * the next batch takes them out and marks its failed columns through MarkFailed.
 */
#include "evalkit/PassFail.h"

#include <string>
#include <utility>
#include <vector>

#include "evalkit/ProgramRun.h"

namespace {

// The flags of the next batch; one per analysis of it, in column order.
std::vector<int>& Held() {
  static std::vector<int> flags;
  return flags;
}

} // namespace

void Assign_PassFail(int nPts, int* flags) {
  std::vector<int>& held = Held();
  held.clear();
  if (nPts < 1 || !flags)
    return;
  held.assign(flags, flags + nPts);
}

void ApplyPassFail(std::size_t columns) {
  // Emptied before any marking, so no flag reaches a second batch even when MarkFailed throws.
  const std::vector<int> flags = std::exchange(Held(), {});
  for (std::size_t j = 0; j < flags.size() && j < columns; ++j)
    if (flags[j] != 0)
      evalkit::MarkFailed(j, "the caller's pass/fail flag " + std::to_string(flags[j]) +
                                 " marks analysis " + std::to_string(j + 1) + " of the batch failed");
}
