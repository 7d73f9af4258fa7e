// Running a program as a child process, never through a shell.
//
// Every program the system starts for a user (the analysis and gradient
// programs, the children of the parallel evaluation, the remote connect and
// copy commands) goes through CProcess::Run, so that a stored program name or
// argument text can never be read as shell syntax: the words are handed to
// execvp as they are (see CArgSplit for how an argument text becomes words).
//
// What the child gets:
//   - standard input from /dev/null, so a program that reads its input can
//     never wait on the caller's terminal or steal the caller's input;
//   - standard output and standard error to the named files when asked
//     (created or emptied; relative names are taken in the caller's working
//     directory, before any change of directory), else the caller's;
//   - the working directory when asked, else the caller's;
//   - the caller's environment and every descriptor the caller has not
//     marked close-on-exec.
//
// Outcomes are told apart exactly: a program that could not be started (no
// such file, not executable, working directory or redirection file not
// usable, no process to be had) is reported with the failing step and its
// errno, so it is never mistaken for a program that ran and exited with 127.
//
// The child is started with vfork: it borrows the caller's memory until it
// execs, so starting a program costs the same whatever the caller's size.
// The caller's signal handlers never run in the child; the program starts
// with the caller's signal mask, its ignored signals ignored and every other
// signal at its default action.
//
// Time-out: with a positive time-out the child leads a process group of its
// own, and when it has not ended in time the whole group (the program and
// whatever it started and left in the group) is killed with SIGKILL. The
// signal goes out while the child is still unreaped, so its process id, and
// with it the group id, cannot belong to anybody else yet. Without a
// time-out the child stays in the caller's process group, so an interrupt
// typed at the terminal reaches the analysis as well as the caller.
//
// Run starts one child and returns only after it is reaped. Start leaves
// the child running, so a caller can keep several going and reap them
// itself (Outcome reads the status it got). The caller must not ignore
// SIGCHLD (the exit status would be lost; such a child counts as exited with
// -1). Nothing is printed or logged.
#pragma once

#include <chrono>
#include <string>
#include <vector>

struct CRunRequest {
  // The program, then its arguments. A program name without "/" is looked
  // up on PATH; one with "/" is used as it is (blanks and quotes included).
  std::vector<std::string> m_vArgs;
  std::string m_sWorkDir;                  // empty: the caller's
  std::string m_sStdOut;                   // empty: the caller's standard output
  std::string m_sStdErr;                   // empty: the caller's standard error
  std::chrono::milliseconds m_timeout{0};  // 0 or less: wait however long it takes
};

struct CRunResult {
  enum class EOutcome {
    kExited,     // ended by itself; m_nExitCode holds its status
    kSignalled,  // ended by a signal it did not get from Run; m_nSignal
    kTimedOut,   // still running at the time-out, its group was killed; m_nSignal
    kNotStarted  // the program never ran; m_eStage and m_nErrno say why
  };
  // The step of starting a program that failed.
  enum class EStage { kNone, kPipe, kFork, kStdIn, kStdOut, kStdErr, kWorkDir, kExec };

  EOutcome m_eOutcome = EOutcome::kNotStarted;
  int m_nExitCode = -1;
  int m_nSignal = 0;
  EStage m_eStage = EStage::kNone;
  int m_nErrno = 0;

  bool Started() const { return m_eOutcome != EOutcome::kNotStarted; }
  // Exited with status 0.
  bool Succeeded() const { return m_eOutcome == EOutcome::kExited && m_nExitCode == 0; }
};

class CProcess {
public:
  // The argument vector of a program: program, then the words of argText.
  // Throws CArgTextErr for an unterminated quote in argText.
  static std::vector<std::string> Command(const std::string& program, const std::string& argText);
  // The argument vector of a script run by an interpreter: interpreter,
  // script, then the words of argText.
  static std::vector<std::string> ScriptCommand(const std::string& interpreter, const std::string& script,
                                                const std::string& argText);

  // Runs request.m_vArgs and waits for it (see above). Throws CInvalidArgument
  // when m_vArgs is empty; every failure of the program itself is a result.
  static CRunResult Run(const CRunRequest& request);

  // Starts request.m_vArgs as Run does, without a time-out (m_timeout is
  // not looked at) and without waiting: the child's process id, which the
  // caller must reap with waitpid; or -1 when it never ran, with the step
  // and errno in notStarted (a child that failed before exec is reaped
  // here). Throws CInvalidArgument when m_vArgs is empty.
  static pid_t Start(const CRunRequest& request, CRunResult& notStarted);
  // The result of a child of Start from the status waitpid gave for it.
  static CRunResult Outcome(int waitStatus);
};
