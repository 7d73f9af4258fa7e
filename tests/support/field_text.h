// Every stored field of a record as one line of text, in record order, for
// comparing whole records in tests:
//
//   EXPECT_EQ(morvtest::Fields(read), morvtest::Fields(expected));
//
// Integers and reals print as numbers (reals with every digit), strings quoted, lists in brackets.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "store/vbTypes.h"

namespace morvtest {

class FieldText {
public:
  static constexpr bool kReading = false;
  FieldText() { m_s.precision(17); }
  bool Since(int) const { return true; }
  void operator()(const vbINT32& x) { m_s << long(x) << ' '; }
  void operator()(const vbUINT32& x) { m_s << static_cast<unsigned long>(x) << "u "; }
  void operator()(const vbFLOAT64& x) { m_s << double(x) << ' '; }
  void operator()(const std::string& x) { m_s << '"' << x << "\" "; }
  template <class T> void operator()(const std::vector<T>& v) {
    m_s << '[';
    for (const T& x : v) (*this)(x);
    m_s << "] ";
  }
  std::string Text() const { return m_s.str(); }

private:
  std::ostringstream m_s;
};

template <class Record> std::string Fields(const Record& r) {
  FieldText text;
  const_cast<Record&>(r).Fields(text);
  return text.Text();
}

// FieldText for records that embed method-control blocks (the task record and
// the design control):
// every block field, whatever the owner's version.
class BlockFieldText : public FieldText {
public:
  using FieldText::operator();
  bool After(int, int) const { return true; }
  void UseVersionAsTask() {}
  void UseVersionAsDesignControl() {}
  template <class B> void Block(const B& b) { const_cast<B&>(b).Fields(*this); }
};

} // namespace morvtest
