#include "jobexec/RunEnvironment.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "jobexec/JobexecSwitches.h"
#include "journal/Journal.h"
#include "morvkit/COSUtil.h"

namespace {

// The environment keeps pointers into what putenv is given, so both
// assignments live until the process ends.
std::string& InstallAssignment() {
  static std::string text;
  return text;
}
std::string& PathAssignment() {
  static std::string text;
  return text;
}

std::string Slashed(std::string text) {
  COSUtil::NoCStrings(text);
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

// The working directory ending in "/"; empty when it cannot be read.
std::string WorkingDirectory() {
  char buffer[2560];
  if (!getcwd(buffer, sizeof buffer))
    return "";
  std::string dir = Slashed(buffer);
  if (dir.empty() || dir.back() != '/')
    dir += '/';
  return dir;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

int PrepareRunEnvironment(const std::string& programName) {
  std::string install;
  if (const char* set = std::getenv("MINSTALL")) {
    install = set;
  } else {
    std::string name = Slashed(programName);
    try {
      install = COSUtil::FindInstallation(name, WorkingDirectory());
    } catch (...) {
      std::fputs("\nERROR: Could not find the Morvanite installation directory\n"
                 "       Make sure the Morvanite bin directory is in your path\n",
                 stderr);
      return 1;
    }
    InstallAssignment() = "MINSTALL=" + install;
    if (putenv(InstallAssignment().data()) < 0) {
      std::fputs("ERROR: Could not set the MINSTALL environment variable\n", stderr);
      return 1;
    }
  }

  // An empty or relative entry would make the analysis programs be looked
  // up relative to wherever they run, so PATH only gets a directory that
  // is absolute and exists.
  std::string platform = install;
  if (!platform.empty() && platform.back() != '/')
    platform += '/';
  platform += COSUtil::ArchName();
  if (install.empty() || install[0] != '/' || !IsDirectory(platform)) {
    LPrint("The installation's program directory (%s) is not an existing absolute directory;\n",
           platform.c_str());
    LPrint("     PATH is left as it is.\n");
    return kGoOn;
  }
  const char* old = std::getenv("PATH");
  PathAssignment() = "PATH=" + platform + ":" + (old ? Slashed(old) : std::string());
  if (putenv(PathAssignment().data()) < 0) {
    std::fputs("\nERROR: Could not update the PATH environment variable\n", stderr);
    return 1;
  }
  return kGoOn;
}
