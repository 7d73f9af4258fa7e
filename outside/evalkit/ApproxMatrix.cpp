/*
 * Builds the model matrix for polynomial fits and differentiates the fitted polynomials.
 * CreateCheckApproxModelMatrix turns a model into an exponent matrix and fills one row per point
 * with term values; the gradient functions take such an exponent matrix together with the
 * coefficients. Both EvalApproxGrad overloads check the shapes and then call ApproxResponseGrad,
 * which checks nothing itself; one returns the responses as rows, the other as columns.
 */
#include "evalkit/ApproxMatrix.h"

#include "evalkit/ApproxModel.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"

namespace {

// x to a non-negative integer power, by products (exact for the small
// powers of the models).
double Power(double x, int e) {
  double v = 1.0;
  for (int k = 0; k < e; ++k)
    v *= x;
  return v;
}

// Always throws, so callers need no return after it. The line number comes from the caller, so the
// exception points at the check that refused.
void Refuse(const char* what, int line) {
  LError("The approximation gradients cannot be taken: %s.\n", what);
  throw CInvalidArgument(__FILE__, line);
}

} // namespace

int CreateCheckApproxModelMatrix(int model, int nVars, int nRows, int nFinal, bool approx,
                                 CMatrix<double>& X, std::valarray<double>& weights,
                                 CMatrix<int>& terms, CMatrix<double>& matrix) {
  (void)weights;
  terms = CMatrix<int>();
  matrix = CMatrix<double>();
  std::valarray<int> exponents;
  const int nTerms = DefineApproxModel(nVars, nFinal, model, 0, approx, exponents);
  // The order of the tests protects the casts: past the first two, nTerms is at least 1 and nRows
  // at least nTerms, so neither nRows nor nVars is negative when made unsigned. A full quadratic
  // in 2 variables has 6 terms, so 5 rows return 0.
  if (nTerms < 1 || nRows < nTerms || uint32_t(nRows) > X.rows() || uint32_t(nVars) > X.cols())
    return 0;
  // DefineApproxModel lists term after term; the matrix holds a term a column.
  terms = CMatrix<int>(uint32_t(nVars), uint32_t(nTerms), exponents, true);
  matrix = CMatrix<double>(uint32_t(nRows), uint32_t(nTerms), 0.0);
  std::valarray<double> x;
  for (uint32_t i = 0; i < uint32_t(nRows); ++i) {
    X.row(i, x);
    for (uint32_t t = 0; t < uint32_t(nTerms); ++t)
      matrix[i][t] = ApproxTermValue(x, terms, t);
  }
  return nTerms;
}

double ApproxTermValue(const std::valarray<double>& x, CMatrix<int>& terms, uint32_t t) {
  double v = 1.0;
  // x may be longer than the variable list when X has spare columns; the extra values are ignored.
  for (uint32_t m = 0; m < terms.rows() && m < x.size(); ++m)
    v *= Power(x[m], terms[m][t]);
  return v;
}

void ApproxResponseGrad(const std::valarray<double>& x, CMatrix<double>& coeffs,
                        CMatrix<int>& terms, uint32_t c, std::valarray<double>& grad) {
  const uint32_t nVars = terms.rows();
  grad.resize(nVars);
  grad = 0.0;
  for (uint32_t t = 0; t < terms.cols(); ++t)
    for (uint32_t m = 0; m < nVars; ++m) {
      const int em = terms[m][t];
      if (em == 0)
        continue;
      // For the term 3 * x0^2 * x1 at (2, 5), m = 0 gives 3 * 2 * 2 = 12, times 5 is 60; m = 1
      // gives 3 * 1 * 1 = 3, times 4 is 12. Multiplying the other factors afresh avoids a division
      // by x[m], which may be 0.
      double d = coeffs[t][c] * em * Power(x[m], em - 1);
      for (uint32_t o = 0; o < nVars; ++o)
        if (o != m)
          d *= Power(x[o], terms[o][t]);
      grad[m] += d;
    }
}

void EvalApproxGrad(CMatrix<double>& X, int row, CMatrix<double>& coeffs, CMatrix<int>& terms,
                    CMatrix<double>& G) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (row < 0 || uint32_t(row) >= X.rows())
      Refuse("the history row is outside the history", __LINE__);
    if (coeffs.rows() != terms.cols() || X.cols() != terms.rows())
      Refuse("the coefficients, terms and variables do not match", __LINE__);
    std::valarray<double> x, grad;
    X.row(uint32_t(row), x);
    G = CMatrix<double>(coeffs.cols(), terms.rows(), 0.0);
    for (uint32_t q = 0; q < coeffs.cols(); ++q) {
      ApproxResponseGrad(x, coeffs, terms, q, grad);
      G.ReplaceRow(q, grad);
    }
  });
}

void EvalApproxGrad(std::valarray<double>& x, std::valarray<int>& list, CMatrix<double>& coeffs,
                    CMatrix<int>& terms, CMatrix<double>& grads) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (coeffs.rows() != terms.cols() || x.size() != terms.rows())
      Refuse("the coefficients, terms and variables do not match", __LINE__);
    grads = CMatrix<double>(terms.rows(), uint32_t(list.size()), 0.0);
    std::valarray<double> grad;
    for (std::size_t k = 0; k < list.size(); ++k) {
      // Checked inside the loop, so a bad entry throws after grads has been resized and earlier
      // columns filled. A response listed twice gets two columns.
      if (list[k] < 0 || uint32_t(list[k]) >= coeffs.cols())
        Refuse("a listed response has no coefficients", __LINE__);
      ApproxResponseGrad(x, coeffs, terms, uint32_t(list[k]), grad);
      grads.ReplaceCol(uint32_t(k), grad);
    }
  });
}
