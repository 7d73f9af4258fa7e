// Text and search-path helpers of Parallex's routines. The texts are the
// callers' own buffers, changed in place where a routine says so; none of
// them runs anything.
#pragma once

#include <string>

// Index of the first occurrence of c in text (direction 0 or less) or of the
// last one (direction greater than 0); -1 when text holds none, or is empty.
int FindChar(const std::string& text, char c, int direction);

// Replaces every from by to in place; returns the length of text.
int ReplaceChar(std::string& text, char from, char to);

// Remove every leading, or trailing, white-space character (blank, tab, line
// end, vertical tab, form feed, carriage return) in place; a text of white
// space only becomes empty.
void TrimSpaceLeft(std::string& text);
void TrimSpaceRight(std::string& text);

// 1 when some piece of list, split at any of the separator characters,
// begins with text; 1 for an empty text; else 0.
int IsStringInSeparatedString(const std::string& text, const std::string& list,
                              const std::string& separators);

// As IsStringInSeparatedString over the value of PATH, its backslashes read
// as "/" and ":" the separator; 0 without PATH unless text is empty.
int IsStringInPath(const std::string& text);

// When name exists: 1 when its owner may execute it, else 0. Otherwise the
// first <entry>/<name> of the ":"-separated list that exists, is not empty
// (and not a directory) and is executable by its owner replaces name, and
// the result is 1; 0 when none does. An empty entry stands for the name
// itself, as on a search path.
int FindExeInStringPATHShort(std::string& name, const std::string& list);
