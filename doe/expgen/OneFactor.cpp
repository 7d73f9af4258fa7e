// The designs built from one- and two-factor points: Koshal and
// Rechtschaffner. Options 10 and 20 leave the pair points out, 11 and 21 add
// them; 20 and 21 add n more one-factor points.
#include "expgen/CodedDesign.h"
#include "expgen/Generators.h"

namespace {

bool WithPairs(int option) { return option == 11 || option == 21; }
bool WithSecondSet(int option) { return option == 20 || option == 21; }
int Pairs(int n) { return n * (n - 1) / 2; }

} // namespace

namespace expgen::detail {

int KoshalRows(int n, int option, int r, int s, int c) {
  return n + (WithSecondSet(option) ? n : 0) + 2 * n * s +
         (WithPairs(option) ? Pairs(n) * (r + 1) : 0) + c + 1;
}

int RechtschaffnerRows(int n, int option, int r, int s, int c) {
  return (n + 1 + (WithPairs(option) ? Pairs(n) : 0)) * (r + 1) +
         (WithSecondSet(option) ? n : 0) + 2 * n * s + c;
}

} // namespace expgen::detail

extern "C" {

void koshal_(int* n, int* option, int* r, int* s, double* alpha, int* c, int* count, double* x) {
  using expgen::detail::Coded;
  *count = expgen::detail::KoshalRows(*n, *option, *r, *s, *c);
  Coded d(x, *count, *n);
  for (int i = 1; i <= *n; ++i)
    d.at(d.NewRow(), i) = 1.0;
  if (WithSecondSet(*option))
    for (int i = 1; i <= *n; ++i)
      d.at(d.NewRow(), i) = -1.0;
  d.Stars(*s, expgen::detail::AxialDistance(*alpha, *n));
  if (WithPairs(*option)) {
    const int first = d.row();
    for (int i = 1; i <= *n; ++i)
      for (int j = i + 1; j <= *n; ++j) {
        const int row = d.NewRow();
        d.at(row, i) = 1.0;
        d.at(row, j) = 1.0;
      }
    d.Repeat(first, d.row() - first, *r); // the replicates apply to the pairs only
  }
  d.Centers(*c + 1); // the design's own center point and the extra ones
}

void recht_(int* n, int* option, int* r, int* s, double* alpha, int* c, int* count, double* x) {
  using expgen::detail::Coded;
  *count = expgen::detail::RechtschaffnerRows(*n, *option, *r, *s, *c);
  Coded d(x, *count, *n);
  int row = d.NewRow();
  for (int j = 1; j <= *n; ++j)
    d.at(row, j) = -1.0;
  for (int i = 1; i <= *n; ++i) {
    row = d.NewRow();
    for (int j = 1; j <= *n; ++j)
      d.at(row, j) = j == i ? -1.0 : 1.0;
  }
  if (WithPairs(*option))
    for (int i = 1; i <= *n; ++i)
      for (int k = i + 1; k <= *n; ++k) {
        row = d.NewRow();
        for (int j = 1; j <= *n; ++j)
          d.at(row, j) = (j == i || j == k) ? -1.0 : 1.0;
      }
  d.Repeat(0, d.row(), *r);
  if (WithSecondSet(*option))
    for (int i = 1; i <= *n; ++i)
      d.at(d.NewRow(), i) = 1.0;
  d.Stars(*s, expgen::detail::AxialDistance(*alpha, *n));
  d.Centers(*c);
}

} // extern "C"
