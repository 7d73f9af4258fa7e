// Splitting the argument text of an analysis program into words.
//
// The argument text is stored in the database together with the program and
// may come from someone else, so it is split here by a fixed set of quoting
// rules and handed to the program as separate words. Nothing is expanded:
// there are no variables, no globbing, no command substitution and no
// redirection, so "$(...)", backquotes, "*", ";", "|" and ">" reach the program
// as the characters they are.
//
// Rules, read from left to right:
//   - White space (blank, tab, line end, vertical tab, form feed, carriage
//     return) outside quotes separates words; runs of it count as one.
//   - Single quotes keep everything between them literally, backslashes and
//     double quotes included; the quotes themselves are dropped.
//   - Double quotes keep everything between them literally except \" (a
//     double quote) and \\ (a backslash); any other backslash stays as it is
//     together with the character after it. The quotes are dropped.
//   - Outside quotes a backslash keeps the next character literally (a blank,
//     a quote, a backslash) and is dropped; a backslash at the very end of
//     the text is kept as a backslash.
//   - Quoted and unquoted pieces that touch form one word: a"b c"'d' is the
//     single word "ab cd". An empty pair of quotes is an empty word.
//   - A quote that is not closed before the end of the text is an error.
#pragma once

#include "journal/MorvErr.h"

#include <string>
#include <vector>

// An argument text with an unterminated quote; the message names the text.
class CArgTextErr : public CMorvErr {
public:
  CArgTextErr(const char* file, int line, const std::string& argText);
};

class CArgSplit {
public:
  // The words of text by the rules above; none for an empty or blank text.
  // Throws CArgTextErr for an unterminated quote.
  static std::vector<std::string> Split(const std::string& text);
};
