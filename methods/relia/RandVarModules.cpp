/*
 * Turns design vectors, in which a random variable may take several entries for its parameters,
 * into analysis input vectors with one value per variable, and draws samples around them. The
 * caller's table of random variables is the shared state: a design's parameters are first written
 * into it, then means and inverse distribution functions are read from it. The matrix functions
 * repeat this column by column, so the table ends up holding the parameters of the last column.
 * Further functions write analysis inputs back into a design, find variables held constant and
 * build designs moved by finite-difference steps.
 */
#include "relia/RandVarModules.h"

#include <cmath>
#include <cstddef>

#include "MorvCodes.h"
#include "evalkit/GradientChain.h"
#include "expgen/StdDesigns.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "morvkit/CRand.h"

namespace {

using std::size_t;

// The entry kind that stands for its variable's one analysis input; deviations and further
// parameters add no input of their own.
bool IsLocation(int code) { return code == kRandMean || code == kRandParam1; }

// Entry i opens a random variable: the first entry, or one whose random index
// differs from the entry before.
bool OpensVariable(const std::valarray<int>& randIdx, size_t i) {
  // Comparing with the neighbour alone works because a variable's entries stand together: indices
  // -1, 0, 0, 1 open at positions 1 and 3. Entries of one variable split by another entry would
  // open it twice and take two inputs. The test for i == 0 keeps randIdx[i - 1] in range.
  return randIdx[i] >= 0 && (i == 0 || randIdx[i] != randIdx[i - 1]);
}

// The entry's random variable, refused when the table has none of that index.
CRandVar& Variable(std::valarray<CRandVar>& table, int k, int line) {
  // The result is a reference into the table, so what SetRandomParamsForPoint changes through it
  // stays for the later calls. The caller passes its own line for the exception.
  if (k < 0 || size_t(k) >= table.size()) {
    LError("The random variable %d of a design-variable entry is not in the table of\n", k);
    LPrint("       %zu random variables.\n", table.size());
    throw CInvalidArgument(__FILE__, line);
  }
  return table[size_t(k)];
}

// Refuses lists of entries of unequal lengths and a design shorter than them.
void CheckEntries(const std::valarray<int>& randIdx, const std::valarray<int>* randParams,
                  size_t values, int line) {
  // Surplus values are accepted, only a shortage is refused. A null randParams means the caller
  // uses no parameter codes, and their length is then not compared.
  if ((randParams && randParams->size() != randIdx.size()) || values < randIdx.size()) {
    LError("The design-variable entries do not match: %zu random indices, %zu parameter\n",
           randIdx.size(), randParams ? randParams->size() : randIdx.size());
    LPrint("       codes, %zu values.\n", values);
    throw CInvalidArgument(__FILE__, line);
  }
}

// Position `pos` must lie within the `count` analysis inputs.
void CheckInput(size_t pos, size_t count, int line) {
  // CountAnalysisEntries counts location entries while the filling loops advance at each
  // variable's first entry. A variable with a standard deviation entry alone gives count 0 but
  // still opens, so position 0 is refused here before anything is written there.
  if (pos >= count) {
    LError("The analysis inputs (%zu) are too few for the design-variable entries:\n", count);
    LPrint("       every random variable needs a mean or 1st parameter entry first.\n");
    throw CInvalidArgument(__FILE__, line);
  }
}

// The samples of one design: base in every column, each random variable's
// input replaced by InverseCDF(probability(s, k)) of variable k for sample s.
template <class Probability>
void FillSamples(int nSamples, int nInputs, std::valarray<double>& base,
                 std::valarray<int>& randIdx, std::valarray<CRandVar>& table, CMatrix<double>& S,
                 Probability&& probability) {
  // Negative counts become 0 before the conversion to unsigned, which would otherwise turn them
  // into huge sizes.
  const size_t n = nSamples > 0 ? size_t(nSamples) : 0, m = nInputs > 0 ? size_t(nInputs) : 0;
  if (base.size() != m) {
    LError("The analysis inputs at the means (%zu) are not the %zu inputs to sample.\n",
           base.size(), m);
    throw CInvalidArgument(__FILE__, __LINE__);
  }
  S.copy(CMatrix<double>(uint32_t(m), uint32_t(n), 0.0));
  // One work column serves all samples: plain inputs keep their base value, and each variable's
  // input is overwritten in every sample, so no draw carries over into the next column.
  std::valarray<double> work = base;
  for (size_t s = 0; s < n; ++s) {
    size_t pos = 0;
    for (size_t i = 0; i < randIdx.size(); ++i) {
      if (randIdx[i] < 0) {
        ++pos;
        continue;
      }
      // Further entries of a variable share the input already drawn, so neither pos nor the
      // probability source moves on.
      if (!OpensVariable(randIdx, i))
        continue;
      CheckInput(pos, m, __LINE__);
      CRandVar& v = Variable(table, randIdx[i], __LINE__);
      // The probability is asked for once per variable and sample, by the variable's table index
      // and not by its input position; the two differ as soon as a plain entry comes first.
      work[pos++] = v.InverseCDF(probability(s, size_t(randIdx[i])), -1.0);
    }
    S.ReplaceCol(uint32_t(s), work);
  }
}

} // namespace

int CountAnalysisEntries(std::valarray<int>& randIdx, std::valarray<int>& randParams) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    CheckEntries(randIdx, &randParams, randIdx.size(), __LINE__);
    int count = 0;
    // A mean, its standard deviation and a plain entry count as 2.
    for (size_t i = 0; i < randIdx.size(); ++i)
      if (randIdx[i] < 0 || IsLocation(randParams[i]))
        ++count;
    return count;
  });
}

// The random entries of x are not read: their means come from the table, so the table must already
// be set for this design. x and out must be different arrays, because out is resized before x is
// read.
void AnalysisInpsFromMORVDVsArray(std::valarray<double>& x, std::valarray<int>& randIdx,
                                  std::valarray<int>& randParams, std::valarray<CRandVar>& table,
                                  std::valarray<double>& out) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CheckEntries(randIdx, &randParams, x.size(), __LINE__);
    const size_t count = size_t(CountAnalysisEntries(randIdx, randParams));
    out.resize(count);
    out = 0.0;
    size_t pos = 0;
    for (size_t i = 0; i < randIdx.size(); ++i) {
      if (randIdx[i] < 0) {
        CheckInput(pos, count, __LINE__);
        out[pos++] = x[i];
      } else if (OpensVariable(randIdx, i)) {
        CheckInput(pos, count, __LINE__);
        out[pos++] = Variable(table, randIdx[i], __LINE__).GetActualMean();
      }
    }
  });
}

void AnalysisInpsFromMORVDVsMatrix(CMatrix<double>& X, std::valarray<int>& randIdx,
                                   std::valarray<int>& randParams, std::valarray<CRandVar>& table,
                                   CMatrix<double>& Xa) {
  morv::Relog(__FILE__, __LINE__, [&] {
    const uint32_t count = uint32_t(CountAnalysisEntries(randIdx, randParams));
    Xa.copy(CMatrix<double>(count, X.cols(), 0.0));
    std::valarray<double> x, inputs;
    for (uint32_t j = 0; j < X.cols(); ++j) {
      X.column(j, x);
      // The order matters: the next call reads the means from the table, which until here holds
      // the previous column's parameters.
      SetRandomParamsForPoint(x, randIdx, randParams, table);
      AnalysisInpsFromMORVDVsArray(x, randIdx, randParams, table, inputs);
      Xa.ReplaceCol(j, inputs);
    }
  });
}

void PartialMORVDVsArrayFromAnalysisInps(std::valarray<double>& xa, std::valarray<int>& randIdx,
                                         std::valarray<double>& x) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CheckEntries(randIdx, nullptr, x.size(), __LINE__);
    size_t pos = 0;
    for (size_t i = 0; i < randIdx.size(); ++i) {
      // With indices -1, 0, 0, inputs 5, 2 turn the design 1, 1, 0.3 into 5, 2, 0.3: the
      // variable's second entry consumes no input.
      if (randIdx[i] >= 0 && !OpensVariable(randIdx, i))
        continue;
      CheckInput(pos, xa.size(), __LINE__);
      x[i] = xa[pos++];
    }
  });
}

// Entries are applied in order straight to the table, so an exception at a later entry leaves the
// earlier variables already changed.
void SetRandomParamsForPoint(std::valarray<double>& x, std::valarray<int>& randIdx,
                             std::valarray<int>& randParams, std::valarray<CRandVar>& table) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CheckEntries(randIdx, &randParams, x.size(), __LINE__);
    auto invalid = [](int line) {
      LError("Invalid parameter index of the random variable.\n");
      throw CInvalidType(__FILE__, line);
    };
    const size_t n = randIdx.size();
    bool consumed = false; // this entry went with the one before
    for (size_t i = 0; i < n; ++i) {
      const bool partnerOfPrevious = consumed;
      consumed = false;
      if (randIdx[i] < 0)
        continue;
      const int c = randParams[i];
      CRandVar& v = Variable(table, randIdx[i], __LINE__);
      // The four parameter codes run from 0 to 3 and serve directly as the index into m_dParams.
      if (c >= kRandParam1 && c <= kRandParam4) {
        v.m_dParams[c] = x[i];
        continue;
      }
      if (c != kRandMean && c != kRandStdDev)
        invalid(__LINE__);
      if (partnerOfPrevious)
        continue;
      // A neighbouring mean and deviation, in either order, go into one update. Applied one after
      // the other, the first update would pair a new value with the old partner from the table.
      if (i + 1 < n && randIdx[i + 1] == randIdx[i] &&
          (randParams[i + 1] == kRandMean || randParams[i + 1] == kRandStdDev)) {
        if (randParams[i + 1] == c) // two means or two deviations
          invalid(__LINE__);
        if (c == kRandMean)
          v.UpdateParamsFromActualMeanStdDev(x[i], x[i + 1]);
        else
          v.UpdateParamsFromActualMeanStdDev(x[i + 1], x[i]);
        consumed = true;
      } else if (c == kRandMean) {
        // The missing partner is taken from the variable as it stands, so the result depends on
        // what the table held before the call.
        v.UpdateParamsFromActualMeanStdDev(x[i], v.GetActualStdDev());
      } else {
        v.UpdateParamsFromActualMeanStdDev(v.GetActualMean(), x[i]);
      }
    }
  });
}

void MatrixOfMonteCarloPoints(int nSamples, int nInputs, std::valarray<double>& base,
                              std::valarray<int>& randIdx, std::valarray<CRandVar>& table,
                              CMatrix<double>& S) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CRand rand(true); // the process's stream goes on
    // Both arguments are ignored and each call takes the next number of the stream, so the loop
    // order in FillSamples decides which variable gets which number.
    FillSamples(nSamples, nInputs, base, randIdx, table, S,
                [&](size_t, size_t) { return rand.Random(); });
  });
}

void MatrixOfLatinHyperCubePoints(int nSamples, int nInputs, std::valarray<double>& base,
                                  std::valarray<int>& randIdx, std::valarray<CRandVar>& table,
                                  CMatrix<double>& S) {
  morv::Relog(__FILE__, __LINE__, [&] {
    // The hypercube spans the whole table, including variables no entry names, so that a table
    // index k addresses levels[s * nVars + k] directly.
    const size_t nVars = table.size();
    std::valarray<double> levels;
    LatinHyperCubeDOE(int(nVars), nSamples, levels);
    // The hypercube's levels are k / (n - 1), 0 and 1 included, which the
    // inverse laws would take to their extremes (a normal variable to 21
    // standard deviations). Each level stands for its stratum k of n equally
    // likely ones and is taken at the stratum's middle probability.
    const double n = double(nSamples);
    FillSamples(nSamples, nInputs, base, randIdx, table, S, [&](size_t s, size_t k) {
      // With 5 samples the level 0.25 gives stratum 0.25 * 4 = 1 and probability 1.5 / 5 = 0.3;
      // rounding removes the division's floating-point error. A single sample takes stratum 0,
      // hence probability 0.5.
      const double stratum = nSamples > 1 ? std::round(levels[s * nVars + k] * (n - 1.0)) : 0.0;
      return (stratum + 0.5) / n;
    });
  });
}

// The table must already hold the parameters of x, since this function sets none; x itself
// supplies just the plain inputs.
void SamplingPointsFromArray(int method, int nSamples, std::valarray<double>& x,
                             std::valarray<int>& randIdx, std::valarray<int>& randParams,
                             std::valarray<CRandVar>& table, CMatrix<double>& S) {
  morv::Relog(__FILE__, __LINE__, [&] {
    const int nInputs = CountAnalysisEntries(randIdx, randParams);
    std::valarray<double> base;
    AnalysisInpsFromMORVDVsArray(x, randIdx, randParams, table, base);
    // Parameters come from the design unchecked; a law they do not make
    // (a uniform's upper end below its lower) is refused before any draw.
    for (const CRandVar& v : table)
      v.CheckParams();
    if (method == kRBOMonteCarlo)
      MatrixOfMonteCarloPoints(nSamples, nInputs, base, randIdx, table, S);
    else if (method == kRBOLatinHypercube)
      MatrixOfLatinHyperCubePoints(nSamples, nInputs, base, randIdx, table, S);
    else {
      LError("Invalid sampling method specified for random variables.\n");
      throw CInvalidType(__FILE__, __LINE__);
    }
  });
}

void SamplingPointsFromMatrix(int method, int nSamples, CMatrix<double>& X,
                              std::valarray<int>& randIdx, std::valarray<int>& randParams,
                              std::valarray<CRandVar>& table, CMatrix<double>& Xa) {
  morv::Relog(__FILE__, __LINE__, [&] {
    const uint32_t nInputs = uint32_t(CountAnalysisEntries(randIdx, randParams));
    const uint32_t n = nSamples > 0 ? uint32_t(nSamples) : 0;
    Xa.copy(CMatrix<double>(nInputs, n * X.cols(), 0.0));
    std::valarray<double> x, sample;
    CMatrix<double> S;
    for (uint32_t j = 0; j < X.cols(); ++j) {
      X.column(j, x);
      SetRandomParamsForPoint(x, randIdx, randParams, table);
      // Sampling runs anew for each design, after its parameters are in the table. With 100
      // samples, sample 3 of design 1 lands in column 103.
      SamplingPointsFromArray(method, nSamples, x, randIdx, randParams, table, S);
      for (uint32_t s = 0; s < n; ++s) {
        S.column(s, sample);
        Xa.ReplaceCol(j * n + s, sample);
      }
    }
  });
}

void CheckConstantRandomDVs(std::valarray<int>& randIdx, std::valarray<int>& randParams,
                            std::valarray<int>& dists, std::valarray<int>& typeFlags, int* count,
                            std::valarray<bool>& flags, std::valarray<int>& positions) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CheckEntries(randIdx, &randParams, typeFlags.size(), __LINE__);
    const size_t nVars = dists.size();
    flags.resize(nVars);
    flags = false;
    positions.resize(nVars);
    positions = -1;
    // Carries the state of the latest location entry to the entries after it, which is why the
    // location entry must come first among a variable's entries.
    bool constantLocation = false;
    int next = 0; // analysis-input position of the next counted entry
    for (size_t i = 0; i < randIdx.size(); ++i) {
      const int k = randIdx[i];
      // The position is taken before next advances, so it is the entry's own input position,
      // counted as in CountAnalysisEntries.
      const int pos = next;
      if (k < 0 || IsLocation(randParams[i]))
        ++next;
      if (k < 0)
        continue;
      if (size_t(k) >= nVars) {
        LError("The random variable %d of a design-variable entry has no law (%zu laws).\n", k,
               nVars);
        throw CInvalidArgument(__FILE__, __LINE__);
      }
      const int c = randParams[i], d = dists[size_t(k)];
      const bool constant = typeFlags[i] == kConstDVar;
      // A Normal is judged by its location entry alone, so its deviation has no say.
      if (d == CRandVar::kNormal && (c == kRandParam2 || c == kRandStdDev))
        continue;
      if (IsLocation(c)) {
        constantLocation = constant;
        positions[size_t(k)] = pos;
        if (d == CRandVar::kNormal && constant)
          flags[size_t(k)] = true;
        continue;
      }
      if (!constantLocation)
        continue;
      // A Weibull's free second parameter clears the state, so constant entries after it no longer
      // flag the variable.
      if (d == CRandVar::kWeibull && c == kRandParam2 && !constant)
        constantLocation = false;
      else if (constant)
        flags[size_t(k)] = true;
    }
    // Counted at the end because several constant entries can set the same flag; each variable
    // counts once.
    int flagged = 0;
    for (bool f : flags)
      flagged += f ? 1 : 0;
    *count = flagged;
  });
}

void FDRandMeanIntoFDRandEntry(std::valarray<double>& x, std::valarray<int>& randIdx,
                               std::valarray<int>& randParams, std::valarray<CRandVar>& table,
                               double step, int k, std::valarray<double>& out) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CheckEntries(randIdx, &randParams, x.size(), __LINE__);
    int seen = 0;
    size_t entry = randIdx.size();
    // seen advances at location entries only, thanks to the short-circuit, so k counts them from
    // 0. The loop stops once entry is set.
    for (size_t i = 0; i < randIdx.size() && entry == randIdx.size(); ++i)
      if (randIdx[i] >= 0 && IsLocation(randParams[i]) && seen++ == k)
        entry = i;
    if (entry == randIdx.size()) {
      LError("The random variable %d has no mean or 1st parameter entry.\n", k);
      throw CInvalidArgument(__FILE__, __LINE__);
    }
    double factor = 1.0;
    if (randParams[entry] == kRandParam1) {
      const CRandVar& v = Variable(table, k, __LINE__);
      // The factor is the change of the mean per unit of the 1st parameter. A Uniform's mean is
      // half the sum of its ends, so a step of 0.1 moves one end by 0.2. A Lognormal's mean grows
      // in proportion to itself: at mean 20 a step of 1 moves the parameter by 0.05, with the mean
      // read from the table, which must therefore match x.
      switch (v.m_nType) {
      case CRandVar::kNormal: factor = 1.0; break;
      case CRandVar::kUniform: factor = 0.5; break;
      case CRandVar::kLogNormal: factor = v.GetActualMean(); break;
      case CRandVar::kWeibull: factor = 1.0; break;
      default:
        LError("Invalid distribution type\n");
        throw CInvalidType(__FILE__, __LINE__);
      }
    }
    out = x;
    out[entry] += step / factor;
  });
}

void AppendDVMatrixWithFD(int nPts, std::valarray<bool>& flags, double relStep, double minStep,
                          CMatrix<double>& X, std::valarray<int>& randIdx,
                          std::valarray<int>& randParams, CMatrix<double>& Xfd) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CheckEntries(randIdx, &randParams, X.rows(), __LINE__);
    // nPts is clamped to the range from 0 to the number of columns.
    const uint32_t n = nPts < 0 ? 0 : (uint32_t(nPts) < X.cols() ? uint32_t(nPts) : X.cols());
    std::valarray<double> column, moved;
    for (uint32_t j = 0; j < n; ++j) {
      X.column(j, column);
      for (size_t i = 0; i < randIdx.size(); ++i) {
        const int k = randIdx[i];
        // A variable beyond the end of flags counts as not flagged; the size test must come before
        // the flag is read.
        if (k < 0 || !IsLocation(randParams[i]) || size_t(k) >= flags.size() || !flags[size_t(k)])
          continue;
        // Starting again from the unmoved column keeps each appended design different from its
        // origin in one entry only. Two points with three flagged variables of one location entry
        // each give six columns, grouped by point. Xfd is not cleared first, so columns it already
        // has stay in front.
        moved = column;
        moved[i] += FDStep(column[i], -kNoBound, kNoBound, relStep, minStep, false);
        Xfd.AppendCol(moved);
      }
    }
  });
}
