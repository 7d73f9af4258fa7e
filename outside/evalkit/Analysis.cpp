/*
 * Runs the user's analysis program on the columns of a design matrix and records which designs
 * failed. Analysis checks shapes and names first, then either runs the program once per column or,
 * through AllAtOnce, lays the columns end to end for a single run. Both paths write back good
 * response columns, mark the others through evalkit::MarkFailed and add to the shared counter
 * nNumAnalyses, failures included. CheckProgramExists separately tests that the program can be
 * found and run, and FailNonFinite sets the same failure marks for responses computed elsewhere.
 */
#include "evalkit/Analysis.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "evalkit/ProgramRun.h"
#include "evalkit/RunCounts.h"
#include "journal/Journal.h"
#include "morvkit/CMUtil.h"
#include "runstore/RunContext.h"

namespace {

using evalkit::ProgramOutcome;
using evalkit::ProgramRun;

// Every column in one run of the program. A design counts as analysed when
// the program succeeded and its whole response vector was read.
void AllAtOnce(const ProgramRun& run, CMatrix<double>& designs, CMatrix<double>& responses) {
  const std::size_t nDV = designs.rows(), nR = responses.rows(), n = designs.cols();
  // Design c starts at c * nDV in x, and its responses at c * nR in r.
  std::vector<double> x(nDV * n), r(nR * n);
  std::valarray<double> column;
  for (std::size_t c = 0; c < n; ++c) {
    designs.column(uint32_t(c), column);
    std::copy(std::begin(column), std::end(column), x.begin() + std::ptrdiff_t(c * nDV));
    responses.column(uint32_t(c), column);
    std::copy(std::begin(column), std::end(column), r.begin() + std::ptrdiff_t(c * nR));
  }
  const ProgramOutcome outcome = evalkit::RunProgram(run, x, r);
  nNumAnalyses += int(n);
  for (std::size_t c = 0; c < n; ++c) {
    // Design c needs the first (c + 1) * nR values. With nR = 3 and 7 values read, designs 0 and 1
    // need 3 and 6 and are taken; design 2 needs 9 and is marked failed, its old responses kept.
    if (std::size_t(outcome.m_nRead) < (c + 1) * nR) {
      evalkit::MarkFailed(c, outcome.m_sFault);
      continue;
    }
    column.resize(nR);
    std::copy(r.begin() + std::ptrdiff_t(c * nR), r.begin() + std::ptrdiff_t((c + 1) * nR),
              std::begin(column));
    responses.ReplaceCol(uint32_t(c), column);
  }
}

// Whether path is a file this process may run: 0, or ENOENT when there is
// no such file, EACCES when there is one it may not run.
int Runnable(const std::string& path, bool scriptOnly) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return ENOENT;
  if (scriptOnly)
    return S_ISREG(st.st_mode) ? 0 : EACCES;
  // access alone would accept a directory, whose execute bit means permission to search it, hence
  // the test for a regular file.
  return S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0 ? 0 : EACCES;
}

} // namespace

const std::string& LastAnalysisFailure() { return evalkit::LastFault(); }

void FailNonFinite(const CMatrix<double>& outputs) {
  std::valarray<double> column;
  for (uint32_t c = 0; c < outputs.cols(); ++c) {
    outputs.column(c, column);
    for (std::size_t i = 0; i < column.size(); ++i) {
      if (std::isfinite(column[i]))
        continue;
      evalkit::MarkFailed(c, "response " + std::to_string(i + 1) + " of the analysis is not finite (" +
                                 std::to_string(column[i]) + ")");
      break;
    }
  }
}

void CheckProgramExists(const std::string& program, bool gradient) {
  morv::Relog(__FILE__, __LINE__, [&] {
    std::string name = program;
    const std::size_t open = name.find('"'), close = name.rfind('"');
    if (open != std::string::npos && close > open) {
      // The later quote goes first, since erasing the earlier one would shift the position held in
      // close.
      name.erase(close, 1);
      name.erase(open, 1);
    }
    const bool script = CMUtil::IsPython(name);
    int fault = ENOENT;
    // A script named without a slash is also tested as a path from the working directory, not
    // looked up on PATH.
    if (name.find('/') != std::string::npos || script) {
      fault = Runnable(name, script);
    } else if (!name.empty()) {
      // As execvp looks: each PATH entry in turn, an empty one the working
      // directory; a file found but not runnable counts when nothing else is.
      const char* path = std::getenv("PATH");
      const std::string dirs = path ? path : "";
      // The <= gives an empty last entry its turn. For "a:" the size is 2: begin 0 gives a, begin
      // 2 gives the working directory, begin 3 ends the loop.
      for (std::size_t begin = 0; begin <= dirs.size() && fault != 0;) {
        std::size_t end = dirs.find(':', begin);
        if (end == std::string::npos)
          end = dirs.size();
        const std::string dir = end > begin ? dirs.substr(begin, end - begin) : ".";
        const int here = Runnable(dir + "/" + name, false);
        // ENOENT is not stored, so an EACCES from an earlier directory survives unless a later one
        // yields 0, which ends the loop.
        if (here == 0 || here == EACCES)
          fault = here;
        begin = end + 1;
      }
    }
    if (fault == 0)
      return;
    const std::string what = std::string(gradient ? "The gradient program (" : "The analysis program (") +
                             program + ")";
    if (fault == EACCES)
      throw CAnalysisErr(__FILE__, __LINE__, what + " is not executable");
    throw CAnalysisErr(__FILE__, __LINE__,
                       what + (name.find('/') != std::string::npos || script
                                   ? " does not exist"
                                   : " was not found on the search path"));
  });
}

void Analysis(CMatrix<double>& designs, CMatrix<double>& responses, const std::string& dvFile,
              const std::string& respFile, const std::string& program, const std::string& args,
              int allAtOnce, int debug, int design) {
  morv::Relog(__FILE__, __LINE__, [&] {
    // Called for its check alone: a failure is marked in the problem copy, so a missing copy has
    // to throw before the program runs.
    RunCopy();
    if (designs.cols() != responses.cols())
      throw CInvalidArgument(__FILE__, __LINE__);
    const ProgramRun run{dvFile, respFile, program, args, false};
    evalkit::CheckProgramRun(run);
    const std::size_t n = designs.cols();
    // A MATLAB function takes one design vector at a time.
    if (allAtOnce != 0 && n > 1 && !CMUtil::IsMATLAB(program)) {
      AllAtOnce(run, designs, responses);
      return;
    }
    std::valarray<double> x, r;
    for (std::size_t c = 0; c < n; ++c) {
      // A single design of a larger request is marked under its own number: with design = 7,
      // column 0 is flagged as analysis 7.
      const std::size_t slot = design >= 0 ? std::size_t(design) : c;
      designs.column(uint32_t(c), x);
      responses.column(uint32_t(c), r);
      const ProgramOutcome outcome =
          evalkit::RunProgram(run, {std::begin(x), x.size()}, {std::begin(r), r.size()});
      ++nNumAnalyses;
      if (outcome.Ok()) {
        // The program's values land in r, so skipping this step on failure is what leaves the old
        // responses in place.
        responses.ReplaceCol(uint32_t(c), r);
        if (debug > 1)
          LPrint("Analysis %d done\n", int(slot));
      } else {
        evalkit::MarkFailed(slot, outcome.m_sFault);
      }
    }
  });
}
