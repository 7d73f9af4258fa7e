// The reverse-communication test driver of the optimizer engine's tests (not
// production code). The conversation every entry shares lives here once: it
// owns the design, the parameters and the work arrays, sizes WK and IWK with
// kepstr_, answers every INFO = 1 with an evaluation and every INFO = 2 with
// analytic gradients, and collects what was printed on the captured units.
// Run below drives kep_ / allkep_; maxkep_driver.h drives maxkep_ with the
// same conversation (its gradients can also go through the gradient file).
//
// Usage:
//   kepdrv::Problem p = ...;            // functions, start, bounds
//   kepdrv::Options o; o.method = 0;    // parameters; zeros take defaults
//   kepdrv::Result r = kepdrv::Run(p, o);
#pragma once

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Kep.h"

namespace kepdrv {

using kep::real;
using Vec = std::vector<real>;

struct Problem {
  int ndv = 0, ncon = 0;
  // Objective at x; fills g (ncon values) when ncon > 0.
  std::function<real(const Vec& x, Vec& g)> eval;
  // Objective gradient into df (ndv values) and, for every wanted constraint
  // number j (1-based), its gradient into dg[k] (k = position in wanted).
  // Needed only when the entry asks for gradients (INFO = 2).
  std::function<void(const Vec& x, Vec& df, const std::vector<int>& wanted, std::vector<Vec>& dg)>
      gradient;
  Vec x0, xl, xu;
};

// What every driven run returns; the arrays are the ones the entry worked on.
struct RunResult {
  Vec x, g;
  real obj = 0;
  int status = 0;               // IPRM(18)
  int calls = 0;                // calls of the entry
  int evaluations = 0;          // INFO = 1 answered
  int gradients = 0;            // INFO = 2 answered
  bool finished = false;        // INFO came back 0 within the allowed calls
  std::vector<int> iprmTrace;   // IPRM(19) after every call
  std::array<real, 20> rprm{};  // 1-based slot k is rprm[k-1]
  std::array<int, 20> iprm{};
  std::vector<real> wk;
  std::vector<int> iwk;
  std::string listing;
};

// A fresh file name per use in the system temporary folder.
inline std::string TempPath(const std::string& what) {
  static int serial = 0;
  return (std::filesystem::temp_directory_path() /
          ("kep_" + what + "_" + std::to_string(::getpid()) + "_" + std::to_string(++serial)))
      .string();
}

inline std::string ReadAndRemove(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  in.close();
  std::filesystem::remove(path);
  return ss.str();
}

// A temporary file opened on a numbered unit for one run (unit > 0 only);
// Finish closes it and returns what was written, removing the file.
class UnitCapture {
public:
  UnitCapture(int unit, const std::string& what) : unit_(unit) {
    if (unit_ <= 0) return;
    path_ = TempPath(what);
    OpenFortFile(unit_, path_.c_str());
  }
  std::string Finish() {
    if (unit_ <= 0) return {};
    CloseFortFile(unit_);
    return ReadAndRemove(path_);
  }

private:
  int unit_;
  std::string path_;
};

// The storage kepstr_ reports for a problem.
struct Storage {
  int wkmin = 0, wkdes = 0, wkmax = 0, niwk = 0;
};

inline Storage Size(int ndv, int ncon, int method, int nstore, int ngmax, int maxint, Vec xl,
                    Vec xu) {
  Storage s;
  int zero = 0, flag = 0, spare = 0;
  kepstr_(&ndv, &ncon, &method, &zero, &s.wkmin, &s.wkdes, &s.wkmax, &s.niwk, &nstore, &ngmax,
          xl.data(), xu.data(), &maxint, &spare, &flag);
  return s;
}

// Sets up the arrays of r for a run of p: the start design, room for the
// constraint values, zeroed work arrays of NRWK and NRIWK words (at least
// one each) and the parameters.
inline void Prepare(const Problem& p, RunResult& r, int nrwk, int nriwk,
                    const std::array<real, 20>& rprm, const std::array<int, 20>& iprm) {
  r.x = p.x0;
  r.g.assign(static_cast<size_t>(std::max(p.ncon, 1)), 0);
  r.wk.assign(static_cast<size_t>(std::max(nrwk, 1)), 0);
  r.iwk.assign(static_cast<size_t>(std::max(nriwk, 1)), 0);
  r.rprm = rprm;
  r.iprm = iprm;
}

// The conversation: calls entry(info) (which calls the entry on r's arrays)
// until INFO comes back 0 or maxCalls calls are made; INFO = 1 is answered
// with p.eval at r.x, INFO = 2 by handing p.gradient's results for the
// wanted constraints IWK(1..IPRM(20)) to answer(wanted, df, dg).
template <class Entry, class Answer>
void Converse(const Problem& p, RunResult& r, int maxCalls, Entry entry, Answer answer) {
  int info = 0;
  while (r.calls < maxCalls) {
    entry(info);
    ++r.calls;
    r.iprmTrace.push_back(r.iprm[18]);
    if (info == 0) {
      r.finished = true;
      break;
    }
    if (info == 1) {
      ++r.evaluations;
      r.obj = p.eval(r.x, r.g);
      continue;
    }
    ++r.gradients;
    const int ngt = r.iprm[19];
    const std::vector<int> wanted(r.iwk.begin(), r.iwk.begin() + ngt);
    Vec df(static_cast<size_t>(p.ndv), 0);
    std::vector<Vec> dg(static_cast<size_t>(ngt), Vec(static_cast<size_t>(p.ndv), 0));
    p.gradient(r.x, df, wanted, dg);
    answer(wanted, df, dg);
  }
  r.status = r.iprm[17];
}

// Gradients where the entries read them: the objective's in WK(1..NDV),
// constraint k's in WK(k*NDV+1 .. (k+1)*NDV).
inline void GradientsIntoWk(std::vector<real>& wk, const Vec& df, const std::vector<Vec>& dg) {
  const size_t ndv = df.size();
  std::copy(df.begin(), df.end(), wk.begin());
  for (size_t k = 0; k < dg.size(); ++k)
    std::copy(dg[k].begin(), dg[k].end(), wk.begin() + static_cast<std::ptrdiff_t>((k + 1) * ndv));
}

// Tolerance of a test against a known optimum: looser in single precision.
inline double Tol(double single, double dbl) {
#ifdef KEP_DOUBLE
  (void)single;
  return dbl;
#else
  (void)dbl;
  return single;
#endif
}

inline const char* Precision() {
#ifdef KEP_DOUBLE
  return "double";
#else
  return "single";
#endif
}

// ---- kep_ and allkep_ ----

struct Options {
  int method = 0;
  int iprint = 0;
  int minmax = 0;
  std::array<real, 20> rprm{}; // 1-based slot k is rprm[k-1]
  std::array<int, 20> iprm{};
  bool allkep = false;          // call allkep_ instead of kep_
  Vec dscrt;                    // allkep_'s discrete values
  std::vector<int> idscrt;      // allkep_'s discrete description (2*NDV)
  int nrwk = 0, nriwk = 0;      // 0: the lengths kepstr_ reports (desired WK)
  int listingUnit = 0;          // > 0: write the listing to this unit and return it
  int maxCalls = 200000;        // the driver gives up after this many calls
};

struct Result : RunResult {
  int lastIteration = -1;       // IPRM(19) of the last call
  int method = 0;               // METHOD after the run (corrections included)
  int iprint = 0;
};

inline Result Run(const Problem& p, Options o) {
  Result r;
  Vec xl = p.xl, xu = p.xu;
  int ndv = p.ndv, ncon = p.ncon, method = o.method, iprint = o.iprint, minmax = o.minmax;
  int nrwk = o.nrwk, nriwk = o.nriwk;
  if (nrwk == 0 || nriwk == 0) {
    const Storage s = Size(ndv, ncon, method, o.iprm[14], o.iprm[5], o.iprm[13], xl, xu);
    if (nrwk == 0) nrwk = std::max(s.wkdes, 1);
    if (nriwk == 0) nriwk = std::max(s.niwk, 1);
  }
  UnitCapture listing(o.listingUnit, "listing");
  if (o.listingUnit > 0) o.iprm[4] = o.listingUnit;
  Prepare(p, r, nrwk, nriwk, o.rprm, o.iprm);
  Vec dscrt = o.dscrt.empty() ? Vec(1, 0) : o.dscrt;
  std::vector<int> idscrt = o.idscrt.empty() ? std::vector<int>(2 * ndv, 0) : o.idscrt;

  Converse(
      p, r, o.maxCalls,
      [&](int& info) {
        if (o.allkep)
          allkep_(&info, &method, &iprint, &ndv, &ncon, r.x.data(), xl.data(), xu.data(), &r.obj,
                  &minmax, r.g.data(), r.rprm.data(), r.iprm.data(), r.wk.data(), &nrwk,
                  r.iwk.data(), &nriwk, dscrt.data(), idscrt.data());
        else
          kep_(&info, &method, &iprint, &ndv, &ncon, r.x.data(), xl.data(), xu.data(), &r.obj,
               &minmax, r.g.data(), r.rprm.data(), r.iprm.data(), r.wk.data(), &nrwk,
               r.iwk.data(), &nriwk);
      },
      [&](const std::vector<int>&, const Vec& df, const std::vector<Vec>& dg) {
        GradientsIntoWk(r.wk, df, dg);
      });
  r.listing = listing.Finish();
  r.lastIteration = r.iprm[18];
  r.method = method;
  r.iprint = iprint;
  return r;
}

} // namespace kepdrv
