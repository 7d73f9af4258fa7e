// The NIST StRD linear-regression sets (data and certified values), read in
// place, and their model matrix with the predictors scaled to [-1, 1] as the
// experiment module fits. Shared by the tests and the accuracy benchmark.
#pragma once

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <valarray>
#include <vector>

#include "CMatrix.h"

namespace expfittest {

using VD = std::valarray<double>;

struct Certified {
  double rsd = NAN, r2 = NAN, ssReg = NAN, ssRes = NAN, f = NAN;
  std::vector<double> b, sd; // the certified parameters B0, B1, ... and their standard deviations
  std::vector<std::vector<double>> rows; // y, then the predictors

  static Certified Read(const std::string& name);

  // 1, the scaled predictors, and (square) the square of the one scaled
  // predictor; y receives the responses.
  CMatrix<double> ScaledModel(bool square, VD& y) const {
    const unsigned n = unsigned(rows.size()), k = unsigned(rows[0].size()) - 1;
    CMatrix<double> X(n, 1 + k + (square ? 1 : 0));
    y.resize(n);
    for (unsigned i = 0; i < n; ++i) {
      y[i] = rows[i][0];
      X[i][0] = 1.0;
    }
    for (unsigned j = 1; j <= k; ++j) {
      double lo = rows[0][j], hi = lo;
      for (const auto& r : rows) {
        lo = std::min(lo, r[j]);
        hi = std::max(hi, r[j]);
      }
      for (unsigned i = 0; i < n; ++i)
        X[i][j] = 2.0 * (rows[i][j] - lo) / (hi - lo) - 1.0;
    }
    if (square)
      for (unsigned i = 0; i < n; ++i)
        X[i][k + 1] = X[i][1] * X[i][1];
    return X;
  }
};

inline Certified Certified::Read(const std::string& name) {
  const std::string path = std::string(EXPFIT_NIST_DIR) + "/" + name;
  std::ifstream in(path);
  if (!in)
    throw std::runtime_error("cannot read " + path);
  Certified c;
  const std::regex rsd(R"(certified residual standard deviation (\S+))"), r2(R"(certified R-squared (\S+))"),
      reg(R"(regression df \d+ SS (\S+) MS \S+ F (\S+))"), res(R"(residual df \d+ SS (\S+))"),
      param(R"(certified B(\d+)\s+(\S+)\s+sd (\S+))");
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (line.empty())
      continue;
    if (line[0] == '#') {
      if (std::regex_search(line, m, param)) {
        const std::size_t k = std::stoul(m[1]);
        c.b.resize(std::max(c.b.size(), k + 1), NAN);
        c.sd.resize(c.b.size(), NAN);
        c.b[k] = std::stod(m[2]);
        c.sd[k] = std::stod(m[3]);
      } else if (std::regex_search(line, m, rsd))
        c.rsd = std::stod(m[1]);
      else if (std::regex_search(line, m, r2))
        c.r2 = std::stod(m[1]);
      else if (std::regex_search(line, m, reg)) {
        c.ssReg = std::stod(m[1]);
        c.f = std::stod(m[2]);
      } else if (std::regex_search(line, m, res))
        c.ssRes = std::stod(m[1]);
      continue;
    }
    std::istringstream s(line);
    std::vector<double> row;
    for (double v; s >> v;)
      row.push_back(v);
    if (!row.empty())
      c.rows.push_back(row);
  }
  return c;
}

} // namespace expfittest
