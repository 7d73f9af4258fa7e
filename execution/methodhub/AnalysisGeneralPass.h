// Inside libMethodHub: what the design evaluation and its split form share.
// One request is the caller's design matrix with its per-design arrays; a
// pass stores its analysed designs in column order, and a finite-difference
// request whose perturbed designs failed gets one retry pass at the
// backward step.
//
//   first pass ──(finite-difference request, some analysis failed or a
//                 pass/fail response failed)──> retry pass ──> done
//        └──────────────────(otherwise)─────────────────────────> done
//
// A design analysed again in the retry pass keeps the point number it got in
// the first pass (its stored point is rewritten); failing again ends the run
// with the finite-difference failure.
#pragma once

#include <valarray>
#include <vector>

#include "CMatrix.h"

class CDB;

namespace methodhub::detail {

// The caller's objects of one request.
struct Request {
  CMatrix<double>& designs;
  CMatrix<double>& responses;
  std::valarray<int>& flags; // evaluation flags: 1 stores a design only when it is the best
  std::valarray<int>& ids;
  std::valarray<double>& objectives;
  std::valarray<double>& constraints;
  std::valarray<double>& table;
  int freshStart;
};

// The designs of a finite-difference request to analyse again.
struct Retries {
  std::vector<int> column;   // design column
  std::vector<int> id;       // the point number it was stored under, or -1
  std::vector<int> variable; // the independent variable it perturbs
  std::size_t size() const { return column.size(); }
};

class Pass {
public:
  Pass(CDB& db, Request& request, int* counter, std::valarray<bool>& failed)
      : m_db(db), m_r(request), m_pCounter(counter), m_failed(failed) {}

  // The task's analyse flags, replaced by nPts ones unless there are nPts.
  std::valarray<int> AnalyseFlags() const;
  // Objective and constraint values (and the table of the multi-objective
  // genetic algorithm) sized and zeroed, the response matrix shaped nR x
  // nPts; with resetIds the point IDs -1 (nPts of them).
  void SizeOutputs(bool resetIds);
  // The task's pass/fail flags, one per independent response: CNullPtr,
  // CGetObject.
  std::valarray<int> ReadPassFail() const;
  // Finite-difference request: the direct-gradient module asks for its
  // perturbed designs.
  static bool FiniteDifference();
  // 1 when the gradient optimizer's method is 2: the request's first design
  // is the base design, not a perturbed one.
  int BaseDesigns() const;

  // Stores the designs of columns from .. to-1 with the responses they came
  // with (they are not analysed).
  void StoreUnanalysed(int from, int to);
  // Every design of a request of which none is analysed.
  void StoreAll() { StoreUnanalysed(0, int(m_r.designs.cols())); }
  // The analysed design k in column j with its responses: completed, decided
  // and stored. In the retry pass retryId is
  // the point number to rewrite; an analysis failing there again ends the
  // run.
  void StoreAnalysed(int k, int j, std::valarray<double> responses, bool retryPass, int retryId);
  // The current design (column j's, completed) decided: its objective and
  // constraint values into the outputs; true when it is to be stored (a
  // design of experiments, the multi-objective genetic algorithm, a new best
  // design, or one whose evaluation flag is not 1).
  bool Decide(int j);
  // After the first pass of a finite-difference request: the perturbed
  // designs whose analysis failed or whose pass/fail response failed.
  Retries CollectRetries(const std::valarray<int>& map, int nAnalysed,
                         std::valarray<int>& passFail);
  // The backward-step designs of the retries into the analysed designs and,
  // through AdjustDVsMatrices, the analysis inputs.
  void BuildRetryDesigns(const Retries& retries, CMatrix<double>& analysedDesigns,
                         CMatrix<double>& analysedResponses, CMatrix<double>& inputs,
                         CMatrix<double>& outputs);
  // Design column j moved to x - h for variable p (h negated in the
  // perturbations); the new design into column j and into design.
  void BackwardStep(int j, int p, std::valarray<double>& design);
  // After the retry pass: no design is failed any more, except the base
  // design of method 2.
  void ClearFailedAfterRetry();
  // Design column j's analysis failed.
  void MarkFailed(int j) { m_failed[std::size_t(j)] = true; }
  // The failed flags of the request into the problem copy.
  void Publish() const;
  // Marks analysis k failed when the design's responses r (completed here)
  // fail a pass/fail response; true when analysis k is failed now.
  bool FailsPassFail(int k, std::valarray<double> r, std::valarray<int>& passFail);

  [[noreturn]] static void FiniteDifferenceFailure();

private:
  bool MultiObjective() const;
  bool DesignOfExperiments() const;

  CDB& m_db;
  Request& m_r;
  int* m_pCounter;
  std::valarray<bool>& m_failed;
};

} // namespace methodhub::detail
