/*
 * Groups the words of argv under the switch before them and answers lookups in that map. SplitLine
 * fills m_map and has to run before the getters can find anything; the getters only read it.
 */
#include "morvkit/CCmdLine.h"

#include <cctype>
#include <cstring>

int CCmdLine::SplitLine(int argc, char** argv) {
  m_map.clear();
  std::string current;
  for (int i = 1; i < argc; ++i) {
    if (IsSwitch(argv[i])) {
      current = argv[i];
      CCmdParam param;
      if (i + 1 < argc && !IsSwitch(argv[i + 1]))
        param.m_strings.emplace_back(argv[++i]);
      else
        param.m_strings.emplace_back();
      m_map.emplace(current, std::move(param)); // a repeated switch keeps its first entry
    } else {
      // Before the first switch current is empty, which is never a key because a switch has at
      // least two characters, so such words are dropped here.
      auto it = m_map.find(current);
      if (it != m_map.end())
        it->second.m_strings.emplace_back(argv[i]);
    }
  }
  return static_cast<int>(m_map.size());
}

bool CCmdLine::IsSwitch(const char* word) {
  return word != nullptr && std::strlen(word) >= 2 && word[0] == '-' &&
         !std::isdigit(static_cast<unsigned char>(word[1]));
}

bool CCmdLine::HasSwitch(const char* sw) const { return m_map.count(sw) != 0; }

std::string CCmdLine::GetArg(const char* sw, int index) const {
  const auto it = m_map.find(sw);
  if (it == m_map.end())
    return {};
  const std::vector<std::string>& values = it->second.m_strings;
  // A negative index becomes a huge size_t and fails the same bound test as one past the end.
  return static_cast<size_t>(index) < values.size() ? values[static_cast<size_t>(index)] : std::string();
}

std::string CCmdLine::GetSafeArg(const char* sw, int index, const char* fallback) const {
  std::string value;
  try {
    value = GetArg(sw, index);
  } catch (...) {
    value.clear();
  }
  if (value.empty() && fallback != nullptr)
    value = fallback;
  return value;
}

int CCmdLine::GetArgCount(const char* sw) const {
  const auto it = m_map.find(sw);
  return it == m_map.end() ? -1 : static_cast<int>(it->second.m_strings.size());
}
