// The process-wide log stream and its free writer functions.
#include "journal/Journal.h"

#include <cstring>
#include <ctime>
#include <sys/time.h>

FILE* fMLog = stdout;
// Opening a log file moves only fMLog. These two follow it through NoStdOutput, and CJournal
// points them back to stdout and stderr before closing a file they share.
FILE* fStdOut = stdout;
FILE* fStdErr = stderr;

namespace {
// The version this library answers with (major, minor, build).
constexpr int kJournalVersion[3] = {6, 21, 0};

int Formatted(FILE* f, const char* format, va_list args) {
  const int n = vfprintf(f, format, args);
  fflush(f);
  return n;
}
} // namespace

std::string TimeStamp() {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  const time_t secs = tv.tv_sec;
  char text[32] = "";
  ctime_r(&secs, text); // "Www Mmm dd hh:mm:ss yyyy\n": hh:mm:ss from offset 11
  char out[32];
  // Microseconds are padded to six digits: 42 after 21:49:08 gives "21:49:08.000042", so the stamp
  // keeps its 15 characters.
  snprintf(out, sizeof out, "%.8s.%06u", text + 11, static_cast<unsigned>(tv.tv_usec));
  return out;
}

int LPrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = CJournal::Print(format, args);
  va_end(args);
  return n;
}

// The count returned includes the 26 characters of line end, tag and time stamp, so a
// one-character text gives 27.
int LError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = CJournal::Error(format, args);
  va_end(args);
  return n;
}

int LWarn(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = CJournal::Warn(format, args);
  va_end(args);
  return n;
}

void LNewException(const char* file, int line, const char* message) {
  CJournal::Exception(true, file, line, message);
}

void LException(const char* file, int line, const char* message) {
  CJournal::Exception(false, file, line, message);
}

void LGenException(const char* file, int line) {
  CJournal::Exception(false, file, line, "General exception");
}

int SOPrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = Formatted(fStdOut, format, args);
  va_end(args);
  return n;
}

int SEPrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = Formatted(fStdErr, format, args);
  va_end(args);
  return n;
}

// Copies the stream as it is now, so a log opened later is not followed. While no log file is
// open, SEPrint output goes to stdout too.
int NoStdOutput() {
  fStdOut = fMLog;
  fStdErr = fMLog;
  return 0;
}

int LCount(const char* file, const char* prefix) {
  FILE* f = fopen(file, "r");
  // Comes before the prefix is looked at, so a missing file gives -1 even for an empty prefix. The
  // CJournal destructor takes any nonzero count, -1 included, as a reason to keep the log.
  if (!f)
    return -1;
  int count = 0;
  const size_t plen = prefix ? std::strlen(prefix) : 0;
  if (plen > 0) {
    char piece[2048]; // a longer line is counted as several pieces
    while (fgets(piece, sizeof piece, f))
      if (std::strncmp(piece, prefix, plen) == 0)
        ++count;
  }
  fclose(f);
  return count;
}

void GetJournalVersion(int* major, int* minor, int* build) {
  *major = kJournalVersion[0];
  *minor = kJournalVersion[1];
  *build = kJournalVersion[2];
}
