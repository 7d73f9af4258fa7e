// Inside libExpFit: the selection behind MixedForwRegr and MFRegr, with the
// iteration limit and the record of each iteration open to the tests.
#pragma once

#include <cstddef>
#include <functional>
#include <valarray>
#include <vector>

namespace expfit::detail {

// What one iteration did: the candidates in the order tried with the
// p-value of each in its own trial fit (1e10 for a dependent column), the
// entering and the leaving term (-1 for none) and the model it ended with.
struct StepRecord {
  std::vector<int> tried;
  std::vector<double> triedP;
  int entered = -1, left = -1;
  std::vector<int> model;
};

// The selection of MixedForwRegr; x(i, j) is element (i, j) of the n x p
// candidate matrix. An iteration starts while at most maxIterations have
// run (MixedForwRegr: 10 p). history, when not null, receives one record
// per iteration.
int SelectTerms(int n, int p, const std::function<double(std::size_t, std::size_t)>& x, std::valarray<double>& w,
                std::valarray<double>& y, double alphaIn, double alphaOut, int maxIterations, int* nSel,
                std::valarray<int>& order, std::valarray<double>& coef, std::valarray<double>& se,
                std::valarray<double>& pval, int* ierr, std::vector<StepRecord>* history);

} // namespace expfit::detail
