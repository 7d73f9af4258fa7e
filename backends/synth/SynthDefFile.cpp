/*
 * Parses a function definition from a stream into the fields of CSynthDefFile. Read tests each
 * line against the four keys through Key, which trims what follows, and hands a values line to
 * ReadGroups. The flags record which keys appeared, so an empty value can be told from an absent
 * line.
 */
#include "synth/SynthDefFile.h"

#include <cstdlib>

namespace {
constexpr const char* kSpace = " \t\n\v\f\r";

std::string Trimmed(const std::string& s) {
  const size_t begin = s.find_first_not_of(kSpace);
  if (begin == std::string::npos)
    return {};
  return s.substr(begin, s.find_last_not_of(kSpace) - begin + 1);
}

bool Key(const std::string& line, const char* key, std::string& rest) {
  const std::string k = key;
  if (line.compare(0, k.size(), k) != 0)
    return false;
  rest = Trimmed(line.substr(k.size()));
  return true;
}

// The groups of a values line after its first "[".
void ReadGroups(const std::string& text, SynthArgs& values) {
  size_t pos = text.find('[');
  if (pos == std::string::npos)
    return;
  // Starting past the outer bracket, "[[1 2] [3]]" gives {1, 2} and {3}. An empty group still adds
  // an empty entry, which keeps later arguments in position.
  for (pos = text.find('[', pos + 1); pos != std::string::npos; pos = text.find('[', pos)) {
    size_t close = text.find(']', pos);
    if (close == std::string::npos)
      close = text.size();
    const std::string group = text.substr(pos + 1, close - pos - 1);
    std::vector<double> numbers;
    for (size_t b = group.find_first_not_of(kSpace); b != std::string::npos; b = group.find_first_not_of(kSpace, b)) {
      const size_t e = std::min(group.find_first_of(kSpace, b), group.size());
      numbers.push_back(std::strtod(group.substr(b, e - b).c_str(), nullptr));
      b = e;
    }
    values.push_back(numbers);
    pos = close;
  }
}
} // namespace

void CSynthDefFile::Read(std::istream& in) {
  std::string line, rest;
  while (std::getline(in, line)) {
    if (Key(line, "name =", rest)) {
      m_sName = rest;
      m_bName = true;
    } else if (Key(line, "args =", rest)) {
      m_sArgs = rest;
      m_bArgs = true;
    } else if (Key(line, "values =", rest)) {
      ReadGroups(rest, m_values);
      m_bValues = true;
    } else if (Key(line, "body =", rest)) {
      m_bBody = true;
      m_sBody.clear();
      // Takes the stream to its end, so the outer getline fails next and text in the body that
      // looks like a key is not parsed.
      for (char c; in.get(c);)
        m_sBody += c;
    }
  }
}
