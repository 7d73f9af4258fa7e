// A small reverse-communication driver for the optimizer engine's tests (not
// production code): it owns the design, the parameters and the work arrays,
// sizes WK and IWK with kepstr_, answers every INFO = 1 with an evaluation and
// every INFO = 2 with analytic gradients, and collects the printed listing.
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
  // Needed only with igrad > 0.
  std::function<void(const Vec& x, Vec& df, const std::vector<int>& wanted, std::vector<Vec>& dg)>
      gradient;
  Vec x0, xl, xu;
};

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

struct Result {
  Vec x, g;
  real obj = 0;
  int status = 0;               // IPRM(18)
  int calls = 0;                // calls of the entry
  int evaluations = 0;          // INFO = 1 answered
  int gradients = 0;            // INFO = 2 answered
  int lastIteration = -1;       // IPRM(19) of the last call
  int method = 0;               // METHOD after the run (corrections included)
  int iprint = 0;
  bool finished = false;        // INFO came back 0 within maxCalls
  std::array<real, 20> rprm{};
  std::array<int, 20> iprm{};
  std::vector<int> iprmTrace;   // IPRM(19) after every call
  std::vector<real> wk;
  std::vector<int> iwk;
  std::string listing;
};

// Listing capture: a fresh file per run in the system temporary folder.
inline std::string ListingPath(int unit) {
  static int serial = 0;
  return (std::filesystem::temp_directory_path() /
          ("kep_listing_" + std::to_string(::getpid()) + "_" + std::to_string(unit) + "_" +
           std::to_string(++serial) + ".txt"))
      .string();
}

inline Result Run(const Problem& p, Options o) {
  Result r;
  Vec x = p.x0, xl = p.xl, xu = p.xu;
  Vec g(static_cast<size_t>(std::max(p.ncon, 1)), 0);
  int ndv = p.ndv, ncon = p.ncon, method = o.method, iprint = o.iprint, minmax = o.minmax;

  int nrwk = o.nrwk, nriwk = o.nriwk;
  if (nrwk == 0 || nriwk == 0) {
    int zero = 0, wkmin = 0, wkdes = 0, wkmax = 0, niwk = 0, flag = 0, spare = 0;
    int nstore = o.iprm[14], ngmax = o.iprm[5], maxint = o.iprm[13];
    kepstr_(&ndv, &ncon, &method, &zero, &wkmin, &wkdes, &wkmax, &niwk, &nstore, &ngmax, xl.data(),
            xu.data(), &maxint, &spare, &flag);
    if (nrwk == 0) nrwk = std::max(wkdes, 1);
    if (nriwk == 0) nriwk = std::max(niwk, 1);
  }
  std::vector<real> wk(static_cast<size_t>(nrwk), 0);
  std::vector<int> iwk(static_cast<size_t>(nriwk), 0);
  std::string path;
  if (o.listingUnit > 0) {
    path = ListingPath(o.listingUnit);
    OpenFortFile(o.listingUnit, path.c_str());
    o.iprm[4] = o.listingUnit;
  }
  std::array<real, 20> rprm = o.rprm;
  std::array<int, 20> iprm = o.iprm;
  Vec dscrt = o.dscrt.empty() ? Vec(1, 0) : o.dscrt;
  std::vector<int> idscrt = o.idscrt.empty() ? std::vector<int>(2 * ndv, 0) : o.idscrt;

  int info = 0;
  real obj = 0;
  while (r.calls < o.maxCalls) {
    if (o.allkep)
      allkep_(&info, &method, &iprint, &ndv, &ncon, x.data(), xl.data(), xu.data(), &obj, &minmax,
              g.data(), rprm.data(), iprm.data(), wk.data(), &nrwk, iwk.data(), &nriwk,
              dscrt.data(), idscrt.data());
    else
      kep_(&info, &method, &iprint, &ndv, &ncon, x.data(), xl.data(), xu.data(), &obj, &minmax,
           g.data(), rprm.data(), iprm.data(), wk.data(), &nrwk, iwk.data(), &nriwk);
    ++r.calls;
    r.iprmTrace.push_back(iprm[18]);
    if (info == 0) {
      r.finished = true;
      break;
    }
    if (info == 1) {
      ++r.evaluations;
      obj = p.eval(x, g);
    } else {
      ++r.gradients;
      const int ngt = iprm[19];
      std::vector<int> wanted(iwk.begin(), iwk.begin() + ngt);
      Vec df(static_cast<size_t>(ndv), 0);
      std::vector<Vec> dg(static_cast<size_t>(ngt), Vec(static_cast<size_t>(ndv), 0));
      p.gradient(x, df, wanted, dg);
      std::copy(df.begin(), df.end(), wk.begin());
      for (int k = 0; k < ngt; ++k)
        std::copy(dg[k].begin(), dg[k].end(), wk.begin() + ndv + k * ndv);
    }
  }
  if (o.listingUnit > 0) {
    CloseFortFile(o.listingUnit);
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    r.listing = ss.str();
    std::filesystem::remove(path);
  }
  r.x = x;
  r.g = g;
  r.obj = obj;
  r.status = iprm[17];
  r.lastIteration = iprm[18];
  r.method = method;
  r.iprint = iprint;
  r.rprm = rprm;
  r.iprm = iprm;
  r.wk = wk;
  r.iwk = iwk;
  return r;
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

} // namespace kepdrv
