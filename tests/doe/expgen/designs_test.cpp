// The design library: how many points each design has, the designs
// themselves checked by their defining properties, the options a generator
// cannot serve, and the scaling into the bounds.
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "designs_fixture.h"
#include "expgen/StdDesigns.h"
#include "tasks/CDOEControl.h"

namespace {

using namespace expgentest;

TEST(NPtDOE, CountsOfEveryDesign) {
  struct Case {
    int n, code, option, r, s, c, expect;
  } cases[] = {
      {3, kDOEFactorial, 0, 0, 0, 0, 8},      {3, kDOEFactorial, 1, 0, 0, 0, 4},
      {5, kDOEFactorial, 2, 0, 0, 0, 8},      {3, kDOEComposite, 0, 0, 0, 0, 15},
      {1, kDOEComposite, 0, 0, 0, 0, 3},      {3, kDOEBoxBehnken, 2, 0, 0, 0, 12},
      {3, kDOEBoxBehnken, 12, 0, 0, 0, 18},   {3, kDOEBoxBehnken, 123, 0, 0, 0, 26},
      {3, kDOEBoxBehnken, 13, 0, 0, 0, 14},   {11, kDOEPlackettBurman, 12, 0, 0, 0, 12},
      {3, kDOENotz, -1, 0, 0, 0, 10},         {3, kDOENotz, 0, 0, 0, 0, 11},
      {3, kDOEKoshal, 21, 0, 0, 0, 10},       {3, kDOERechtschaffner, 21, 0, 0, 0, 10},
      {3, kDOEHybrid, 3111, 0, 0, 0, 11},     {4, kDOETaguchi, 9, 0, 0, 0, 9},
      {2, kDOESimplex, 0, 0, 0, 0, 3},        {5, kDOERandom, 20, 0, 0, 0, 20},
      {5, kDOELatinHypercube, 17, 0, 0, 0, 17}, {3, 14, 0, 0, 0, 0, -1},
      {3, -1, 0, 0, 0, 0, -1},
      // Replicates, star sets and center points.
      {3, kDOEFactorial, 0, 1, 0, 0, 16},     {3, kDOEKoshal, 11, 1, 0, 0, 10},
      {3, kDOEFactorial, 0, 1, 1, 2, 24},     {3, kDOEComposite, 0, 0, 1, 1, 22},
      {3, kDOEHybrid, 3111, 2, 0, 0, 31},     {3, kDOETaguchi, 1, 1, 0, 1, 7},
      {2, kDOESimplex, 0, 1, 1, 1, 11},       {3, kDOEFactorial, 0, -4, -1, -2, 8},
  };
  for (const Case& k : cases)
    EXPECT_EQ(NPtDOE(k.n, k.code, k.option, k.r, k.s, k.c), k.expect)
        << "n " << k.n << " code " << k.code << " option " << k.option << " r " << k.r << " s "
        << k.s << " c " << k.c;
}

// The design control's count (the task check's and the front end's) and
// the generator's count agree for every option the task check accepts, the
// generator run without replicates, star sets or center points as an
// experiment task runs it. They part only where the check refuses the
// option (a factorial fraction p >= n, Box-Behnken blocks such as 21 or
// 100) and for user points, which the control counts in the study's user
// point matrix and the point generation counts in the task itself.
TEST(NPtDOE, AgreesWithTheDesignControlsCount) {
  struct Case {
    int n, code;
    std::vector<int> options;
  } cases[] = {
      {4, kDOEFactorial, {0, 1, 2, 3}},        {4, kDOEComposite, {0, 1, 2, 3}},
      {1, kDOEComposite, {0}},                 {2, kDOEBoxBehnken, {1, 2, 12}},
      {5, kDOEBoxBehnken, {1, 2, 3, 12, 13, 23, 123}},
      {11, kDOEPlackettBurman, {12, 20}},      {25, kDOEPlackettBurman, {28, 36}},
      {4, kDOENotz, {-1, 0, 1, 2}},            {4, kDOEKoshal, {10, 11, 20, 21}},
      {4, kDOERechtschaffner, {10, 11, 20, 21}},
      {3, kDOEHybrid, {3101, 3111, 3112}},     {4, kDOEHybrid, {4161, 4162, 4163}},
      {6, kDOEHybrid, {6281, 6282}},           {4, kDOETaguchi, {1, 2, 9, 27}},
      {13, kDOETaguchi, {27, 81}},             {4, kDOESimplex, {0}},
      {4, kDOERandom, {1, 30}},                {4, kDOELatinHypercube, {2, 30}},
      {4, kDOEOptimalLatinHypercube, {2, 30}},
  };
  for (const Case& k : cases)
    for (int option : k.options) {
      CDOEControl c;
      c.Method = k.code;
      std::vector<int> options;
      c.GetOptions(options);
      options[std::size_t(k.code)] = option;
      c.SetOptions(options);
      EXPECT_EQ(c.GetDOEPointCnt(nullptr, k.n), NPtDOE(k.n, k.code, option, 0, 0, 0))
          << "n " << k.n << " code " << k.code << " option " << option;
    }
}

// DesMatrStd generates as many points as NPtDOE counts for every extra, or 0
// where the generator does not produce the extras (a hybrid's star and center
// points).
TEST(DesMatrStd, GeneratesTheCountedPointsWithEveryExtra) {
  struct Case {
    int n, code, option;
  } cases[] = {{3, kDOEFactorial, 0}, {3, kDOEFactorial, 1}, {4, kDOEFactorial, 2},
               {3, kDOEComposite, 0}, {1, kDOEComposite, 0}, {4, kDOEComposite, 1},
               {3, kDOEBoxBehnken, 123}, {3, kDOEBoxBehnken, 12}, {5, kDOEPlackettBurman, 12},
               {3, kDOENotz, -1}, {4, kDOENotz, 2}, {3, kDOEKoshal, 21},
               {3, kDOERechtschaffner, 11}, {3, kDOEHybrid, 3101}, {4, kDOETaguchi, 27},
               {3, kDOESimplex, 0}, {3, kDOEUserDefined, 7}};
  for (const Case& k : cases)
    for (int r = 0; r <= 2; ++r)
      for (int s = 0; s <= 2; ++s)
        for (int c = 0; c <= 2; ++c) {
          const int N = NPtDOE(k.n, k.code, k.option, r, s, c);
          int expect = N;
          if (k.code == kDOEHybrid && (s > 0 || c > 0))
            expect = 0;
          if (k.code == kDOEComposite && k.n == 1 && (r > 0 || s > 0 || c > 0))
            expect = 0; // the one-variable composite is three points, no more
          std::valarray<double> lo(0.0, std::size_t(k.n)), hi(1.0, std::size_t(k.n)), out;
          std::valarray<int> gens;
          int res = -1;
          EXPECT_EQ(DesMatrStd(k.n, k.code, k.option, r, s, 0.0, c, lo, hi, nullptr, 1e-12, out,
                               &res, gens),
                    expect)
              << "n " << k.n << " code " << k.code << " option " << k.option << " r " << r
              << " s " << s << " c " << c;
          EXPECT_GE(out.size(), std::size_t(N) * std::size_t(k.n));
          if (expect > 0 && k.code != kDOEUserDefined) {
            for (double v : out)
              ASSERT_TRUE(v >= 0.0 && v <= 1.0) << "code " << k.code << " outside its bounds";
          }
        }
}

// Options a generator cannot serve: DesMatrStd reports 0 and the array keeps
// NPtDOE's size (a write past it would show under the address sanitizer).
TEST(DesMatrStd, RefusesWhatAGeneratorCannotServe) {
  struct Case {
    int n, code, option, r, s, c;
    const char* why;
  } cases[] = {
      {3, kDOEFactorial, 3, 0, 0, 0, "fraction with p = n"},
      {3, kDOEFactorial, 5, 0, 0, 0, "fraction with p > n"},
      {1, kDOEFactorial, 1, 0, 0, 0, "half of one variable"},
      {3, kDOEComposite, 4, 0, 0, 0, "composite on a fraction with p > n"},
      {3, kDOENotz, 3, 0, 0, 0, "Notz fraction with p = n"},
      {12, kDOEPlackettBurman, 12, 0, 0, 0, "12 runs serve 11 variables"},
      {28, kDOEPlackettBurman, 28, 0, 0, 0, "28 runs serve 27 variables"},
      {5, kDOETaguchi, 9, 0, 0, 0, "L9 has four columns"},
      {14, kDOETaguchi, 27, 0, 0, 0, "L27 has thirteen columns"},
      {4, kDOETaguchi, 1, 0, 0, 0, "the Latin square has three columns"},
      {4, kDOEHybrid, 3111, 0, 0, 0, "a hybrid made for three variables"},
      {3, kDOEHybrid, 3105, 0, 0, 0, "no such hybrid"},
      {3, kDOEFactorial, -1, 0, 0, 0, "negative factorial option"},
      {3, kDOEBoxBehnken, 4, 0, 0, 0, "block code the generator does not know"},
      {3, kDOEBoxBehnken, 21, 1, 0, 0, "block code the generator does not know"},
  };
  for (const Case& k : cases) {
    std::valarray<double> lo(-1.0, std::size_t(k.n)), hi(1.0, std::size_t(k.n)), out;
    std::valarray<int> gens;
    int res = -1;
    const int N = NPtDOE(k.n, k.code, k.option, k.r, k.s, k.c);
    EXPECT_EQ(DesMatrStd(k.n, k.code, k.option, k.r, k.s, 0.0, k.c, lo, hi, nullptr, 1e-12, out,
                         &res, gens),
              0)
        << k.why;
    EXPECT_EQ(out.size(), std::size_t(N > 0 ? N : 0) * std::size_t(k.n)) << k.why;
  }
}

// Degenerate options keep their points: an unknown Plackett-Burman run count
// is all +1 and a Taguchi option below 9 other than 1 and 2 all 0; both land
// in the middle of the bounds.
TEST(DesMatrStd, DegenerateOptionsGiveConstantPoints) {
  struct Case {
    int code, option, points;
    double coded;
  } cases[] = {{kDOEPlackettBurman, 13, 13, 1.0}, {kDOETaguchi, 5, 3, 0.0}};
  for (const Case& k : cases) {
    const CodedDesign d = Coded(3, k.code, k.option);
    ASSERT_EQ(d.count, k.points);
    for (const auto& row : d.rows)
      for (double v : row)
        EXPECT_EQ(v, k.coded);
    std::valarray<double> lo{0.0, 0.0, 0.0}, hi{2.0, 4.0, 6.0}, out;
    std::valarray<int> gens;
    int res = 0;
    ASSERT_EQ(DesMatrStd(3, k.code, k.option, 0, 0, 0.0, 0, lo, hi, nullptr, 1e-12, out, &res,
                         gens),
              k.points);
    for (int i = 0; i < k.points; ++i)
      for (int j = 0; j < 3; ++j)
        EXPECT_EQ(out[std::size_t(i * 3 + j)], (lo[j] + hi[j]) / 2);
  }
}

TEST(Designs, FullFactorialInStandardOrderAndInItsBounds) {
  const CodedDesign d = Coded(3, kDOEFactorial, 0);
  ASSERT_EQ(d.rows.size(), 8u);
  EXPECT_EQ(d.rows.front(), (std::vector<double>{1, 1, 1}));
  EXPECT_EQ(d.rows.back(), (std::vector<double>{-1, -1, -1}));
  EXPECT_EQ(d.rows[1], (std::vector<double>{1, 1, -1}));
  EXPECT_EQ(std::set<std::vector<double>>(d.rows.begin(), d.rows.end()).size(), 8u);
  EXPECT_EQ(d.resolution, 0);

  std::valarray<double> lo{0.0, -5.0}, hi{10.0, 5.0}, out;
  std::valarray<int> gens;
  int res = -1;
  ASSERT_EQ(DesMatrStd(2, kDOEFactorial, 0, 0, 0, 0.0, 0, lo, hi, nullptr, 1e-12, out, &res, gens),
            4);
  const double expect[] = {10, 5, 10, -5, 0, 5, 0, -5};
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(out[k], expect[k]);
}

TEST(Designs, HalfFractionOfFourVariables) {
  const CodedDesign d = Coded(4, kDOEFactorial, 1);
  ASSERT_EQ(d.rows.size(), 8u);
  for (const auto& row : d.rows)
    EXPECT_EQ(row[3], row[0] * row[1] * row[2]);
  EXPECT_EQ(d.resolution, 4);
  EXPECT_EQ(ResolutionOf(d.rows), 4);
  ASSERT_GE(d.generators.size(), 4u);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(d.generators[k], k);
}

// The fractions of the generator search's list, as designs: their resolution
// found from the design's own columns and the largest the standard catalogues
// of maximum-resolution two-level fractions give for n factors in 2^(n-p)
// runs; the generator matrix names the words the added columns follow.
TEST(Designs, FractionsHaveTheCataloguedResolution) {
  struct Case {
    int n, p, catalogue;
  } cases[] = {{5, 2, 3}, {6, 2, 4}, {7, 4, 3}, {10, 5, 4}, {9, 6, 2}, {7, 2, 4}, {8, 4, 4}};
  for (const Case& k : cases) {
    for (int code : {kDOEFactorial, kDOENotz}) {
      const CodedDesign d = Coded(k.n, code, k.p);
      ASSERT_EQ(d.count, NPtDOE(k.n, code, k.p, 0, 0, 0));
      Rows fraction(d.rows.begin(), d.rows.begin() + (1 << (k.n - k.p)));
      EXPECT_EQ(d.resolution, k.catalogue) << "n " << k.n << " p " << k.p << " code " << code;
      EXPECT_EQ(ResolutionOf(fraction), k.catalogue) << "n " << k.n << " p " << k.p;
      ASSERT_GE(d.generators.size(), std::size_t(k.n * k.p));
      const int m = k.n - k.p;
      for (int g = 0; g < k.p; ++g) {
        EXPECT_EQ(d.generators[std::size_t(g * k.n + m + g)], 1);
        for (const auto& row : fraction) {
          double prod = 1.0;
          for (int j = 0; j < m; ++j)
            if (d.generators[std::size_t(g * k.n + j)])
              prod *= row[std::size_t(j)];
          EXPECT_EQ(row[std::size_t(m + g)], prod) << "n " << k.n << " p " << k.p;
        }
      }
    }
  }
}

TEST(Designs, CompositesFaceCentredAndRotatable) {
  // Face-centred (code 0.0, alpha 1): the axial points end on the bounds.
  const CodedDesign f = Coded(3, kDOEComposite, 0, 0, 0, 0, 0.0);
  ASSERT_EQ(f.rows.size(), 15u);
  for (int i = 8; i < 14; ++i) {
    EXPECT_EQ(NonZeros(f.rows[std::size_t(i)]), 1);
    EXPECT_EQ(std::fabs(f.rows[std::size_t(i)][std::size_t((i - 8) / 2)]), 1.0);
  }
  EXPECT_EQ(f.rows[14], (std::vector<double>{0, 0, 0}));

  // alpha code -3: sqrt(2) in single precision; scaled, the axial points
  // are on the bounds and the factorial points at +-1/alpha of the half-range.
  std::valarray<double> lo{0.0, 0.0}, hi{10.0, 10.0}, out;
  std::valarray<int> gens;
  int res = 0;
  ASSERT_EQ(DesMatrStd(2, kDOEComposite, 0, 0, 0, -3.0, 0, lo, hi, nullptr, 1e-12, out, &res, gens),
            9);
  const double alpha = double(std::sqrt(2.0f));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 2; ++j)
      EXPECT_NEAR(std::fabs(out[std::size_t(2 * i + j)] - 5.0), 5.0 / alpha, 1e-12);
  EXPECT_DOUBLE_EQ(out[8], 10.0);
  EXPECT_DOUBLE_EQ(out[9], 5.0);
  EXPECT_DOUBLE_EQ(out[10], 0.0);
  EXPECT_DOUBLE_EQ(out[16], 5.0);
  EXPECT_DOUBLE_EQ(out[17], 5.0);
}

TEST(Designs, BoxBehnkenBlocks) {
  // Triples, then pairs, with one replicate of both, then single factors.
  const CodedDesign d = Coded(4, kDOEBoxBehnken, 123, 1);
  const int triples = 4 * 8, pairs = 6 * 4;
  ASSERT_EQ(int(d.rows.size()), 2 * (triples + pairs) + 8);
  for (int i = 0; i < 2 * (triples + pairs) + 8; ++i) {
    const int block = i % (triples + pairs);
    const int expect = i >= 2 * (triples + pairs) ? 1 : block < triples ? 3 : 2;
    EXPECT_EQ(NonZeros(d.rows[std::size_t(i)]), expect) << "row " << i;
  }
  std::set<std::vector<double>> firstCopy(d.rows.begin(), d.rows.begin() + triples + pairs);
  EXPECT_EQ(int(firstCopy.size()), triples + pairs);
  for (int i = 0; i < triples + pairs; ++i)
    EXPECT_EQ(d.rows[std::size_t(i)], d.rows[std::size_t(i + triples + pairs)]);

  const CodedDesign pairsOnly = Coded(3, kDOEBoxBehnken, 2);
  ASSERT_EQ(pairsOnly.rows.size(), 12u);
  EXPECT_EQ(pairsOnly.rows[0], (std::vector<double>{1, 1, 0}));
  EXPECT_EQ(pairsOnly.rows[3], (std::vector<double>{-1, -1, 0}));
  EXPECT_EQ(pairsOnly.rows[4], (std::vector<double>{1, 0, 1}));
}

// Every run count on its largest variable count and on fewer variables:
// balanced columns and X'X = N*I with the constant column.
TEST(Designs, PlackettBurmanIsOrthogonal) {
  for (int runs : {12, 20, 24, 28, 36})
    for (int n : {runs - 1, 5}) {
      const CodedDesign d = Coded(n, kDOEPlackettBurman, runs);
      ASSERT_EQ(int(d.rows.size()), runs);
      const auto g = Information(d.rows);
      for (std::size_t a = 0; a < g.size(); ++a)
        for (std::size_t b = 0; b < g.size(); ++b)
          EXPECT_EQ(g[a][b], a == b ? runs : 0) << "runs " << runs << " n " << n << " (" << a
                                                << ", " << b << ")";
      EXPECT_EQ(d.rows.back(), std::vector<double>(std::size_t(n), -1.0));
    }
}

TEST(Designs, TaguchiArraysAreBalanced) {
  struct Case {
    int runs, n;
  } cases[] = {{9, 4}, {27, 13}, {81, 40}};
  for (const Case& k : cases) {
    const CodedDesign d = Coded(k.n, kDOETaguchi, k.runs);
    ASSERT_EQ(int(d.rows.size()), k.runs);
    for (int a = 0; a < k.n; ++a) {
      std::map<double, int> levels;
      for (const auto& row : d.rows)
        ++levels[row[std::size_t(a)]];
      EXPECT_EQ(levels, (std::map<double, int>{{-1, k.runs / 3}, {0, k.runs / 3}, {1, k.runs / 3}}))
          << "runs " << k.runs << " column " << a;
      for (int b = a + 1; b < k.n; ++b) {
        std::map<std::pair<double, double>, int> pairs;
        for (const auto& row : d.rows)
          ++pairs[{row[std::size_t(a)], row[std::size_t(b)]}];
        EXPECT_EQ(pairs.size(), 9u) << "runs " << k.runs << " columns " << a << ", " << b;
        for (const auto& [levelPair, count] : pairs)
          EXPECT_EQ(count, k.runs / 9) << "runs " << k.runs << " columns " << a << ", " << b;
      }
    }
  }
  // L9 as the standard array gives it in levels 1, 2, 3.
  const int L9[9][4] = {{1, 1, 1, 1}, {1, 2, 2, 2}, {1, 3, 3, 3}, {2, 1, 2, 3}, {2, 2, 3, 1},
                        {2, 3, 1, 2}, {3, 1, 3, 2}, {3, 2, 1, 3}, {3, 3, 2, 1}};
  const CodedDesign l9 = Coded(4, kDOETaguchi, 9);
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(l9.rows[std::size_t(i)][std::size_t(j)], L9[i][j] - 2) << i << "," << j;
  // Three runs from the Latin squares: option 2's second column is B's.
  const CodedDesign b = Coded(3, kDOETaguchi, 2);
  EXPECT_EQ(b.rows[0], (std::vector<double>{-1, 1, 0}));
  EXPECT_EQ(b.rows[1], (std::vector<double>{0, -1, 1}));
}

TEST(Designs, OneAndTwoFactorDesigns) {
  struct Case {
    int code, option;
    Rows rows;
  } cases[] = {
      {kDOEKoshal, 21,
       {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1},
        {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {0, 0, 0}}},
      {kDOEKoshal, 10, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}},
      {kDOERechtschaffner, 11,
       {{-1, -1, -1}, {-1, 1, 1}, {1, -1, 1}, {1, 1, -1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}}},
      {kDOERechtschaffner, 20,
       {{-1, -1, -1}, {-1, 1, 1}, {1, -1, 1}, {1, 1, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      {kDOENotz, -1,
       {{1, 1, -1}, {1, -1, 1}, {1, -1, -1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, 1}, {-1, -1, -1},
        {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
  };
  for (const Case& k : cases) {
    const CodedDesign d = Coded(3, k.code, k.option);
    EXPECT_EQ(d.rows, k.rows) << "code " << k.code << " option " << k.option;
  }
  // Koshal's replicates repeat the pair block only; its center point is last.
  const CodedDesign r = Coded(3, kDOEKoshal, 11, 1, 1, 1);
  ASSERT_EQ(r.rows.size(), 3u + 6u + 6u + 2u);
  EXPECT_EQ(r.rows[3], (std::vector<double>{1, 0, 0})); // the star set follows the one-factor points
  EXPECT_EQ(r.rows[9], (std::vector<double>{1, 1, 0}));
  EXPECT_EQ(r.rows[12], (std::vector<double>{1, 1, 0}));
  EXPECT_EQ(r.rows[16], (std::vector<double>{0, 0, 0}));
}

TEST(Designs, HybridRows) {
  const double r6 = std::sqrt(6.0), g = 2.1063, h = 0.7507;
  const CodedDesign b = Coded(3, kDOEHybrid, 3112);
  const Rows expect311B = {{g, h, 1},  {-g, -h, 1}, {h, -g, 1}, {-h, g, 1},
                           {g, -h, -1}, {-g, h, -1}, {h, g, -1}, {-h, -g, -1},
                           {0, 0, r6}, {0, 0, -r6}, {0, 0, 0}};
  EXPECT_EQ(b.rows, expect311B);

  // 311A: a composite of the first two variables at sqrt(2) (single
  // precision), the last one 1/sqrt(2) on the factorial and -1/sqrt(2) on
  // the axial rows, then sqrt(2), -sqrt(2), 0; replicates before the last row.
  const CodedDesign a = Coded(3, kDOEHybrid, 3111, 1);
  ASSERT_EQ(a.rows.size(), 21u);
  const double alpha = double(std::sqrt(2.0f));
  for (int copy = 0; copy < 2; ++copy) {
    const int o = copy * 10;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(std::fabs(a.rows[std::size_t(o + i)][0]), 1.0);
      EXPECT_EQ(a.rows[std::size_t(o + i)][2], 1 / std::sqrt(2.0));
    }
    EXPECT_EQ(a.rows[std::size_t(o + 4)], (std::vector<double>{alpha, 0, -1 / std::sqrt(2.0)}));
    EXPECT_EQ(a.rows[std::size_t(o + 7)], (std::vector<double>{0, -alpha, -1 / std::sqrt(2.0)}));
    EXPECT_EQ(a.rows[std::size_t(o + 8)], (std::vector<double>{0, 0, std::sqrt(2.0)}));
    EXPECT_EQ(a.rows[std::size_t(o + 9)], (std::vector<double>{0, 0, -std::sqrt(2.0)}));
  }
  EXPECT_EQ(a.rows[20], (std::vector<double>{0, 0, 0}));

  // 628A: the half fraction of five variables at a, ten axial points at 2.0.
  const CodedDesign s = Coded(6, kDOEHybrid, 6281);
  ASSERT_EQ(s.rows.size(), 28u);
  for (int i = 0; i < 16; ++i) {
    const auto& row = s.rows[std::size_t(i)];
    EXPECT_EQ(row[4], row[0] * row[1] * row[2] * row[3]);
    EXPECT_DOUBLE_EQ(row[5], 1 / std::sqrt(3.0));
  }
  EXPECT_EQ(s.rows[16], (std::vector<double>{2, 0, 0, 0, 0, -2 / std::sqrt(3.0)}));
  EXPECT_EQ(s.rows[26][5], 4 / std::sqrt(3.0));
  EXPECT_EQ(s.rows[27], std::vector<double>(6, 0.0));
}

TEST(Designs, SimplexVerticesAtRootNFromTheCenter) {
  for (int n : {1, 2, 3, 5, 8}) {
    int count = 0;
    std::valarray<double> out;
    SimplexScDOE(n, 0, 0, 0.0, 0, &count, out);
    ASSERT_EQ(count, n + 1);
    auto at = [&](int k, int j) { return out[std::size_t(j) * (n + 1) + std::size_t(k)]; };
    for (int k = 0; k <= n; ++k) {
      double r2 = 0.0;
      for (int j = 0; j < n; ++j)
        r2 += at(k, j) * at(k, j);
      EXPECT_NEAR(r2, n, 1e-12) << "n " << n << " vertex " << k;
      for (int l = k + 1; l <= n; ++l) { // regular: every edge as long
        double d2 = 0.0;
        for (int j = 0; j < n; ++j)
          d2 += (at(k, j) - at(l, j)) * (at(k, j) - at(l, j));
        EXPECT_NEAR(d2, 2.0 * (n + 1), 1e-12) << "n " << n;
      }
    }
  }
  int count = 0;
  std::valarray<double> two;
  SimplexScDOE(2, 0, 0, 0.0, 0, &count, two);
  const double expect[] = {-std::sqrt(1.5), std::sqrt(1.5), 0, -std::sqrt(0.5), -std::sqrt(0.5),
                           std::sqrt(2.0)};
  for (int k = 0; k < 6; ++k)
    EXPECT_NEAR(two[std::size_t(k)], expect[k], 1e-15);
}

TEST(GetExpGenVersion, Answers6_21_0) {
  int a = 0, b = 0, c = -1;
  GetExpGenVersion(&a, &b, &c);
  EXPECT_EQ(a, 6);
  EXPECT_EQ(b, 21);
  EXPECT_EQ(c, 0);
}

} // namespace
