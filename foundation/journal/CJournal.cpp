// CJournal: binds the process-wide log stream to a log file.
#include "journal/Journal.h"

#include "journal/CreateFile.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const std::string kRule(80, '=');
constexpr int kMaxDebugLevel = 3;
constexpr int kMaxLogNumber = 999; // names run from <base>000.log to <base>999.log

// Tags whose lines make a log worth keeping and that ScanLog collects. The
// counting tags have no blank after the colon; the scanning tags do, so a line
// that starts with "WARNING" is not taken.
constexpr const char* kCountTags[] = {"WARN:", "ERROR:", "EXCEPTION:"};
constexpr const char* kScanTags[] = {"WARN: ", "ERROR: ", "EXCEPTION: "};
constexpr const char* kContinuation = "     ";

bool StartsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

void Flush(FILE* f) {
  fflush(f);
  fflush(nullptr);
}

// The current time as the 24-character ctime text without its line end.
std::string DateText() {
  const time_t now = time(nullptr);
  char text[32] = "";
  ctime_r(&now, text);
  text[24] = '\0';
  return text;
}

bool WorkingDir(std::string& dir) {
  char* cwd = getcwd(nullptr, 0);
  if (!cwd)
    return false;
  dir = cwd;
  free(cwd);
  return true;
}

bool OwnerHas(const std::string& path, mode_t bits, bool& exists) {
  struct stat st;
  exists = stat(path.c_str(), &st) == 0;
  return exists && (st.st_mode & bits) == bits;
}

// The source name in exception lines: backslashes become "/", and only what
// follows the second-to-last "/" is kept (a/b/src/Task.cpp -> src/Task.cpp).
std::string SourceName(const char* file) {
  std::string name = file ? file : "";
  for (char& c : name)
    if (c == '\\')
      c = '/';
  const size_t last = name.rfind('/');
  if (last == std::string::npos || last == 0)
    return name;
  const size_t before = name.rfind('/', last - 1);
  if (before == std::string::npos)
    return name;
  return name.substr(before + 1);
}

int Tagged(const char* tag, const char* format, va_list args) {
  const std::string prefix = std::string(tag) + TimeStamp() + ") ";
  fputs(prefix.c_str(), fMLog);
  const int n = vfprintf(fMLog, format, args);
  Flush(fMLog);
  return n < 0 ? n : n + static_cast<int>(prefix.size());
}

bool ModeIsValid(const char* mode) {
  return mode && (std::strcmp(mode, "w") == 0 || std::strcmp(mode, "a") == 0);
}
} // namespace

CJournal::CJournal() = default;

CJournal::CJournal(const char* file) { Open(file); }

CJournal::CJournal(const char* file, const char* mode) {
  if (ModeIsValid(mode))
    Open(file, mode);
}

CJournal::~CJournal() {
  Release();
  if (m_fLog) {
    // Every write has been flushed, so the counts see the whole log.
    bool clean = true;
    for (const char* tag : kCountTags)
      if (LCount(m_sPath.c_str(), tag) != 0)
        clean = false;
    PrintTrailer();
    if (fStdOut == m_fLog) fStdOut = stdout;
    if (fStdErr == m_fLog) fStdErr = stderr;
    fclose(m_fLog);
    m_fLog = nullptr;
    if (clean)
      RemoveCreatedFile();
  }
  fMLog = stdout;
}

bool CJournal::Open(const char* file) { return Open(file, "w"); }

bool CJournal::Open(const char* file, const char* mode) {
  if (fMLog != stdout || !file || !*file || !ModeIsValid(mode))
    return false;
  if (m_fLog) {
    // A file this object still held after another journal gave the log
    // stream back to stdout: it is no longer written, so let it go.
    Release();
    fclose(m_fLog);
    m_fLog = nullptr;
  }
  m_sName.clear();
  m_sPath.clear();
  m_nSavedFd = -1;
  m_bCreated = false;
  bool created = false;
  FILE* f = morv::OpenCreatedFile(file, mode, &created);
  if (!f)
    return false;
  struct stat st;
  if (created && fstat(fileno(f), &st) == 0) {
    m_bCreated = true;
    m_nDevice = st.st_dev;
    m_nInode = st.st_ino;
  }
  m_fLog = f;
  m_sName = file;
  std::string dir;
  m_sPath = file[0] != '/' && WorkingDir(dir) ? dir + "/" + m_sName : m_sName;
  fMLog = f;
  return true;
}

bool CJournal::Close() {
  if (fMLog == stdout)
    return false;
  Release();
  if (m_fLog) {
    PrintTrailer();
    if (fStdOut == m_fLog) fStdOut = stdout;
    if (fStdErr == m_fLog) fStdErr = stderr;
    fclose(m_fLog);
    m_fLog = nullptr;
  }
  fMLog = stdout;
  return true;
}

bool CJournal::RemoveCreatedFile() {
  if (!m_bCreated || m_sPath.empty())
    return false;
  struct stat st;
  if (lstat(m_sPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != m_nDevice ||
      st.st_ino != m_nInode)
    return false;
  m_bCreated = false;
  return unlink(m_sPath.c_str()) == 0;
}

std::string CJournal::LogName(const std::string& base) {
  std::string dir;
  if (!WorkingDir(dir))
    return "";
  bool exists = false;
  if (!OwnerHas(dir, S_IRUSR | S_IWUSR | S_IXUSR, exists) && exists)
    return "";
  for (int n = 0; n <= kMaxLogNumber; ++n) {
    char num[8];
    snprintf(num, sizeof num, "%03d", n);
    const std::string name = base + num + ".log";
    struct stat st;
    if (lstat(name.c_str(), &st) != 0) // a dangling link still takes the name
      return name;
  }
  return "";
}

std::string CJournal::CheckLogPermissions(const std::string& file) {
  // "curent" is kept as written: the front end compares these texts.
  std::string dir;
  if (!WorkingDir(dir))
    return "ERROR: Could not get a curent working directory.\n";
  bool exists = false;
  if (!OwnerHas(dir, S_IRUSR | S_IWUSR | S_IXUSR, exists) && exists)
    return "ERROR: Curent working directory does not have read/write/execute permissions.\n";
  if (!OwnerHas(file, S_IRUSR | S_IWUSR, exists) && exists)
    return "ERROR: Log file does not have read/write permissions.\n";
  return "";
}

void CJournal::ScanLog(std::vector<std::string>& lines) {
  if (fMLog == stdout || m_sPath.empty())
    return;
  FILE* f = fopen(m_sPath.c_str(), "r");
  if (!f)
    return;
  // Whole lines are read, however long: a message is never cut here.
  auto next = [f](std::string& line) {
    line.clear();
    char piece[256];
    while (fgets(piece, sizeof piece, f)) {
      line += piece;
      if (!line.empty() && line.back() == '\n') {
        line.pop_back();
        return true;
      }
    }
    return !line.empty(); // the last line, without a line end
  };
  std::string line;
  bool pending = next(line);
  while (pending) {
    bool tagged = false;
    for (const char* tag : kScanTags)
      tagged = tagged || StartsWith(line, tag);
    if (!tagged) {
      pending = next(line);
      continue;
    }
    lines.push_back(line);
    while ((pending = next(line)) && StartsWith(line, kContinuation))
      lines.push_back(line);
  }
  fclose(f);
}

int CJournal::Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = Print(format, args);
  va_end(args);
  return n;
}

int CJournal::Print(const char* format, va_list args) {
  const int n = vfprintf(fMLog, format, args);
  Flush(fMLog);
  return n;
}

int CJournal::Error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = Error(format, args);
  va_end(args);
  return n;
}

int CJournal::Error(const char* format, va_list args) { return Tagged("\nERROR: (", format, args); }

int CJournal::Warn(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = Warn(format, args);
  va_end(args);
  return n;
}

int CJournal::Warn(const char* format, va_list args) { return Tagged("\nWARN:  (", format, args); }

void CJournal::Exception(bool isNew, const char* file, int line, const char* message) {
  // Written as plain text: a "%" in the message or the name stays as it is.
  std::string text = isNew ? "\nEXCEPTION: " : "\nEXCEPTION:     ";
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a long
  // chain of string additions at -O3.
  text += "(";
  text += TimeStamp();
  text += ") ";
  text += message ? message : "";
  text += " in ";
  text += SourceName(file);
  text += " at line ";
  text += std::to_string(line);
  text += "\n";
  fputs(text.c_str(), fMLog);
  Flush(fMLog);
}

int CJournal::Debug(const char* format, va_list args) { return Tagged("(", format, args); }

int CJournal::Debug_3(const char*, ...) { return 0; }

void CJournal::SetDebugLevel(int level) {
  m_nDebugLevel = level < 0 ? 0 : level > kMaxDebugLevel ? kMaxDebugLevel : level;
}

int CJournal::Attach(FILE* stream) {
  if (!m_fLog || !stream)
    return -1;
  Release();
  const int fd = fileno(stream);
  if (fd < 0)
    return -1;
  fflush(stream);
  m_nSavedFd = dup(fd);
  if (m_nSavedFd < 0)
    return -1;
  if (dup2(fileno(m_fLog), fd) < 0) {
    close(m_nSavedFd);
    m_nSavedFd = -1;
    return -1;
  }
  m_nAttachedFd = fd;
  return 0;
}

int CJournal::Release() {
  if (m_nSavedFd >= 0) {
    fflush(nullptr);
    dup2(m_nSavedFd, m_nAttachedFd);
    close(m_nSavedFd);
    m_nSavedFd = -1;
  }
  return 0;
}

void CJournal::PrintHeader() {
  const std::string text = "\n" + kRule + "\n" + "*" + std::string(30, ' ') + "Morvanite Log file" +
                           std::string(30, ' ') + "*\n";
  fputs(text.c_str(), fMLog);
  fprintf(fMLog, "*                              File opened: %-24s                        *\n",
          DateText().c_str());
  fputs((kRule + "\n").c_str(), fMLog);
  Flush(fMLog);
}

void CJournal::PrintTrailer() {
  fputs(("\n\n" + kRule + "\n").c_str(), fMLog);
  fputs("*                       End of Log File                                        *\n", fMLog);
  fprintf(fMLog, "*                       File closed: %-24s                  *\n", DateText().c_str());
  fputs((kRule + "\n").c_str(), fMLog);
  Flush(fMLog);
}
