/*
 * Asks the operating system about directories, the user, programs and the environment, and
 * prepares that environment for Python and program searches. GetInitFile builds the preferences
 * path from GetHomeDir and GetUserName, GetUserPATH puts that file's PathList before PATH,
 * FindInstallation searches the merged list for a bare name, and SetupPython derives its variables
 * from the directory found. The path logic splits at "/" alone, which is why backslashes are
 * replaced first. SetUserPATH and SetupPython change the environment of the whole process.
 */
#include "morvkit/COSUtil.h"

#include "morvkit/CInitFile.h"
#include "morvkit/CMUtil.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr char kSeparator = ':';
constexpr const char* kDefaultTmpDir = "/var/tmp/";
constexpr mode_t kOwnerRWX = S_IRUSR | S_IWUSR | S_IXUSR;
// The user-name buffer the preferences-file path is built with.
constexpr int kUserNameSize = 256;

std::string Env(const char* name, bool& set) {
  const char* v = getenv(name);
  // Tells a variable that is set but empty from one that is absent; both give an empty string. The
  // value is copied at once because a later setenv may invalidate the pointer from getenv.
  set = v != nullptr;
  return v ? v : "";
}

std::string Env(const char* name) {
  bool set;
  return Env(name, set);
}

void Slashes(std::string& s) { std::replace(s.begin(), s.end(), '\\', '/'); }

bool OwnerHas(const std::string& path, mode_t bits) {
  // Looks at the owner bits of the mode, whoever runs the process. A path that stat cannot examine
  // counts as lacking them.
  struct stat st;
  return stat(path.c_str(), &st) == 0 && (st.st_mode & bits) == bits;
}

// A file a program search accepts: it exists, is not empty, is not a
// directory and has the owner execute bit.
bool IsProgram(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && st.st_size != 0 &&
         (st.st_mode & S_IXUSR);
}

// Splits at the separator keeping empty entries; an empty text has none.
std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  if (s.empty())
    return out;
  size_t from = 0;
  // "/a::/b" gives "/a", "" and "/b". The text after the last separator is added behind the loop,
  // so "/a:" ends with an empty entry.
  for (size_t at; (at = s.find(kSeparator, from)) != std::string::npos; from = at + 1)
    out.push_back(s.substr(from, at - from));
  out.push_back(s.substr(from));
  return out;
}

// One trailing "/" goes, except from the root itself (an empty entry would
// mean the working directory).
void DropTrailingSlash(std::string& s) {
  if (s.size() > 1 && s.back() == '/')
    s.pop_back();
}

// The first entry of the list holding the program name, as execvp searches:
// an empty entry is the working directory.
bool SearchList(const std::string& name, const std::string& list, std::string& found) {
  for (const std::string& entry : Split(list)) {
    // Joining an empty entry with "/" would look in the root directory instead of the working
    // directory.
    const std::string candidate = entry.empty() ? name : entry + "/" + name;
    if (IsProgram(candidate)) {
      found = candidate;
      return true;
    }
  }
  return false;
}

// The parent of the directory that holds the program, ending in "/".
std::string RootOf(const std::string& program) {
  // "/opt/m/bin/prog" gives dir "/opt/m/bin" and the result "/opt/m/"; "/bin/prog" gives "/".
  const std::string dir = program.substr(0, program.rfind('/'));
  const size_t up = dir.rfind('/');
  return (up == std::string::npos ? std::string() : dir.substr(0, up)) + "/";
}

bool WorkingDir(std::string& dir) {
  // Given a null buffer and size 0, getcwd allocates the string itself, as glibc does by
  // extension, so it has to be freed here once copied.
  char* cwd = getcwd(nullptr, 0);
  if (!cwd)
    return false;
  dir = cwd;
  free(cwd);
  return true;
}
} // namespace

std::string COSUtil::GetHomeDir() {
  return morv::Relog(__FILE__, __LINE__, [&]() -> std::string {
    // MHOME goes before HOME. A variable that is unset, or whose path lacks an owner permission
    // bit, is passed over; when both fail, the instructions are logged and the exception leaves,
    // so callers need no test for an empty result.
    for (const char* var : {"MHOME", "HOME"}) {
      bool set;
      std::string dir = Env(var, set);
      NoCStrings(dir);
      if (set && OwnerHas(dir, kOwnerRWX))
        return dir;
    }
    LError("Could not establish HOME directory in GetHomeDir function.\n");
    LPrint("       Close Morvanite.\n");
    LPrint("       Set MHOME environment variable to point to\n");
    LPrint("       the directory of your choice and check that this\n");
    LPrint("       directory has read/write/execute permissions.\n");
    LPrint("       Start Morvanite again.\n");
    throw CFileNotReady(__FILE__, __LINE__);
  });
}

std::string COSUtil::GetInitFile() {
  return morv::Relog(__FILE__, __LINE__, [&] {
    std::string home = GetHomeDir();
    char user[kUserNameSize];
    int length = kUserNameSize;
    GetUserName(user, length);
    std::string file = "morv";
    // With home "/home/u1" and user "u1" the result is "/home/u1/morv_u1.ini"; without a user name
    // the file is "morv.ini".
    if (user[0])
      file += std::string("_") + user;
    file += ".ini";
    if (home.empty() || (home.back() != '/' && home.back() != '\\'))
      home += "/";
    return home + file;
  });
}

int COSUtil::GetUserName(char* name, int& length) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    // The return value is 1 on every path, so the outcome has to be read from length: 0 means that
    // no name was stored.
    if (!name || length <= 0) {
      length = 0;
      return 1;
    }
    const struct passwd* pw = getpwuid(getuid());
    const char* login = pw && pw->pw_name ? pw->pw_name : "";
    // One place is kept for the NUL: a buffer of length 4 takes "adm" from "admin", and length
    // comes back as 3, the count without the NUL.
    const size_t n = std::min(std::strlen(login), static_cast<size_t>(length - 1));
    std::memcpy(name, login, n);
    name[n] = '\0';
    length = static_cast<int>(n);
    return 1;
  });
}

extern "C" int getusername(char* name, int* length) {
  // GetUserName takes length by reference, so a null pointer must be turned away before it is
  // dereferenced.
  if (!length)
    return 1;
  return COSUtil::GetUserName(name, *length);
}

std::string COSUtil::GetTmpDir() {
  bool set;
  std::string dir = Env("MTMP", set);
  if (set) {
    LPrint("\nINFO : MTMP already defined as an environment variable\n");
    LPrint("INFO : Defined value will be used:\n%s\n", dir.c_str());
  }
  // An empty value counts like an unset one, so the order is MTMP, TMPDIR, TMP and then the
  // built-in default. Whether the directory exists is not looked at here.
  if (dir.empty())
    dir = Env("TMPDIR");
  if (dir.empty())
    dir = Env("TMP");
  if (dir.empty())
    return kDefaultTmpDir;
  Slashes(dir);
  return dir;
}

bool COSUtil::CheckDir(const std::string& dir, const char* kind) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    // kind selects the messages as well as filling them: a missing directory is explained only for
    // "temporary" and "home" and gives a plain false for other kinds, while a lacking permission
    // is logged for every kind.
    const std::string k = kind ? kind : "";
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      if (k == "temporary") {
        LError("The TMPDIR or TMP environment variable is set to:\n\t%s\n", dir.c_str());
        LPrint("       This is not a valid directory (i.e., does not exist or is not a directory\n");
        LPrint("       Check with your system administrator for a valid TMPDIR/TMP value\n");
      } else if (k == "home") {
        LError("Your home directory appears to be,\n%s\n", dir.c_str());
        LPrint("       however, either this directory does not exist or is not a directory!\n");
        LPrint("       Check with your system administrator for a valid home directory\n");
      }
      return false;
    }
    struct Need {
      mode_t bit;
      const char* lack;
      const char* which;
    };
    const Need needs[] = {
        {S_IRUSR, "You do not have read permission in\n\t%s\n", "       This is your %s directory\n"},
        {S_IWUSR, "You do not have write permission in\n\t%s\n", "       This is your %s directory\n"},
        {S_IXUSR, "You do not have execute permission in\n\t%s\n",
         "       This is your %s directory on your system\n"},
    };
    // The check ends at the first missing bit, so a directory without any owner permission is
    // reported for reading only. In a new entry, lack must hold one %s for the directory and which
    // one %s for the kind.
    for (const Need& n : needs) {
      if (st.st_mode & n.bit)
        continue;
      LError(n.lack, dir.c_str());
      LPrint(n.which, k.c_str());
      LPrint("       Check with your system administrator for a valid %s directory\n", k.c_str());
      return false;
    }
    return true;
  });
}

std::string COSUtil::GetUserPATH() {
  return morv::Relog(__FILE__, __LINE__, [&] {
    std::vector<std::string> list;
    const std::string init = GetInitFile();
    if (!init.empty()) {
      std::string value;
      // The constructor creates the file when it is missing, so asking for the path can write to
      // the home directory. Get leaves value empty when the key is not found, and the list then
      // starts with PATH.
      CInitFile(init, false).Get("PathList", value);
      Slashes(value);
      for (std::string entry : Split(value)) {
        // White space goes before the slash, because in "/a/ " the slash is not yet the last
        // character.
        CMUtil::TrimLeft(entry);
        CMUtil::TrimRight(entry);
        DropTrailingSlash(entry);
        list.push_back(entry); // duplicates among these are kept
      }
    }
    std::string path = Env("PATH");
    NoCStrings(path);
    Slashes(path);
    for (std::string entry : Split(path)) {
      DropTrailingSlash(entry);
      // Comparing after the slash is dropped lets "/c/" match "/c". PathList "/a/ : /b" with PATH
      // "/b:/c:/c/" gives "/a:/b:/c".
      if (std::find(list.begin(), list.end(), entry) == list.end())
        list.push_back(entry);
    }
    std::string joined;
    for (size_t i = 0; i < list.size(); ++i)
      joined += (i ? std::string(1, kSeparator) : std::string()) + list[i];
    return joined;
  });
}

bool COSUtil::SetUserPATH() {
  // Repeating the call with the same preferences does not lengthen PATH, since the PathList
  // entries met again in PATH are skipped.
  return morv::Relog(__FILE__, __LINE__, [&] { return setenv("PATH", GetUserPATH().c_str(), 1) == 0; });
}

bool COSUtil::FindExeInStringPATH(std::string& name, const std::string& list) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    NoCStrings(name);
    struct stat st;
    // A name that exists as it stands is decided here by its owner execute bit alone; the list is
    // not searched and name stays unchanged.
    if (stat(name.c_str(), &st) == 0)
      return (st.st_mode & S_IXUSR) != 0;
    std::string found;
    if (!SearchList(name, list, found))
      return false;
    name = found;
    return true;
  });
}

std::string COSUtil::FindInstallation(std::string& name, const std::string& dir) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> std::string {
    Slashes(name);
    // A full path is answered from its text alone, without asking whether the program exists.
    if (FromRoot(name))
      return RootOf(name);
    if (name.find('/') != std::string::npos) {
      // A path: taken against the directory only, never searched for.
      const std::string candidate = dir + (!dir.empty() && dir.back() == '/' ? "" : "/") + name;
      struct stat st;
      // The execute bit is not asked for here, and name keeps its relative form. For "bin/prog"
      // and dir "/opt/m" the result is "/opt/m/".
      if (stat(candidate.c_str(), &st) == 0 && st.st_size != 0 && !S_ISDIR(st.st_mode))
        return RootOf(candidate);
      return "";
    }
    // A bare name: the search path only, as execvp looks a program up.
    std::string found;
    if (!SearchList(name, GetUserPATH(), found))
      return "";
    std::string cwd;
    // Without the working directory in front, RootOf("bin/prog") would find no parent in the text
    // and return "/".
    if (!FromRoot(found) && WorkingDir(cwd)) // a relative entry is relative to the process
      found = cwd + "/" + found;
    name = found;
    return RootOf(found);
  });
}

bool COSUtil::FromRoot(const std::string& path) {
  return morv::Relog(__FILE__, __LINE__, [&] { return !path.empty() && path[0] == '/'; });
}

bool COSUtil::SetupPython(std::string& name) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    std::string cwd;
    if (!WorkingDir(cwd))
      return false;
    NoCStrings(cwd);
    Slashes(cwd);
    // For a bare name that is found, this also replaces the caller's name with the program's full
    // path.
    std::string root = FindInstallation(name, cwd);
    root.erase(root.empty() ? 0 : root.rfind('/') + 1);
    // A root that was found ends in "/", so the directory name can follow directly: "/opt/m/"
    // gives "/opt/m/Linux_ix86" on Linux.
    const std::string python = root + ArchName();
    // The installation's modules come first, then the working directory as
    // an absolute path, so that a module lying in the working directory
    // cannot stand in for one of the installation.
    std::string path = python + kSeparator + cwd;
    bool set;
    std::string old = Env("PYTHONPATH", set);
    NoCStrings(old);
    Slashes(old);
    if (set) {
      // Appending an empty old value would leave an empty entry at the end of the list.
      if (!old.empty())
        path += kSeparator + old;
      LPrint("\nINFO : PYTHONPATH already defined as an environment variable.\n");
      LPrint("       Directory with Morvanite Python installation is prepended to it:\n");
      LPrint("%s\n", ("PYTHONPATH=" + path).c_str());
    }
    // The first setenv that fails ends the chain; variables set before it keep their new values.
    return setenv("PYTHONPATH", path.c_str(), 1) == 0 &&
           setenv("PYTHONHOME", (python + "/Python").c_str(), 1) == 0 &&
           setenv("MPYTHON", python.c_str(), 1) == 0;
  });
}

std::string COSUtil::ArchName() {
  struct utsname u;
  if (uname(&u) != 0)
    return "UNKNOWN";
  const std::string os = u.sysname;
  struct Arch {
    const char* os;
    const char* dir;
  };
  static const Arch arches[] = {{"SunOS", "SunOS"}, {"IRIX64", "IRIX"}, {"IRIX", "IRIX"},
                                {"HP-UX", "HP-UX"}, {"AIX", "AIX"},     {"Linux", "Linux_ix86"},
                                {"OSF1", "OSF1"}};
  // Names are compared whole, so "IRIX64" needs its own row beside "IRIX" although both share a
  // directory. The processor is not considered, and a system not in the table gives "UNKNOWN".
  for (const Arch& a : arches)
    if (os == a.os)
      return a.dir;
  return "UNKNOWN";
}

bool COSUtil::LockDirExist(const std::string& name) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    // The same base name as opening the database takes.
    std::string base = name;
    const size_t n = base.size();
    // The length test comes first because n - 4 would wrap for a shorter name and compare would
    // throw. "run.mrb" and "run" both lead to "run.lck"; a mixed-case ending such as ".Mrb" is not
    // removed.
    if (n >= 4 && (base.compare(n - 4, 4, ".mrb") == 0 || base.compare(n - 4, 4, ".MRB") == 0))
      base.erase(n - 4);
    struct stat st;
    return stat((base + ".lck").c_str(), &st) == 0;
  });
}

void COSUtil::mySleep(unsigned milliseconds) {
  morv::Relog(__FILE__, __LINE__, [&] {
    struct timeval tv;
    // 1500 becomes 1 second and 500000 microseconds; the split keeps tv_usec below one million.
    // With no descriptors to watch, select merely waits, and a signal can end the wait early.
    tv.tv_sec = milliseconds / 1000;
    tv.tv_usec = (milliseconds % 1000) * 1000;
    select(0, nullptr, nullptr, nullptr, &tv);
  });
}

void COSUtil::SplitLine(std::string& text, int width, std::string& piece) {
  morv::Relog(__FILE__, __LINE__, [&] {
    const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    const size_t end = text.find('\n');
    const std::string first = text.substr(0, end);
    if (first.size() <= w) {
      // The line end is removed from text but not put in piece, so an empty line gives an empty
      // piece.
      piece = first;
      text.erase(0, end == std::string::npos ? text.size() : end + 1);
      return;
    }
    // The last white space among the first width characters.
    const size_t blank = w > 0 ? first.find_last_of(CMUtil::kWhiteSpace, w - 1) : std::string::npos;
    if (blank != std::string::npos) {
      // The white space stays at the end of the piece, which is still at most width long. "alpha
      // beta gamma" at width 8 has its last blank at 5, giving "alpha " and leaving "beta gamma".
      piece = text.substr(0, blank + 1);
      text.erase(0, blank + 1);
    } else {
      piece = first; // no place to cut: the whole line, longer than width
      text.erase(0, first.size());
    }
  });
}

void COSUtil::NoCStrings(std::string& s) {
  morv::Relog(__FILE__, __LINE__, [&] {
    // A std::string can hold bytes behind a NUL that C functions such as stat do not see; cutting
    // there makes later comparing and joining work on the same text as those calls.
    const size_t nul = s.find('\0');
    if (nul != std::string::npos)
      s.erase(nul);
  });
}

// This is the same character that Split cuts at and GetUserPATH joins with, so callers can take
// its result apart by it.
char COSUtil::GetSeparator() { return kSeparator; }

bool COSUtil::IsWin9x() { return false; }

bool COSUtil::StartSockets() { return true; }
