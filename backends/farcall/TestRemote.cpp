#include "farcall/Farcall.h"

#include "farcall/RemoteCommand.h"
#include "farcall/RemoteProcess.h"
#include "journal/Journal.h"

#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <unistd.h>

// The report's texts are read by users who compare them with what they saw
// before: keep them byte for byte, including the dashes that do not line up.

namespace {

using farcall::CFilledCommand;

farcall::CTmpWarnings gTestWarnings; // TestRemote's own TMP warnings

// The local test file "rmt_XXXXXX" in the working directory; removed with
// the object, whichever way the report ends.
class CTestFile {
public:
  explicit CTestFile(FILE* stream) {
    gTestWarnings.m_pStream = stream;
    farcall::CTmpToCwd tmp(gTestWarnings);
    char name[] = "rmt_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
      throw CMorvErr(__FILE__, __LINE__, "Could not create a temporary filename for testing file copy.");
    m_sName = name;
    FILE* f = fdopen(fd, "w");
    if (!f) {
      close(fd);
      Remove();
      throw CMorvErr(__FILE__, __LINE__, "Could not open a temporary file for testing file copy.");
    }
    std::fputs("Testing file copy to remote host\n", f);
    std::fclose(f);
  }
  ~CTestFile() { Remove(); }
  CTestFile(const CTestFile&) = delete;
  CTestFile& operator=(const CTestFile&) = delete;

  const std::string& Name() const { return m_sName; }
  bool Remove() {
    std::error_code ec;
    std::filesystem::remove(m_sName, ec);
    return !ec;
  }

private:
  std::string m_sName;
};

// The report: its stream and the time-out of its commands.
class CReport {
public:
  CReport(FILE* stream, int timeout) : m_pStream(stream), m_nTimeout(timeout) {}

  void Put(const char* format, ...) MORV_PRINTF(2, 3) {
    va_list args;
    va_start(args, format);
    std::vfprintf(m_pStream, format, args);
    va_end(args);
  }

  // Shows the template, fills it (filled := the command line), shows and
  // runs the command. Returns its result; on a time-out or a start failure
  // the report's lines for it are written (timeOutHead opens the time-out
  // lines), else "Done!". tmpl is taken by value: filled may be the very
  // string it came from.
  int Issue(const std::string tmpl, const farcall::CFillValues& values, std::string& filled,
            const char* timeOutHead, CRunResult& r, std::string& output) {
    Put("* Command Template:\n    %s\n", tmpl.c_str());
    Put("* Replacing variable strings in the command template ... ");
    const CFilledCommand cmd = farcall::Fill(tmpl, values);
    filled = cmd.m_sText;
    Put("Done!\n");
    Put("* Actual command:\n    %s\n", cmd.m_sText.c_str());
    Put("* Issuing command ... ");
    std::fflush(m_pStream);
    output.clear();
    r = farcall::RunCaptured(cmd.m_vArgs, m_nTimeout, output);
    const int code = farcall::ResultCode(r);
    if (code == kRemoteTimedOut) {
      TimedOut(timeOutHead, nullptr, output);
    } else if (code == kRemoteNotStarted) {
      Put("\n  Was not able to start the command: %s\n", std::strerror(r.m_nErrno));
    } else {
      Put("Done!\n");
    }
    return code;
  }

  // The time-out lines; command is shown when not null.
  void TimedOut(const char* head, const char* command, const std::string& output) {
    Put("%s", head);
    Put("      Timeout (seconds): %d\n", m_nTimeout);
    if (command)
      Put("      Command: %s\n", command);
    if (!output.empty()) {
      Put("    Output from command: \n");
      Put("    %s\n", output.c_str());
    }
  }

private:
  FILE* m_pStream;
  int m_nTimeout;
};

constexpr const char* kTimeOutFirst = "\n  Was not able to execute command in designated time:\n";
constexpr const char* kTimeOut = "\n  Was not able to execute command in designated time...\n";

} // namespace

int TestRemote(FILE* stream, std::string& connect, std::string& copyTo, std::string& copyFrom, std::string& user,
               std::string& host, std::string& dir, int timeout) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    if (!stream)
      stream = stdout;
    CReport report(stream, timeout);
    std::string normalized = dir;
    FixPath(false, normalized);
    std::string shown, output;
    CRunResult r;

    report.Put("-----------------------------------------------------\n");
    report.Put("--- START: Testing remote execution -----------------\n");
    int code = report.Issue(connect, {user, host, "hostname", "", "", ""}, shown, kTimeOutFirst, r, output);
    if (code != kRemoteOk && code != kRemoteFailed)
      return code;
    report.Put("* Results from command:\n");
    report.Put("  (You should see the hostname of the remote host)\n");
    report.Put("  %s\n", output.c_str());
    if (code == kRemoteFailed) {
      report.Put("  Return code = %d\n", farcall::ExitStatus(r));
      return code;
    }
    report.Put("--- END: Testing remote execution -----------------\n");
    report.Put("---------------------------------------------------\n\n");

    CTestFile test(stream);
    std::string path = test.Name();
    FixPath(true, path);
    std::string name;
    GetFileName(path, name);
    // Both copies: their section's lines around the command and its results.
    auto copySection = [&](const char* start, const char* end, std::string& tmpl, const std::string& file) {
      report.Put("%s", start);
      const int result = report.Issue(tmpl, {user, host, "", normalized, "", file}, tmpl, kTimeOut, r, output);
      if (result != kRemoteOk && result != kRemoteFailed)
        return result;
      report.Put("* Results from command:\n");
      report.Put("  (You should see only a return code of 0)\n");
      report.Put("  Return code = %d\n", farcall::ExitStatus(r));
      if (!output.empty()) {
        report.Put("  Additional output from command:\n");
        report.Put("  %s\n", output.c_str());
      }
      if (result == kRemoteOk)
        report.Put("%s", end);
      return result;
    };
    code = copySection("---------------------------------------------------\n"
                       "--- START: Testing file copy to remote host -------\n",
                       "--- END: Testing file copy to remote host -------\n"
                       "-------------------------------------------------\n\n",
                       copyTo, path);
    if (code != kRemoteOk)
      return code;
    // The local file goes before it is copied back, so that the copy back
    // is seen to bring it.
    test.Remove();
    code = copySection("-------------------------------------------------\n"
                       "--- START: Testing file copy from remote host ---\n",
                       "--- END: Testing file copy from remote host -----\n"
                       "-------------------------------------------------\n\n",
                       copyFrom, name);
    if (code != kRemoteOk)
      return code;

    // The remote copy.
    const CFilledCommand clean = farcall::Fill(
        connect, {user, host, farcall::InRemoteDir("rm -f " + farcall::QuoteForShell(name)), normalized, "", ""});
    output.clear();
    if (farcall::ResultCode(farcall::RunCaptured(clean.m_vArgs, timeout, output)) == kRemoteTimedOut) {
      report.TimedOut(kTimeOut, clean.m_sText.c_str(), output);
      return kRemoteTimedOut;
    }
    if (!output.empty()) {
      report.Put("Unexected output from command: %s\n", clean.m_sText.c_str());
      report.Put("       %s\n", output.c_str());
    }

    // The copy brought back.
    if (std::filesystem::exists(name) && !test.Remove()) {
      report.Put("\n  WARNING: Was not able to remove the local copy of a temporary file.\n");
      report.Put("  This file was intended to test copying from remote computer...\n");
      report.Put("  File name: %s\n", name.c_str());
    }
    std::fflush(stream);
    return kRemoteOk;
  });
}
