// The printable text of one design point that the front end shows:
//
//   DESIGN VARIABLES:
//   -----------------
//   <block per design-variable entry, transfer order>
//   RESPONSES:
//   ----------
//   <block per response entry, transfer order>
//
// A block is "%14.14s   %#14.7g\n" with the first 14-character piece of the
// entry's name and its value, then "%-14.14s\n" per further piece. No blank
// line between blocks, nothing after the last. The text grows as needed: a
// task of many long-named entries is not cut off.
#pragma once

#include <string>

namespace views {

class PointText {
public:
  PointText();
  // Starts the response part.
  void Responses();
  void Entry(const std::string& name, double value);
  const std::string& Text() const { return m_text; }

private:
  std::string m_text;
};

} // namespace views
