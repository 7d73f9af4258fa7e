// Remote execution: running a task's analysis on another computer through
// the command templates stored in the task.
//
// The library knows no host, protocol or copy program of its own. A task
// holds three templates (connect, copy to the host, copy back) with the
// placeholders below; each command is made by filling a template and runs as
// a local child process (CProcess: execvp, never a local shell), optionally
// with a time-out after which its process group is killed.
//
// Filling a template (FixCmdStr):
//   - The template is split into words first (CArgSplit: quotes group words
//     and are dropped), then the placeholders inside the words are filled,
//     so a value never splits or joins words and nothing it holds is read as
//     local shell syntax. A word that held only placeholders filled with
//     nothing is dropped.
//   - Each placeholder is filled at its first occurrence only; a placeholder
//     without a value (an empty command, directory, analysis or file) stays
//     as it is. Values are never searched for placeholders again.
//   - ${COMMAND} is the text run by the remote shell. Inside it the remote
//     directory and file names are quoted for that shell (single quotes, a
//     quote written as '\''; a leading "~/" stays outside the quotes), and the
//     analysis command line is the one text passed on as it is: it is the
//     user's deliberate remote command.
//   - In the template's own words the directory and file names are written
//     without quotes, since a copy program may or may not hand them to a
//     remote shell; there they may hold only letters, digits and
//     ". _ - + , = @ %" (and "/" in the directory, and a leading "~/").
//   - User and host names must be letters, digits, ".", "_" and "-", not
//     beginning with "-" (an empty one fills its placeholder with nothing).
//     File names must be plain names in the working directory: no "/" and no
//     leading "-". The remote directory must not begin with "-".
//   A refused value throws CRemoteValueErr; nothing is run.
//
// Results of the commands: kRemoteOk, kRemoteTimedOut (the time-out ended
// it), kRemoteFailed (it exited with a non-zero status or was ended by a
// signal), kRemoteNotStarted (its program could not be run). A failed copy
// or analysis fails the remote run; the cleaning commands only warn.
//
// Every command's standard output and standard error are captured into two
// temporary files "rmt_XXXXXX" (mkstemp) in the working directory, read back
// (standard output first), trimmed of white space at both ends and removed;
// output a command was not expected to print is logged as a warning.
//
// Entry points log a passing exception once more and rethrow it. One command
// runs at a time and the caller waits for it.
#pragma once

#include "journal/MorvErr.h"

#include <cstdio>
#include <string>
#include <vector>

// The placeholders of the templates.
extern const std::string strUSER; // "${USER}": the user name
extern const std::string strHOST; // "${RMT_HOST}": the host name
extern const std::string strPATH; // "${RMT_DIR}": the remote working directory
extern const std::string strANAL; // "${ANALYSIS}": the analysis command line
extern const std::string strCMD;  // "${COMMAND}": the command the connect template runs
extern const std::string strFILE; // "${FILE}": a file name

// Results of the commands and entry points.
inline constexpr int kRemoteOk = 0;
inline constexpr int kRemoteTimedOut = 1;
inline constexpr int kRemoteFailed = 2;
inline constexpr int kRemoteNotStarted = 3;

// A value refused for a template; the message names the value and the rule.
class CRemoteValueErr : public CMorvErr {
public:
  CRemoteValueErr(const char* file, int line, const std::string& what, const std::string& value,
                  const char* rule);
};

void GetFarcallVersion(int* major, int* minor, int* build);

// cmd := the template cmd filled (see above), written as a command line
// whose words CArgSplit gives back. dir and file are normalized in place
// when not empty (FixPath). Throws CRemoteValueErr for a refused value and
// CArgTextErr for a template with an unterminated quote.
void FixCmdStr(std::string& cmd, std::string& user, std::string& host, std::string& command, std::string& dir,
               std::string& analysis, std::string& file);
// In place: every backslash becomes "/"; a directory (file false) that is
// not empty gets a trailing "/" when it has none.
void FixPath(bool file, std::string& path);
// name := the part of path after its last "/" (all of it when it has none).
void GetFileName(std::string& path, std::string& name);
// Kept for the callers of the copy helpers: the first does nothing, the
// second sets result to the local path.
void FixFileNameRcpPC(std::string& file, std::string& path);
void FileNameScpPC(std::string& copyTemplate, std::string& file, std::string& localPath, std::string& result);

// Runs the command line (split by CArgSplit) and waits for it; with timeout
// (seconds) above 0 it is killed when it runs longer. A command of nothing
// but white space and empty quotes runs nothing and gives kRemoteOk.
int SystemFork(std::string& command, int timeout);
// As SystemFork, and appends what the command printed (standard output,
// then standard error, trimmed) to output.
int Submit(std::string& command, std::string& output, int timeout);

// Creates the remote directory, "mkdir -p <dir>" through the connect
// template, which is filled in place.
int CreateRemote(std::string& connect, std::string& user, std::string& host, std::string& dir, int timeout);
// Copies each file (names in the working directory) to the remote directory
// with the copy-to template, in order, stopping at the first failure; a
// refused name copies none of them. The template is left as it is.
int InitRemote(std::string& copyTo, std::string& user, std::string& host, std::string& dir,
               std::vector<std::string>& files, int timeout);
// One remote analysis: the local output file is removed, then five steps:
// clean the remote input and output files, copy the input file there, run
// the analysis in the remote directory (without a time-out), copy the output
// file back, clean again. The first failing step ends the call with its result. On return the
// three templates hold the commands of the analysis and copy steps.
int RunRemote(std::string& connect, std::string& copyTo, std::string& copyFrom, std::string& user,
              std::string& host, std::string& dir, std::string& analysis, std::string& inputFile,
              std::string& outputFile, int timeout);
// The diagnostic report of a user's settings, written to stream (standard
// output when null): runs "hostname" on the host, copies a test file there
// and back, and removes both copies. Fills copyTo and copyFrom in place.
int TestRemote(FILE* stream, std::string& connect, std::string& copyTo, std::string& copyFrom, std::string& user,
               std::string& host, std::string& dir, int timeout);
