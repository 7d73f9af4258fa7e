/*
 * Runs CMUtil's string, file-name, number and journal helpers over tables of cases, each row
 * holding an input and the results expected from it. Many helpers change their argument in place,
 * so the loops hand them a fresh copy and compare that copy as well as any return value. The
 * journal header is compared with stored golden files, while the other expectations stand in the
 * code.
 */
#include "foundation/journal_fixture.h"

#include "morvkit/CMUtil.h"
#include "morvkit/MorvKitVersion.h"

#include <gtest/gtest.h>
#include <string>
#include <valarray>
#include <vector>

using morvtest::LogCapture;
using morvtest::MaskTimes;

TEST(MUtil, TrimAndCase) {
  using namespace std::string_literals;
  struct Case {
    std::string in, left, right, upper, lower;
  };
  // In the last row everything from the NUL on is dropped, so TrimLeft turns the nine characters
  // of " ab \0 cd " into "ab ". The é passes through both case changes untouched.
  const std::vector<Case> cases = {
      {"", "", "", "", ""},
      {" \t\n\v\f\rx y\r\f\v\n\t ", "x y\r\f\v\n\t ", " \t\n\v\f\rx y", " \t\n\v\f\rX Y\r\f\v\n\t ",
       " \t\n\v\f\rx y\r\f\v\n\t "},
      {"   ", "", "", "   ", "   "},
      {"MiXed 1-2_é", "MiXed 1-2_é", "MiXed 1-2_é", "MIXED 1-2_é", "mixed 1-2_é"},
      {" ab \0 cd "s, "ab ", " ab", " AB ", " ab "}, // only up to the first NUL
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    std::string s = c.in;
    CMUtil::TrimLeft(s);
    EXPECT_EQ(s, c.left);
    s = c.in;
    CMUtil::TrimRight(s);
    EXPECT_EQ(s, c.right);
    s = c.in;
    CMUtil::ToUpper(s);
    EXPECT_EQ(s, c.upper);
    s = c.in;
    CMUtil::ToLower(s);
    EXPECT_EQ(s, c.lower);
  }
}

TEST(MUtil, FileKindsAndAscii) {
  struct Case {
    std::string name;
    bool matlab, python, excel;
  };
  // MATLAB takes .m in lower case alone, while Python and Excel take an all-lower or all-upper
  // ending and refuse a mixed one such as .Py. The dot is required but a base name is not, so .py
  // counts and mxl does not.
  const std::vector<Case> cases = {
      {"f.m", true, false, false},     {".m", true, false, false},      {"f.M", false, false, false},
      {"m", false, false, false},      {"a.py", false, true, false},
      {"a.PY", false, true, false},    {"a.Py", false, false, false},   {".py", false, true, false},
      {"b.mxl", false, false, true},   {"b.MXL", false, false, true},   {"b.Mxl", false, false, false},
      {".mxl", false, false, true},    {"mxl", false, false, false},    {"", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CMUtil::IsMATLAB(c.name), c.matlab);
    EXPECT_EQ(CMUtil::IsPython(c.name), c.python);
    EXPECT_EQ(CMUtil::IsExcel(c.name), c.excel);
  }
  using namespace std::string_literals;
  struct Ascii {
    std::string s;
    bool ascii;
  };
  // The limit lies between 0x7f, which passes, and 0x80, which does not. The fourth text passes
  // despite its high bytes because they stand behind a NUL.
  const Ascii texts[] = {{"", true}, {"plain text ~\x7f", true}, {"caf\xc3\xa9", false},
                         {"ok\0\xc3\xa9"s, true}, {"\x80", false}};
  for (const Ascii& a : texts)
    EXPECT_EQ(CMUtil::IsASCII(a.s), a.ascii) << a.s;
}

TEST(MUtil, TrimFileNameWidths) {
  struct Case {
    std::string path;
    int width;
    std::string expected;
    // The call also turns backslashes into slashes in the caller's string, without shortening it.
    std::string pathAfter;
  };
  const std::string p = "alpha/beta/gamma/delta.mrb"; // 26 characters
  std::vector<Case> cases = {
      {p, 18, "...gamma/delta.mrb", p},
      {p, 26, p, p},
      {p, 40, p, p},
      {"/home/u/x/study.mrb", 15, "/.../study.mrb", "/home/u/x/study.mrb"},
      {"/home/u/x/study.mrb", 13, ".../study.mrb", "/home/u/x/study.mrb"},
      {"nodirs_at_all_here.mrb", 10, "...ere.mrb", "nodirs_at_all_here.mrb"},
      {"one/slashonly.mrb", 12, "...honly.mrb", "one/slashonly.mrb"},
      {"a\\b\\c\\d.mrb", 11, "a/b/c/d.mrb", "a/b/c/d.mrb"},
      {"a\\b\\c\\d.mrb", 9, ".../d.mrb", "a/b/c/d.mrb"},
      {"a\\b\\c\\d.mrb", 3, "a\\b\\c\\d.mrb", "a\\b\\c\\d.mrb"}, // below 4: untouched
      {"abcdefgh", 4, "...h", "abcdefgh"},
  };
  // Keeping the first folder and the file name takes 5+1+3+1+9 = 19 characters, so each width from
  // 19 to 25 gives this same text. At 18 it no longer fits, and the result is "..." plus the last
  // 15 characters.
  for (int w = 19; w <= 25; ++w)
    cases.push_back({p, w, "alpha/.../delta.mrb", p});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " width " + std::to_string(c.width));
    std::string path = c.path;
    EXPECT_EQ(CMUtil::TrimFileName(path, c.width), c.expected);
    EXPECT_EQ(path, c.pathAfter);
  }
}

TEST(MUtil, SplitNamePieces) {
  struct Case {
    std::string s;
    int width;
    std::vector<std::string> pieces;
  };
  const std::vector<Case> cases = {
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"abcdefgh", 4, {"abcd", "efgh"}},
      {"abc", 10, {"abc"}},
      {"", 4, {}},
  };
  for (const Case& c : cases) {
    // The entry already present shows that SplitName appends and does not clear the vector.
    std::vector<std::string> got = {"before"};
    CMUtil::SplitName(c.s, c.width, got);
    std::vector<std::string> want = {"before"};
    want.insert(want.end(), c.pieces.begin(), c.pieces.end());
    EXPECT_EQ(got, want) << c.s;
  }
}

TEST(MUtil, FactorialWrapsIn32Bits) {
  // 13! is 6227020800; taking off 2^32 leaves 1932053504, which is below 2^31 and so stays
  // positive in an int.
  const int cases[][2] = {{-3, 1},   {0, 1},           {1, 1},
                          {5, 120},  {12, 479001600},  {13, 1932053504}}; // 13! mod 2^32
  for (const auto& c : cases)
    EXPECT_EQ(CMUtil::Factorial(c[0]), c[1]) << c[0];
}

TEST(MUtil, ComboSteps) {
  struct Case {
    int n, k, steps;
    std::vector<int> expected;
  };
  // Entry 0 holds -1 and the k chosen indexes follow in rising order. Steps go in lexicographic
  // order: from 0,1,2 three steps pass 0,1,3 and 0,1,4 to reach 0,2,3.
  const std::vector<Case> cases = {
      {5, 3, 0, {-1, 0, 1, 2}}, {5, 3, 1, {-1, 0, 1, 3}}, {5, 3, 3, {-1, 0, 2, 3}},
      {5, 3, 6, {-1, 1, 2, 3}}, {5, 3, 9, {-1, 2, 3, 4}},  // the last of the ten
      {5, 3, 25, {-1, 2, 3, 4}},                           // stepping stops there
      {3, 3, 2, {-1, 0, 1, 2}}, {4, 1, 3, {-1, 3}},        {4, 0, 1, {-1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << "," << c.k << "," << c.steps);
    // Seven nines go in, so a leftover size or value would show; the result must have k + 1
    // entries.
    std::valarray<int> v(7, 9);
    CMUtil::Combo(c.n, c.k, c.steps, v);
    EXPECT_EQ(std::vector<int>(std::begin(v), std::end(v)), c.expected);
  }
}

TEST(MUtil, SortUnique) {
  struct Case {
    std::vector<int> in, out;
  };
  const std::vector<Case> cases = {
      {{3, 1, 3, 2, 1}, {1, 2, 3}}, {{}, {}}, {{-4, 9, -4}, {-4, 9}}, {{5}, {5}}};
  for (Case c : cases) {
    CMUtil::SortUnique(c.in);
    EXPECT_EQ(c.in, c.out);
  }
}

TEST(MUtil, JournalHeaderBox) {
  struct Case {
    const char* golden;
    int task;
    std::string name, db, dbAfter;
  };
  const std::string sixty = std::string(30, 'a') + " " + std::string(29, 'b'); // blank at 30
  const std::vector<Case> cases = {
      {"foundation/header_two_lines.txt", 7, sixty, "/home/u/x/study.mrb", "/home/u/x/study.mrb"},
      {"foundation/header_long_name.txt", 12345, std::string(52, 'n') + std::string(68, 'z'),
       "/very/long/path/of/folders/that/goes/on/and/on/for/a/while/study.mrb",
       "/.../study.mrb"},
      {"foundation/header_words.txt", 3, "Minimize the weight of the bracket\nsecond line", "s.mrb", "s.mrb"},
  };
  // Copied for each round, since the call empties the name and may shorten the database path, as
  // in the long-name row.
  for (Case c : cases) {
    SCOPED_TRACE(c.golden);
    LogCapture log;
    CMUtil::DumpJournalHeader(c.task, c.name, c.db);
    EXPECT_EQ(c.name, "");  // used up
    EXPECT_EQ(c.db, c.dbAfter);
    EXPECT_TRUE(morvtest::MatchesGolden(c.golden, MaskTimes(log.text())));
  }
}

TEST(MUtil, Version) {
  // Starting at -1 exposes a part that was not written, where a start of 0 would match the
  // expected last number by chance.
  int v[3] = {-1, -1, -1};
  GetMorvKitVersion(&v[0], &v[1], &v[2]);
  EXPECT_EQ(std::vector<int>(v, v + 3), (std::vector<int>{6, 21, 0}));
}
