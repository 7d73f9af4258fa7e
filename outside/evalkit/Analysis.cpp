#include "evalkit/Analysis.h"

#include <cstddef>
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

} // namespace

void Analysis(CMatrix<double>& designs, CMatrix<double>& responses, const std::string& dvFile,
              const std::string& respFile, const std::string& program, const std::string& args,
              int allAtOnce, int debug, int design) {
  morv::Relog(__FILE__, __LINE__, [&] {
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
      const std::size_t slot = design >= 0 ? std::size_t(design) : c;
      designs.column(uint32_t(c), x);
      responses.column(uint32_t(c), r);
      const ProgramOutcome outcome =
          evalkit::RunProgram(run, {std::begin(x), x.size()}, {std::begin(r), r.size()});
      ++nNumAnalyses;
      if (outcome.Ok()) {
        responses.ReplaceCol(uint32_t(c), r);
        if (debug > 1)
          LPrint("Analysis %d done\n", int(slot));
      } else {
        evalkit::MarkFailed(slot, outcome.m_sFault);
      }
    }
  });
}
