/*
 * Builds the message texts for missing records and refused arguments; returning a code is left to
 * callers.
 */
#include "StudyObjects.h"

namespace capi {

std::string InputNotStored(int id) {
  return "Could not get the input object (" + Printed(id) + " )\nfrom the database\n";
}

std::string ResponseNotStored(int id) {
  return "Could not get the response object with ID = " + Printed(id) + "from the database.\n";
}

std::string GoalText(int goal) {
  return IllegalValue(Arg::Second, "Goal of the objective", goal, AllowedValues("0  1  2"));
}

// A null key is reported as empty text, so no string is built from a null pointer.
std::string UnknownKey(std::string_view label, const char* key, std::string_view keys) {
  return Illegal(Arg::Second, label, key ? key : "", kHasBlankValueInline) + AllowedValues(keys);
}

} // namespace capi
