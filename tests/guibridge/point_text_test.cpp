// The point text the front end prints: the two headings and one block per
// entry, "%14.14s   %#14.7g" then the further 14-character pieces of a long
// name left-aligned.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PointText.h"
#include "support/test_support.h"

namespace {

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

TEST(PointText, BlockPerEntry) {
  struct Case {
    std::string name;
    double value;
    std::string block;
  };
  const std::vector<Case> cases = {
      // The value keeps its point and trailing zeros.
      {"x1", 1.0, Blanks(12) + "x1" + Blanks(3) + Blanks(6) + "1.000000\n"},
      {"tiny", 0.00001, Blanks(10) + "tiny" + Blanks(3) + Blanks(2) + "1.000000e-05\n"},
      {"big", 1234567.0, Blanks(11) + "big" + Blanks(3) + Blanks(6) + "1234567.\n"},
      {"neg", -2.25, Blanks(11) + "neg" + Blanks(3) + Blanks(5) + "-2.250000\n"},
      // 14 characters take one line, 15 a second with the last one.
      {"abcdefghijklmn", 0.5, "abcdefghijklmn" + Blanks(3) + Blanks(5) + "0.5000000\n"},
      {"abcdefghijklmno", 0.5,
       "abcdefghijklmn" + Blanks(3) + Blanks(5) + "0.5000000\no" + Blanks(13) + "\n"},
      {"abcdefghijklmnopqrstuvwxyzABCDEFGHIJ", 0.5,
       "abcdefghijklmn" + Blanks(3) + Blanks(5) + "0.5000000\nopqrstuvwxyzAB\nCDEFGHIJ" +
           Blanks(6) + "\n"},
      // An empty name still prints its value.
      {"", 3.0, Blanks(14) + Blanks(3) + Blanks(6) + "3.000000\n"},
  };
  const std::string heading = "DESIGN VARIABLES:\n-----------------\n";
  for (const Case& c : cases) {
    views::PointText text;
    text.Entry(c.name, c.value);
    EXPECT_EQ(heading + c.block, text.Text()) << c.name;
  }
}

TEST(PointText, WholeText) {
  views::PointText text;
  text.Entry("x1", 0.5);
  text.Entry("a_long_design_variable", 1.5);
  text.Responses();
  text.Entry("f", 0.25);
  text.Entry("g", 2.0);
  EXPECT_TRUE(morvtest::MatchesGolden("guibridge/point_text.txt", text.Text()));
}

} // namespace
