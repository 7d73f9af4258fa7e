/*
 * Runs an external program once, on the first design of the batch, and keeps the gradient rows the
 * caller asked for. The program fills one flat array with a row of n values for each independent
 * response, and the requested indices then select rows from it. The caller's matrix is assigned
 * last, so a refused argument or a failed program leaves it unchanged.
 */
#include "evalkit/Analysis.h"

#include <cstddef>
#include <vector>

#include "evalkit/ProgramRun.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"

void Gradients(CMatrix<double>& designs, CMatrix<double>& gradients,
               std::valarray<int>& requested, const std::string& gradDVFile,
               const std::string& gradRespFile, const std::string& program,
               const std::string& args) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CDB& db = RunCopy();
    const std::size_t nIResp = db.m_valdIResp.size();
    if (designs.cols() < 1)
      throw CInvalidArgument(__FILE__, __LINE__);
    for (int index : requested)
      if (index < 0 || std::size_t(index) >= nIResp)
        throw CInvalidArgument(__FILE__, __LINE__);
    const evalkit::ProgramRun run{gradDVFile, gradRespFile, program, args, true};
    evalkit::CheckProgramRun(run);
    std::valarray<double> x;
    designs.column(0, x);
    const std::size_t n = x.size();
    std::vector<double> all(nIResp * n);
    CTimedStretch timing(gradTime);
    const evalkit::ProgramOutcome outcome =
        evalkit::RunProgram(run, {std::begin(x), n}, all);
    if (!outcome.Ok())
      throw CAnalysisErr(__FILE__, __LINE__, "The gradient program failed: " + outcome.m_sFault);
    CMatrix<double> out(uint32_t(requested.size()), uint32_t(n));
    // Row i belongs to requested[i], so order and duplicates carry over. With n = 3, index 2 takes
    // all[6] to all[8].
    for (std::size_t i = 0; i < requested.size(); ++i)
      for (std::size_t j = 0; j < n; ++j)
        out.row(uint32_t(i))[j] = all[std::size_t(requested[i]) * n + j];
    gradients = out;
  });
}
