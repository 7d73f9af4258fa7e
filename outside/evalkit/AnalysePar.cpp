/*
 * Evaluates a matrix of designs in one batch through the external program Parallex and reads the
 * responses back from a text file. AnalysePar checks its arguments, writes the request through
 * WriteRequest, removes the old response file, runs Parallex and waits, then reads line c of the
 * answer into response column c. The removal has to come before the run, because the presence of
 * the file later counts as an answer. Trouble with the whole batch throws, while an unusable line
 * marks its own design as failed and leaves that column untouched.
 */
#include "evalkit/Analysis.h"

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "evalkit/ProgramRun.h"
#include "morvkit/CProcess.h"
#include "morvkit/CTransferFile.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"

namespace {

// Closes the request file when a throw or a failed write ends WriteRequest early. The result of
// fclose is lost here, so the success path closes by hand.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

// The request file of Parallex: the counts, the files, the program and its
// arguments, then one line per design with its values.
void WriteRequest(const std::string& name, CMatrix<double>& designs, std::size_t nR,
                  const std::string& dvFile, const std::string& respFile,
                  const std::string& program, const std::string& args) {
  CTimedStretch writing(mefWriteTime);
  std::unique_ptr<FILE, FileCloser> f(std::fopen(name.c_str(), "w"));
  if (!f)
    throw CFileWrite(__FILE__, __LINE__);
  // With 2 variables, 10 responses and 4 designs the first three lines read 2, 10 and 4.
  bool ok = std::fprintf(f.get(), "%u\n%zu\n%u\n%s\n%s\n%s\n%s\n", designs.rows(), nR,
                         designs.cols(), dvFile.c_str(), respFile.c_str(), program.c_str(),
                         args.c_str()) > 0;
  for (uint32_t c = 0; c < designs.cols() && ok; ++c) {
    std::valarray<double> x;
    designs.column(c, x);
    // 17 significant digits let a double survive the trip through text unchanged.
    for (double v : x)
      ok = ok && std::fprintf(f.get(), " %24.16e", v) > 0;
    ok = ok && std::fputc('\n', f.get()) != EOF;
  }
  // Buffered data may reach the file only at fclose, so its result decides whether the write
  // succeeded. release() gives up the pointer first, which keeps FileCloser from closing it again;
  // when ok is already false, FileCloser does the closing.
  if (!ok || std::fclose(f.release()) != 0)
    throw CFileWrite(__FILE__, __LINE__);
}

// Parallex's exit statuses as its entry returned them.
int ParallexStatus(int exitCode) { return exitCode > 127 ? exitCode - 256 : exitCode; }

// Parallex's own statuses for a request it ran: every point done, or some
// point failed (its line in the response file says so).
constexpr int kParallexDone = 0;
constexpr int kParallexPointFailed = 1;

} // namespace

void AnalysePar(CMatrix<double>& designs, CMatrix<double>& responses,
                const std::string& parDVarFile, const std::string& parRespFile,
                const std::string& dvFile, const std::string& respFile, const std::string& program,
                const std::string& args, int processes, bool keepWorkFiles,
                const std::string& excludedFiles, int analysesSoFar) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CDB& db = RunCopy();
    if (designs.cols() != responses.cols())
      throw CInvalidArgument(__FILE__, __LINE__);
    if (processes < 1)
      throw CAnalysisErr(__FILE__, __LINE__,
                         "The parallel evaluation needs at least 1 process (" +
                             std::to_string(processes) + " were asked for)");
    CTransferFile::CheckName(parDVarFile, ENameRule::kInWorkDir);
    CTransferFile::CheckName(parRespFile, ENameRule::kInWorkDir);
    evalkit::CheckProgramRun({dvFile, respFile, program, args, false});
    const uint32_t n = designs.cols(), nR = responses.rows();
    if (n == 0)
      return;
    WriteRequest(parDVarFile, designs, nR, dvFile, respFile, program, args);
    // A leftover from an earlier run would make the stat below report an answer that this run
    // never gave.
    unlink(parRespFile.c_str());

    CRunRequest request;
    request.m_vArgs = {"Parallex", "-np", std::to_string(processes), "-id",
                       std::to_string(db.m_Task.TaskID), "-nc", std::to_string(analysesSoFar)};
    if (!excludedFiles.empty())
      request.m_vArgs.insert(request.m_vArgs.end(), {"-ef", excludedFiles});
    if (keepWorkFiles)
      request.m_vArgs.push_back("-b");
    CRunResult ran;
    {
      CTimedStretch analysing(analyTime);
      ran = CProcess::Run(request);
    }
    if (!ran.Started())
      throw CAnalysisErr(__FILE__, __LINE__, "The parallel evaluation program Parallex could not be started");
    // 0: every point ran; 1: some point failed, and its line says so. A 1
    // without a response file is Parallex refusing its command line: it
    // could not run, like any other status.
    const int status = ran.m_eOutcome == CRunResult::EOutcome::kExited ? ParallexStatus(ran.m_nExitCode) : -1;
    struct stat written;
    const bool answered = stat(parRespFile.c_str(), &written) == 0;
    // Status 1 with a file goes on to the reading, 1 without one throws. Status 0 without a file
    // passes here and throws at the first getline instead, since n is at least 1.
    if (status != kParallexDone && !(status == kParallexPointFailed && answered))
      throw CAnalysisErr(__FILE__, __LINE__,
                         "The parallel evaluation program Parallex ended with status " +
                             std::to_string(status) +
                             (answered ? "" : " without writing the response file \"" + parRespFile + "\"") +
                             " (see its plx log)");

    CTimedStretch reading(mefReadTime);
    std::ifstream in(parRespFile);
    std::string line;
    for (uint32_t c = 0; c < n; ++c) {
      if (!std::getline(in, line))
        throw CAnalysisErr(__FILE__, __LINE__,
                           "The parallel response file \"" + parRespFile + "\" has no line for design " +
                               std::to_string(c));
      // Values reach responses only through ReplaceCol after a good read, so a half-read line
      // cannot disturb the old column.
      std::valarray<double> got(nR);
      const CTransferResult read = CTransferFile::ReadLine(line, {std::begin(got), got.size()});
      if (!read.Ok()) {
        const bool notFinite = read.m_eReason == CTransferResult::EReason::kNotFinite;
        evalkit::MarkFailed(c, "line " + std::to_string(c + 1) + " of \"" + parRespFile +
                                   (notFinite ? "\" holds a response that is not finite: \""
                                              : "\" holds no responses: \"") +
                                   line + "\"");
        continue;
      }
      responses.ReplaceCol(c, got);
    }
  });
}
