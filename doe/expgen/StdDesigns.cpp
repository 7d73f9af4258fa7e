/*
 * Turns a design code and its options into points within the variables' bounds. DesMatrStd drives
 * it: NPtDOE predicts the count, which sizes the output, Servable turns away what the generators
 * cannot write, and the chosen generator fills the array. Classical and simplex designs come out
 * in coded units by column, so they are reordered by point and then scaled; hypercube points are
 * just scaled, and random points are drawn within the bounds. For the classical, simplex and
 * random designs a generator count that differs from the prediction makes the result 0, so both
 * formulas must change together.
 */
#include "expgen/StdDesigns.h"

#include <algorithm>
#include <vector>

#include "MorvCodes.h"
#include "expgen/CodedDesign.h"
#include "expgen/DesignMatrix.h"
#include "expgen/Generators.h"
#include "hyperlat/OptimalLatinHypercubeDOE.h"
#include "expgen/Scaling.h"
#include "journal/MorvErr.h"

namespace {

using namespace expgen::detail;

// The source name the exceptions passing through this library are logged
// with.
constexpr const char* kSource = "getdes_doe";

int Pairs(int n) { return n * (n - 1) / 2; }

// Base points of a factorial part of option p: 2^(n-p), 1 when p >= n.
int FactorialBase(int n, int p) { return p >= n ? 1 : Pow2(n - p); }

// 1 for the hybrid designs whose last row is an unreplicated center point.
int HybridUnreplicated(int option) {
  // Lists the same designs that the unreplicated field of kHybridDesigns marks with 1; keep the
  // two in step.
  return option == 3111 || option == 3112 || option == 4163 || option == 6281 ? 1 : 0;
}

bool IsPlackettBurmanRunCount(int runs) {
  return runs == 12 || runs == 20 || runs == 24 || runs == 28 || runs == 36;
}

// Whether a classical generator can write (n, option) without leaving its
// tables; degenerate options the generators answer with constant points (an
// unknown Plackett-Burman run count, a Taguchi option below 9) are served.
bool Servable(int n, int design, int option) {
  if (n < 1)
    return false;
  switch (design) {
  case kDOEFactorial:
  case kDOENotz:
    return option < 1 || option < n;
  case kDOEComposite:
    return n == 1 || option < 1 || option < n;
  case kDOEPlackettBurman:
    // R runs carry at most R - 1 sign columns, so 12 runs serve up to 11 variables.
    return !IsPlackettBurmanRunCount(option) || option >= n + 1;
  case kDOEHybrid:
    return HybridRows(n, option, 0, 0, 0) > 0;
  case kDOETaguchi:
    if (option == 1 || option == 2)
      return n <= 3;
    // The limits for 9, 27 and 81 runs are (runs - 1) / 2, the number of three-level columns an
    // orthogonal array of that size can hold.
    if (option == 9)
      return n <= 4;
    if (option == 27)
      return n <= 13;
    if (option == 81)
      return n <= 40;
    return true;
  default:
    return true;
  }
}

// Rows the classical generator of a code writes, its array's leading
// dimension.
int GeneratorRows(int n, int design, int option, int r, int s, int c) {
  switch (design) {
  case kDOEFactorial:
    return FactorialRows(n, option, r, s, c);
  case kDOEComposite:
    return n == 1 ? FactorialRows(1, 0, r, s, c + 1) : CompositeRows(n, option, r, s, c);
  case kDOEBoxBehnken:
    return BoxBehnkenRows(n, option, r, s, c);
  case kDOEPlackettBurman:
    return PlackettBurmanRows(n, option, r, s, c);
  case kDOENotz:
    return NotzRows(n, option < 0 ? -1 : option, r, s, c);
  case kDOEKoshal:
    return KoshalRows(n, option, r, s, c);
  case kDOERechtschaffner:
    return RechtschaffnerRows(n, option, r, s, c);
  case kDOEHybrid:
    return HybridRows(n, option, r, s, c);
  case kDOETaguchi:
    return TaguchiRows(n, option, r, s, c);
  default:
    return 0;
  }
}

// The half fraction's resolution n and its generators 0 .. n-1.
void HalfFraction(int n, int* resolution, std::valarray<int>& generators) {
  *resolution = n;
  if (generators.size() < std::size_t(n))
    generators.resize(std::size_t(n));
  for (int k = 0; k < n; ++k)
    generators[std::size_t(k)] = k;
}

// The generator matrix of a fraction of p generators: the first n*p entries
// of the work array.
void FractionWords(int n, int p, const std::vector<int>& iwork, std::valarray<int>& generators) {
  const std::size_t np = std::size_t(n) * std::size_t(p > 0 ? p : 0);
  if (generators.size() < np)
    generators.resize(np);
  for (std::size_t k = 0; k < np; ++k)
    generators[k] = iwork[k];
}

void ScaleFrom(int n, int N, double lo, double hi, std::valarray<double>& lower,
               std::valarray<double>& upper, double tolerance, std::valarray<double>& out) {
  std::valarray<double> a(lo, std::size_t(n)), b(hi, std::size_t(n));
  ScaleDGen(n, N, out, a, b, lower, upper, tolerance, out);
}

} // namespace

int NPtDOE(int n, int design, int option, int r, int s, int c) {
  r = NonNegative(r);
  s = NonNegative(s);
  c = NonNegative(c);
  const int stars = 2 * n * s;
  switch (design) {
  case kDOEFactorial:
    // Replicates multiply the base points, while axial and center points are added once: n = 3,
    // option 0, r = 1, s = 1, c = 2 give 2 + 8 * 2 + 6 = 24.
    return c + FactorialBase(n, NonNegative(option)) * (r + 1) + stars;
  case kDOEComposite:
    // The composite brings 2 * n axial points and a center of its own, which neither r nor s
    // repeats: n = 3 and option 0 give 8 + 6 + 1 = 15.
    return n == 1 ? 3 : c + FactorialBase(n, NonNegative(option)) * (r + 1) + stars + 2 * n + 1;
  case kDOEBoxBehnken: {
    int count = 0;
    nptboxb_(&n, &option, &r, &s, &c, &count);
    return count;
  }
  case kDOEPlackettBurman:
  case kDOERandom:
    return c + option * (r + 1) + stars;
  case kDOENotz:
    return n + c + (option < 0 ? Pow2(n) - 1 : FactorialBase(n, option)) * (r + 1) + stars;
  case kDOEKoshal:
  case kDOERechtschaffner: {
    // Koshal replicates its pair points alone, Rechtschaffner its whole base: n = 3, option 11, r
    // = 1 give 4 + 3 * 2 = 10 and 4 * 2 + 3 * 2 = 14.
    int count = design == kDOEKoshal ? c + n + 1 + stars : c + (n + 1) * (r + 1) + stars;
    if (option == 11 || option == 21)
      count += Pairs(n) * (r + 1);
    if (option == 20 || option == 21)
      count += n;
    return count;
  }
  case kDOEHybrid: {
    // The run count is what remains of the option without its last digit: 3111 gives 311 - 300 =
    // 11, of which one row is unreplicated, so r = 1 yields 1 + 10 * 2 = 21. The same option with
    // n = 4 makes t -89.
    const int t = option / 10 - 100 * n;
    const int e = HybridUnreplicated(option);
    return e + c + (t - e) * (r + 1) + stars;
  }
  case kDOETaguchi:
    return c + (option >= 9 ? option : 3) * (r + 1) + stars;
  case kDOESimplex:
    return c + (n + 1) * (r + 1) + stars;
  case kDOEUserDefined:
  case kDOELatinHypercube:
  case kDOEOptimalLatinHypercube:
    return option;
  default:
    return -1;
  }
}

void GetDesStdFort(int n, int design, int option, int r, int s, double alpha, int c,
                   std::valarray<double>& out, int* count, int* resolution,
                   std::valarray<int>& generators) {
  morv::Relog(kSource, __LINE__, [&] {
    r = NonNegative(r);
    s = NonNegative(s);
    c = NonNegative(c);
    *resolution = 0;
    *count = GeneratorRows(n, design, option, r, s, c);
    // out is not resized here: when it is too small nothing is written, though count holds the
    // rows needed. The test also keeps &out[0] off an empty array.
    if (*count <= 0 || std::size_t(*count) * std::size_t(n) > out.size())
      return;
    double* x = &out[0];
    const int p = option > 0 ? option : 0;
    std::vector<int> iwork(std::size_t(n + p * (2 * n + 5)), 0);
    switch (design) {
    case kDOEFactorial:
      if (option == 0) {
        flfscl_(&n, &r, &s, &alpha, &c, count, x);
      } else if (option == 1) {
        fact2_(&n, &r, &s, &alpha, &c, count, x);
        HalfFraction(n, resolution, generators);
      } else {
        frcfact_(&n, &option, &r, &s, &alpha, &c, count, x, resolution, iwork.data());
        FractionWords(n, option, iwork, generators);
      }
      break;
    case kDOEComposite:
      if (n == 1) {
        int c1 = c + 1;
        flfscl_(&n, &r, &s, &alpha, &c1, count, x);
      } else {
        ccd_(&n, &option, &r, &s, &alpha, &c, count, x, resolution, iwork.data());
        if (option == 1)
          HalfFraction(n, resolution, generators);
        else
          FractionWords(n, option, iwork, generators);
      }
      break;
    case kDOEBoxBehnken:
      boxbehn_(&n, &option, &r, &s, &alpha, &c, count, x);
      break;
    case kDOEPlackettBurman: {
      std::vector<double> work(std::size_t(option == 28 ? 81 : std::max(option - 1, 1)));
      plackbur_(&n, &option, &r, &s, &alpha, &c, count, x, work.data());
      break;
    }
    case kDOENotz:
      notz_(&n, &option, &r, &s, &alpha, &c, count, x, resolution, iwork.data());
      if (option == 1)
        HalfFraction(n, resolution, generators);
      else
        FractionWords(n, option, iwork, generators);
      break;
    case kDOEKoshal:
      koshal_(&n, &option, &r, &s, &alpha, &c, count, x);
      break;
    case kDOERechtschaffner:
      recht_(&n, &option, &r, &s, &alpha, &c, count, x);
      break;
    case kDOEHybrid:
      hybrid_(&n, &option, &r, &s, &alpha, &c, count, x);
      break;
    case kDOETaguchi:
      taguchi3_(&n, &option, &r, &s, &alpha, &c, count, x, nullptr);
      break;
    default:
      *count = 0;
      break;
    }
  });
}

int DesMatrStd(int n, int design, int option, int r, int s, double alpha, int c,
               std::valarray<double>& lower, std::valarray<double>& upper, CDB* db,
               double tolerance, std::valarray<double>& out, int* resolution,
               std::valarray<int>& generators) {
  return morv::Relog(kSource, __LINE__, [&]() -> int {
    const int N = NPtDOE(n, design, option, r, s, c);
    // A code outside the range returns before out, resolution or generators is touched; the ones
    // past here get a zeroed array.
    if (design < kDOEFactorial || design > kDOEOptimalLatinHypercube)
      return N;
    // A negative count of a known code (a hybrid option made for another n)
    // is a design nobody can serve, not an unknown one.
    const std::size_t size = std::size_t(N > 0 ? N : 0) * std::size_t(n > 0 ? n : 0);
    if (out.size() < size)
      out.resize(size);
    out = 0.0;
    *resolution = 0;
    if (N < 0 || !Servable(n, design, option))
      return 0;
    if (design >= kDOEFactorial && design <= kDOETaguchi) {
      int count = 0;
      GetDesStdFort(n, design, option, r, s, alpha, c, out, &count, resolution, generators);
      if (count != N)
        return 0;
      // Reordered in place before scaling, since ScaleDGen reads point i, variable j at i * n + j.
      MatrFortC(n, N, out, out);
      if (size > 0) {
        // The extremes are taken over all variables and rows together, so inner points keep their
        // proportion: with extremes -2 and 2 and bounds 0 and 10, a coded 1 becomes 7.5. The slice
        // leaves out spare elements past size, and the size test avoids min() on an empty
        // valarray.
        const std::valarray<double> coded = out[std::slice(0, size, 1)];
        ScaleFrom(n, N, coded.min(), coded.max(), lower, upper, tolerance, out);
      }
    } else if (design == kDOESimplex) {
      int count = 0;
      SimplexScDOE(n, r, s, alpha, c, &count, out);
      if (count != N)
        return 0;
      MatrFortC(n, N, out, out);
      // The vertices lie on a sphere of this radius, which sets the range instead of the extremes
      // found: for n = 2 the first variable's vertices reach 1.225 of 1.414 and stay inside the
      // bounds.
      const double root = std::sqrt(double(n));
      ScaleFrom(n, N, -root, root, lower, upper, tolerance, out);
    } else if (design == kDOELatinHypercube || design == kDOEOptimalLatinHypercube) {
      OptimalLatinHypercubeDOE(design == kDOEOptimalLatinHypercube ? 1 : 0, n, N, out);
      ScaleFrom(n, N, 0.0, 1.0, lower, upper, tolerance, out);
    } else if (design == kDOERandom) {
      int count = 0;
      // Draws directly between lower and upper, so there is nothing to scale; m_valdIDVar of db is
      // overwritten on the way.
      RandomBndDOE(n, lower, upper, option, r, db, tolerance, &count, out);
      if (count != N)
        return 0;
    }
    return N;
  });
}

void GetExpGenVersion(int* major, int* minor, int* build) {
  *major = 6;
  *minor = 21;
  *build = 0;
}
