/*
 * Checks how CCmdLine sorts the words of a command line into switches with their values, and what
 * its getters answer for switches and positions that do not exist. The helper builds an argument
 * array and hands it to SplitLine, whose result is the number of distinct switches; the tests then
 * query the same object. A second split on one object has to forget the first.
 */
#include "morvkit/CCmdLine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Splits the words as a program would get them after its own name.
int Split(CCmdLine& cmd, std::vector<std::string> words) {
  words.insert(words.begin(), "prog");
  std::vector<char*> argv;
  // The pointers lead into this function's own copy of the words, so no string may be added after
  // this loop starts, and they are dead once the function returns.
  for (std::string& w : words)
    argv.push_back(w.data());
  return cmd.SplitLine(static_cast<int>(argv.size()), argv.data());
}
} // namespace

TEST(CmdLine, WhatIsASwitch) {
  struct Case {
    const char* word;
    bool isSwitch;
  };
  const Case cases[] = {{"-d", true},  {"-np", true},    {"--ef", true}, {"-?", true}, {"-5", false},
                        {"-0.25", false}, {"-", false}, {"", false},    {"x", false}, {nullptr, false}};
  for (const Case& c : cases)
    EXPECT_EQ(CCmdLine::IsSwitch(c.word), c.isSwitch) << (c.word ? c.word : "null");
}

TEST(CmdLine, SwitchesAndTheirValues) {
  struct Expect {
    const char* sw;
    std::vector<std::string> values; // empty: the switch is absent
  };
  struct Case {
    std::vector<std::string> words;
    int switches;
    std::vector<Expect> expect;
  };
  // In the second case both -d count as one switch: position 0 keeps x from the first, y is
  // dropped, and z fills the still free position 1. A switch without values holds one empty value,
  // so its count is 1, while an absent switch has count -1.
  const Case cases[] = {
      {{"-ef", "a", "b", "-d", "x"}, 2, {{"-ef", {"a", "b"}}, {"-d", {"x"}}}},
      {{"-d", "x", "-d", "y", "z"}, 1, {{"-d", {"x", "z"}}}}, // a repeat keeps the first
      {{"-w", "-t", "3"}, 2, {{"-w", {""}}, {"-t", {"3"}}}},
      {{"before", "-D", "-1"}, 1, {{"-D", {"-1"}}}}, // a negative number is a value
      {{"-N"}, 1, {{"-N", {""}}}},                   // a lone switch at the end
      {{"lost", "words"}, 0, {{"-d", {}}}},
  };
  for (const Case& c : cases) {
    CCmdLine cmd;
    EXPECT_EQ(Split(cmd, c.words), c.switches);
    for (const Expect& e : c.expect) {
      EXPECT_EQ(cmd.HasSwitch(e.sw), !e.values.empty()) << e.sw;
      EXPECT_EQ(cmd.GetArgCount(e.sw), e.values.empty() ? -1 : static_cast<int>(e.values.size())) << e.sw;
      for (size_t i = 0; i < e.values.size(); ++i)
        EXPECT_EQ(cmd.GetArg(e.sw, static_cast<int>(i)), e.values[i]) << e.sw << " " << i;
      EXPECT_EQ(cmd.GetArg(e.sw, static_cast<int>(e.values.size())), "") << e.sw;
      EXPECT_EQ(cmd.GetArg(e.sw, -1), "") << e.sw;
    }
  }
}

TEST(CmdLine, SafeArgAndSplittingAgain) {
  CCmdLine cmd;
  Split(cmd, {"-N", "-t", "4"});
  // The empty value of a lone switch gives way to the default just as a missing switch does.
  EXPECT_EQ(cmd.GetSafeArg("-N", 0, "morv_000.log"), "morv_000.log");
  EXPECT_EQ(cmd.GetSafeArg("-N", 0, nullptr), "");
  EXPECT_EQ(cmd.GetSafeArg("-t", 0, "9"), "4");
  EXPECT_EQ(cmd.GetSafeArg("-x", 3, "f"), "f");
  EXPECT_EQ(Split(cmd, {"-v"}), 1); // starts from an empty map
  EXPECT_FALSE(cmd.HasSwitch("-t"));
}
