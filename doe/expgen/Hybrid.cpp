// Roquemore's hybrid designs (HybridData.h).
#include <vector>

#include "expgen/CodedDesign.h"
#include "expgen/Generators.h"
#include "expgen/HybridData.h"

namespace {

using namespace expgen::detail;

// The option's leading digit must agree with n: 3112 with n = 4 finds nothing, which the callers
// turn into a count of 0.
const HybridDesign* Find(int n, int option) {
  for (const HybridDesign& h : kHybridDesigns)
    if (h.option == option && option / 1000 == n)
      return &h;
  return nullptr;
}

// Drops the option's last digit and the leading n: 3112 gives 311 - 300 = 11 runs, 6282 gives 628
// - 600 = 28.
int Runs(int n, int option) { return option / 10 - 100 * n; }

// The t rows of the design itself into d.
void BaseRows(Coded& d, int n, const HybridDesign& h, int t) {
  const int m = n - 1; // the composite's variables
  if (h.option == 3112) {
    for (int i = 0; i < 8; ++i) {
      const int row = d.NewRow();
      d.at(row, 1) = kHybrid311BRows[i][0];
      d.at(row, 2) = kHybrid311BRows[i][1];
      d.at(row, 3) = i < 4 ? h.a : h.b;
    }
  } else {
    std::vector<int> vars;
    for (int j = 1; j <= (n == 6 ? m - 1 : m); ++j)
      vars.push_back(j);
    const int first = d.row();
    d.Factorial(vars.data(), int(vars.size()));
    for (int i = first; i < d.row(); ++i) {
      // Only variables 1 to 4 were crossed, giving 16 rows instead of 32.
      if (n == 6) { // the half fraction: variable 5 the product of 1-4
        double prod = 1.0;
        for (int j = 1; j <= m - 1; ++j)
          prod *= d.at(i, j);
        d.at(i, m) = prod > 0.0 ? 1.0 : -1.0;
      }
      d.at(i, n) = h.a;
    }
    const double alpha = AxialDistance(h.alphaH, m);
    for (int j = 1; j <= m; ++j)
      for (double sign : {1.0, -1.0}) {
        const int row = d.NewRow();
        d.at(row, j) = sign * alpha;
        d.at(row, n) = h.b;
      }
  }
  // Fills up to t rows on the axis of variable n. Option 3112 has 8 rows so far and gets three
  // more, at e, f and 0.
  for (int k = 0; d.row() < t; ++k) {
    const int row = d.NewRow();
    d.at(row, n) = k == 0 ? h.e : k == 1 ? h.f : 0.0;
  }
}

} // namespace

namespace expgen::detail {

int HybridRows(int n, int option, int r, int /*s*/, int /*c*/) {
  const HybridDesign* h = Find(n, option);
  if (!h)
    return 0;
  const int t = Runs(n, option);
  // With t = 11, one unreplicated row and r = 2 this is 10 * 3 + 1 = 31. hybrid_ writes a single
  // such row, so the count fits only when unreplicated is 0 or 1.
  return (t - h->unreplicated) * (r + 1) + h->unreplicated;
}

} // namespace expgen::detail

extern "C" {

void hybrid_(int* n, int* option, int* r, int* s, double* /*alpha*/, int* c, int* count,
             double* x) {
  *count = HybridRows(*n, *option, *r, *s, *c);
  const HybridDesign* h = Find(*n, *option);
  // The count is already 0 here and x stays untouched.
  if (!h)
    return;
  const int t = Runs(*n, *option);
  std::vector<double> base(std::size_t(t) * std::size_t(*n));
  Coded b(base.data(), t, *n);
  BaseRows(b, *n, *h, t);
  Coded d(x, *count, *n);
  const int replicated = t - h->unreplicated;
  for (int copy = 0; copy <= *r; ++copy)
    for (int i = 0; i < replicated; ++i) {
      const int row = d.NewRow();
      for (int j = 1; j <= *n; ++j)
        d.at(row, j) = b.at(i, j);
    }
  // Takes the last base row, so BaseRows must make the unreplicated row last.
  if (h->unreplicated) {
    const int row = d.NewRow();
    for (int j = 1; j <= *n; ++j)
      d.at(row, j) = b.at(t - 1, j);
  }
}

} // extern "C"
