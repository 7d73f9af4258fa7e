/*
 * Small text and search-path helpers: IsStringInPath reads PATH into a copy, turns its backslashes
 * round and searches it through IsStringInSeparatedString, while trimming and the search for a
 * program are passed on to CMUtil and COSUtil.
 */
#include "parallex/ShortText.h"

#include "morvkit/CMUtil.h"
#include "morvkit/COSUtil.h"

#include <cstdlib>

int FindChar(const std::string& text, char c, int direction) {
  const size_t at = direction > 0 ? text.rfind(c) : text.find(c);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int ReplaceChar(std::string& text, char from, char to) {
  for (char& c : text)
    if (c == from)
      c = to;
  return static_cast<int>(text.size());
}

void TrimSpaceLeft(std::string& text) { CMUtil::TrimLeft(text); }

void TrimSpaceRight(std::string& text) { CMUtil::TrimRight(text); }

int IsStringInSeparatedString(const std::string& text, const std::string& list,
                              const std::string& separators) {
  if (text.empty())
    return 1;
  for (size_t begin = 0; begin < list.size();) {
    size_t end = list.find_first_of(separators, begin);
    if (end == std::string::npos)
      end = list.size();
    // The length check keeps a match inside one piece: in the list "ab:c" the text "ab:c" compares
    // equal at 0, but the piece "ab" is shorter, so it does not count.
    if (list.compare(begin, text.size(), text) == 0 && end - begin >= text.size())
      return 1;
    begin = end + 1;
  }
  return 0;
}

int IsStringInPath(const std::string& text) {
  if (text.empty())
    return 1;
  const char* path = getenv("PATH");
  if (path == nullptr)
    return 0;
  std::string list = path;
  ReplaceChar(list, '\\', '/');
  return IsStringInSeparatedString(text, list, ":");
}

int FindExeInStringPATHShort(std::string& name, const std::string& list) {
  return COSUtil::FindExeInStringPATH(name, list) ? 1 : 0;
}
