/*
 * Cuts an argument text into words in one pass from left to right. Split gathers characters in
 * word while inWord tells whether a word has begun, and stores the word at white space outside
 * quotes or at the end of the text. An unclosed quote leaves through CArgTextErr, so the caller
 * gets no partial list.
 */
#include "morvkit/CArgSplit.h"

#include "morvkit/CMUtil.h"

#include <cstring>

namespace {
// strchr also finds the terminating NUL, so without the first test a NUL byte inside the text
// would separate words.
bool IsWhite(char c) { return c != '\0' && std::strchr(CMUtil::kWhiteSpace, c) != nullptr; }
} // namespace

CArgTextErr::CArgTextErr(const char* file, int line, const std::string& argText)
    : CMorvErr(file, line, ("Unterminated quote in the program arguments: " + argText).c_str()) {}

std::vector<std::string> CArgSplit::Split(const std::string& text) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false; // an empty quoted word still counts as a word
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
      const char c = text[i];
      if (IsWhite(c)) {
        if (inWord)
          words.push_back(word);
        word.clear();
        inWord = false;
        continue;
      }
      inWord = true;
      if (c == '\'') {
        const size_t close = text.find('\'', i + 1);
        if (close == std::string::npos)
          throw CArgTextErr(__FILE__, __LINE__, text);
        word.append(text, i + 1, close - i - 1);
        // The loop's own ++i then steps past the closing quote.
        i = close;
      } else if (c == '"') {
        for (++i;; ++i) {
          if (i >= n)
            throw CArgTextErr(__FILE__, __LINE__, text);
          if (text[i] == '"')
            break;
          if (text[i] == '\\' && i + 1 < n && (text[i + 1] == '"' || text[i + 1] == '\\'))
            ++i;
          word += text[i];
        }
      } else if (c == '\\' && i + 1 < n) {
        word += text[++i];
      } else {
        word += c;
      }
    }
    if (inWord)
      words.push_back(word);
    return words;
  });
}
