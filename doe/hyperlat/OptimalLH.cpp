/*
 * Keeps a Latin hypercube together with its criterion and lets PHICflag decide how the criterion
 * follows a swap of two levels. exchangeElements carries a swap out, while exchangedPHIp gives the
 * value a swap would lead to and leaves the design alone. The output methods add the criterion to
 * the base class's text.
 */
#include "hyperlat/OptimalLH.h"

#include "hyperlat/TextOut.h"

OptimalLH::OptimalLH() : criterion(static_cast<const LatinHypercube&>(*this)) {}

OptimalLH::OptimalLH(const LatinHypercube& design) : OptimalLH(design, 0) {}

OptimalLH::OptimalLH(const LatinHypercube& design, int flag)
    : LatinHypercube(design), PHICflag(flag), criterion(design) {}

OptimalLH::OptimalLH(int n, int m) : OptimalLH(LatinHypercube(n, m), 0) {}

OptimalLH::OptimalLH(int n, int m, bool keepSeed) : OptimalLH(LatinHypercube(n, m, keepSeed), 0) {}

// The type of the third argument picks the constructor: 1 sets the flag and keeps the seed, true
// only keeps the seed and leaves the flag 0.
OptimalLH::OptimalLH(int n, int m, int flag) : OptimalLH(LatinHypercube(n, m), flag) {}

OptimalLH::OptimalLH(int n, int m, int flag, bool keepSeed) : OptimalLH(LatinHypercube(n, m, keepSeed), flag) {}

void OptimalLH::exchangeElements(int col, int row1, int row2) {
  // With flag 0 the criterion is updated from the levels already swapped.
  if (PHICflag == 0) {
    LatinHypercube::exchangeElements(col, row1, row2);
    criterion.update(*this);
  } else if (PHICflag == 1 || PHICflag == 2) {
    // Here the criterion must see the levels before the swap, along with the two rows concerned,
    // so the swap comes second.
    criterion.update(*this, col, row1, row2, PHICflag);
    LatinHypercube::exchangeElements(col, row1, row2);
  }
}

double OptimalLH::exchangedPHIp(int col, int row1, int row2) const {
  if (PHICflag == 1 || PHICflag == 2)
    return criterion.exchangedPHIp(*this, col, row1, row2, PHICflag);
  // With any other flag exchangeElements changes nothing, so the present value is the answer.
  if (PHICflag != 0)
    return getPHIp();
  // Flag 0 tries the swap on a full copy, whose own criterion is updated, so this design and its
  // criterion stay as they are.
  OptimalLH swapped(*this);
  swapped.exchangeElements(col, row1, row2);
  return swapped.getPHIp();
}

void OptimalLH::writeMembers(FILE* out, int mode) const {
  hyperlat::detail::Rule(out);
  LatinHypercube::writeMembers(out, mode);
  std::fprintf(out, "\n");
  criterion.writeMembers(out, mode);
  hyperlat::detail::Rule(out);
}

void OptimalLH::printMembers(int mode) const {
  writeMembers(stdout, mode);
  std::fflush(stdout);
}

void OptimalLH::writeReport(FILE* out, int mode) const {
  LatinHypercube::writeReport(out, mode);
  // Only the row layout gets the criterion line; mode 1 stays purely m, n and the levels.
  if (mode == 0) {
    std::fprintf(out, "\n");
    // "Optimatily" is the text readers of these files know; kept as it is.
    std::fprintf(out, "Optimatily Criterion = %14.6g\n", getPHIp());
  }
}

void OptimalLH::fprintfReport(const std::string& file, int mode) const {
  hyperlat::detail::File out = hyperlat::detail::OpenReport(file, "void OptimalLH::fprintfReport(std::string, int)");
  writeReport(out.get(), mode);
}
