// Operating-system helpers: home and temporary directories, the preferences
// file path, the search path with the user's extra directories, finding a
// program and the installation, the embedded Python's environment, the
// platform directory name, the database lock-directory test, a millisecond
// sleep and two string helpers of the text dumps.
//
// Paths use "/"; backslashes found in environment values and program names
// become "/". The search-path separator is ":". Permission tests look at the
// owner bits of a path (stat), not at what the calling user may do, so they
// answer the same when run as root.
#pragma once

#include <string>

class COSUtil {
public:
  // MHOME, else HOME, when it names a path with owner rwx; otherwise logs how
  // to set MHOME and throws CFileNotReady.
  static std::string GetHomeDir();
  // <home>/morv_<user>.ini (morv.ini when the user name is unknown).
  static std::string GetInitFile();
  // Copies the login name of the real user into name, at most length - 1
  // characters and always terminated, and sets length to the characters
  // copied. No password entry gives the empty name. Returns 1.
  static int GetUserName(char* name, int& length);
  // MTMP, else TMPDIR, else TMP, else "/var/tmp/".
  static std::string GetTmpDir();
  // True when dir is an existing directory with owner rwx; otherwise logs
  // what is wrong for the kind "temporary" or "home" and returns false.
  static bool CheckDir(const std::string& dir, const char* kind);
  // The preferences file's "PathList" directories, then those of PATH not
  // already listed, joined with ":".
  static std::string GetUserPATH();
  static bool SetUserPATH();
  // When name exists, whether it has the owner execute bit; otherwise the
  // first executable entry/name of the ":"-separated list replaces name.
  static bool FindExeInStringPATH(std::string& name, const std::string& list);
  // The installation root (the parent of the program's directory, ending in
  // "/"), or empty. A name with "/" is taken relative to dir when not
  // absolute; a bare name is looked up on the search path only, and then
  // becomes the full path of the program found.
  static std::string FindInstallation(std::string& name, const std::string& dir);
  static bool FromRoot(const std::string& path);
  // Exports PYTHONPATH (the installation's Python directory, then the working
  // directory, then any earlier PYTHONPATH), PYTHONHOME and MPYTHON.
  static bool SetupPython(std::string& name);
  static std::string ArchName();
  // Whether <name without ".mrb"/".MRB">.lck exists.
  static bool LockDirExist(const std::string& name);
  static void mySleep(unsigned milliseconds);
  // Cuts the next line of at most width characters (when the text allows)
  // off the front of text into piece; callers repeat until text is empty.
  static void SplitLine(std::string& text, int width, std::string& piece);
  // Cuts s at its first NUL character.
  static void NoCStrings(std::string& s);
  static char GetSeparator();
  static bool IsWin9x();
  static bool StartSockets();
};

// The same as COSUtil::GetUserName, for callers outside C++.
extern "C" int getusername(char* name, int* length);
