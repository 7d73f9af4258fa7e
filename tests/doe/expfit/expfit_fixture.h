// Helpers of the regression tests: the stored reference values, the noisy
// quadratic they describe, and comparison within a relative tolerance.
#pragma once

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "CMatrix.h"

namespace expfittest {

using VD = std::valarray<double>;

// reference.txt: lines "<name> <count> <values...>"; a name may repeat (one
// entry per line, in file order).
class Reference {
public:
  static const Reference& Get() {
    static const Reference r(EXPFIT_REFERENCE);
    return r;
  }
  const std::vector<std::vector<double>>& all(const std::string& name) const {
    auto it = m_lines.find(name);
    if (it == m_lines.end())
      throw std::runtime_error("no reference values named " + name);
    return it->second;
  }
  VD values(const std::string& name) const {
    const auto& v = all(name).front();
    return VD(v.data(), v.size());
  }
  double value(const std::string& name) const { return all(name).front().at(0); }

private:
  explicit Reference(const std::string& path) {
    std::ifstream in(path);
    if (!in)
      throw std::runtime_error("cannot read " + path);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#')
        continue;
      std::istringstream s(line);
      std::string name;
      std::size_t count = 0;
      s >> name >> count;
      std::vector<double> v(count);
      for (double& x : v)
        s >> x;
      if (!s)
        throw std::runtime_error("short reference line " + name);
      m_lines[name].push_back(std::move(v));
    }
  }
  std::map<std::string, std::vector<std::vector<double>>> m_lines;
};

// n x p matrix from values stored row by row.
inline CMatrix<double> RowMajor(const VD& v, unsigned n, unsigned p) { return CMatrix<double>(n, p, v, false); }

// |a - b| <= tol * max(|b|, floor): relative, with an absolute floor for
// values near zero.
inline ::testing::AssertionResult Near(double a, double b, double tol, double floor = 1.0) {
  if (std::fabs(a - b) <= tol * std::max(std::fabs(b), floor))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " vs reference " << b << " (tolerance " << tol << ")";
}

inline void ExpectAllNear(const VD& got, const VD& want, double tol, const std::string& what, double floor = 1.0) {
  ASSERT_GE(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_TRUE(Near(got[i], want[i], tol, floor)) << what << " [" << i << "]";
}

// The noisy quadratic of reference.txt: 16 points, 6 terms.
struct Quadratic {
  unsigned n = 16, p = 6;
  CMatrix<double> X = RowMajor(Reference::Get().values("quad_X"), 16, 6);
  VD y = Reference::Get().values("quad_y");
};

} // namespace expfittest
