// The analysis program of the evaluation tests, run as a user's analysis is:
//   analysis_helper MODE DVFILE RESPFILE NDV NRESP [VALUE]
// It reads every value of DVFILE (NDV per design, designs one after the
// other) and writes to RESPFILE, per design d and response k, sum(x_d) + k.
// MODE:
//   ok           just that
//   exit N       writes the responses, then exits with status N
//   signal N     writes the responses, then dies by signal N
//   few          one value short
//   text         the second line is "abc"
//   word W       the second line is W ("-nan", "1e999", ...)
//   none         writes nothing and exits 0
//   args FILE    writes the responses and every argument after NRESP to
//                FILE, one per line
//   count FILE   appends a line to FILE, then as ok
//   failabove V  stops (exit 3) at the first design whose first value is
//                above V, after the responses of the designs before it
//   grad         writes NRESP * NDV values: 100 * i + j for response i and
//                design-vector entry j (the gradient program)
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 6)
    return 64;
  const std::string mode = argv[1];
  const char* value = argc > 6 ? argv[6] : "0";
  const int nDV = atoi(argv[4]), nResp = atoi(argv[5]);
  std::vector<double> x;
  if (FILE* in = fopen(argv[2], "r")) {
    double v;
    while (fscanf(in, "%lf", &v) == 1)
      x.push_back(v);
    fclose(in);
  }
  if (mode == "none")
    return 0;
  if (mode == "count") {
    FILE* f = fopen(value, "a");
    fputs("run\n", f);
    fclose(f);
  }
  if (mode == "args") {
    FILE* f = fopen(value, "w");
    for (int i = 6; i < argc; ++i)
      fprintf(f, "%s\n", argv[i]);
    fclose(f);
  }
  FILE* out = fopen(argv[3], "w");
  if (mode == "grad") {
    for (int i = 0; i < nResp; ++i)
      for (int j = 0; j < nDV; ++j)
        fprintf(out, "%d\n", 100 * i + j);
    fclose(out);
    return 0;
  }
  const size_t designs = nDV > 0 ? x.size() / size_t(nDV) : 0;
  int written = 0;
  for (size_t d = 0; d < designs; ++d) {
    if (mode == "failabove" && x[d * nDV] > atof(value)) {
      fclose(out);
      return 3;
    }
    double sum = 0;
    for (int i = 0; i < nDV; ++i)
      sum += x[d * nDV + i];
    for (int k = 0; k < nResp; ++k, ++written) {
      if (mode == "few" && d + 1 == designs && k + 1 == nResp)
        break;
      if (mode == "text" && written == 1)
        fprintf(out, "abc\n");
      else if (mode == "word" && written == 1)
        fprintf(out, "%s\n", value);
      else
        fprintf(out, "%24.16e\n", sum + k);
    }
  }
  fclose(out);
  if (mode == "exit")
    return atoi(value);
  if (mode == "signal") {
    signal(atoi(value), SIG_DFL);
    raise(atoi(value));
  }
  return 0;
}
