#include "farcall/Farcall.h"

#include "farcall/RemoteCommand.h"
#include "farcall/RemoteProcess.h"
#include "journal/Journal.h"

#include <cstring>
#include <filesystem>

namespace {

using farcall::CFilledCommand;

// How a step reports a command that ran into its time-out: the long form
// for the cleaning steps, the short form for the others. The texts are read
// by users and compared in logs: keep them byte for byte.
enum class EForm { kShort, kLong };

// Whether a command that exited with a non-zero status fails its step. The
// cleaning steps only warn: a failed "rm -f" does not spoil an analysis.
enum class EStatus { kFails, kWarns };

// The lines of one form of the time-out report.
struct CTimeOutForm {
  const char* m_pHead;
  const char* m_pTimeout; // %d: seconds
  const char* m_pCommand; // %s
  const char* m_pOutputHead;
  const char* m_pOutput; // %s
};

constexpr CTimeOutForm kLongForm{"\n  Was not able to execute command in designated time...\n",
                                 "      Timeout (seconds): %d\n", "      Command: %s\n",
                                 "    Output from command: \n", "    %s\n"};
constexpr CTimeOutForm kShortForm{"Was not able to execute command in designated time\n",
                                  "       Timeout (seconds): %d\n", "       Command: %s\n",
                                  "       Output from command:\n", "       %s\n"};

void ReportTimeOut(EForm form, const CFilledCommand& cmd, int timeout, const std::string& output) {
  const CTimeOutForm& f = form == EForm::kLong ? kLongForm : kShortForm;
  LError("%s", f.m_pHead);
  LPrint(f.m_pTimeout, timeout);
  LPrint(f.m_pCommand, cmd.m_sText.c_str());
  if (!output.empty()) {
    LPrint("%s", f.m_pOutputHead);
    LPrint(f.m_pOutput, output.c_str());
  }
}

// A command that could not be started, exited with a non-zero status or was
// ended by a signal, as an error (the step fails) or a warning.
void ReportFailure(EStatus status, const CRunResult& r, const CFilledCommand& cmd, const std::string& output) {
  auto report = status == EStatus::kFails ? &LError : &LWarn;
  if (!r.Started())
    report("Could not start command: %s\n", std::strerror(r.m_nErrno));
  else if (r.m_eOutcome == CRunResult::EOutcome::kSignalled)
    report("Command was ended by signal %d\n", r.m_nSignal);
  else
    report("Command ended with exit status %d\n", r.m_nExitCode);
  LPrint("       Command: %s\n", cmd.m_sText.c_str());
  if (!output.empty()) {
    LPrint("       Output from command:\n");
    LPrint("       %s\n", output.c_str());
  }
}

// Runs one command of a remote step and reports it; the step's result.
int Step(const CFilledCommand& cmd, int timeout, EForm form, EStatus status) {
  std::string output;
  const CRunResult r = farcall::RunCaptured(cmd.m_vArgs, timeout, output);
  const int code = farcall::ResultCode(r);
  if (code == kRemoteTimedOut) {
    ReportTimeOut(form, cmd, timeout, output);
    return code;
  }
  if (code != kRemoteOk) {
    ReportFailure(status, r, cmd, output);
    if (status == EStatus::kFails)
      return code;
    return kRemoteOk;
  }
  if (!output.empty()) {
    // "Unexected" is the text users have always seen; kept as it is.
    LWarn("Unexected output from command: %s\n", cmd.m_sText.c_str());
    LPrint("       %s\n", output.c_str());
  }
  return kRemoteOk;
}

} // namespace

int CreateRemote(std::string& connect, std::string& user, std::string& host, std::string& dir, int timeout) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    farcall::CheckDir(dir);
    std::string normalized = dir;
    FixPath(false, normalized);
    const CFilledCommand cmd =
        farcall::Fill(connect, {user, host, "mkdir -p " + farcall::QuoteForShell(dir), normalized, "", ""});
    connect = cmd.m_sText;
    return Step(cmd, timeout, EForm::kShort, EStatus::kFails);
  });
}

int InitRemote(std::string& copyTo, std::string& user, std::string& host, std::string& dir,
               std::vector<std::string>& files, int timeout) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    std::string normalized = dir;
    FixPath(false, normalized);
    // Every command is made before the first runs: a refused name copies
    // nothing.
    std::vector<CFilledCommand> copies;
    for (const std::string& file : files)
      copies.push_back(farcall::Fill(copyTo, {user, host, "", normalized, "", farcall::CheckedFileName(file)}));
    for (const CFilledCommand& cmd : copies) {
      if (const int code = Step(cmd, timeout, EForm::kShort, EStatus::kFails))
        return code;
    }
    return kRemoteOk;
  });
}

int RunRemote(std::string& connect, std::string& copyTo, std::string& copyFrom, std::string& user,
              std::string& host, std::string& dir, std::string& analysis, std::string& inputFile,
              std::string& outputFile, int timeout) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    const std::string input = farcall::CheckedFileName(inputFile);
    const std::string output = farcall::CheckedFileName(outputFile);
    std::string normalized = dir;
    FixPath(false, normalized);
    const std::string clean =
        farcall::InRemoteDir("rm -f " + farcall::QuoteForShell(input) + " " + farcall::QuoteForShell(output));
    const farcall::CFillValues cleanValues{user, host, clean, normalized, "", ""};
    // A response file left from an earlier design must never pass for this
    // one, whichever step fails.
    std::error_code ignored;
    std::filesystem::remove(output, ignored);

    int code = Step(farcall::Fill(connect, cleanValues), timeout, EForm::kLong, EStatus::kWarns);
    if (code)
      return code;

    const CFilledCommand copy = farcall::Fill(copyTo, {user, host, "", normalized, "", input});
    copyTo = copy.m_sText;
    if ((code = Step(copy, timeout, EForm::kShort, EStatus::kFails)))
      return code;

    const CFilledCommand run =
        farcall::Fill(connect, {user, host, farcall::InRemoteDir(strANAL), normalized, analysis, ""});
    const std::string connectTemplate = connect;
    connect = run.m_sText;
    if ((code = Step(run, -1, EForm::kShort, EStatus::kFails)))
      return code;

    const CFilledCommand back = farcall::Fill(copyFrom, {user, host, "", normalized, "", output});
    copyFrom = back.m_sText;
    if ((code = Step(back, timeout, EForm::kShort, EStatus::kFails)))
      return code;

    return Step(farcall::Fill(connectTemplate, cleanValues), timeout, EForm::kLong, EStatus::kWarns);
  });
}
