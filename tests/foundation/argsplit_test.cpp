/*
 * Checks how CArgSplit::Split cuts one text into program arguments by comparing its result with
 * hand-written word lists. The first test runs a table of texts through the blank, quote and
 * backslash rules and shows that shell syntax comes through as plain characters. The second passes
 * texts whose quote stays open, where the call has to throw CArgTextErr and leave an exception
 * entry in the log.
 */
#include "foundation/journal_fixture.h"

#include "morvkit/CArgSplit.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using morvtest::LogCapture;

TEST(ArgSplit, Words) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> words;
  };
  // Inside double quotes a backslash is dropped before a double quote or another backslash and
  // kept before other characters, which is why C:\dir\n survives unchanged.
  const Case cases[] = {
      {"empty text", "", {}},
      {"white space only", " \t \n", {}},
      {"plain words", "-i dvar.mef -o resp.mef", {"-i", "dvar.mef", "-o", "resp.mef"}},
      {"runs of white space", "  a\t\tb \r\n c  ", {"a", "b", "c"}},
      {"single quotes keep blanks", "'a b'  c", {"a b", "c"}},
      {"single quotes keep backslashes and double quotes", R"('x\"y\\z')", {R"(x\"y\\z)"}},
      {"double quotes keep blanks", "\"a  b\" c", {"a  b", "c"}},
      {"escaped quote and backslash in double quotes", R"("say \"hi\" \\ ok")", {R"(say "hi" \ ok)"}},
      {"other backslash in double quotes stays", R"("C:\dir\n")", {R"(C:\dir\n)"}},
      {"single quote inside double quotes", R"("it's")", {"it's"}},
      {"double quote inside single quotes", R"('say "x"')", {"say \"x\""}},
      {"backslash escapes a blank", R"(a\ b c)", {"a b", "c"}},
      {"backslash escapes quotes", R"(\"a\' \\)", {"\"a'", "\\"}},
      {"trailing backslash is kept", R"(a \)", {"a", "\\"}},
      {"touching pieces form one word", R"(a"b c"'d')", {"ab cd"}},
      {"empty quotes are an empty word", R"(a "" '' b)", {"a", "", "", "b"}},
      {"command substitution is literal", "\"$(touch X)\" $(touch Y) `touch Z`",
       {"$(touch X)", "$(touch", "Y)", "`touch", "Z`"}},
      {"variables and globs are literal", "$HOME ${USER} * ?.mef ~", {"$HOME", "${USER}", "*", "?.mef", "~"}},
      {"shell operators are literal", "a;b | c > d && e &", {"a;b", "|", "c", ">", "d", "&&", "e", "&"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CArgSplit::Split(c.text), c.words);
  }
}

TEST(ArgSplit, UnterminatedQuoteNamesTheText) {
  // In the third text the backslash makes the last quote part of the word, so the quote opened at
  // the start never closes.
  const char* texts[] = {"-x 'open", "\"open", R"("ends in escaped quote\")", "a 'b' \"c", "'"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    LogCapture log;
    try {
      CArgSplit::Split(text);
      ADD_FAILURE() << "no exception";
    } catch (const CArgTextErr& e) {
      // The message ends with the whole text, not just the part from the open quote on.
      EXPECT_EQ(std::string(e.what()), std::string("Unterminated quote in the program arguments: ") + text);
    }
    EXPECT_NE(log.text().find("EXCEPTION:"), std::string::npos);
  }
}
