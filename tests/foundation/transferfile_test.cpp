/*
 * Checks the text files that carry lists of numbers, one per line, to and from another program.
 * Values are written to a temporary file and read back into a vector whose size says how many
 * numbers are wanted. A failure comes back as a result holding a status, a reason and the
 * offending text, while a bad file name raises an exception. Most tests are tables of cases, with
 * filler values in the vector to show which slots a read touched.
 */
#include "foundation/journal_fixture.h"

#include "morvkit/CTransferFile.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using morvtest::LogCapture;
using morvtest::MatchesGolden;
using morvtest::ReadFile;
using morvtest::TempDir;
using morvtest::WriteFile;
using EStatus = CTransferResult::EStatus;
using EReason = CTransferResult::EReason;
namespace fs = std::filesystem;

TEST(TransferFile, WrittenLayout) {
  TempDir dir(false);
  // The values cover both signs, zero, a fraction that must be rounded, and exponents of three
  // digits (-300 and 100), which take more room than the usual two.
  const std::vector<double> values{1.5, 2.0, -0.25, 0.0, 1.0 / 3.0, -1.0e-300, 6.02214076e23, 1.0e100};
  const std::string path = dir.file("dvar.mef");
  ASSERT_TRUE(CTransferFile::Write(path, values).Ok());
  EXPECT_TRUE(MatchesGolden("foundation/transfer_values.mef", ReadFile(path)));
}

TEST(TransferFile, RoundTripIsBitForBit) {
  TempDir dir(false);
  // These are the values a decimal text loses most easily: neighbours of 1.0, the ends of the
  // range, subnormals and the sign of zero.
  const std::vector<double> values{0.0,
                                   -0.0,
                                   1.0 / 3.0,
                                   M_PI,
                                   std::nextafter(1.0, 2.0),
                                   0.1 + 0.2,
                                   DBL_MAX,
                                   -DBL_MAX,
                                   DBL_MIN,
                                   std::numeric_limits<double>::denorm_min(),
                                   -4.9406564584124654e-324,
                                   2.2250738585072009e-308, // largest subnormal
                                   123456789012345680.0,
                                   -9.999999999999999e22};
  const std::string path = dir.file("resp.mef");
  // An older file must be replaced, not extended: if the values were appended, the first line read
  // would be "stale" and the read would fail.
  WriteFile(path, "stale\nstale\n");
  ASSERT_TRUE(CTransferFile::Write(path, values).Ok());
  // 7.0 is not among the written values, so a slot that the read skipped cannot pass.
  std::vector<double> back(values.size(), 7.0);
  const CTransferResult r = CTransferFile::Read(path, back);
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.m_nRead, static_cast<int>(values.size()));
  // The bytes are compared because == treats 0.0 and -0.0 as equal and would miss a lost sign.
  for (size_t i = 0; i < values.size(); ++i)
    EXPECT_EQ(std::memcmp(&values[i], &back[i], sizeof(double)), 0) << "value " << i << ": " << values[i];
}

TEST(TransferFile, ReadingResponses) {
  struct Case {
    const char* name;
    std::string text;
    int count;
    EStatus status;
    // Counts accepted numbers only. For "1\n  2.0abc 5\n" it is 1, although 2.0 has already been
    // stored in the second slot.
    int read;
    std::vector<double> values; // the values read (those before a failing line)
    int line = 0;
    EReason reason = EReason::kNone;
    // The whole line without its line end, leading blanks kept, and the piece that failed: "
    // 2.0abc 5" gives the piece "2.0abc".
    std::string lineText = "", piece = "";
  };
  // The reason depends on how the piece starts: "nan" begins with a letter and gives kLetter,
  // "-nan" is parsed and then refused as kNotFinite, and "-x" yields no number at all.
  const Case cases[] = {
      {"one per line", "1\n2.5\n-3e2\n", 3, EStatus::kOk, 3, {1, 2.5, -300}},
      {"last line without line end", "1\n2\n3", 3, EStatus::kOk, 3, {1, 2, 3}},
      {"carriage returns", "1\r\n2\r\n3\r\n", 3, EStatus::kOk, 3, {1, 2, 3}},
      {"written layout", "  1.5000000000000000e+00\n -2.0000000000000000e+00\n", 2, EStatus::kOk, 2, {1.5, -2}},
      {"later pieces and lines ignored", "1, 7\n2;8\n\t3 x\n4\n", 3, EStatus::kOk, 3, {1, 2, 3}},
      {"no values asked for", "", 0, EStatus::kOk, 0, {}},
      {"too few values", "1\n2\n", 3, EStatus::kTooFew, 2, {1, 2}},
      {"empty file", "", 2, EStatus::kTooFew, 0, {}},
      {"text line", "1\nabc\n3\n", 3, EStatus::kNotANumber, 1, {1}, 2, EReason::kLetter, "abc", "abc"},
      {"first bad line wins", "x\ny\n", 2, EStatus::kNotANumber, 0, {}, 1, EReason::kLetter, "x", "x"},
      {"empty line", "1\n\n3\n", 3, EStatus::kNotANumber, 1, {1}, 2, EReason::kNothing, "", ""},
      {"separators only", "1\n , ;\r\n", 2, EStatus::kNotANumber, 1, {1}, 2, EReason::kNothing, " , ;", ""},
      {"nan", "nan\n", 1, EStatus::kNotANumber, 0, {}, 1, EReason::kLetter, "nan", "nan"},
      {"inf", "inf\n", 1, EStatus::kNotANumber, 0, {}, 1, EReason::kLetter, "inf", "inf"},
      // A number that is not finite is refused like any other bad line; an
      // underflow is a number (0 or a tiny one), an overflow is not.
      {"signed infinity", "1\n-inf\n", 2, EStatus::kNotANumber, 1, {1}, 2, EReason::kNotFinite, "-inf", "-inf"},
      {"signed nan", "-nan\n", 1, EStatus::kNotANumber, 0, {}, 1, EReason::kNotFinite, "-nan", "-nan"},
      {"plus infinity", "+infinity\n", 1, EStatus::kNotANumber, 0, {}, 1, EReason::kNotFinite, "+infinity",
       "+infinity"},
      {"overflow", "1e999\n", 1, EStatus::kNotANumber, 0, {}, 1, EReason::kNotFinite, "1e999", "1e999"},
      {"negative overflow", "-1e999 2\n", 1, EStatus::kNotANumber, 0, {}, 1, EReason::kNotFinite, "-1e999 2",
       "-1e999"},
      {"hexadecimal overflow", "0x1p99999\n", 1, EStatus::kNotANumber, 0, {}, 1, EReason::kNotFinite,
       "0x1p99999", "0x1p99999"},
      {"underflow", "1e-999\n", 1, EStatus::kOk, 1, {0.0}},
      {"not a number", "1\n-x\n", 2, EStatus::kNotANumber, 1, {1}, 2, EReason::kNoNumber, "-x", "-x"},
      {"number with trailing text", "1\n  2.0abc 5\n", 2, EStatus::kNotANumber, 1, {1, 2.0}, 2, EReason::kTrailing,
       "  2.0abc 5", "2.0abc"},
      {"bad line after the last value is not read", "1\nabc\n", 1, EStatus::kOk, 1, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir(false);
    const std::string path = dir.file("resp.mef");
    WriteFile(path, c.text);
    // The size of the vector is the number of values asked for, and -99.0 marks slots not yet
    // written.
    std::vector<double> values(static_cast<size_t>(c.count), -99.0);
    const CTransferResult r = CTransferFile::Read(path, values);
    EXPECT_EQ(r.m_eStatus, c.status);
    EXPECT_EQ(r.Ok(), c.status == EStatus::kOk);
    EXPECT_EQ(r.m_nExpected, c.count);
    EXPECT_EQ(r.m_nRead, c.read);
    for (size_t i = 0; i < c.values.size(); ++i)
      EXPECT_EQ(values[i], c.values[i]) << "value " << i;
    // Slots after the failure must keep their filler, so a caller's old values survive past the
    // point where reading stopped.
    for (size_t i = c.values.size(); i < values.size(); ++i)
      EXPECT_EQ(values[i], -99.0) << "value " << i << " was changed";
    EXPECT_EQ(r.m_nLine, c.line);
    EXPECT_EQ(r.m_eReason, c.reason);
    EXPECT_EQ(r.m_sLine, c.lineText);
    EXPECT_EQ(r.m_sPiece, c.piece);
  }
}

TEST(TransferFile, FilesThatCannotBeUsed) {
  TempDir dir(false);
  std::vector<double> values(2);
  CTransferResult r = CTransferFile::Read(dir.file("resp.mef"), values);
  EXPECT_EQ(r.m_eStatus, EStatus::kMissing);
  EXPECT_EQ(r.m_nErrno, ENOENT);

  // A directory can be opened for reading but not read, so the failure shows up as kReadError with
  // EISDIR and not as a missing file.
  fs::create_directory(dir.file("adir"));
  r = CTransferFile::Read(dir.file("adir"), values);
  EXPECT_EQ(r.m_eStatus, EStatus::kReadError);
  EXPECT_EQ(r.m_nErrno, EISDIR);

  // The parent directory does not exist, and Write reports that instead of creating it.
  r = CTransferFile::Write(dir.file("missing/dvar.mef"), values);
  EXPECT_EQ(r.m_eStatus, EStatus::kCannotWrite);
  EXPECT_EQ(r.m_nErrno, ENOENT);
  r = CTransferFile::Write(dir.file("adir"), values);
  EXPECT_EQ(r.m_eStatus, EStatus::kCannotWrite);
  // A failed write must not remove or replace what already stands at the path.
  EXPECT_TRUE(fs::is_directory(dir.file("adir")));
}

TEST(TransferFile, NameChecks) {
  // Each name is tried under two rules. kInWorkDir accepts subdirectories, as in "sub/resp.mef";
  // kPlainFile also refuses a slash or a leading dash.
  struct Case {
    std::string name;
    const char* inWorkDir; // the reason under each rule, null when accepted
    const char* plainFile;
  };
  const char* kEmpty = "the name is empty";
  const char* kAbsolute = "the name is absolute";
  const char* kDotDot = "the name has a \"..\" component";
  const char* kSlash = "the name has a \"/\"";
  const char* kDash = "the name begins with \"-\"";
  const char* kLineBreak = "the name has a line break";
  const char* kBlankEnd = "the name begins or ends with white space";
  // Where several reasons fit, the expected one fixes the order of the checks: "../resp.mef" under
  // kPlainFile reports the ".." component, not the slash. Only a whole component counts, so "a..b"
  // and "..resp" pass.
  const Case cases[] = {
      {"resp.mef", nullptr, nullptr},
      {"my resp.mef", nullptr, nullptr},
      {"..resp", nullptr, nullptr},
      {"a..b", nullptr, nullptr},
      {"", kEmpty, kEmpty},
      {"/tmp/resp.mef", kAbsolute, kAbsolute},
      {"/", kAbsolute, kAbsolute},
      {"..", kDotDot, kDotDot},
      {"../resp.mef", kDotDot, kDotDot},
      {"sub/../resp.mef", kDotDot, kDotDot},
      {"sub/..", kDotDot, kDotDot},
      {"sub/resp.mef", nullptr, kSlash},
      {"./resp.mef", nullptr, kSlash},
      {"sub//resp.mef", nullptr, kSlash},
      {"-rf", nullptr, kDash},
      {"-", nullptr, kDash},
      {"a-b", nullptr, nullptr},
      // The request file of a parallel run holds each name on a trimmed line
      // of its own: a name it would change is refused on every road.
      {"resp\n.mef", kLineBreak, kLineBreak},
      {"resp.mef\r", kLineBreak, kLineBreak},
      {" resp.mef", kBlankEnd, kBlankEnd},
      {"resp.mef\t", kBlankEnd, kBlankEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [rule, reason] : {std::pair{ENameRule::kInWorkDir, c.inWorkDir},
                                       std::pair{ENameRule::kPlainFile, c.plainFile}}) {
      const char* got = CTransferFile::NameFault(c.name, rule);
      // A std::string must not be built from a null pointer, so null is turned into the word
      // "accepted" on both sides first.
      EXPECT_EQ(std::string(got ? got : "accepted"), std::string(reason ? reason : "accepted"));
      if (!reason) {
        // CheckName must agree with NameFault: it returns quietly for a name without a fault and
        // throws for one with a fault.
        EXPECT_NO_THROW(CTransferFile::CheckName(c.name, rule));
        continue;
      }
      LogCapture log;
      try {
        CTransferFile::CheckName(c.name, rule);
        // Reached only when CheckName returns without throwing, which would let a refused name
        // through.
        ADD_FAILURE() << "no exception";
      } catch (const CTransferNameErr& e) {
        // The message holds the name as given, even with a line break in it, followed by the same
        // reason that NameFault returned.
        EXPECT_EQ(std::string(e.what()), "Refused the transfer file name \"" + c.name + "\": " + reason);
      }
    }
  }
}

// The point lines of the parallel request file: several numbers on a line,
// the first n read, the first failing piece reported with what was stored.
TEST(TransferFile, ReadingOneLine) {
  struct Case {
    const char* line;
    // How many numbers are wanted from the line; pieces after the first n are not looked at.
    size_t n;
    EReason reason;
    int read;
    // The full vector after the call. For "1.0 2.0abc" the 2.0 is stored although read stays 1,
    // whereas "1e999 1" stores nothing and leaves both slots at 7.
    std::vector<double> stored;
    const char* piece;
  };
  // Blanks, tabs, form feeds, commas and semicolons all separate pieces, and a run of them makes
  // no empty piece. A line that runs out early gives kNothing, as "1 2" does when three numbers
  // are wanted.
  const Case cases[] = {
      {"1.5,2;3", 3, EReason::kNone, 3, {1.5, 2, 3}, ""},
      {"  1 2\t3\f4 \r", 3, EReason::kNone, 3, {1, 2, 3}, ""},    // extra pieces ignored
      {";;1e2,,-0.5", 2, EReason::kNone, 2, {100, -0.5}, ""},       // runs of separators
      {"1.0 2.0abc", 2, EReason::kTrailing, 1, {1.0, 2.0}, "2.0abc"}, // stored, then refused
      {"1 nan", 2, EReason::kLetter, 1, {1, 7}, "nan"},
      {"1 -nan", 2, EReason::kNotFinite, 1, {1, 7}, "-nan"},
      {"1e999 1", 2, EReason::kNotFinite, 0, {7, 7}, "1e999"},
      {"1 -x", 2, EReason::kNoNumber, 1, {1, 7}, "-x"},
      {"1 2", 3, EReason::kNothing, 2, {1, 2, 7}, ""},
      {"", 1, EReason::kNothing, 0, {7}, ""},
  };
  for (const Case& c : cases) {
    std::vector<double> values(c.n, 7.0);
    const CTransferResult r = CTransferFile::ReadLine(c.line, values);
    EXPECT_EQ(r.m_eReason, c.reason) << c.line;
    EXPECT_EQ(r.Ok(), c.reason == EReason::kNone) << c.line;
    EXPECT_EQ(r.m_nRead, c.read) << c.line;
    EXPECT_EQ(values, c.stored) << c.line;
    EXPECT_EQ(r.m_sPiece, c.piece) << c.line;
    // The line text is checked only after a failure, when it must be the complete line and not
    // just the piece.
    if (!r.Ok()) {
      EXPECT_EQ(r.m_sLine, c.line);
    }
  }
}
