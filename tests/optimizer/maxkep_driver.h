// Test driver of the large-scale penalty optimizer maxkep_ (not production
// code): the conversation of kep_driver.h with maxkep_'s argument list, plus
// what only maxkep_ has: gradients on the gradient file, the JWRITE history
// unit and a record of every gradient request (IPRM(20) and the listed
// constraints).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "kep_driver.h"
#include "KepUnits.h"
#include "maxkep/MaxKep.h"

namespace mkdrv {

using kep::real;
using kepdrv::Precision;
using kepdrv::Problem;
using kepdrv::ReadAndRemove;
using kepdrv::TempPath;
using kepdrv::Tol;
using kepdrv::Vec;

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

struct Result : kepdrv::RunResult {
  std::vector<int> ngtTrace;                 // IPRM(20) at every INFO = 2
  std::vector<std::vector<int>> requested;   // IWK(1..IPRM(20)) at every INFO = 2
  std::string history;
};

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

inline Result Run(const Problem& p, Options o) {
  Result r;
  Vec xl = p.xl, xu = p.xu;
  int ndv = p.ndv, ncon = p.ncon, iprint = o.iprint, minmax = o.minmax;
  int nrwk = o.nrwk, nriwk = o.nriwk;
  if (nrwk == 0 || nriwk == 0) {
    const kepdrv::Storage s = kepdrv::Size(ndv, ncon, 4, 0, 0, 0, xl, xu);
    if (nrwk == 0) nrwk = s.wkmax;
    if (nriwk == 0) nriwk = s.niwk;
  }
  kepdrv::Prepare(p, r, nrwk, nriwk, o.rprm, o.iprm);
  kepdrv::UnitCapture listing(o.listingUnit, "listing");
  if (o.listingUnit > 0) r.iprm[6] = o.listingUnit;
  kepdrv::UnitCapture history(o.historyUnit, "history");
  if (o.historyUnit > 0) r.iprm[7] = o.historyUnit;
  kepdrv::UnitCapture file(o.fileUnit, "gradients");
  if (o.fileUnit > 0) r.iprm[10] = o.fileUnit;
  Vec dscrt = o.dscrt.empty() ? Vec(1, 0) : o.dscrt;
  std::vector<int> idscrt = o.idscrt.empty() ? std::vector<int>(2 * ndv, 0) : o.idscrt;

  kepdrv::Converse(
      p, r, o.maxCalls,
      [&](int& info) {
        maxkep_(&info, &iprint, &ndv, &ncon, r.x.data(), xl.data(), xu.data(), &r.obj, &minmax,
                r.g.data(), r.rprm.data(), r.iprm.data(), r.wk.data(), &nrwk, r.iwk.data(),
                &nriwk, idscrt.data(), dscrt.data());
      },
      [&](const std::vector<int>& wanted, const Vec& df, const std::vector<Vec>& dg) {
        r.ngtTrace.push_back(static_cast<int>(wanted.size()));
        r.requested.push_back(wanted);
        if (o.fileUnit <= 0) {
          kepdrv::GradientsIntoWk(r.wk, df, dg);
          return;
        }
        std::vector<FileGradient> grads;
        if (o.fileContents) {
          grads = o.fileContents(wanted);
        } else {
          if (o.fileObjective) grads.push_back(Whole(0, df));
          for (size_t k = 0; k < wanted.size(); ++k) grads.push_back(Whole(wanted[k], dg[k]));
        }
        WriteGradientFile(o.fileUnit, grads);
        if (!o.fileObjective || o.fileContents) std::copy(df.begin(), df.end(), r.wk.begin());
      });
  r.listing = listing.Finish();
  r.history = history.Finish();
  file.Finish();
  return r;
}

} // namespace mkdrv
