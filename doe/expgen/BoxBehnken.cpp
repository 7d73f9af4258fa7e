// Box-Behnken designs: blocks of 2^k factorials on every k-subset of the
// variables, the other variables at 0.
#include "expgen/CodedDesign.h"
#include "expgen/Generators.h"

namespace {

// Multiplying before dividing keeps each step exact, because v is the binomial C(n - k + i, i)
// after step i: for n = 5, k = 2 it goes 1, 4, 10. A subset larger than n counts 0, so that block
// adds no rows.
int Choose(int n, int k) {
  if (k < 0 || k > n)
    return 0;
  long long v = 1;
  for (int i = 1; i <= k; ++i)
    v = v * (n - k + i) / i;
  return int(v);
}

// Blocks the generator writes for a block code: triples unless 1, 2 or 12;
// pairs unless 1, 3 or 13; single factors unless 2, 3 or 23.
bool HasTriples(int option) { return option != 1 && option != 2 && option != 12; }
bool HasPairs(int option) { return option != 1 && option != 3 && option != 13; }
bool HasSingles(int option) { return option != 2 && option != 3 && option != 23; }

} // namespace

namespace expgen::detail {

int BoxBehnkenRows(int n, int option, int r, int s, int c) {
  // Only triples and pairs are multiplied by r + 1; single-factor rows count once. With n = 3,
  // option 2, r = 1, s = 0 and c = 3 this gives 4 * 3 * 2 + 3 = 27.
  const int replicated =
      (HasTriples(option) ? 8 * Choose(n, 3) : 0) + (HasPairs(option) ? 4 * Choose(n, 2) : 0);
  return replicated * (r + 1) + (HasSingles(option) ? 2 * n : 0) + 2 * n * s + c;
}

} // namespace expgen::detail

extern "C" {

void nptboxb_(int* n, int* option, int* r, int* s, int* c, int* count) {
  int ks[3] = {0, 0, 0}, nk = 0;
  if (*option < 10) {
    ks[nk++] = *option;
  } else if (*option < 100) {
    // Each decimal digit is a subset size, so 23 selects pairs and triples; codes from 100 up
    // select all three sizes.
    ks[nk++] = *option / 10;
    ks[nk++] = *option % 10;
  } else {
    ks[nk++] = 1;
    ks[nk++] = 2;
    ks[nk++] = 3;
  }
  int total = 0;
  for (int i = 0; i < nk; ++i) {
    const int k = ks[i];
    const int block = Choose(*n, k) * expgen::detail::Pow2(k);
    total += k >= 2 ? block * (*r + 1) : block;
  }
  *count = total + 2 * *n * *s + *c;
}

void boxbehn_(int* n, int* option, int* r, int* s, double* alpha, int* c, int* count, double* x) {
  using expgen::detail::Coded;
  *count = expgen::detail::BoxBehnkenRows(*n, *option, *r, *s, *c);
  // The row count is also the column stride of x, so it must be known before the first row is
  // written.
  Coded d(x, *count, *n);
  if (HasTriples(*option))
    for (int i = 1; i <= *n; ++i)
      for (int j = i + 1; j <= *n; ++j)
        for (int l = j + 1; l <= *n; ++l) {
          const int vars[] = {i, j, l};
          d.Factorial(vars, 3);
        }
  if (HasPairs(*option))
    for (int i = 1; i <= *n; ++i)
      for (int j = i + 1; j <= *n; ++j) {
        const int vars[] = {i, j};
        d.Factorial(vars, 2);
      }
  // d.row() is taken before copying starts, so exactly the factorial rows are repeated. The
  // single-factor rows must come after this call to stay unreplicated.
  d.Repeat(0, d.row(), *r);
  if (HasSingles(*option))
    for (int j = 1; j <= *n; ++j) {
      d.at(d.NewRow(), j) = 1.0;
      d.at(d.NewRow(), j) = -1.0;
    }
  d.Stars(*s, expgen::detail::AxialDistance(*alpha, *n));
  d.Centers(*c);
}

} // extern "C"
