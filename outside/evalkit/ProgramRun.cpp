/*
 * Runs one analysis or gradient program and turns whatever happens into a fault text plus a count
 * of values read. RunProgram picks one of three routes. The local and remote routes share the same
 * frame: Prepare writes the design and deletes the old responses, the program runs, and
 * ReadResponses parses the new file; the MATLAB route passes arrays instead. An empty fault string
 * means success throughout, so each step tests the previous one's text before going on. MarkFailed
 * is separate: callers use it to record a fault in the problem copy.
 */
#include "evalkit/ProgramRun.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <unistd.h>
#include <valarray>

#include "farcall/Farcall.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "matbridge/CMatBridge.h"
#include "morvkit/CArgSplit.h"
#include "morvkit/CMUtil.h"
#include "morvkit/CProcess.h"
#include "morvkit/CTransferFile.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"

namespace evalkit {

namespace {

// What the texts call the program: "the analysis program" or "the gradient
// program", with its name.
std::string ProgramName(const ProgramRun& run) {
  return std::string(run.m_bGradients ? "the gradient program" : "the analysis program") + " \"" +
         run.m_sProgram + "\"";
}

// Returns an empty text only for a program that exited with status 0; RunLocal reads the response
// file in that case alone, so a complete file left by a failing program does not count.
std::string StartFault(const ProgramRun& run, const CRunResult& ran) {
  using EOutcome = CRunResult::EOutcome;
  switch (ran.m_eOutcome) {
  case EOutcome::kNotStarted:
    return ProgramName(run) + " could not be started: " + std::strerror(ran.m_nErrno);
  // A timeout is reported like any other signal, because the result carries the signal number in
  // both cases.
  case EOutcome::kSignalled:
  case EOutcome::kTimedOut:
    return "the program was ended by signal " + std::to_string(ran.m_nSignal) + " (" +
           strsignal(ran.m_nSignal) + ")";
  case EOutcome::kExited:
    if (ran.m_nExitCode != 0)
      return "the program exited with status " + std::to_string(ran.m_nExitCode);
    break;
  }
  return {};
}

// Turns the reader's status into a fault text. Statuses without a text of their own leave the
// switch and are reported as a read error with its errno.
std::string ReadFault(const std::string& file, const CTransferResult& read) {
  using EStatus = CTransferResult::EStatus;
  switch (read.m_eStatus) {
  case EStatus::kOk:
    return {};
  case EStatus::kMissing:
    return "the response file \"" + file + "\" was not written";
  case EStatus::kTooFew:
    return "the response file \"" + file + "\" holds " + std::to_string(read.m_nRead) + " of " +
           std::to_string(read.m_nExpected) + " values";
  case EStatus::kNotANumber:
    return "line " + std::to_string(read.m_nLine) + " of the response file \"" + file +
           (read.m_eReason == CTransferResult::EReason::kNotFinite ? "\" is not a finite number: \""
                                                                  : "\" is not a number: \"") +
           read.m_sLine + "\"";
  case EStatus::kCannotWrite:
  case EStatus::kReadError:
    break;
  }
  return "the response file \"" + file + "\" could not be read: " + std::strerror(read.m_nErrno);
}

// m_nRead is passed on even with a fault, so a caller can tell how many leading values arrived: a
// file with 3 of 5 values gives a fault and a count of 3.
ProgramOutcome ReadResponses(const ProgramRun& run, std::span<double> r) {
  CTimedStretch reading(mefReadTime);
  const CTransferResult read = CTransferFile::Read(run.m_sRespFile, r);
  return {ReadFault(run.m_sRespFile, read), read.m_nRead};
}

// Writes the design and removes the old responses; the fault when the
// design could not be written.
std::string Prepare(const ProgramRun& run, std::span<const double> x) {
  CTimedStretch writing(mefWriteTime);
  const CTransferResult written = CTransferFile::Write(run.m_sDVFile, x);
  // Done whether or not the write succeeded, and before the program starts. The result is ignored
  // because the file need not exist, as on a first run.
  unlink(run.m_sRespFile.c_str());
  if (!written.Ok())
    return "the design-variable file \"" + run.m_sDVFile + "\" could not be written: " +
           std::strerror(written.m_nErrno);
  return {};
}

// Evaluates the function in the engine session and checks its output array in place of a response
// file. Only std::runtime_error becomes a fault here; other exceptions pass through to the caller.
ProgramOutcome RunMATLAB(const ProgramRun& run, std::span<const double> x, std::span<double> r) {
  std::string function, program = run.m_sProgram;
  CMatBridge::GetMFunc(function, program);
  std::valarray<double> in(x.data(), x.size()), out;
  try {
    CTimedStretch analysing(analyTime);
    CMatBridge::EvalMATLAB(function, in, out, run.m_bGradients);
  } catch (const std::runtime_error&) {
    // The bridge has logged what went wrong.
    return {"the MATLAB function \"" + function + "\" failed", 0};
  }
  // Only the overlap is checked and copied. With 3 values returned and 5 asked for, r[0] to r[2]
  // are filled, r[3] and r[4] keep their contents, and the fault reports 3 of 5. Surplus values
  // are ignored without a fault.
  const std::size_t n = std::min(out.size(), r.size());
  for (std::size_t i = 0; i < n; ++i)
    if (!std::isfinite(out[i]))
      return {"the MATLAB function \"" + function + "\" returned a value that is not finite (value " +
                  std::to_string(i + 1) + ")",
              int(i)};
  // Copying waits until every value in the overlap has passed the finite test, so a rejected
  // result leaves r untouched.
  for (std::size_t i = 0; i < n; ++i)
    r[i] = out[i];
  if (out.size() < r.size())
    return {"the MATLAB function \"" + function + "\" returned " + std::to_string(out.size()) +
                " of " + std::to_string(r.size()) + " values",
            int(n)};
  return {{}, int(n)};
}

// Follows the same steps as RunLocal, with libFarcall doing the file copies and the run. Any
// result other than kRemoteOk ends it before the response file is opened.
ProgramOutcome RunRemoteProgram(const ProgramRun& run, std::span<const double> x, std::span<double> r) {
  if (std::string fault = Prepare(run, x); !fault.empty())
    return {fault, 0};
  CTask& task = RunCopy().m_Task;
  // Each template is filled in place by libFarcall: work on copies.
  std::string connect = task.ConnectTemplate, copyTo = task.CopyToTemplate,
              copyFrom = task.CopyFromTemplate, user = task.RemoteUser, host = task.RemoteHost,
              dir = task.RemoteDir, input = run.m_sDVFile, output = run.m_sRespFile;
  std::string analysis = run.m_sArgs.empty() ? run.m_sProgram : run.m_sProgram + " " + run.m_sArgs;
  const int timeout = task.RemoteTimeout;
  // Remembers only the last user, host and directory that succeeded. Later designs for the same
  // place skip the creation, while a failed creation leaves it unchanged, so the next run tries
  // again.
  static std::string created; // the remote directory made in this process
  const std::string where = user + "@" + host + ":" + dir;
  int code = kRemoteOk;
  {
    CTimedStretch analysing(analyTime);
    if (created != where) {
      // A second copy of the connect template: creating the directory fills this one in, and
      // RunRemote still needs an unfilled one.
      std::string mkdir = task.ConnectTemplate;
      code = CreateRemote(mkdir, user, host, dir, timeout);
      if (code == kRemoteOk)
        created = where;
    }
    if (code == kRemoteOk)
      code = RunRemote(connect, copyTo, copyFrom, user, host, dir, analysis, input, output, timeout);
  }
  if (code != kRemoteOk)
    return {"the remote analysis failed (result " + std::to_string(code) + ")", 0};
  return ReadResponses(run, r);
}

// The timer scope covers only the child process, so the file transfer before and after it is not
// counted as analysis time.
ProgramOutcome RunLocal(const ProgramRun& run, std::span<const double> x, std::span<double> r) {
  if (std::string fault = Prepare(run, x); !fault.empty())
    return {fault, 0};
  CRunRequest request;
  request.m_vArgs = CProcess::Command(run.m_sProgram, run.m_sArgs);
  CRunResult ran;
  {
    CTimedStretch analysing(analyTime);
    ran = CProcess::Run(request);
  }
  if (std::string fault = StartFault(run, ran); !fault.empty())
    return {fault, 0};
  return ReadResponses(run, r);
}

bool Remote() { return pDB && pDB->m_Task.RunRemoteFlag != 0; }

// The text of the last analysis marked failed in this process.
std::string sLastFault;

} // namespace

// MATLAB programs return early because their route uses neither transfer files nor the argument
// text. The split result is dropped: the call is made for the exception it throws on bad text.
void CheckProgramRun(const ProgramRun& run) {
  if (CMUtil::IsMATLAB(run.m_sProgram))
    return;
  // Copy programs take the names as words of their own: no "/" and no
  // leading "-" for a remote run.
  const ENameRule rule = Remote() ? ENameRule::kPlainFile : ENameRule::kInWorkDir;
  CTransferFile::CheckName(run.m_sDVFile, rule);
  CTransferFile::CheckName(run.m_sRespFile, rule);
  CArgSplit::Split(run.m_sArgs);
}

ProgramOutcome RunProgram(const ProgramRun& run, std::span<const double> x, std::span<double> r) {
  if (CMUtil::IsMATLAB(run.m_sProgram))
    return RunMATLAB(run, x, r);
  if (Remote())
    return RunRemoteProgram(run, x, r);
  return RunLocal(run, x, r);
}

// Slots count from 0. Growing keeps the flags already set: with 2 flags and slot 4, a new array of
// 5 takes over the first two, and slots 2 and 3 stay false.
void MarkFailed(std::size_t slot, const std::string& fault) {
  CDB& db = RunCopy();
  if (slot >= db.m_valbFailed.size()) {
    std::valarray<bool> grown(false, slot + 1);
    for (std::size_t i = 0; i < db.m_valbFailed.size(); ++i)
      grown[i] = db.m_valbFailed[i];
    // Resizing a valarray discards its contents, which is why the old flags were first saved in
    // grown.
    db.m_valbFailed.resize(slot + 1);
    db.m_valbFailed = grown;
  }
  db.m_valbFailed[slot] = true;
  sLastFault = fault;
  LError("Analysis %d failed: %s\n", int(slot), fault.c_str());
}

const std::string& LastFault() { return sLastFault; }

} // namespace evalkit
