// Test driver of the large-scale penalty optimizer maxkep_ (not production
// code): owns the arrays, answers INFO = 1 with an evaluation and INFO = 2
// with analytic gradients in WK or on the gradient file, and records every
// gradient request (IPRM(20) and the listed constraints) and the listing.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "Kep.h"
#include "KepUnits.h"
#include "maxkep.h"

namespace mkdrv {

using kep::real;
using Vec = std::vector<real>;

struct Problem {
  int ndv = 0, ncon = 0;
  std::function<real(const Vec& x, Vec& g)> eval;
  // Objective gradient into df, gradient of constraint wanted[k] into dg[k].
  std::function<void(const Vec& x, Vec& df, const std::vector<int>& wanted, std::vector<Vec>& dg)>
      gradient;
  Vec x0, xl, xu;
};

// One gradient as written to the gradient file: identifier and the index
// ranges (1-based, inclusive) with their values.
struct FileGradient {
  int id = 0;
  std::vector<std::pair<std::pair<int, int>, Vec>> ranges;
};

struct Options {
  int iprint = 0, minmax = 0;
  std::array<real, 20> rprm{}; // slot k is rprm[k-1]
  std::array<int, 20> iprm{};
  Vec dscrt;
  std::vector<int> idscrt; // 2*NDV
  int nrwk = 0, nriwk = 0; // 0: WKMAX and NIWK of kepstr_ METHOD 4
  int listingUnit = 0;     // > 0: listing to this unit, returned
  int historyUnit = 0;     // > 0: JWRITE history to this unit, returned
  int fileUnit = 0;        // > 0: gradients through the gradient file (IGRAD)
  bool fileObjective = true; // write the objective gradient (id 0) to the file
  // Replaces what the driver writes to the gradient file for a request.
  std::function<std::vector<FileGradient>(const std::vector<int>& wanted)> fileContents;
  int maxCalls = 200000;
};

struct Result {
  Vec x, g;
  real obj = 0;
  int status = 0;
  int calls = 0, evaluations = 0, gradientRequests = 0;
  bool finished = false;
  std::vector<int> ngtTrace;                 // IPRM(20) at every INFO = 2
  std::vector<std::vector<int>> requested;   // IWK(1..IPRM(20)) at every INFO = 2
  std::vector<int> iprmTrace;                // IPRM(19) after every call
  std::array<real, 20> rprm{};
  std::array<int, 20> iprm{};
  std::vector<real> wk;
  std::vector<int> iwk;
  std::string listing, history;
};

inline std::string TempPath(const std::string& what) {
  static int serial = 0;
  return (std::filesystem::temp_directory_path() /
          ("maxkep_" + what + "_" + std::to_string(::getpid()) + "_" + std::to_string(++serial)))
      .string();
}

// One unformatted sequential record: its length before and after it.
inline void PutRecord(std::FILE* f, const void* data, std::int32_t len) {
  std::fwrite(&len, sizeof len, 1, f);
  if (len > 0) std::fwrite(data, 1, static_cast<size_t>(len), f);
  std::fwrite(&len, sizeof len, 1, f);
}

inline void PutGradient(std::FILE* f, const FileGradient& gr) {
  const std::int32_t id = gr.id;
  PutRecord(f, &id, sizeof id);
  for (const auto& r : gr.ranges) {
    const std::int32_t range[2] = {r.first.first, r.first.second};
    PutRecord(f, range, sizeof range);
    PutRecord(f, r.second.data(), static_cast<std::int32_t>(r.second.size() * sizeof(real)));
  }
  const std::int32_t close[2] = {-1, 0};
  PutRecord(f, close, sizeof close);
}

// Rewrites the file open on the unit with these gradients.
inline void WriteGradientFile(int unit, const std::vector<FileGradient>& grads) {
  std::FILE* f = kep::unitFile(unit);
  std::rewind(f);
  for (const FileGradient& g : grads) PutGradient(f, g);
  std::fflush(f);
  if (::ftruncate(::fileno(f), std::ftell(f)) != 0) return;
}

inline FileGradient Whole(int id, const Vec& v) {
  FileGradient g;
  g.id = id;
  g.ranges.push_back({{1, static_cast<int>(v.size())}, v});
  return g;
}

inline std::string ReadAndRemove(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  in.close();
  std::filesystem::remove(path);
  return ss.str();
}

inline Result Run(const Problem& p, Options o) {
  Result r;
  Vec x = p.x0, xl = p.xl, xu = p.xu;
  Vec g(static_cast<size_t>(std::max(p.ncon, 1)), 0);
  int ndv = p.ndv, ncon = p.ncon, iprint = o.iprint, minmax = o.minmax;
  int nrwk = o.nrwk, nriwk = o.nriwk;
  if (nrwk == 0 || nriwk == 0) {
    int method = 4, zero = 0, wkmin = 0, wkdes = 0, wkmax = 0, niwk = 0, nstore = 0, ngmax = 0,
        maxint = 0, spare = 0, flag = 0;
    kepstr_(&ndv, &ncon, &method, &zero, &wkmin, &wkdes, &wkmax, &niwk, &nstore, &ngmax, xl.data(),
            xu.data(), &maxint, &spare, &flag);
    if (nrwk == 0) nrwk = wkmax;
    if (nriwk == 0) nriwk = niwk;
  }
  std::vector<real> wk(static_cast<size_t>(std::max(nrwk, 1)), 0);
  std::vector<int> iwk(static_cast<size_t>(std::max(nriwk, 1)), 0);
  std::array<real, 20> rprm = o.rprm;
  std::array<int, 20> iprm = o.iprm;
  std::string listingPath, historyPath, filePath;
  if (o.listingUnit > 0) {
    listingPath = TempPath("listing");
    OpenFortFile(o.listingUnit, listingPath.c_str());
    iprm[6] = o.listingUnit;
  }
  if (o.historyUnit > 0) {
    historyPath = TempPath("history");
    OpenFortFile(o.historyUnit, historyPath.c_str());
    iprm[7] = o.historyUnit;
  }
  if (o.fileUnit > 0) {
    filePath = TempPath("gradients");
    OpenFortFile(o.fileUnit, filePath.c_str());
    iprm[10] = o.fileUnit;
  }
  Vec dscrt = o.dscrt.empty() ? Vec(1, 0) : o.dscrt;
  std::vector<int> idscrt = o.idscrt.empty() ? std::vector<int>(2 * ndv, 0) : o.idscrt;

  int info = 0;
  real obj = 0;
  while (r.calls < o.maxCalls) {
    maxkep_(&info, &iprint, &ndv, &ncon, x.data(), xl.data(), xu.data(), &obj, &minmax, g.data(),
            rprm.data(), iprm.data(), wk.data(), &nrwk, iwk.data(), &nriwk, idscrt.data(),
            dscrt.data());
    ++r.calls;
    r.iprmTrace.push_back(iprm[18]);
    if (info == 0) {
      r.finished = true;
      break;
    }
    if (info == 1) {
      ++r.evaluations;
      obj = p.eval(x, g);
      continue;
    }
    ++r.gradientRequests;
    const int ngt = iprm[19];
    std::vector<int> wanted(iwk.begin(), iwk.begin() + ngt);
    r.ngtTrace.push_back(ngt);
    r.requested.push_back(wanted);
    Vec df(static_cast<size_t>(ndv), 0);
    std::vector<Vec> dg(static_cast<size_t>(ngt), Vec(static_cast<size_t>(ndv), 0));
    p.gradient(x, df, wanted, dg);
    if (o.fileUnit > 0) {
      std::vector<FileGradient> grads;
      if (o.fileContents) {
        grads = o.fileContents(wanted);
      } else {
        if (o.fileObjective) grads.push_back(Whole(0, df));
        for (int k = 0; k < ngt; ++k) grads.push_back(Whole(wanted[k], dg[k]));
      }
      WriteGradientFile(o.fileUnit, grads);
      if (!o.fileObjective || o.fileContents) std::copy(df.begin(), df.end(), wk.begin());
    } else {
      std::copy(df.begin(), df.end(), wk.begin());
      for (int k = 0; k < ngt; ++k)
        std::copy(dg[k].begin(), dg[k].end(), wk.begin() + ndv + k * ndv);
    }
  }
  if (o.listingUnit > 0) {
    CloseFortFile(o.listingUnit);
    r.listing = ReadAndRemove(listingPath);
  }
  if (o.historyUnit > 0) {
    CloseFortFile(o.historyUnit);
    r.history = ReadAndRemove(historyPath);
  }
  if (o.fileUnit > 0) {
    CloseFortFile(o.fileUnit);
    std::filesystem::remove(filePath);
  }
  r.x = x;
  r.g = g;
  r.obj = obj;
  r.status = iprm[17];
  r.rprm = rprm;
  r.iprm = iprm;
  r.wk = wk;
  r.iwk = iwk;
  return r;
}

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

} // namespace mkdrv
