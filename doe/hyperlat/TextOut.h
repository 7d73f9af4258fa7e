// What every dump and report file of the library shares: the rule line and
// the opening of a named report file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace hyperlat::detail {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// A line of 80 "=" and its line end.
void Rule(FILE* out);

// Creates (or empties) the named file for writing. A file that cannot be
// opened is logged with the writer's name and throws CFileOpen.
File OpenReport(const std::string& name, const char* writer);

} // namespace hyperlat::detail
