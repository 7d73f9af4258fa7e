// D-optimal selection against exhaustive enumeration of every subset, the
// order it leaves the candidates in, reproducibility, locked points, rank
// deficiency, and the exchange's argument faults.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "dopt_fixture.h"
#include "expgen/DOptExchange.h"
#include "expgen/DOptimal.h"
#include "expgen/Uniform.h"

namespace {

using dopt_test::Matrix;
using Exps = std::vector<std::vector<int>>; // one row of exponents a term

// Every point of levels^n, the first variable changing slowest.
Matrix Grid(const std::vector<double>& levels, int n) {
  // The grid starts as one empty row, so the first pass has something to extend. With three levels
  // and n = 2, point i is (levels[i / 3], levels[i % 3]): the corners are 0, 2, 6 and 8, the
  // centre 4.
  Matrix pts(1);
  for (int j = 0; j < n; ++j) {
    Matrix next;
    for (const auto& p : pts)
      for (double v : levels) {
        next.push_back(p);
        next.back().push_back(v);
      }
    pts = next;
  }
  return pts;
}

// Expands a point into its row of the design matrix, one product of powers a term. For the point
// (-1, 1), kFull2 gives 1, -1, 1, -1, 1, 1. The row can be one longer than the model, so callers
// take the parameter count from the row.
std::vector<double> ModelRow(const std::vector<double>& pt, const Exps& model) {
  std::vector<double> row;
  bool constant = false;
  for (const auto& term : model) {
    double v = 1.0;
    // std::pow(0.0, 0) is 1, so a zero exponent drops the variable out of the term even at the
    // centre of the grid.
    for (std::size_t j = 0; j < pt.size(); ++j)
      v *= std::pow(pt[j], term[j]);
    row.push_back(v);
    constant = constant || std::all_of(term.begin(), term.end(), [](int e) { return e == 0; });
  }
  if (!constant) // the selection always fits an intercept
    row.push_back(1.0);
  return row;
}

// Works from the candidate indices alone and so gives a value independent of the one the selection
// reports. The subset must not be empty, since the matrix size is read from its first row; a
// singular design gives -infinity.
double LogDetOf(const Matrix& pts, const std::vector<int>& subset, const Exps& model) {
  Matrix rows;
  for (int i : subset)
    rows.push_back(ModelRow(pts[std::size_t(i)], model));
  return dopt_test::LogDet(dopt_test::Information(rows, rows.front().size()));
}

// The largest log det(X'X) over every subset of nD candidates.
double BestLogDet(const Matrix& pts, int nD, const Exps& model,
                  const std::function<bool(const std::vector<int>&)>& admit = nullptr) {
  const int N = int(pts.size());
  std::vector<int> idx(std::size_t(nD), 0);
  // The first subset is 0, 1, ..., nD - 1. The indices stay strictly ascending, so each subset is
  // visited once. nD must not exceed the number of points.
  for (int i = 0; i < nD; ++i)
    idx[std::size_t(i)] = i;
  // Stays -infinity when admit refuses every subset or all of them are singular.
  double best = -INFINITY;
  for (;;) {
    if (!admit || admit(idx))
      best = std::max(best, LogDetOf(pts, idx, model));
    // Finds the rightmost index that can still grow; index i ends at N - nD + i. With N = 9 and nD
    // = 4, {0, 1, 7, 8} has its last two at their ends, so the 1 becomes 2 and the rest follow on:
    // {0, 2, 3, 4}.
    int i = nD - 1;
    while (i >= 0 && idx[std::size_t(i)] == N - nD + i)
      --i;
    if (i < 0)
      return best;
    ++idx[std::size_t(i)];
    for (int j = i + 1; j < nD; ++j)
      idx[std::size_t(j)] = idx[std::size_t(j - 1)] + 1;
  }
}

// Result of one DMatrDOpt call: its return code, the zero-based indices it selected, the
// log-determinant it reported, and the candidate rows as the call left them.
struct Selection {
  int fault;
  std::vector<int> selected;
  double logDet;
  Matrix reordered;
};

// Flattens the nested vectors into the row-by-row arrays DMatrDOpt takes, exponents by term and
// coordinates by point, and turns the list of locked indices into one flag a candidate.
Selection Select(const Matrix& pts, const Exps& model, int nD, std::vector<int> lockedIdx = {},
                 int nTries = 10) {
  const int n = int(pts.front().size()), N = int(pts.size()), nTerms = int(model.size());
  std::valarray<int> e(std::size_t(nTerms * n));
  for (int t = 0; t < nTerms; ++t)
    for (int j = 0; j < n; ++j)
      e[std::size_t(t * n + j)] = model[std::size_t(t)][std::size_t(j)];
  std::valarray<double> X(std::size_t(N * n));
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < n; ++j)
      X[std::size_t(i * n + j)] = pts[std::size_t(i)][std::size_t(j)];
  // The valarray constructor takes the value first and the count second, the reverse of
  // std::vector: this is N zeros, not an empty array.
  std::valarray<int> locked(0, std::size_t(N)), selected;
  for (int i : lockedIdx)
    locked[std::size_t(i)] = 1;
  Selection s;
  s.logDet = -1.0;
  s.fault = DMatrDOpt(n, nTerms, e, N, nD, locked, nTries, X, selected, &s.logDet);
  s.selected.assign(std::begin(selected), std::end(selected));
  // X is read back after the call because the selection reorders the candidates in place; pts
  // keeps the original order for comparison.
  for (int i = 0; i < N; ++i)
    s.reordered.emplace_back(&X[std::size_t(i * n)], &X[std::size_t(i * n)] + n);
  return s;
}

// The selection's indices ascend without repeats, its points lead X in that
// order and the others follow in theirs.
void ExpectOrder(const Selection& s, const Matrix& pts, int nD, const std::string& what) {
  // Guards the indexing and the begin() + nD below, which would run past the end of a shorter
  // selection.
  ASSERT_GE(s.selected.size(), std::size_t(nD)) << what;
  for (int i = 1; i < nD; ++i)
    EXPECT_LT(s.selected[std::size_t(i - 1)], s.selected[std::size_t(i)]) << what;
  Matrix expect;
  for (int i = 0; i < nD; ++i)
    expect.push_back(pts[std::size_t(s.selected[std::size_t(i)])]);
  // Collects the candidates missing from the first nD indices, in ascending order. For nine points
  // and the selection {0, 2, 6, 8}, the tail is 1, 3, 4, 5, 7.
  for (int c = 0; c < int(pts.size()); ++c)
    if (std::find(s.selected.begin(), s.selected.begin() + nD, c) == s.selected.begin() + nD)
      expect.push_back(pts[std::size_t(c)]);
  // The comparison is exact: rows may only be moved, so their coordinates must come back bit for
  // bit.
  EXPECT_EQ(s.reordered, expect) << what;
}

const std::vector<double> kThree = {-1.0, 0.0, 1.0};
const std::vector<double> kFour = {-1.0, -1.0 / 3.0, 1.0 / 3.0, 1.0};
// Each inner list holds the exponents of one term, one a variable: {1, 0} is x1 and {0, 1} is x2.
const Exps kLinear2 = {{0, 0}, {1, 0}, {0, 1}};
// The constant last: the selection must find it wherever it stands.
const Exps kInteraction2 = {{1, 0}, {0, 1}, {1, 1}, {0, 0}};
const Exps kPure2 = {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {0, 2}};
const Exps kFull2 = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {0, 2}};
const Exps kLinear3 = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// Enumeration limits the size of the cases: 8 of 16 points already make 12870 subsets, and 6 of 27
// make 296010.
TEST(DOptimal, SelectionAgainstEverySubset) {
  struct Case {
    const char* grid;
    Matrix pts;
    const char* model;
    Exps exps;
    // Each range starts no lower than the number of terms; with fewer points the information
    // matrix would be singular for every subset.
    int nDFrom, nDTo;
    double minEfficiency; // 1: the maximum itself, within 1e-9 in log det
  } cases[] = {
      {"3x3", Grid(kThree, 2), "linear", kLinear2, 3, 9, 1.0},
      {"3x3", Grid(kThree, 2), "interaction", kInteraction2, 4, 9, 1.0},
      {"3x3", Grid(kThree, 2), "pure quadratic", kPure2, 5, 9, 1.0},
      {"3x3", Grid(kThree, 2), "full quadratic", kFull2, 6, 9, 1.0},
      {"4x4", Grid(kFour, 2), "full quadratic", kFull2, 6, 8, 0.99},
      {"3x3x3", Grid(kThree, 3), "linear", kLinear3, 4, 4, 0.99},
      {"3x3x3", Grid(kThree, 3), "linear", kLinear3, 6, 6, 0.99},
  };
  for (const Case& c : cases)
    for (int nD = c.nDFrom; nD <= c.nDTo; ++nD) {
      const std::string what = std::string(c.grid) + " " + c.model + " nD " + std::to_string(nD);
      const Selection s = Select(c.pts, c.exps, nD);
      ASSERT_EQ(s.fault, 0) << what;
      ExpectOrder(s, c.pts, nD, what);
      const std::vector<int> chosen(s.selected.begin(), s.selected.begin() + nD);
      // Recomputed from the chosen indices, so a wrong reported value and a poor selection fail
      // separate checks.
      const double own = LogDetOf(c.pts, chosen, c.exps);
      EXPECT_NEAR(s.logDet, own, 1e-9) << what << ": the log-determinant of the selection";
      const double best = BestLogDet(c.pts, nD, c.exps);
      const double p = double(ModelRow(c.pts.front(), c.exps).size());
      // The determinant ratio to the power 1/p, which makes models of different size comparable.
      // With p = 6, an efficiency of 0.99 still asks for 0.99^6, about 94 percent of the best
      // determinant.
      const double efficiency = std::exp((own - best) / p);
      std::printf("D-efficiency %-6s %-15s nD %d: %.12f\n", c.grid, c.model, nD, efficiency);
      if (c.minEfficiency >= 1.0)
        EXPECT_NEAR(own, best, 1e-9) << what;
      else
        EXPECT_GE(efficiency, c.minEfficiency) << what;
    }
}

TEST(DOptimal, FourCornersForTheLinearModelAndTheSameSelectionAgain) {
  const Matrix pts = Grid(kThree, 2);
  const Selection first = Select(pts, kLinear2, 4);
  ASSERT_EQ(first.fault, 0);
  // For the corners X'X is 4 times the identity, with determinant 64.
  EXPECT_EQ(std::vector<int>(first.selected.begin(), first.selected.begin() + 4),
            (std::vector<int>{0, 2, 6, 8}));
  // Whatever the generator drew in between, the seeds start afresh.
  for (int i = 0; i < 17; ++i)
    uniform_();
  // Seven points are enough for both models, which have three and six terms.
  for (const Exps& model : {kLinear2, kFull2}) {
    const Selection a = Select(pts, model, 7), b = Select(pts, model, 7);
    EXPECT_EQ(a.selected, b.selected);
    // Exact equality is meant: the same starts must go through the same arithmetic and end on the
    // same bits.
    EXPECT_EQ(a.logDet, b.logDet);
  }
}

TEST(DOptimal, LockedCandidatesStay) {
  const Matrix pts = Grid(kThree, 2);
  struct Case {
    // Locking the centre has a price: with three corners it gives a determinant of 24 for the
    // linear model, against 64 for the four corners.
    Exps exps;
    int nD;
    std::vector<int> locked; // none of them in the unconstrained optimum
  } cases[] = {
      {kLinear2, 4, {4}},
      {kLinear2, 5, {1, 4}},
      {kFull2, 6, {1, 7}},
  };
  for (const Case& c : cases) {
    const Selection s = Select(pts, c.exps, c.nD, c.locked);
    ASSERT_EQ(s.fault, 0);
    for (int l : c.locked)
      EXPECT_NE(std::find(s.selected.begin(), s.selected.end(), l), s.selected.end())
          << "locked " << l << " nD " << c.nD;
    // Passed to BestLogDet as its filter, so the reference is the best among the subsets that hold
    // every locked point.
    auto holdsLocked = [&](const std::vector<int>& subset) {
      return std::all_of(c.locked.begin(), c.locked.end(), [&](int l) {
        return std::find(subset.begin(), subset.end(), l) != subset.end();
      });
    };
    EXPECT_LT(BestLogDet(pts, c.nD, c.exps, holdsLocked), BestLogDet(pts, c.nD, c.exps))
        << "nD " << c.nD << ": the case must lock a point outside the optimum";
    EXPECT_NEAR(s.logDet, BestLogDet(pts, c.nD, c.exps, holdsLocked), 1e-9) << "nD " << c.nD;
  }
}

TEST(DOptimal, RankDeficientCandidatesFail) {
  // Five points on the diagonal x2 = x1: the linear model has rank 2 of 3.
  Matrix line;
  for (double t : {-1.0, -0.5, 0.0, 0.5, 1.0})
    line.push_back({t, t});
  // Three and four points would suffice by count for three terms, so the failure can come only
  // from the rank.
  for (int nD : {3, 4}) {
    const Selection s = Select(line, kLinear2, nD);
    EXPECT_EQ(s.fault, -1) << "nD " << nD;
    // On failure the selection still has nD entries, each -1, which is no valid index.
    EXPECT_EQ(s.selected, std::vector<int>(std::size_t(nD), -1));
    EXPECT_EQ(s.reordered, line) << "the candidates stay as they were";
  }
}

// dopt_ called directly on the 3 x 3 grid's linear columns.
struct Direct {
  // The candidates lie column by column here, dim1 apart, unlike the row-by-row X of DMatrDOpt.
  // There is no constant column: each block brings its own intercept, hence k = kin + nblock.
  std::vector<double> x;
  int dim1, ncand, kin = 2, n, nblock, k, nrbar, rstart = 1;
  // Candidate numbers in picked start at 1. The count in gives, for each block, how many leading
  // places of picked are forced.
  std::vector<int> in, blksiz, picked, nused, limit;
  std::vector<double> d, rbar, xx, tol, zpz, wk;
  // The 7.0 here, like the 5 in picked and the -3 in nused, is a marker that shows whether the
  // routine wrote to the argument.
  double lndet = 7.0;
  int fault = -99;

  Direct(int n_, std::vector<int> in_, std::vector<int> blksiz_)
      : n(n_), nblock(int(in_.size())), in(in_), blksiz(blksiz_), picked(std::size_t(n_), 5) {
    const Matrix pts = Grid(kThree, 2);
    ncand = dim1 = int(pts.size());
    for (int j = 0; j < 2; ++j)
      for (const auto& p : pts)
        x.push_back(p[std::size_t(j)]);
    k = kin + nblock;
    // Elements above the diagonal of a k by k triangle: 3 for k = 3.
    nrbar = k * (k - 1) / 2;
  }
  void Run() {
    // Tests may spoil the sizes before Run, so the buffers are sized here with a floor of one
    // element. The extra candidate place leaves room for a tenth row.
    const std::size_t K = std::size_t(std::max(k, 1)), C = std::size_t(ncand) + 1;
    // Resizing never shrinks, so forced points, limits and other values a test has set are kept;
    // only new places get the fill value.
    picked.resize(std::max<std::size_t>(picked.size(), std::size_t(std::max(n, 1))), 5);
    nused.resize(std::max(nused.size(), C), -3);
    limit.resize(std::max(limit.size(), C), 1);
    d.assign(K, 0.0);
    rbar.assign(K * K, 0.0);
    xx.assign(K, 0.0);
    tol.assign(K, 0.0);
    wk.assign(K, 0.0);
    zpz.assign(C * std::size_t(std::max(nblock, 1)), 0.0);
    dopt_(x.data(), &dim1, &ncand, &kin, &n, &nblock, in.data(), blksiz.data(), &k, &rstart,
          &nrbar, d.data(), rbar.data(), picked.data(), &lndet, xx.data(), tol.data(), zpz.data(),
          wk.data(), nused.data(), limit.data(), &fault);
  }
};

TEST(DOptimal, ArgumentFaultsOfTheExchange) {
  // The fault codes are powers of two and add up when several arguments are wrong: 5 is 1 + 4, 10
  // is 2 + 8 and 48 is 16 + 32.
  struct Case {
    const char* what;
    // Some changes adjust a second argument to keep other checks quiet: k = 4 comes with nrbar = 4
    // * 3 / 2 = 6, so only the parameter count is at fault.
    std::function<void(Direct&)> spoil;
    int fault;
  } cases[] = {
      {"leading dimension below the candidates", [](Direct& r) { r.dim1 = 8; }, 1},
      {"more parameters than points", [](Direct& r) { r.n = 2; r.blksiz = {2}; }, 2},
      {"triangle too small", [](Direct& r) { r.nrbar = 2; }, 4},
      {"parameters not columns plus blocks", [](Direct& r) { r.k = 4; r.nrbar = 6; }, 8},
      {"block sizes not adding up", [](Direct& r) { r.blksiz = {5}; }, 16},
      {"negative forced count", [](Direct& r) { r.in = {-1}; }, 32},
      {"forced count above the block", [](Direct& r) { r.in = {7}; }, 32},
      {"forced point not a candidate", [](Direct& r) { r.in = {2}; r.picked = {3, 10, 1, 1, 1, 1}; }, 32},
      {"given start with a point 0", [](Direct& r) { r.rstart = 0; r.picked = {1, 2, 3, 4, 0, 6}; }, 32},
      {"leading dimension and triangle", [](Direct& r) { r.dim1 = 1; r.nrbar = 0; }, 5},
      {"parameters against points and columns", [](Direct& r) { r.k = 7; r.nrbar = 21; }, 10},
      {"sizes and forced count", [](Direct& r) { r.blksiz = {3}; r.in = {4}; }, 48},
  };
  for (const Case& c : cases) {
    Direct r(6, {0}, {6});
    c.spoil(r);
    // Copied after the change, since some cases set picked themselves.
    const std::vector<int> pickedBefore = r.picked;
    r.Run();
    EXPECT_EQ(r.fault, c.fault) << c.what;
    EXPECT_EQ(r.picked, pickedBefore) << c.what << ": nothing is done";
    EXPECT_EQ(r.lndet, 7.0) << c.what;
    EXPECT_EQ(r.nused, std::vector<int>(10, -3)) << c.what;
  }
  // The unchanged arguments must pass, which ties each fault above to its change.
  Direct ok(6, {0}, {6});
  ok.Run();
  EXPECT_EQ(ok.fault, 0);
}

// uniform_ returns 1 itself when the two seeds' next values are equal (the
// single-precision quotient rounds up to it); the drawn index must stay a
// candidate. A tenth row past the
// candidates, far out and unlimited, would win any design it got into.
TEST(DOptimal, ADrawAboveOneStaysACandidate) {
  // Seeds whose successors are both v: s = v / a mod m.
  auto before = [](long long v, long long a, long long m) {
    // Inverse of a by Fermat's theorem, a^(m - 2) mod m for prime m, through repeated squaring.
    // The factors stay below 2^31, so each product fits in a long long.
    long long inv = 1, base = a % m, e = m - 2;
    for (; e > 0; e >>= 1, base = base * base % m)
      if (e & 1)
        inv = inv * base % m;
    return int(v * inv % m);
  };
  int s1 = before(1000, 40014, 2147483563), s2 = before(1000, 40692, 2147483399);
  set_uniform_(&s1, &s2);
  // Confirms the premise; without a draw of at least 1 the rest of the test would show nothing.
  ASSERT_GE(uniform_(), 1.0);

  Direct r(4, {0}, {4});
  // Only the leading dimension grows; ncand stays 9. Each column therefore needs a tenth value, or
  // the second would be read from the wrong place.
  r.dim1 = 10;
  const Matrix pts = Grid(kThree, 2);
  r.x.clear();
  for (int j = 0; j < 2; ++j) {
    for (const auto& p : pts)
      r.x.push_back(p[std::size_t(j)]);
    r.x.push_back(50.0);
  }
  r.limit.assign(10, 1);
  // A negative limit means unlimited use, so the limits would not keep row 10 out of the design.
  r.limit[9] = -1;
  set_uniform_(&s1, &s2);
  r.Run();
  ASSERT_EQ(r.fault, 0);
  for (int c : r.picked)
    EXPECT_TRUE(c >= 1 && c <= 9) << c;
  std::vector<int> chosen;
  // From candidate numbers starting at 1 to indices into pts.
  for (int c : r.picked)
    chosen.push_back(c - 1);
  EXPECT_NEAR(r.lndet, LogDetOf(pts, chosen, kLinear2), 1e-9);
}

TEST(DOptimal, BlocksOfTheExchange) {
  // Two blocks of three on the 3 x 3 grid, each with its own intercept: the
  // best of a few starts against every pair of disjoint triples.
  const Matrix pts = Grid(kThree, 2);
  double bestFound = -INFINITY;
  for (int seed = 1; seed <= 5; ++seed) {
    Direct r(6, {1, 0}, {3, 3});
    // Candidate 5 is pts[4]. It stands first because block 1 has one forced place; the zeros are
    // left for the exchange to fill.
    r.picked = {5, 0, 0, 0, 0, 0}; // the centre forced into block 1
    int s1 = seed * 7919, s2 = seed * 104729;
    set_uniform_(&s1, &s2);
    r.Run();
    ASSERT_EQ(r.fault, 0);
    EXPECT_EQ(r.picked[0], 5);
    std::vector<int> sorted = r.picked;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a repeat";
    // A single start may stop at a local optimum, so only the best of the five is held against the
    // enumeration.
    bestFound = std::max(bestFound, r.lndet);
  }
  double best = -INFINITY;
  const int N = 9;
  for (int a = 0; a < N; ++a)
    for (int b = a + 1; b < N; ++b) {
      if (a == 4 || b == 4)
        continue; // block 1 is the centre and two more
      // Each set bit of m is a point of block 2: m = 261 = 1 + 4 + 256 means points 0, 2 and 8.
      // With 28 pairs for block 1 and 20 triples left for each, 560 designs are compared.
      for (int m = 0; m < (1 << N); ++m) {
        if (__builtin_popcount(unsigned(m)) != 3 || (m >> 4 & 1) || (m >> a & 1) || (m >> b & 1))
          continue;
        // The first two columns are the intercepts of the blocks and the last two the shared
        // slopes, four parameters in all.
        Matrix rows;
        for (int i : {4, a, b})
          rows.push_back({1.0, 0.0, pts[std::size_t(i)][0], pts[std::size_t(i)][1]});
        for (int i = 0; i < N; ++i)
          if (m >> i & 1)
            rows.push_back({0.0, 1.0, pts[std::size_t(i)][0], pts[std::size_t(i)][1]});
        best = std::max(best, dopt_test::LogDet(dopt_test::Information(rows, 4)));
      }
    }
  EXPECT_NEAR(bestFound, best, 1e-9);
}

TEST(DOptimal, UseCounts) {
  // The 7s are stale counts that setused_ must clear. The limits allow candidate 1 once, candidate
  // 2 without end, candidate 3 twice and candidate 4 not at all.
  std::vector<int> nused(4, 7), limit = {1, -1, 2, 0};
  int ncand = 4;
  std::vector<int> list = {2, 3, 2};
  int nlist = 3;
  setused_(nused.data(), &ncand, list.data(), &nlist);
  // Candidate 2 is listed twice yet counts 1: setused_ marks presence, while addused_ counts
  // repeats.
  EXPECT_EQ(nused, (std::vector<int>{0, 1, 1, 0}));
  struct Step {
    char op; // a add, r remove
    int cand;
    std::vector<int> counts;
    // Expected testused_ for candidates 1 to 4: 1 once the count reaches a limit that is not
    // negative. Candidate 3 turns to 1 at its second use and back on removal; candidate 4 is used
    // up from the start.
    std::vector<int> usedUp;
  } steps[] = {
      {'a', 1, {1, 1, 1, 0}, {1, 0, 0, 1}},
      {'a', 2, {1, 2, 1, 0}, {1, 0, 0, 1}},
      {'a', 3, {1, 2, 2, 0}, {1, 0, 1, 1}},
      {'r', 3, {1, 2, 1, 0}, {1, 0, 0, 1}},
      {'r', 4, {1, 2, 1, 0}, {1, 0, 0, 1}}, // never below 0
      {'r', 1, {0, 2, 1, 0}, {0, 0, 0, 1}},
  };
  for (const Step& s : steps) {
    int c = s.cand;
    if (s.op == 'a')
      addused_(nused.data(), &c);
    else
      remused_(nused.data(), &c);
    EXPECT_EQ(nused, s.counts) << s.op << " " << s.cand;
    for (int cand = 1; cand <= 4; ++cand)
      EXPECT_EQ(testused_(nused.data(), limit.data(), &cand), s.usedUp[std::size_t(cand - 1)])
          << s.op << " " << s.cand << ": candidate " << cand;
  }
}

// Checks the gain that delta_ computes from three quadratic forms against determinants worked out
// afresh for every swap. By the determinant lemma the ratio is (1 + dj)(1 - di) + dij^2.
TEST(DOptimal, ExchangeGainIsTheDeterminantRatio) {
  const Matrix pts = Grid(kFour, 2);
  const std::vector<int> design = {0, 1, 4, 7, 10, 13, 15};
  Matrix rows;
  for (int i : design)
    rows.push_back(ModelRow(pts[std::size_t(i)], kFull2));
  const Matrix inv = dopt_test::Inverse(dopt_test::Information(rows, 6));
  // The bilinear form a' (X'X)^-1 b, with the inverse of the design before the swap.
  auto form = [&](const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0.0;
    for (std::size_t i = 0; i < 6; ++i)
      for (std::size_t j = 0; j < 6; ++j)
        s += a[i] * inv[i][j] * b[j];
    return s;
  };
  const double before = dopt_test::LogDet(dopt_test::Information(rows, 6));
  ASSERT_TRUE(std::isfinite(before)) << "a regular design to start from";
  for (std::size_t out = 0; out < design.size(); ++out)
    for (int in : {1, 10, 14}) {
      // Points 1 and 10 are already in the design, so repeats are covered too. Swapping point 1
      // for itself makes all three forms equal, and the ratio is (1 + d)(1 - d) + d^2 = 1, a gain
      // of 0.
      const std::vector<double> xi = rows[out], xj = ModelRow(pts[std::size_t(in)], kFull2);
      double di = form(xi, xi), dj = form(xj, xj), dij = form(xi, xj);
      Matrix swapped = rows;
      swapped[out] = xj;
      const double after = dopt_test::LogDet(dopt_test::Information(swapped, 6));
      // A swap that leaves the design singular fits as well: after is then -infinity, the ratio 0
      // and the expected gain -1.
      EXPECT_NEAR(1.0 + delta_(&di, &dj, &dij), std::exp(after - before), 1e-10)
          << "out " << design[out] << " in " << in;
    }
}

} // namespace
