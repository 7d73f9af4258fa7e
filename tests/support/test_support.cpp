/*
 * Gives a test its own temporary folder and compares the text it produces with stored golden text.
 * The TempDir constructor saves HOME and MHOME before pointing both at the new folder, and the
 * destructor puts them back before it deletes the folder. The environment belongs to the whole
 * process, so folders that set it must go in the reverse order of their creation. MatchesGolden
 * reads the expected text with ReadFile, or replaces it with WriteFile in update mode.
 */
#include "support/test_support.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace morvtest {

namespace {
// A variable that was unset before is removed again, not left as an empty string, which getenv
// would report as set.
void restore(const char* name, bool had, const std::string& old) {
  if (had)
    setenv(name, old.c_str(), 1);
  else
    unsetenv(name);
}

// getline drops the newline, so "a\n" and "a" both give the one line "a".
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    out.push_back(l);
  return out;
}
} // namespace

TempDir::TempDir(bool setHome, Storage storage) : m_setHome(setHome) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path memory = "/dev/shm";
  // Creating entries in a folder takes both write and search permission. With ec, a missing
  // /dev/shm gives false, not an exception.
  const fs::path root = storage == Storage::kMemory && fs::is_directory(memory, ec) &&
                                access(memory.c_str(), W_OK | X_OK) == 0
                            ? memory
                            : fs::temp_directory_path();
  std::string tmpl = (root / "morvtest.XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so tmpl holds the real name afterwards.
  if (!mkdtemp(tmpl.data()))
    throw std::runtime_error("cannot create a temporary folder");
  m_path = tmpl;
  if (m_setHome) {
    // The values are copied because setenv below may invalidate the pointers from getenv.
    if (const char* h = getenv("HOME")) { m_hadHome = true; m_oldHome = h; }
    if (const char* h = getenv("MHOME")) { m_hadMHome = true; m_oldMHome = h; }
    setenv("HOME", m_path.c_str(), 1);
    setenv("MHOME", m_path.c_str(), 1);
  }
}

TempDir::~TempDir() {
  if (m_setHome) {
    restore("HOME", m_hadHome, m_oldHome);
    restore("MHOME", m_hadMHome, m_oldMHome);
  }
  std::error_code ec;
  // A folder without owner write and search permission could not be emptied. Errors go to ec,
  // since a destructor must not throw.
  std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(m_path, ec);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // A file that cannot be opened gives an empty string.
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

::testing::AssertionResult MatchesGolden(const std::string& name, const std::string& text) {
  const std::string path = std::string(MORV_GOLDEN_SOURCE_DIR) + "/" + name;
  const char* update = getenv("MORV_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFile(path, text);
    return ::testing::AssertionSuccess();
  }
  if (!std::filesystem::exists(path))
    return ::testing::AssertionFailure() << "golden file missing: " << path;
  const std::string want = ReadFile(path);
  if (want == text)
    return ::testing::AssertionSuccess();
  auto a = lines(want), b = lines(text);
  auto f = ::testing::AssertionFailure();
  f << "text differs from " << path << "\n";
  size_t shown = 0;
  // Lines are compared by position, so one inserted line makes those after it differ too; 20
  // differences are shown at most.
  for (size_t i = 0; i < std::max(a.size(), b.size()) && shown < 20; ++i) {
    const std::string* x = i < a.size() ? &a[i] : nullptr;
    const std::string* y = i < b.size() ? &b[i] : nullptr;
    if (x && y && *x == *y)
      continue;
    ++shown;
    f << "line " << i + 1 << ":\n  want: " << (x ? *x : "<none>") << "\n  got:  " << (y ? *y : "<none>") << "\n";
  }
  if (a.size() == b.size() && shown == 0)
    f << "(difference in line endings or a final newline)\n";
  return f;
}

} // namespace morvtest
