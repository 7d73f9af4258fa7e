// Helpers of the tests that need programs of the machine: finding them, and
// skipping a test that needs the MATLAB engine library's engine
// (octave-cli) when it is not installed.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

namespace morvtest {

// The path of the executable program found first on PATH; empty when none.
inline std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / program;
    if (access(candidate.c_str(), X_OK) == 0)
      return candidate.string();
  }
  return "";
}

// Skips the calling test when octave-cli is missing (scripts/install-deps
// installs it); the system itself runs without it.
#define MORV_REQUIRE_OCTAVE()                                                                                \
  do {                                                                                                       \
    if (morvtest::FindOnPath("octave-cli").empty())                                                                     \
      GTEST_SKIP() << "octave-cli is not installed";                                                         \
  } while (0)

} // namespace morvtest
