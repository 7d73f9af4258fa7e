// Residual diagnostics of a fitted response-surface model: fitted values,
// residuals, PRESS, standardized, studentized and R-studentized residuals and
// Cook's distance of every design point.
#pragma once

#include <valarray>

#include "CMatrix.h"

// n points, p model terms. X: n x p model matrix, row i = point i; b: the p
// coefficients; y: n responses; h: the hat diagonal of the same X (GeomChar).
// eps: magnitude at or below which a quantity counts as zero. The seven
// output arrays are enlarged to n entries when shorter and start as 0.0; an
// undefined diagnostic stays 0.0 (n <= p leaves all but the fitted values,
// residuals and PRESS residuals at 0.0, and mse at 0.0).
// Throws std::out_of_range, after logging it, when n or p is negative or an
// input holds fewer entries than n and p call for.
void ResidCalc(int n, int p, CMatrix<double>& X, std::valarray<double>& b, std::valarray<double>& y,
               std::valarray<double>& h, double eps, double* mse, std::valarray<double>& yhat,
               std::valarray<double>& e, std::valarray<double>& stdRes, std::valarray<double>& stu,
               std::valarray<double>& rstu, std::valarray<double>& press, std::valarray<double>& cook);

// The same with X as n x p values row by row (row i at i*p ... i*p + p - 1).
void ResidClc(int n, int p, std::valarray<double>& X, std::valarray<double>& b, std::valarray<double>& y,
              std::valarray<double>& h, double eps, double* mse, std::valarray<double>& yhat,
              std::valarray<double>& e, std::valarray<double>& stdRes, std::valarray<double>& stu,
              std::valarray<double>& rstu, std::valarray<double>& press, std::valarray<double>& cook);
