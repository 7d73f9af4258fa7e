/*
 * Builds the printable text in one growing string: the constructor writes the first heading, Entry
 * appends a block per call and Responses starts the second part, so the order of calls is the
 * order of the text.
 */
#include "PointText.h"

#include <cstdio>

#include "tables/TableSupport.h"

namespace views {

namespace {

constexpr int kPieceWidth = 14;

template <class... Args> void Append(std::string& text, const char* format, Args... args) {
  char line[64];
  // At most 14 + 3 + 14 + 1 = 32 characters are made here, so n stays below 64.
  const int n = std::snprintf(line, sizeof line, format, args...);
  text.append(line, static_cast<std::size_t>(n));
}

} // namespace

PointText::PointText() { m_text = "DESIGN VARIABLES:\n-----------------\n"; }

void PointText::Responses() { m_text += "RESPONSES:\n----------\n"; }

void PointText::Entry(const std::string& name, double value) {
  const std::vector<std::string> pieces = tables::Pieces(name, kPieceWidth);
  Append(m_text, "%14.14s   %#14.7g\n", tables::First(pieces), value);
  for (std::size_t q = 1; q < pieces.size(); ++q)
    Append(m_text, "%-14.14s\n", pieces[q].c_str());
}

} // namespace views
