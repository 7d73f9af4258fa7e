// The process-wide log stream and the log file object.
//
// Every program and library writes its messages through the L* functions
// below. Each tagged message starts with a line end so that its tag stands at
// the start of a line; the text that follows usually has no line end of its
// own, the next message supplies it. Continuation lines of a message are
// written with LPrint and indented by five or more blanks, which is how
// CJournal::ScanLog recognises them.
//
// Line shapes (HH:MM:SS.uuuuuu is TimeStamp()):
//   LError     "\nERROR: (HH:MM:SS.uuuuuu) text"
//   LWarn      "\nWARN:  (HH:MM:SS.uuuuuu) text"             (two blanks)
//   new exc.   "\nEXCEPTION: (HH:MM:SS.uuuuuu) msg in dir/file.cpp at line N\n"
//   re-logged  "\nEXCEPTION:     (HH:MM:SS.uuuuuu) msg in dir/file.cpp at line N\n"
//
// One thread per process uses the stream; nothing is locked. Every writer
// flushes after every write, so the log file can be read back (ScanLog,
// LCount) while it is still open.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#define MORV_PRINTF(fmt, first) __attribute__((format(printf, fmt, first)))

// The log stream. Never null; equal to stdout exactly while no log file is
// the log stream (CJournal::Open and Close rely on that equality).
extern FILE* fMLog;
// Targets of SOPrint and SEPrint (stdout and stderr unless NoStdOutput).
extern FILE* fStdOut;
extern FILE* fStdErr;

// Writers to fMLog; each returns the number of characters written.
int LPrint(const char* format, ...) MORV_PRINTF(1, 2);
int LError(const char* format, ...) MORV_PRINTF(1, 2);
int LWarn(const char* format, ...) MORV_PRINTF(1, 2);

// Exception lines. LNewException is called by every exception constructor of
// the family (MorvErr.h); LException and LGenException by catch sites that
// report a passing exception once more.
void LNewException(const char* file, int line, const char* message);
void LException(const char* file, int line, const char* message);
void LGenException(const char* file, int line);

// Formatted output to fStdOut / fStdErr; flushes only that stream.
int SOPrint(const char* format, ...) MORV_PRINTF(1, 2);
int SEPrint(const char* format, ...) MORV_PRINTF(1, 2);
// Routes SOPrint and SEPrint into the current log stream. Returns 0.
int NoStdOutput();

// Number of lines of the file that begin with prefix (lines read in pieces of
// at most 2047 characters); 0 for an empty prefix; -1 when the file cannot be
// opened.
int LCount(const char* file, const char* prefix);

// Local time of day with microseconds, "HH:MM:SS.uuuuuu".
std::string TimeStamp();

void GetJournalVersion(int* major, int* minor, int* build);

// Binds the log stream to a log file. A program uses one at a time. Its
// destructor writes the closing box and deletes the file when it holds no
// warning, error or exception line.
class CJournal {
public:
  CJournal();
  explicit CJournal(const char* file);
  CJournal(const char* file, const char* mode);
  virtual ~CJournal();
  CJournal(const CJournal&) = delete;
  CJournal& operator=(const CJournal&) = delete;

  // Makes the named file the log stream; mode "w" (empties an existing file)
  // or "a". False, with nothing opened, when a log file already is the log
  // stream, the name is empty, the mode is another text or the file cannot be
  // opened. Writes no header box.
  bool Open(const char* file);
  bool Open(const char* file, const char* mode);
  // Writes the trailer box, closes the file and makes stdout the log stream
  // again; the file is kept. False when no log file is the log stream.
  bool Close();
  // Removes the file of the last Open, only when that open made it as a new
  // regular file and its name still leads to that very file: a log named
  // after something that already existed (a device, a user's file, a study's
  // data file) is never removed. True when it was removed.
  bool RemoveCreatedFile();

  // base + the first free "%03d" number from 000 to 999 + ".log" in the
  // working directory; empty when the directory lacks owner rwx or all names
  // exist. Creates nothing.
  static std::string LogName(const std::string& base);
  // Empty when a log can be written under that name, else an error text.
  static std::string CheckLogPermissions(const std::string& file);

  // Appends every tagged line of this object's log file and the continuation
  // lines that follow it (without line ends). Does nothing while stdout is
  // the log stream.
  void ScanLog(std::vector<std::string>& lines);

  static int Print(const char* format, ...) MORV_PRINTF(1, 2);
  static int Print(const char* format, va_list args) MORV_PRINTF(1, 0);
  static int Error(const char* format, ...) MORV_PRINTF(1, 2);
  static int Error(const char* format, va_list args) MORV_PRINTF(1, 0);
  static int Warn(const char* format, ...) MORV_PRINTF(1, 2);
  static int Warn(const char* format, va_list args) MORV_PRINTF(1, 0);
  static void Exception(bool isNew, const char* file, int line, const char* message);
  // "(HH:MM:SS.uuuuuu) " + text, no leading line end.
  int Debug(const char* format, va_list args) MORV_PRINTF(2, 0);
  // The level-3 trace: deliberately writes nothing.
  static int Debug_3(const char* format, ...) MORV_PRINTF(1, 2);

  // Trace level 0 (none) to 3 that the run's libraries read to decide how much
  // trace output to write; values outside are brought into that range.
  int GetDebugLevel() const { return m_nDebugLevel; }
  void SetDebugLevel(int level);

  // Redirects the descriptor of stream (e.g. stdout) into the log file; 0 on
  // success, -1 on failure. Release undoes it (always 0).
  int Attach(FILE* stream);
  int Release();

  static void PrintHeader();
  static void PrintTrailer();

  const std::string& GetName() const { return m_sName; }

private:
  FILE* m_fLog = nullptr;
  std::string m_sName;
  // The same file as an absolute path, so that counting, scanning and
  // deleting still find it after the program changed its working directory.
  std::string m_sPath;
  int m_nSavedFd = -1;
  int m_nAttachedFd = -1;
  int m_nDebugLevel = 0;
  // The file the last Open made, if it made one (device and inode).
  bool m_bCreated = false;
  unsigned long long m_nDevice = 0, m_nInode = 0;
};
