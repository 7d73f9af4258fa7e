// The analysis program of the Hock-Schittkowski problems (HsCollection.h),
// run as a user's analysis program is:
//   hs_analysis PROBLEM DVFILE RESPFILE
// reads the design (the values of DVFILE) and writes the responses of
// PROBLEM to RESPFILE, one value a line. Exit status 2 for a bad command
// line or an unknown problem, 3 when DVFILE holds too few values or cannot
// be read, 4 when RESPFILE cannot be written.
#include <cstdio>

#include "HsCollection.h"

int main(int argc, char** argv) {
  if (argc != 4)
    return 2;
  dgobench::hs::Vec x, r;
  std::FILE* in = std::fopen(argv[2], "r");
  if (!in)
    return 3;
  double v;
  while (std::fscanf(in, "%lf", &v) == 1)
    x.push_back(v);
  std::fclose(in);
  bool known = false;
  for (const dgobench::hs::Problem& p : dgobench::hs::Collection())
    known = known || p.name == argv[1];
  if (!known)
    return 2;
  if (!dgobench::hs::Evaluate(argv[1], x, r))
    return 3;
  std::FILE* out = std::fopen(argv[3], "w");
  if (!out)
    return 4;
  for (double value : r)
    std::fprintf(out, "%.17g\n", value);
  return std::fclose(out) == 0 ? 0 : 4;
}
