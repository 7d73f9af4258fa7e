// Runs an analysis program and notes what it answered, so that the number
// of analyses a run needed to reach the optimum can be read afterwards:
//   analysis_log LOG RESPFILE PROGRAM [ARGUMENTS...]
// runs PROGRAM with its ARGUMENTS, then appends one line to LOG: the values
// of RESPFILE when the program exited 0, else "failed". Exits with the
// program's status (127 when it could not be started, 2 on a bad command
// line). Used only for the counting pass; the timed pass runs the analysis
// program directly.
#include <cstdio>
#include <string>
#include <vector>

#include "Process.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: analysis_log LOG RESPFILE PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  const int status = dgobench::RunProgram(std::vector<std::string>(argv + 3, argv + argc));
  std::string line;
  if (status == 0) {
    char value[32];
    for (double v : dgobench::ReadValues(argv[2])) {
      std::snprintf(value, sizeof value, "%.17g", v);
      if (!line.empty())
        line += ' ';
      line += value;
    }
  } else {
    line = "failed";
  }
  if (std::FILE* log = std::fopen(argv[1], "a")) {
    std::fprintf(log, "%s\n", line.c_str());
    std::fclose(log);
  }
  return status < 0 ? 127 : status;
}
