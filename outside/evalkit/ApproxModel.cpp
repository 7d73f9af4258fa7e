/*
 * Lists the exponents of a polynomial model's terms, n integers per term, in one flat array built
 * by appending term after term.
 */
#include "evalkit/ApproxModel.h"

#include <vector>

#include "MorvCodes.h"

int DefineApproxModel(int n, int nFinal, int model, int subModel, bool approx,
                      std::valarray<int>& exponents) {
  (void)nFinal, (void)subModel, (void)approx;
  const bool squares = model == kModelPureQuadratic || model == kModelFullQuadratic ||
                       model == kModelMixedForward;
  const bool interactions = model == kModelInteractions || model == kModelFullQuadratic ||
                            model == kModelMixedForward;
  if (n < 1 || (model != kModelLinear && !squares && !interactions)) {
    exponents.resize(0);
    return -1;
  }
  const std::size_t nv = std::size_t(n);
  std::vector<int> terms(nv, 0); // the constant
  // The powers are added, not assigned, so linear and square terms can pass i twice with pj = 0
  // and keep their power.
  const auto term = [&](std::size_t i, int pi, std::size_t j, int pj) {
    std::vector<int> t(nv, 0);
    t[i] += pi;
    t[j] += pj;
    terms.insert(terms.end(), t.begin(), t.end());
  };
  for (std::size_t i = 0; i < nv; ++i)
    term(i, 1, i, 0);
  if (squares)
    for (std::size_t i = 0; i < nv; ++i)
      term(i, 2, i, 0);
  if (interactions)
    for (std::size_t i = 0; i < nv; ++i)
      for (std::size_t j = i + 1; j < nv; ++j)
        term(i, 1, j, 1);
  exponents.resize(terms.size());
  std::copy(terms.begin(), terms.end(), std::begin(exponents));
  // For n = 2 the full quadratic gives 0 0, 1 0, 0 1, 2 0, 0 2, 1 1: 12 integers, so 6 terms.
  return int(terms.size() / nv);
}
