/*
 * Builds the sentences that tell a caller which argument of a function is wrong and why. Each
 * function returns the text and prints nothing. The sentences begin with the argument's position
 * in words, mostly followed by its label, and differ in wording and line breaks, so similar
 * functions are not interchangeable where the exact text matters. Rules passed in by callers are
 * inserted as they are.
 */
#include "ArgText.h"

#include <cstdio>

namespace capi {

namespace {

// "The first argument", ..., or "The argument" for the sole one.
std::string Position(Arg position) {
  // Indexed by the enumerator's value, so the order must follow Arg. Slot 0 is only a filler, as 0
  // stands for the sole argument; 3 gives "The third argument".
  static constexpr const char* kWords[] = {"",      "first", "second",  "third", "fourth",
                                           "fifth", "sixth", "seventh", "eighth",
                                           "ninth", "tenth"};
  // Tested before the cast because Function has no entry in the table.
  if (position == Arg::Function)
    return "The function argument";
  const int i = static_cast<int>(position);
  return i == 0 ? std::string("The argument") : std::string("The ") + kWords[i] + " argument";
}

std::string Number(int value) { return std::to_string(value); }

constexpr std::string_view kContainRule = "The string should contain something.\n";

} // namespace

// Ends in a blank so that callers can go straight on with "has" or "is".
std::string LabelLine(Arg position, std::string_view label) {
  return Position(position) + " of the function (" + std::string(label) + ") ";
}

std::string NonPositive(Arg position, std::string_view label, int value) {
  return LabelLine(position, label) + "has a non-positive value (" + Number(value) +
         ") but should be > 0\n";
}

// The rule completes "but should be" and must come without a line break, which is added here.
std::string Negative(Arg position, std::string_view label, int value, std::string_view rule) {
  return LabelLine(position, label) + "has a negative value (" + Number(value) +
         ") but should be " + std::string(rule) + "\n";
}

std::string BelowOne(Arg position, std::string_view label, int value) {
  return LabelLine(position, label) + "is < 1 (" + Number(value) + ") but should be >= 1\n";
}

// Unlike in Negative, the rule follows a finished line and has to bring its own line break.
std::string EmptyText(Arg position, std::string_view label, std::string_view rule) {
  return LabelLine(position, label) + "is an empty string.\n" + std::string(rule);
}

// Same words as EmptyOneLine, but the line breaks after "is ".
std::string EmptyTwoLines(Arg position, std::string_view label) {
  return Position(position) + " (" + std::string(label) + ") is \nan empty string.\n" +
         std::string(kContainRule);
}

std::string EmptyOneLine(Arg position, std::string_view label) {
  return Position(position) + " (" + std::string(label) + ") is an empty string.\n" +
         std::string(kContainRule);
}

std::string IllegalTwoLines(Arg position, std::string_view label, int value) {
  return IllegalValue(position, label, value, kPositiveRule);
}

std::string IllegalValue(Arg position, std::string_view label, int value, std::string_view rule) {
  return Illegal(position, label, Number(value), kHasBlankValueInline) + std::string(rule);
}

// The values are appended unchanged, so a closing line break is up to the caller.
std::string AllowedValues(std::string_view values) {
  return "The allowed values are:\n" + std::string(values);
}

std::string IllegalOneLine(Arg position, std::string_view label, int value) {
  return Position(position) + " (" + std::string(label) + ") has an illegal value ( " +
         Number(value) + " )\n" + std::string(kPositiveRule);
}

std::string NullPointer(Arg position) {
  return Position(position) + " of the function is a null pointer.\n";
}

std::string Printed(int value) { return Number(value); }

// %g keeps six significant digits: 0.1234567 prints as 0.123457 and 1e10 as 1e+10, well within the
// 32 bytes.
std::string Printed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Puts two blanks between values, so 1, 2, 3 gives "1  2  3"; an empty list gives just the line
// break.
std::string ValueList(const std::vector<int>& values) {
  std::string line;
  for (int v : values)
    line += (line.empty() ? "" : "  ") + Number(v);
  return line + "\n";
}

// The label's closing parenthesis is not written here, so layout.afterLabel has to supply it, and
// valueOpen the opening one that " )" closes.
std::string Illegal(Arg position, std::string_view label, std::string_view value, Layout layout) {
  return Position(position) + " (" + std::string(label) + std::string(layout.afterLabel) +
         std::string(layout.valueOpen) + std::string(value) + " )\n";
}

// valueBelow moves the value to its own line, after the opening parenthesis.
std::string IllegalUnlabelled(Arg position, std::string_view value, bool valueBelow) {
  return Position(position) + " has an illegal value ( " + (valueBelow ? "\n" : "") +
         std::string(value) + " )\n";
}

std::string IllegalColon(Arg position, std::string_view label, std::string_view value) {
  return Position(position) + " (" + std::string(label) + ") has an illegal value: " +
         std::string(value) + "\n";
}

} // namespace capi
