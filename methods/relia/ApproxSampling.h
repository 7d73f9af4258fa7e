// The approximate sampling methods (approximate Monte Carlo, approximate
// Latin hypercube): each design analysed once at the means of its random
// variables, a polynomial fitted to the run's (means, responses) pairs as
// the mean value method fits it, and the random variables sampled on that
// surface instead of the analysis program.
#pragma once

#include <valarray>

#include "CMatrix.h"
#include "relia/CRandResp.h"
#include "relia/CRandVar.h"

class CDB;

// The reliability methods that analyse a design once, at the means.
inline constexpr int kRBOMeanValue = 2;
inline constexpr int kRBOApproxMonteCarlo = 3;
inline constexpr int kRBOApproxLatinHypercube = 4;

// Arguments as the mean value method's (MeanValue.h), with the method and
// the samples per design. Column j of Rout: the full response vector of
// design j at the means, with the standard deviation, the probability of
// failure and the system probabilities of the nSamples samples of the
// surface; a mean entry keeps the value analysed at the means. The samples
// take the random variables in the order of their random indices, as the
// surface does. CInvalidType for another method (after "Invalid sampling
// method specified for random variables."), CRandApprox when no surface can
// be fitted.
void ApproxSamplingResps(CDB* db, int method, int nSamples, CMatrix<double>& X,
                         CMatrix<double>& Ra, std::valarray<int>& randVarIdx,
                         std::valarray<int>& randVarCodes, std::valarray<int>& respRandIdx,
                         std::valarray<int>& respRandCodes, std::valarray<CRandVar>& vars,
                         std::valarray<CRandResp>& resps, CMatrix<double>& Rout);
