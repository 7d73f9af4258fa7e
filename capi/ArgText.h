// The lines of the argument texts: what follows the header line
// "ERROR in the function <name>:\n" when an entry point refuses an argument.
// Values are printed as "%d" (integers) or "%g" (reals) prints them. The
// wording, misspellings included, is read by user programs and kept byte for
// byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace capi {

// The argument's position as the texts spell it; Only is the sole argument
// of its entry point ("The argument ..."), which some entry points call
// Function ("The function argument ...").
enum class Arg {
  Only, First, Second, Third, Fourth, Fifth, Sixth, Seventh, Eighth, Ninth, Tenth,
  Function
};

// Rule lines that close an empty-text refusal.
inline constexpr std::string_view kStringRule = "The string should have something in it.\n";
inline constexpr std::string_view kNameRule = "The name should have something in it.\n";
inline constexpr std::string_view kPositiveRule = "This value should be positive.\n";
inline constexpr std::string_view kNonNegativeRule = "This value should be >= 0.\n";
inline constexpr std::string_view kDatabaseNameRule =
    "The name of the database should be provided.\n";

// "The first argument of the function (<label>) "
std::string LabelLine(Arg position, std::string_view label);

// label line + "has a non-positive value (<v>) but should be > 0\n"
std::string NonPositive(Arg position, std::string_view label, int value);
// label line + "has a negative value (<v>) but should be <rule>\n"; rule is
// ">= 0" where 0 asks for a new record, "> 0" in the entry points that word it
// so although 0 is refused too.
std::string Negative(Arg position, std::string_view label, int value, std::string_view rule);
// label line + "is < 1 (<v>) but should be >= 1\n"
std::string BelowOne(Arg position, std::string_view label, int value);
// label line + "is an empty string.\n" + rule
std::string EmptyText(Arg position, std::string_view label, std::string_view rule);
// "The second argument (<label>) is \n" "an empty string.\n"
// "The string should contain something.\n"
std::string EmptyTwoLines(Arg position, std::string_view label);
// "The argument (<label>) is an empty string.\n"
// "The string should contain something.\n"
std::string EmptyOneLine(Arg position, std::string_view label);
// "The first argument (<label>) has \n" "an illegal value ( <v> )\n"
// "This value should be positive.\n"
std::string IllegalTwoLines(Arg position, std::string_view label, int value);
// The same two lines closed by another rule line (kNonNegativeRule, or the
// allowed values).
std::string IllegalValue(Arg position, std::string_view label, int value, std::string_view rule);
// "The allowed values are:\n" + values, the rule of a value outside a list.
std::string AllowedValues(std::string_view values);
// "The first argument (<label>) has an illegal value ( <v> )\n"
// "This value should be positive.\n"
std::string IllegalOneLine(Arg position, std::string_view label, int value);
// "The first argument of the function is a null pointer.\n": a NULL array or
// result pointer, refused before it could be dereferenced.
std::string NullPointer(Arg position);

// A value as the texts print it: "%d" for integers, "%g" for reals.
std::string Printed(int value);
std::string Printed(double value);
// Values printed with "%d", two blanks apart, and a line end: "0  -1  1\n".
std::string ValueList(const std::vector<int>& values);

// Where the "illegal value" texts break their lines: what closes the label
// and what opens the value, which " )\n" closes. The entry points differ in a
// blank before a line end and in whether the value stands on a line of its
// own; user programs may compare the texts, so each keeps its own.
struct Layout {
  std::string_view afterLabel;
  std::string_view valueOpen;
};
// "...) has\n" "an illegal value ( \n" <v> " )\n"
inline constexpr Layout kHasValueBelow{") has\n", "an illegal value ( \n"};
// "...) has \n" "an illegal value ( \n" <v> " )\n"
inline constexpr Layout kHasBlankValueBelow{") has \n", "an illegal value ( \n"};
// "...) has\n" "an illegal value ( " <v> " )\n"
inline constexpr Layout kHasValueInline{") has\n", "an illegal value ( "};
// "...) has \n" "an illegal value ( " <v> " )\n"
inline constexpr Layout kHasBlankValueInline{") has \n", "an illegal value ( "};
// "...) has an illegal value ( \n" <v> " )\n"
inline constexpr Layout kOneLineValueBelow{") has an illegal value ( \n", ""};

// "<Position> (<label>" + afterLabel + valueOpen + value + " )\n"
std::string Illegal(Arg position, std::string_view label, std::string_view value, Layout layout);
// "<Position> has an illegal value ( " + value + " )\n", for an argument the
// text names by position only; valueBelow puts the value on a line of its own.
std::string IllegalUnlabelled(Arg position, std::string_view value, bool valueBelow);
// "<Position> (<label>) has an illegal value: " + value + "\n"
std::string IllegalColon(Arg position, std::string_view label, std::string_view value);

} // namespace capi
