/*
 * Runs one command as a child process and turns its outcome into a kRemote code. RunCaptured
 * points TMP at the working directory, makes two capture files, passes their names to
 * CProcess::Run and reads both back; destructors then remove the files and restore TMP, also when
 * an exception passes. Submit goes through it, while SystemFork calls CProcess::Run directly,
 * without capture or a change of TMP. TMP belongs to the whole process, so captured commands must
 * not overlap.
 */
#include "farcall/RemoteProcess.h"

#include "farcall/Farcall.h"
#include "journal/Journal.h"
#include "morvkit/CArgSplit.h"
#include "morvkit/CMUtil.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace farcall {
namespace {

CTmpWarnings gSubmitWarnings; // Submit's TMP warnings go to the log

void Warn(FILE* stream, const char* text) {
  if (stream) {
    std::fputs(text, stream);
    std::fflush(stream);
  } else {
    LPrint("%s", text);
  }
}

// One capture file "rmt_XXXXXX" in the working directory, removed with the
// object. The child writes it by name; it is read back afterwards.
class CCaptureFile {
public:
  explicit CCaptureFile(const char* stream) : m_pStream(stream) {
    char name[] = "rmt_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
      throw CMorvErr(__FILE__, __LINE__, (std::string("Could not create a temporary filename for storing ") + stream).c_str());
    // mkstemp has created the file and so reserved its name; only the name is needed from here on.
    close(fd);
    m_sName = name;
  }
  ~CCaptureFile() {
    std::error_code ignored;
    std::filesystem::remove(m_sName, ignored);
  }
  CCaptureFile(const CCaptureFile&) = delete;
  CCaptureFile& operator=(const CCaptureFile&) = delete;

  const std::string& Name() const { return m_sName; }
  void AppendTo(std::string& output) const {
    FILE* f = std::fopen(m_sName.c_str(), "r");
    if (!f)
      throw CMorvErr(__FILE__, __LINE__, (std::string("Could not open a temporary file for storing ") + m_pStream).c_str());
    char piece[4096];
    for (size_t n; (n = std::fread(piece, 1, sizeof piece, f)) > 0;)
      output.append(piece, n);
    std::fclose(f);
  }

private:
  const char* m_pStream;
  std::string m_sName;
};

} // namespace

CTmpToCwd::CTmpToCwd(CTmpWarnings& warnings) : m_warnings(warnings) {
  const char* old = std::getenv("TMP");
  if (!old)
    return;
  m_sOld = old;
  m_bSet = true;
  std::error_code ec;
  const std::string cwd = std::filesystem::current_path(ec).string();
  // When the working directory can't be read, the || skips setenv and TMP keeps its old value.
  // m_bSet is already true, so the destructor writes the old value back in either case.
  if ((ec || setenv("TMP", cwd.c_str(), 1) != 0) && !m_warnings.m_bResetGiven) {
    m_warnings.m_bResetGiven = true;
    Warn(m_warnings.m_pStream, "\n  WARNING: Could not reset the TMP environment variable.\n");
  }
}

CTmpToCwd::~CTmpToCwd() {
  if (m_bSet && setenv("TMP", m_sOld.c_str(), 1) != 0 && !m_warnings.m_bRestoreGiven) {
    m_warnings.m_bRestoreGiven = true;
    Warn(m_warnings.m_pStream, "\n  WARNING: Could not set back the TMP environment variable.\n");
  }
}

CRunResult RunCaptured(const std::vector<std::string>& args, int timeout, std::string& output) {
  // Declared first so that it is destroyed last: TMP is restored after both capture files are
  // gone.
  CTmpToCwd tmp(gSubmitWarnings);
  const CCaptureFile out("standard output");
  const CCaptureFile err("standard error");
  CRunRequest request;
  request.m_vArgs = args;
  request.m_sStdOut = out.Name();
  request.m_sStdErr = err.Name();
  if (timeout > 0)
    request.m_timeout = std::chrono::seconds(timeout);
  const CRunResult result = CProcess::Run(request);
  out.AppendTo(output);
  err.AppendTo(output);
  // Trims the whole string, including text the caller already had in output before this call.
  CMUtil::TrimRight(output);
  CMUtil::TrimLeft(output);
  return result;
}

int ResultCode(const CRunResult& result) {
  switch (result.m_eOutcome) {
  case CRunResult::EOutcome::kTimedOut:
    return kRemoteTimedOut;
  case CRunResult::EOutcome::kNotStarted:
    return kRemoteNotStarted;
  default:
    // A non-zero exit status and an end by a signal both become kRemoteFailed; ExitStatus tells
    // them apart.
    return result.Succeeded() ? kRemoteOk : kRemoteFailed;
  }
}

int ExitStatus(const CRunResult& result) {
  // Signal 9 gives 137. Meant for commands that ran to an end of their own: a time-out or failed
  // start would also take the 128 branch.
  return result.m_eOutcome == CRunResult::EOutcome::kExited ? result.m_nExitCode : 128 + result.m_nSignal;
}

} // namespace farcall

namespace {
// The words of a command line; none when it holds only white space and
// empty quotes, which runs nothing.
std::vector<std::string> Words(const std::string& command) {
  std::vector<std::string> words = CArgSplit::Split(command);
  // One non-empty word keeps the whole list, empty words included, since an empty argument still
  // counts: cp "" x stays three words.
  for (const std::string& w : words) {
    if (!w.empty())
      return words;
  }
  return {};
}
} // namespace

int SystemFork(std::string& command, int timeout) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    CRunRequest request;
    request.m_vArgs = Words(command);
    if (request.m_vArgs.empty())
      return kRemoteOk;
    if (timeout > 0)
      request.m_timeout = std::chrono::seconds(timeout);
    return farcall::ResultCode(CProcess::Run(request));
  });
}

int Submit(std::string& command, std::string& output, int timeout) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    const std::vector<std::string> args = Words(command);
    if (args.empty())
      return kRemoteOk;
    return farcall::ResultCode(farcall::RunCaptured(args, timeout, output));
  });
}
