#include "morvkit/CInitFile.h"

#include "morvkit/CMUtil.h"
#include "journal/CreateFile.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"

#include <cstring>
#include <ctime>
#include <sys/stat.h>

namespace {
constexpr size_t kLineBuffer = 8192; // a longer line is examined piece by piece

bool MissingOrEmpty(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) != 0 || st.st_size == 0;
}

// The value a line gives for key: true with value set when the line is
// taken, false when it is to be skipped.
bool ValueOf(const std::string& line, const std::string& key, std::string& value) {
  const size_t at = line.find(key);
  if (at == std::string::npos)
    return false;
  const size_t comment = line.find('#');
  if (comment != std::string::npos && comment < at)
    return false;
  const size_t equals = line.find('=');
  if (equals == std::string::npos) {
    value.clear();
    return true;
  }
  if (at > equals)
    return false; // the key stands only in the value
  std::string rest = line.substr(equals + 1);
  const size_t cut = rest.find('#');
  if (cut != std::string::npos)
    rest.erase(cut);
  CMUtil::TrimRight(rest);
  CMUtil::TrimLeft(rest);
  value = rest;
  return true;
}
} // namespace

CInitFile::CInitFile(const std::string& path, bool recreate) : m_sPath(path) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!recreate && !MissingOrEmpty(m_sPath))
      return;
    FILE* f = morv::OpenCreatedFile(m_sPath.c_str(), "w");
    if (!f)
      return;
    const time_t now = time(nullptr);
    char date[32] = "";
    ctime_r(&now, date); // ends with its own line end
    fputs("#\n#\tMorvanite user preferences file\n", f);
    fprintf(f, "#\tCreated on: %s#\n", date);
    fclose(f);
  });
}

CInitFile::~CInitFile() = default;

bool CInitFile::Get(const std::string& key, std::string& value) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    FILE* f = fopen(m_sPath.c_str(), "r");
    bool failed = f == nullptr;
    if (f) {
      char piece[kLineBuffer];
      while (fgets(piece, sizeof piece, f))
        if (ValueOf(piece, key, value))
          break;
      failed = ferror(f) != 0;
      fclose(f);
    }
    if (failed) {
      LError("ERROR: Getting initialization file parameter: %s\n", key.c_str());
      return false;
    }
    return true;
  });
}
