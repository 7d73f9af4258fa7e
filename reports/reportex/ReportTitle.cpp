/*
 * Builds the shared title lines: version lines are padded by their printed length, while the date
 * line counts on the fixed width of ctime text.
 */
#include "reportex/ReportTitle.h"

#include <ctime>

#include "morvkit/CMUtil.h"
#include "session/OpenDatabase.h"

namespace reportex {

namespace {
// A framed line whose value has no fixed width: blanks up to column 79, then
// the closing '*'.
void WritePadded(FILE* out, const char* label, int major, int minor, int build) {
  char text[128];
  const int n = std::snprintf(text, sizeof text, "%s%d.%02d (%d)", label, major, minor, build);
  std::fputs(text, out);
  // For 6.21 (0) after the 24-character report label, n is 32, so 47 blanks follow and the '*'
  // lands in column 80.
  for (int column = n; column < 79; ++column)
    std::fputc(' ', out);
  std::fputs("*\n", out);
}
} // namespace

std::string NowText() {
  const std::time_t now = std::time(nullptr);
  // ctime returns a static buffer that later calls may overwrite, hence the copy.
  std::string text = std::ctime(&now);
  const std::size_t end = text.find('\n');
  if (end != std::string::npos)
    text.erase(end);
  return text;
}

void WriteTitleHead(FILE* out) {
  std::fprintf(out, "* Report Generated On : %-24s                               *\n",
               NowText().c_str());
  WritePadded(out, "*      Report Version : ", kVersionMajor, kVersionMinor, kVersionBuild);
  int major = 0, minor = 0, build = 0;
  GetMorvBaseVersion(&major, &minor, &build);
  WritePadded(out, "*    Database Version : ", major, minor, build);
}

// The returned reference is the caller's own string, valid only as long as that lives.
const std::string& DisplayName(std::string& name) {
  name = CMUtil::TrimFileName(name, kTitleWidth);
  return name;
}

} // namespace reportex
