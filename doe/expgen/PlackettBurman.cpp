// Plackett-Burman designs from the published generating rows and blocks
// (PlackettBurmanData.h).
#include "expgen/CodedDesign.h"
#include "expgen/Generators.h"
#include "expgen/PlackettBurmanData.h"

namespace {

using namespace expgen::detail;

double Sign(char c) { return c == '+' ? 1.0 : -1.0; }

// Null means there is no generating row: 28 runs are built from blocks and other counts are
// unknown, so plackbur_ has to test for 28 apart from this result.
const char* GeneratingRow(int runs) {
  for (const PBGeneratingRow& g : kPBGeneratingRows)
    if (g.runs == runs)
      return g.signs;
  return nullptr;
}

// Sign of row k, variable i (both 1-based, k < 28) of the 28-run design.
double Sign28(int k, int i) {
  static const char* const* const blocks[3][3] = {
      {kPB28BlockA, kPB28BlockB, kPB28BlockC},
      {kPB28BlockC, kPB28BlockA, kPB28BlockB},
      {kPB28BlockB, kPB28BlockC, kPB28BlockA},
  };
  // Row 10, variable 1: (10 - 1) / 9 = 1 and column block 0 select block C, whose first sign is
  // plus, so the result is 1.0.
  return Sign(blocks[(k - 1) / 9][(i - 1) / 9][(k - 1) % 9][(i - 1) % 9]);
}

} // namespace

namespace expgen::detail {

int PlackettBurmanRows(int n, int runs, int r, int s, int c) {
  return (runs > 0 ? runs * (r + 1) : 0) + 2 * n * s + c;
}

} // namespace expgen::detail

extern "C" {

void plackbur_(int* n, int* runs, int* r, int* s, double* alpha, int* c, int* count, double* x,
               double* work) {
  *count = PlackettBurmanRows(*n, *runs, *r, *s, *c);
  Coded d(x, *count, *n);
  const int R = *runs > 0 ? *runs : 0;
  const char* w = GeneratingRow(R);
  const bool known = w != nullptr || R == 28;
  if (w && work)
    for (int q = 0; q < R - 1; ++q)
      work[q] = Sign(w[q]);
  // C++ keeps the dividend's sign in %, hence the R - 1 added to the index. With 12 runs, row 1 of
  // variable 2 gives -1 % 11 = -1, then 10, the last sign, a minus.
  for (int k = 1; k <= R; ++k) {
    const int row = d.NewRow();
    for (int i = 1; i <= *n; ++i) {
      double v = 1.0; // an unknown run count: every value +1
      if (known && k == R)
        v = -1.0;
      else if (w && i <= R - 1)
        v = Sign(w[((k - i) % (R - 1) + (R - 1)) % (R - 1)]);
      else if (R == 28 && i <= 27)
        v = Sign28(k, i);
      d.at(row, i) = v;
    }
  }
  // Replicates copy the R base rows alone; the axial and center rows are added once.
  d.Repeat(0, R, *r);
  d.Stars(*s, AxialDistance(*alpha, *n));
  d.Centers(*c);
}

} // extern "C"
