// The lines of the argument texts: what follows the header line
// "ERROR in the function <name>:\n" when an entry point refuses an argument.
// Values are printed as "%d" prints them. The wording, misspellings
// included, is read by user programs and kept byte for byte.
#pragma once

#include <string>
#include <string_view>

namespace capi {

// The argument's position as the texts spell it; Only is the sole argument
// of its entry point ("The argument ...").
enum class Arg { Only, First, Second, Third, Fourth, Fifth, Sixth, Seventh };

// Rule lines that close an empty-text refusal.
inline constexpr std::string_view kStringRule = "The string should have something in it.\n";
inline constexpr std::string_view kNameRule = "The name should have something in it.\n";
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
// "The first argument (<label>) has \n" "an illegal value ( <v> )\n"
// "This value should be positive.\n"
std::string IllegalTwoLines(Arg position, std::string_view label, int value);
// "The first argument (<label>) has an illegal value ( <v> )\n"
// "This value should be positive.\n"
std::string IllegalOneLine(Arg position, std::string_view label, int value);
// "The first argument of the function is a null pointer.\n": a NULL array or
// result pointer, refused before it could be dereferenced.
std::string NullPointer(Arg position);

} // namespace capi
