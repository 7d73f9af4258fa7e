// Analysis of variance of a fitted model and the tests of its coefficients.
#pragma once

#include <valarray>

// n points, p model terms (the constant included), y the responses, e the
// residuals and press the PRESS residuals (ResidCalc). eps: magnitude at or
// below which a quantity counts as zero; big: the mark of an undefined value.
// Undefined figures keep their start values: the sums of squares, msModel,
// pF, sumRes, pressSum, rmse, mean and cv 0.0; f0 big; r2, r2Adj and r2Press
// 1.0. R-squared against a zero total sum of squares is -big.
// Throws std::out_of_range, after logging it, when n or p is negative or an
// array holds fewer than n values.
void ANOVAModel(int n, int p, std::valarray<double>& y, std::valarray<double>& e, std::valarray<double>& press,
                double eps, double big, double* ssModel, double* ssError, double* ssTotal, double* msModel,
                double* f0, double* pF, double* sumRes, double* pressSum, double* rmse, double* mean, double* cv,
                double* r2, double* r2Adj, double* r2Press);

// Standard error, t statistic and two-sided p-value of each of the p
// coefficients b. dInv: the diagonal of (X'X)^-1 of the same model and
// coordinates; mse: the residual mean square. se, t and pv are resized to p
// and start as 0.0, big and 0.0. A term whose probability cannot be computed
// is listed at the front of failed (enlarged when shorter); the result is
// the number listed.
int ANOVACoeffs(int n, int p, std::valarray<double>& b, std::valarray<double>& dInv, double mse, double eps,
                double big, std::valarray<double>& se, std::valarray<double>& t, std::valarray<double>& pv,
                std::valarray<int>& failed);
