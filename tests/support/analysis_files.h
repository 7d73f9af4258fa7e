// The transfer files as the analysis programs of the end-to-end runs read
// and write them: every value of the design file one after another (several
// designs of the same length with Jobexec -m), the responses one a line.
// Header only: the programs are built on their own, without the test
// support library.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace analysisfiles {

// Every value of the file in order; none when it cannot be read.
inline std::vector<double> ReadValues(const char* path) {
  std::vector<double> values;
  if (FILE* in = std::fopen(path, "r")) {
    double v;
    while (std::fscanf(in, "%lf", &v) == 1)
      values.push_back(v);
    std::fclose(in);
  }
  return values;
}

// The designs in the design file path, n values each (the optional N of
// the programs' command lines, text; null: the whole file is one design).
// Empty when the file holds no value, n is not positive or the values do
// not divide into designs of n.
inline std::vector<std::vector<double>> ReadDesigns(const char* path, const char* n) {
  const std::vector<double> x = ReadValues(path);
  const long size = n ? std::atol(n) : long(x.size());
  std::vector<std::vector<double>> designs;
  if (size <= 0 || x.empty() || x.size() % std::size_t(size) != 0)
    return designs;
  for (std::size_t d = 0; d < x.size(); d += std::size_t(size))
    designs.emplace_back(x.begin() + std::ptrdiff_t(d), x.begin() + std::ptrdiff_t(d) + size);
  return designs;
}

// The values one a line in format; false when the file cannot be written.
inline bool WriteValues(const char* path, const std::vector<double>& values,
                        const char* format = "%.17g\n") {
  FILE* out = std::fopen(path, "w");
  if (!out)
    return false;
  for (double v : values)
    std::fprintf(out, format, v);
  std::fclose(out);
  return true;
}

// The whole of an analysis program run as
//   PROGRAM PROBLEM DVFILE RESPFILE [N]
// responses(problem, design, r) appends one design's responses to r and
// returns 0, or the exit status that ends the program. Exit status 2 for
// too few arguments or a design file that does not divide into designs of
// N, 4 when RESPFILE cannot be written.
template <class Responses> int RunAnalysis(int argc, char** argv, Responses responses) {
  if (argc < 4)
    return 2;
  const std::string problem = argv[1];
  const auto designs = ReadDesigns(argv[2], argc >= 5 ? argv[4] : nullptr);
  if (designs.empty())
    return 2;
  std::vector<double> r;
  for (const std::vector<double>& design : designs)
    if (const int status = responses(problem, design, r))
      return status;
  return WriteValues(argv[3], r) ? 0 : 4;
}

} // namespace analysisfiles
