/*
 * Writes the rule line and opens report files, each handed out in a File that closes it on
 * destruction.
 */
#include "hyperlat/TextOut.h"

#include "journal/CreateFile.h"
#include "journal/MorvErr.h"

#include <cerrno>
#include <cstring>

namespace hyperlat::detail {

void Rule(FILE* out) {
  for (int i = 0; i < 80; ++i)
    std::fputc('=', out);
  std::fputc('\n', out);
}

File OpenReport(const std::string& name, const char* writer) {
  FILE* f = morv::OpenCreatedFile(name.c_str(), "w");
  if (f == nullptr) {
    // Saved first, because the logging call may change errno before strerror needs it.
    const int err = errno;
    LError("Error with the use of %s", writer);
    LPrint("\n     The report file %s cannot be opened for writing: %s", name.c_str(), std::strerror(err));
    throw CFileOpen(__FILE__, __LINE__);
  }
  return File(f);
}

} // namespace hyperlat::detail
