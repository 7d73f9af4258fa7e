// Random design variables and the analysis inputs of a design point.
//
// The design-variable entries of the problem copy, one per design variable in
// transfer order, say per entry:
//   randIdx[i]    < 0 a plain design variable, else the random variable's
//                 index (from 0) in the caller's table of CRandVar;
//   randParams[i] which parameter of it the entry holds: 0..3 the 1st to 4th
//                 parameter, kRandMean, kRandStdDev (kRandPOF is no input);
//   typeFlags[i]  kIndDVar .. kConstDVar.
// The entries of one random variable stand next to each other, its location
// entry (mean or 1st parameter) first. The analysis program gets one value
// per plain entry and one per random variable, in entry order: the analysis
// inputs.
//
// Refusals: an entry naming a random variable outside the table, or inputs
// too few for the entries, is CInvalidArgument; messages go to the log
// first. Every function logs an exception on its way out and throws it on.
#pragma once

#include <valarray>

#include "CMatrix.h"
#include "relia/CRandVar.h"

// Sampling methods of the reliability settings that draw samples.
inline constexpr int kRBOMonteCarlo = 0;
inline constexpr int kRBOLatinHypercube = 1;

// Number of analysis inputs: plain entries and location entries.
int CountAnalysisEntries(std::valarray<int>& randIdx, std::valarray<int>& randParams);

// out := the analysis inputs of design x with every random variable at its
// mean.
void AnalysisInpsFromMORVDVsArray(std::valarray<double>& x, std::valarray<int>& randIdx,
                                  std::valarray<int>& randParams, std::valarray<CRandVar>& table,
                                  std::valarray<double>& out);

// The same for every column of X, the random variables first set from the
// column (SetRandomParamsForPoint).
void AnalysisInpsFromMORVDVsMatrix(CMatrix<double>& X, std::valarray<int>& randIdx,
                                   std::valarray<int>& randParams, std::valarray<CRandVar>& table,
                                   CMatrix<double>& Xa);

// Writes analysis inputs xa back into the design x: plain entries and the
// first entry of each random variable take the next input; the further
// entries of a random variable keep their values.
void PartialMORVDVsArrayFromAnalysisInps(std::valarray<double>& xa, std::valarray<int>& randIdx,
                                         std::valarray<double>& x);

// Sets the random variables from the design x: parameter entries directly
// (unchecked), a mean and a standard deviation of one variable together, a
// mean or a standard deviation alone with the other kept. Any other code is
// CInvalidType after "Invalid parameter index of the random variable.".
void SetRandomParamsForPoint(std::valarray<double>& x, std::valarray<int>& randIdx,
                             std::valarray<int>& randParams, std::valarray<CRandVar>& table);

// S := nInputs x nSamples: each column base with every random variable's
// input drawn from its law (InverseCDF of a uniform number of the shared
// stream, sample by sample, in entry order).
void MatrixOfMonteCarloPoints(int nSamples, int nInputs, std::valarray<double>& base,
                              std::valarray<int>& randIdx, std::valarray<CRandVar>& table,
                              CMatrix<double>& S);

// As MatrixOfMonteCarloPoints, the probabilities taken from one random Latin
// hypercube of all the table's variables: each variable falls once into each
// of its nSamples equally likely strata, at the stratum's middle probability
// (k + 0.5) / nSamples.
void MatrixOfLatinHyperCubePoints(int nSamples, int nInputs, std::valarray<double>& base,
                                  std::valarray<int>& randIdx, std::valarray<CRandVar>& table,
                                  CMatrix<double>& S);

// The nSamples samples of design x by method (kRBOMonteCarlo,
// kRBOLatinHypercube; any other is CInvalidType after "Invalid sampling
// method specified for random variables."), every random variable's
// parameters checked first (CRandVar::CheckParams).
void SamplingPointsFromArray(int method, int nSamples, std::valarray<double>& x,
                             std::valarray<int>& randIdx, std::valarray<int>& randParams,
                             std::valarray<CRandVar>& table, CMatrix<double>& S);

// The samples of every design of X, the random variables set from each
// design: design j's sample s is column j * nSamples + s of Xa.
void SamplingPointsFromMatrix(int method, int nSamples, CMatrix<double>& X,
                              std::valarray<int>& randIdx, std::valarray<int>& randParams,
                              std::valarray<CRandVar>& table, CMatrix<double>& Xa);

// Per random variable (dists has one law code per variable): flags[k] when
// its location entry is a constant (kConstDVar) and, but for a Normal, a
// further entry is constant too (a Weibull whose scale is not constant is
// not flagged); positions[k] the analysis-input position of its location
// entry, -1 without one. count := the number flagged.
void CheckConstantRandomDVs(std::valarray<int>& randIdx, std::valarray<int>& randParams,
                            std::valarray<int>& dists, std::valarray<int>& typeFlags, int* count,
                            std::valarray<bool>& flags, std::valarray<int>& positions);

// out := x with the location entry of random variable k (its kth location
// entry) moved so that the variable's mean moves by about step: a mean entry
// by step, a 1st parameter by step over the law's factor (Normal and Weibull
// 1, Uniform 0.5, Lognormal the mean).
void FDRandMeanIntoFDRandEntry(std::valarray<double>& x, std::valarray<int>& randIdx,
                               std::valarray<int>& randParams, std::valarray<CRandVar>& table,
                               double step, int k, std::valarray<double>& out);

// For each of the first nPts columns of X and each location entry of a
// flagged random variable, a copy of the column with that entry moved by a
// forward finite-difference step (FDStep with relStep and minStep) is
// appended to Xfd.
void AppendDVMatrixWithFD(int nPts, std::valarray<bool>& flags, double relStep, double minStep,
                          CMatrix<double>& X, std::valarray<int>& randIdx,
                          std::valarray<int>& randParams, CMatrix<double>& Xfd);
