/*
 * Turns the split command line into a JobexecSettings and a decision to go on or stop. Run calls
 * CheckFirstSwitches before it settles the log name and CheckRunSwitches after it, and passes on
 * whatever exit code comes back instead of kGoOn. Both stop at the first fault, so the order of
 * the tests decides which message the user sees. The settings are filled in between the tests and
 * are complete only when kGoOn is returned.
 */
#include "jobexec/JobexecSwitches.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "morvkit/CCmdLine.h"

namespace {

// Major, minor and build, shared by the usage text and GetJobexecVersion so that both give the
// same numbers.
constexpr int kVersion[3] = {6, 21, 0};

// A message on standard error, then the usage text; exit code 1.
int Fault(const char* message, bool usage = true) {
  std::fputs(message, stderr);
  // The usage text goes to standard output, so the message is flushed first to come before it when
  // both streams share a terminal.
  std::fflush(stderr);
  if (usage)
    Usage();
  return 1;
}

// -p names no count, yet its analyses run as Parallex's child processes on
// this computer, and Parallex refuses a count below 1: they run as many at
// once as the computer has processors.
int ProcessorsOnline() {
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf gives -1 when it cannot tell the count; one process is then used.
  return n > 0 ? static_cast<int>(n) : 1;
}

// True only for a switch that is present without a value. An absent switch is no fault here, which
// lets the optional ones be left out.
bool HasEmpty(const CCmdLine& line, const char* sw) {
  return line.HasSwitch(sw) && line.GetArg(sw, 0).empty();
}

} // namespace

int CheckFirstSwitches(const CCmdLine& line, int switches) {
  if (switches < 2) {
    Usage();
    return 1;
  }
  if (line.HasSwitch("-h") || line.HasSwitch("-?") || line.HasSwitch("-v")) {
    Usage();
    return 0;
  }
  if (HasEmpty(line, "-N"))
    return Fault("\nERROR: -N switch requires a name!\n");
  return kGoOn;
}

int CheckRunSwitches(const CCmdLine& line, JobexecSettings& s) {
  if (HasEmpty(line, "-D"))
    return Fault("\nERROR: -D switch requires a number from 0 to 2!\n");
  // atoi gives 0 for text that does not start with a number, so such a value means no debug
  // output. The range is not tested here.
  s.debugLevel = std::atoi(line.GetArg("-D", 0).c_str());
  // The message names --ef, the switch read is -ef (kept as users know it).
  if (HasEmpty(line, "-ef"))
    return Fault("\nERROR: --ef switch requires an nonempty string!\n");
  s.excludedFiles = line.GetArg("-ef", 0);
  if (line.HasSwitch("-np")) {
    const std::string value = line.GetArg("-np", 0);
    s.processes = std::atoi(value.c_str());
    // Trailing text is ignored and words count as 0: "4x" runs with 4, "abc" is refused. Without
    // -np the count keeps its default of -1, so "processes > 0" below means that -np was given.
    if (value.empty() || s.processes <= 0)
      return Fault("\nERROR: -np switch requires a positive integer number!\n");
  }
  s.parallel = line.HasSwitch("-p");
  s.multipoint = line.HasSwitch("-m");
  // The three conflicts must be tested before -np sets parallel further down; after that, a plain
  // "-np 4" would look like -p and -np together.
  if (s.parallel && s.multipoint)
    return Fault("\nERROR: Parallel (-p) and multipoint analysis (-m) options\n"
                 "       can not be activated at the same time.\n",
                 false);
  if (s.parallel && s.processes > 0)
    return Fault("\nERROR: Parallel analysis (-p) and multiprocessor analysis on\n"
                 "       a single computer (-np) can not be activated at the same time.\n",
                 false);
  if (s.multipoint && s.processes > 0)
    return Fault("\nERROR: Multipoint analysis (-m) and multiprocessor analysis on\n"
                 "       a single computer (-np) can not be activated at the same time.\n",
                 false);
  // From here on both forms look alike to the run: "-np 4" gives parallel with 4 processes, and -p
  // alone on a computer with 8 processors gives parallel with 8. With neither, parallel stays
  // false and the count -1.
  if (s.processes > 0)
    s.parallel = true;
  else if (s.parallel)
    s.processes = ProcessorsOnline();
  s.keepFiles = line.HasSwitch("-b");
  s.wait = line.HasSwitch("-w");
  if (!line.HasSwitch("-d"))
    return Fault("\nERROR: Missing -d switch!\n");
  s.database = line.GetArg("-d", 0);
  if (s.database.empty())
    return Fault("\nERROR: Missing database name with the -d switch!\n");
  if (!line.HasSwitch("-t"))
    return Fault("\nERROR: Missing -t switch!\n");
  s.task = line.GetArg("-t", 0);
  if (s.task.empty())
    return Fault("\nERROR: Missing task number with the -t switch!\n");
  return kGoOn;
}

void Usage() {
  // The minor number is padded to two digits, so the line starts "jobexec v6.21  (0)" and a minor
  // of 5 would show as 05.
  std::printf("jobexec v%d.%02d  (%d) - General program to run Morvanite tasks\n", kVersion[0],
              kVersion[1], kVersion[2]);
  std::printf("\nUsage:\n");
  std::printf("jobexec -d \"database name\" -t # [-h] [-?] [-D #] [-N \"log file name\"] "
              "[-ef \"exclude file name\"] [-b]\n");
  UsageOptions();
  std::fflush(stdout);
}

void UsageOptions() {
  // "sperate" is the text users know; kept as it is.
  static const char* const kLines[] = {
      " -d \"database name\" : specifies the design database (required argument).\n",
      "    The database name must be surrounded by double quotes.\n",
      " -t # : # specifies the task number in the database to run (required argument).\n",
      " -h : displays this usage statement.\n",
      " -? : displays this usage statement.\n",
      " -D # : # specifies the amount of trace data to output to the log file.\n",
      "    0 - none, 1 - intermediate, 2 - maximum\n",
      " -N \"log file name\" : By default the log file name is \"morv_XXX.log\",\n",
      "    where \"XXX\" is the number from 000 to 999 to make the name unique.\n",
      " -m : dump all available points for analyses at once.\n",
      " -p : perform parallel analysis (requires special setup).\n",
      " -np # : Perform parallel analysis on the provided number of processors (#) \n",
      "    on a SINGLE computer.  (# should be > 0).\n",
      " -ef \"excluded file name\" : specifies the excluded file (if multiple, sperate with ';') "
      "for file copy during parallel computation.\n",
      " -b    : Keep the intermediate input and output files (Parallel Computation).\n",
      " -w : if database is locked by somebody - wait for it to become unlock before\n",
      "    starting running a task (if no flag - not to wait and exit).\n",
  };
  // Written with fputs, so the lines are plain text and not printf formats.
  for (const char* line : kLines)
    std::fputs(line, stdout);
}

void GetJobexecVersion(int* major, int* minor, int* build) {
  *major = kVersion[0];
  *minor = kVersion[1];
  *build = kVersion[2];
}
