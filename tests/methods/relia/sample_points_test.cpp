// The design-variable side of reliability: analysis inputs of a design, the
// random variables set from a design's values, Monte Carlo and Latin
// hypercube samples, and the finite-difference helpers on random means.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "expgen/StdDesigns.h"
#include "journal/MorvErr.h"
#include "morvkit/CRand.h"
#include "relia/RandVarModules.h"
#include "session/session_fixture.h"

namespace {

using morvtest::LogCapture;
using V = std::valarray<double>;
using I = std::valarray<int>;
using Table = std::valarray<CRandVar>;

// Runs body from a fixed point of the process's stream and puts the stream
// back where it was, so that the tests neither depend on nor disturb the
// order in which they run.
template <class Body> void FromSeed(int32_t seed, Body&& body) {
  const int32_t saved = CRand::lSeed;
  CRand::lSeed = seed;
  body();
  CRand::lSeed = saved;
}

double Mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v)
    s += x;
  return s / double(v.size());
}

// Population standard deviation.
double StdDev(const std::vector<double>& v) {
  const double m = Mean(v);
  double s = 0;
  for (double x : v)
    s += (x - m) * (x - m);
  return std::sqrt(s / double(v.size()));
}

std::vector<double> Row(CMatrix<double>& m, uint32_t i) {
  V r;
  m.row(i, r);
  return std::vector<double>(std::begin(r), std::end(r));
}

// Entries: a plain value, random variable 0 by its mean and standard
// deviation, another plain value, random variable 1 by its 1st and 2nd
// parameters.
struct Layout {
  I randIdx = {-1, 0, 0, -1, 1, 1};
  I codes = {0, kRandMean, kRandStdDev, 0, kRandParam1, kRandParam2};
  Table table = {CRandVar(0, 5.0, 2.0), CRandVar(1, 0.0, 4.0)};
};

TEST(SamplePoints, AnalysisInputsAtTheMeansAndBack) {
  Layout l;
  EXPECT_EQ(CountAnalysisEntries(l.randIdx, l.codes), 4);
  V x = {1.0, 99.0, 99.0, 3.0, 99.0, 99.0}, inputs;
  AnalysisInpsFromMORVDVsArray(x, l.randIdx, l.codes, l.table, inputs);
  const V want = {1.0, 5.0, 3.0, 2.0};
  ASSERT_EQ(inputs.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(inputs[i], want[i]) << i;

  // Folding inputs back: plain entries and opening entries take them, the
  // further entries of a random variable keep their values.
  V xa = {10, 20, 30, 40};
  PartialMORVDVsArrayFromAnalysisInps(xa, l.randIdx, x);
  const V back = {10, 20, 99, 30, 40, 99};
  for (std::size_t i = 0; i < back.size(); ++i)
    EXPECT_EQ(x[i], back[i]) << i;

  LogCapture log;
  V few = {1, 2, 3};
  EXPECT_THROW(PartialMORVDVsArrayFromAnalysisInps(few, l.randIdx, x), CInvalidArgument);
  Table one = {CRandVar(0, 5.0, 2.0)}; // variable 1 is missing
  EXPECT_THROW(AnalysisInpsFromMORVDVsArray(x, l.randIdx, l.codes, one, inputs), CInvalidArgument);
}

TEST(SamplePoints, RandomVariablesSetFromADesign) {
  struct Case {
    const char* what;
    I randIdx, codes;
    V x;
    Table table;
    std::vector<std::vector<double>> params; // expected p1, p2 per variable
  };
  const Case cases[] = {
      {"a mean alone, then another variable's mean alone", {0, 1}, {kRandMean, kRandMean},
       {7.0, 9.0}, {CRandVar(0, 0.0, 1.0), CRandVar(1, 0.0, 2.0)}, {{7.0, 1.0}, {8.0, 10.0}}},
      {"mean and standard deviation together", {0, 0}, {kRandMean, kRandStdDev}, {7.0, 3.0},
       {CRandVar(0, 0.0, 1.0)}, {{7.0, 3.0}}},
      {"standard deviation first", {0, 0}, {kRandStdDev, kRandMean}, {3.0, 7.0},
       {CRandVar(0, 0.0, 1.0)}, {{7.0, 3.0}}},
      {"a standard deviation alone", {-1, 0}, {0, kRandStdDev}, {-4.0, 0.5},
       {CRandVar(0, 6.0, 1.0)}, {{6.0, 0.5}}},
      // Parameters are taken as they come, unchecked (bounds crossed here).
      {"parameters", {0, 0}, {kRandParam1, kRandParam2}, {5.0, 1.0}, {CRandVar(1, 0.0, 2.0)},
       {{5.0, 1.0}}},
  };
  for (const Case& c : cases) {
    I randIdx = c.randIdx, codes = c.codes;
    V x = c.x;
    Table table = c.table;
    SetRandomParamsForPoint(x, randIdx, codes, table);
    for (std::size_t k = 0; k < c.params.size(); ++k)
      for (std::size_t p = 0; p < 2; ++p)
        EXPECT_NEAR(table[k].m_dParams[p], c.params[k][p], 1e-12) << c.what << ", variable " << k;
  }
}

TEST(SamplePoints, InvalidParameterCodesAreRefused) {
  struct Case {
    I randIdx, codes;
  };
  const Case cases[] = {
      {{0, 0}, {kRandMean, kRandPOF}}, // a probability of failure is no input
      {{0}, {kRandPOF}},
      {{0, 0}, {kRandMean, kRandMean}}, // two means of one variable
      {{0}, {4}},
  };
  for (const Case& c : cases) {
    I randIdx = c.randIdx, codes = c.codes;
    V x(1.0, randIdx.size());
    Table table = {CRandVar(0, 0.0, 1.0)};
    LogCapture log;
    EXPECT_THROW(SetRandomParamsForPoint(x, randIdx, codes, table), CInvalidType);
    EXPECT_NE(log.Text().find("ERROR: (T) Invalid parameter index of the random variable.\n"),
              std::string::npos);
  }
}

TEST(SamplePoints, MonteCarloDrawsFromTheProcessStream) {
  Layout l;
  V base = {1.0, 5.0, 3.0, 2.0};
  CMatrix<double> a, b, c;
  FromSeed(12345, [&] {
    MatrixOfMonteCarloPoints(4000, 4, base, l.randIdx, l.table, a);
    MatrixOfMonteCarloPoints(4000, 4, base, l.randIdx, l.table, c); // the stream goes on
  });
  FromSeed(12345, [&] { MatrixOfMonteCarloPoints(4000, 4, base, l.randIdx, l.table, b); });
  ASSERT_EQ(a.rows(), 4u);
  ASSERT_EQ(a.cols(), 4000u);
  EXPECT_EQ(Row(a, 1), Row(b, 1)); // the same stream, the same samples
  EXPECT_NE(Row(a, 1), Row(c, 1));
  // Plain inputs stay; N(5, 2) and U(0, 4) within four standard errors.
  for (double v : Row(a, 0))
    ASSERT_EQ(v, 1.0);
  for (double v : Row(a, 2))
    ASSERT_EQ(v, 3.0);
  EXPECT_NEAR(Mean(Row(a, 1)), 5.0, 4 * 2.0 / std::sqrt(4000.0));
  EXPECT_NEAR(StdDev(Row(a, 1)), 2.0, 0.1);
  const std::vector<double> u = Row(a, 3);
  EXPECT_NEAR(Mean(u), 2.0, 4 * (4.0 / std::sqrt(12.0)) / std::sqrt(4000.0));
  EXPECT_GT(*std::min_element(u.begin(), u.end()), 0.0);
  EXPECT_LT(*std::max_element(u.begin(), u.end()), 4.0);
}

// Every variable falls once into each of its n equally likely strata, at
// the stratum's middle probability; the strata follow the hypercube that
// the shared stream draws.
TEST(SamplePoints, LatinHypercubeOneSampleAtTheMiddleOfEachStratum) {
  struct Case {
    int n;
    Table table;
  };
  const Case cases[] = {
      {1000, {CRandVar(0, 0.0, 1.0), CRandVar(3, 0.0, 10.0, 2.0), CRandVar(1, 2.0, 5.0)}},
      {7, {CRandVar(2, 5.29, 0.0998), CRandVar(0, 4.0, 1.0)}},
      {1, {CRandVar(0, 4.0, 1.0)}},
  };
  for (const Case& c : cases) {
    Table table = c.table;
    const std::size_t nv = table.size();
    I randIdx(0, nv), codes(kRandMean, nv);
    for (std::size_t k = 0; k < nv; ++k)
      randIdx[k] = int(k);
    V base(0.0, nv), levels;
    CMatrix<double> S;
    FromSeed(777, [&] { LatinHyperCubeDOE(int(nv), c.n, levels); });
    FromSeed(777, [&] { MatrixOfLatinHyperCubePoints(c.n, int(nv), base, randIdx, table, S); });
    ASSERT_EQ(S.cols(), uint32_t(c.n));
    for (std::size_t k = 0; k < nv; ++k) {
      std::vector<int> hits(std::size_t(c.n), 0);
      for (int s = 0; s < c.n; ++s) {
        const double p = table[k].CDF(S.column(uint32_t(s))[k]) * c.n;
        const int stratum = int(std::floor(p));
        ASSERT_GE(stratum, 0);
        ASSERT_LT(stratum, c.n);
        ++hits[std::size_t(stratum)];
        EXPECT_NEAR(p - stratum, 0.5, 1e-6) << "variable " << k << ", sample " << s;
        const double level = levels[std::size_t(s) * nv + k];
        EXPECT_EQ(stratum, c.n > 1 ? int(std::lround(level * (c.n - 1))) : 0);
      }
      EXPECT_EQ(std::count(hits.begin(), hits.end(), 1), c.n) << "variable " << k;
    }
  }
}

// The hypercube's levels 0 and 1 taken literally put two of 1000 samples
// of N(0, 1) 21 standard deviations out and its standard deviation at 1.37.
TEST(SamplePoints, LatinHypercubeNormalKeepsItsSpread) {
  Table table = {CRandVar(0, 0.0, 1.0)};
  I randIdx = {0};
  V base = {0.0};
  CMatrix<double> S;
  MatrixOfLatinHyperCubePoints(1000, 1, base, randIdx, table, S);
  const std::vector<double> x = Row(S, 0);
  EXPECT_NEAR(StdDev(x), 1.0, 1e-3);
  EXPECT_NEAR(Mean(x), 0.0, 1e-12);
  EXPECT_NEAR(*std::min_element(x.begin(), x.end()), -3.2905267314918945, 1e-9); // 0.0005
  // Four strata of U(2, 5): their middles.
  Table uniform = {CRandVar(1, 2.0, 5.0)};
  MatrixOfLatinHyperCubePoints(4, 1, base, randIdx, uniform, S);
  std::vector<double> u = Row(S, 0);
  std::sort(u.begin(), u.end());
  const std::vector<double> middles = {2.375, 3.125, 3.875, 4.625};
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_NEAR(u[i], middles[i], 1e-11);
}

TEST(SamplePoints, SamplesOfEveryDesignFromItsOwnLaw) {
  // A plain value and a uniform random variable by mean and deviation.
  I randIdx = {-1, 0, 0}, codes = {0, kRandMean, kRandStdDev};
  Table table = {CRandVar(1, 0.0, 1.0)};
  CMatrix<double> X;
  V d0 = {1.0, 10.0, 0.1}, d1 = {2.0, 20.0, 0.2};
  X.AppendCol(d0);
  X.AppendCol(d1);
  for (int method : {kRBOMonteCarlo, kRBOLatinHypercube}) {
    CMatrix<double> Xa;
    SamplingPointsFromMatrix(method, 50, X, randIdx, codes, table, Xa);
    ASSERT_EQ(Xa.rows(), 2u);
    ASSERT_EQ(Xa.cols(), 100u);
    for (uint32_t col = 0; col < 100; ++col) {
      const V& d = col < 50 ? d0 : d1; // design 0's samples first
      const double half = std::sqrt(3.0) * d[2];
      EXPECT_EQ(Xa.column(col)[0], d[0]) << method << " " << col;
      EXPECT_GE(Xa.column(col)[1], d[1] - half) << method << " " << col;
      EXPECT_LE(Xa.column(col)[1], d[1] + half) << method << " " << col;
    }
  }
  CMatrix<double> means;
  AnalysisInpsFromMORVDVsMatrix(X, randIdx, codes, table, means);
  ASSERT_EQ(means.cols(), 2u);
  EXPECT_NEAR(means.column(0)[1], 10.0, 1e-12);
  EXPECT_NEAR(means.column(1)[1], 20.0, 1e-12);

  CMatrix<double> S;
  LogCapture log;
  EXPECT_THROW(SamplingPointsFromArray(7, 10, d0, randIdx, codes, table, S), CInvalidType);
  EXPECT_NE(log.Text().find("ERROR: (T) Invalid sampling method specified for random variables.\n"),
            std::string::npos);
}

TEST(SamplePoints, ConstantRandomVariables) {
  // rv0 Normal: constant mean; rv1 Weibull: constant location, varying
  // scale, constant shape; rv2 Lognormal: constant mean and deviation; rv3
  // Uniform: varying mean.
  I randIdx = {0, 0, -1, 1, 1, 1, 2, 2, 3, 3};
  I codes = {kRandMean, kRandStdDev, 0, kRandParam1, kRandParam2, kRandParam3,
             kRandMean, kRandStdDev, kRandMean, kRandStdDev};
  I dists = {CRandVar::kNormal, CRandVar::kWeibull, CRandVar::kLogNormal, CRandVar::kUniform};
  I types = {kConstDVar, kIndDVar, kIndDVar, kConstDVar, kIndDVar,
             kConstDVar, kConstDVar, kConstDVar, kIndDVar, kConstDVar};
  int count = -1;
  std::valarray<bool> flags;
  I positions;
  CheckConstantRandomDVs(randIdx, codes, dists, types, &count, flags, positions);
  EXPECT_EQ(count, 2);
  const bool wantFlags[] = {true, false, true, false};
  const int wantPositions[] = {0, 2, 3, 4};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(flags[k], wantFlags[k]) << k;
    EXPECT_EQ(positions[k], wantPositions[k]) << k;
  }
}

TEST(SamplePoints, FiniteDifferenceOnARandomMean) {
  // Variable 0 by mean and deviation, variable 1 by its parameters.
  I randIdx = {0, 0, 1, 1}, codes = {kRandMean, kRandStdDev, kRandParam1, kRandParam2};
  struct Case {
    CRandVar second;
    int k;
    int entry;
    double moved; // the entry after a step of 0.2
  };
  const CRandVar lognormal(2, 5.29, 0.0998);
  const Case cases[] = {
      {CRandVar(0, 1.0, 1.0), 0, 0, 4.2},
      {CRandVar(0, 1.0, 1.0), 1, 2, 1.2},
      {CRandVar(1, 1.0, 3.0), 1, 2, 1.4},
      {lognormal, 1, 2, 1.0 + 0.2 / lognormal.GetActualMean()},
      {CRandVar(3, 1.0, 3.0, 2.0), 1, 2, 1.2},
  };
  for (const Case& c : cases) {
    Table table = {CRandVar(0, 4.0, 1.0), c.second};
    V x = {4.0, 1.0, 1.0, 3.0}, out;
    FDRandMeanIntoFDRandEntry(x, randIdx, codes, table, 0.2, c.k, out);
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_NEAR(out[i], int(i) == c.entry ? c.moved : x[i], 1e-12) << c.second.m_nType << " " << i;
  }
  Table table = {CRandVar(0, 4.0, 1.0), CRandVar(0, 1.0, 1.0)};
  V x = {4.0, 1.0, 1.0, 3.0}, out;
  LogCapture log;
  EXPECT_THROW(FDRandMeanIntoFDRandEntry(x, randIdx, codes, table, 0.2, 2, out), CInvalidArgument);

  // One column per flagged variable's location entry, of the first nPts
  // designs, moved forward by max(relStep |x|, minStep).
  CMatrix<double> X, Xfd;
  V d0 = {5.0, 1.0, 0.0, 3.0}, d1 = {6.0, 1.0, 0.0, 3.0};
  X.AppendCol(d0);
  X.AppendCol(d1);
  std::valarray<bool> flags = {true, true};
  AppendDVMatrixWithFD(1, flags, 0.01, 0.001, X, randIdx, codes, Xfd);
  ASSERT_EQ(Xfd.cols(), 2u);
  const V want0 = {5.05, 1.0, 0.0, 3.0}, want1 = {5.0, 1.0, 0.001, 3.0};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(Xfd.column(0)[uint32_t(i)], want0[i], 1e-12) << i;
    EXPECT_NEAR(Xfd.column(1)[uint32_t(i)], want1[i], 1e-12) << i;
  }
}

} // namespace
