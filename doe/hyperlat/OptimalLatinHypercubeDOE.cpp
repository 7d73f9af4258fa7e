/*
 * Draws a random Latin hypercube, lets SimpleESEA improve a copy of it when optimization applies,
 * and writes the resulting levels out scaled to [0, 1].
 */
#include "hyperlat/OptimalLatinHypercubeDOE.h"

#include "hyperlat/LatinHypercube.h"
#include "hyperlat/OptimalLH.h"
#include "hyperlat/SimpleESEA.h"
#include "hyperlat/StoppingCriteria.h"
#include "journal/MorvErr.h"

void OptimalLatinHypercubeDOE(bool keepSeed, int optimize, int nDV, int nPts, std::valarray<double>& out) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (nPts <= 0 || nDV <= 0) {
      out.resize(0);
      return;
    }
    LatinHypercube design(nPts, nDV, keepSeed);
    // With one variable the search would have only column 0, which it never exchanges, so it is
    // skipped.
    if (optimize == 1 && nPts >= 2 && nDV >= 2) {
      OptimalLH start(design);
      start.setPHICflag(1);
      StoppingCriteria criteria;
      criteria.setMaxIterations(2000);
      // The search also takes this limit as the period of its progress line, which therefore
      // appears at iterations 0, 100, 200 and so on.
      criteria.setStallIterLimit(100);
      SimpleESEA search(start, criteria);
      search.run();
      design = search.getXbest();
    }
    out.resize(static_cast<size_t>(nDV) * nPts);
    for (int i = 0; i < nPts; ++i)
      for (int j = 0; j < nDV; ++j)
        // One point sits in the middle of every range.
        out[i * nDV + j] = nPts == 1 ? 0.5 : (design.getElement(i, j) - 1) / (nPts - 1);
  });
}

void OptimalLatinHypercubeDOE(int optimize, int nDV, int nPts, std::valarray<double>& out) {
  OptimalLatinHypercubeDOE(false, optimize, nDV, nPts, out);
}

void GetHyperLatVersion(int* major, int* minor, int* build) {
  *major = 6;
  *minor = 21;
  *build = 0;
}
