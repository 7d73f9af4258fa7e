// A user's program running a stored task through the MORV_Run_ functions:
// X, R, list and the pass/fail flags allocated exactly for the largest batch
// the task may ask for (so that the sanitizers catch a batch beyond it), the
// caller's analyses and gradients as functions, and what the run looked like
// from the caller's side.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MORV_C_API.h"
#include "capi/capi_fixture.h"

namespace runtest {

// Which run function the caller uses.
enum class Fn { kDGO, kDGO_PF, kRSA, kDOE, kDOE_PF, kNGO, kNGO_PF, kANL, kModule, kModule_PF };

struct Caller {
  Fn fn = Fn::kModule;
  // Analyses one design (nDV values) into nResp values; false fails it (a
  // pass/fail flag 1 with the _PF functions). index is its place in the batch.
  std::function<bool(const double* x, int nDV, double* r, int nResp, int index, int nPts)> analyse;
  // Writes count rows of nDV gradient values (row c: response list[c]).
  std::function<void(const double* x, int nDV, int count, const int* list, double* R)> gradients;
  // The allocation: designs of the largest batch, values per design, and
  // room for the gradient rows and the request list.
  int batch = 1, nDV = 1, nResp = 1, gradientValues = 0, listSize = 1;
  int limit = 100000; // calls before the caller gives up
};

// What the caller saw.
struct Seen {
  int rc = 0, info = -1;
  int calls = 0, largest = 0, gradientCalls = 0, failedFlags = 0, retries = 0;
  bool overflow = false;   // a batch beyond the allocation (nothing analysed then)
  bool transposed = true;  // R read as gradient rows and left transposed
  std::string text;        // the last-error text after a failure

  std::string Line() const {
    std::ostringstream out;
    out << "rc " << rc << " info " << info << " largest " << largest << " gradients "
        << gradientCalls << " failed " << failedFlags << " retries " << retries
        << (overflow ? " overflow" : "") << (transposed ? "" : " not-transposed");
    return out.str();
  }
};

inline int Call(Fn fn, int task, int* info, int* nDV, int* nResp, int* nPts, double* X, double* R,
                int* count, int* list, int* flags) {
  switch (fn) {
  case Fn::kDGO: return MORV_Run_DGO(task, info, nDV, nResp, nPts, X, R, count, list);
  case Fn::kDGO_PF: return MORV_Run_DGO_PF(task, info, nDV, nResp, nPts, X, R, count, list, flags);
  case Fn::kRSA: return MORV_Run_RSA(task, info, nDV, nResp, nPts, X, R);
  case Fn::kDOE: return MORV_Run_DOE(task, info, nDV, nResp, nPts, X, R);
  case Fn::kDOE_PF: return MORV_Run_DOE_PF(task, info, nDV, nResp, nPts, X, R, flags);
  case Fn::kNGO: return MORV_Run_NGO(task, info, nDV, nResp, nPts, X, R);
  case Fn::kNGO_PF: return MORV_Run_NGO_PF(task, info, nDV, nResp, nPts, X, R, flags);
  case Fn::kANL: return MORV_Run_ANL(task, info, nDV, nResp, nPts, X, R);
  case Fn::kModule: return MORV_Run_Module(task, info, nDV, nResp, nPts, X, R, count, list);
  case Fn::kModule_PF:
    return MORV_Run_Module_PF(task, info, nDV, nResp, nPts, X, R, count, list, flags);
  }
  return 0;
}

// Runs the task from the start to its end (or the first failure) as a
// user's program does. The database is open.
inline Seen RunTask(int task, const Caller& c) {
  Seen seen;
  const std::size_t xSize = std::size_t(c.batch) * std::size_t(c.nDV);
  const std::size_t rSize =
      std::max(std::size_t(c.batch) * std::size_t(c.nResp), std::size_t(c.gradientValues));
  // Exactly as large as the caller was told: no slack for an overrun to hide in.
  std::unique_ptr<double[]> X(new double[xSize]), R(new double[rSize]);
  std::unique_ptr<int[]> list(new int[std::size_t(c.listSize)]);
  std::unique_ptr<int[]> flags(new int[std::size_t(c.batch)]);
  std::fill(X.get(), X.get() + xSize, 0.0);
  std::fill(R.get(), R.get() + rSize, 0.0);
  int info = 0, nDV = 1, nResp = 1, nPts = 0, count = 0;
  int lastInfo = -1, lastPts = 0, failedBefore = 0;
  std::vector<double> gradientRows; // R as the caller wrote it at code 5
  for (; seen.calls < c.limit; ++seen.calls) {
    const int in = info;
    const int nDVIn = nDV;
    seen.rc = Call(c.fn, task, &info, &nDV, &nResp, &nPts, X.get(), R.get(), &count, list.get(),
                   flags.get());
    seen.info = info;
    if (seen.rc != MORV_OK) {
      seen.text = morvtest::CodeAndText(seen.rc);
      return seen;
    }
    if (in == 5 && !gradientRows.empty()) {
      // The rows were read as count rows of nDV values, and R is left as
      // nDV rows of count values where the next batch did not overwrite it.
      const int rows = int(gradientRows.size()) / nDVIn;
      const std::size_t written =
          info == 1 || info == 5 ? 0 : std::size_t(nPts) * std::size_t(nResp);
      for (std::size_t k = written; k < gradientRows.size(); ++k) {
        const std::size_t j = k / std::size_t(rows), r = k % std::size_t(rows);
        if (R[k] != gradientRows[r * std::size_t(nDVIn) + j])
          seen.transposed = false;
      }
      gradientRows.clear();
    }
    if (info == 1)
      return seen;
    // A batch of the same request code, smaller, right after designs were
    // failed: the backward steps of a finite-difference request.
    if (failedBefore > 0 && info == lastInfo && nPts <= failedBefore && nPts < lastPts)
      ++seen.retries;
    failedBefore = 0;
    lastInfo = info;
    lastPts = nPts;
    seen.largest = std::max(seen.largest, nPts);
    if (info == 5) {
      ++seen.gradientCalls;
      if (nDV > c.nDV || count * nDV > int(rSize) || count > c.listSize) {
        seen.overflow = true;
        return seen;
      }
      c.gradients(X.get(), nDV, count, list.get(), R.get());
      gradientRows.assign(R.get(), R.get() + std::size_t(count) * std::size_t(nDV));
      continue;
    }
    if (nPts > c.batch || nDV > c.nDV || nResp > c.nResp) {
      seen.overflow = true;
      return seen;
    }
    for (int p = 0; p < nPts; ++p) {
      const bool ok = c.analyse(X.get() + std::size_t(p) * std::size_t(nDV), nDV,
                                R.get() + std::size_t(p) * std::size_t(nResp), nResp, p, nPts);
      flags[std::size_t(p)] = ok ? 0 : 1;
      if (!ok) {
        ++seen.failedFlags;
        ++failedBefore;
      }
    }
  }
  return seen;
}

} // namespace runtest
