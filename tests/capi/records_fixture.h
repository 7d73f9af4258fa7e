// Stored records of a study as text, for comparing what a call left with what
// was there before it or with a golden text.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <type_traits>

#include "support/field_text.h"
#include "tasks/CTask.h"

namespace morvtest {

// Every stored record of the class in data-file order, one line each with
// all its fields; a record that cannot be read is a line saying so.
// CTask's making time is left out.
template <class Rec> void ListRecords(POD* pod, const char* name, std::ostringstream& out) {
  Rec cursor(pod);
  for (vbINT32 at = cursor.FirstObject(vbINT32(0)); long(at) != 0; at = cursor.NextObject(at)) {
    Rec rec(pod);
    try {
      rec.ReadObject(at);
    } catch (const std::exception&) {
      out << name << " unreadable\n";
      continue;
    }
    if constexpr (std::is_same_v<Rec, CTask>)
      rec.CreateTime = "(time)";
    BlockFieldText text;
    rec.Fields(text);
    // A large record (the user points of a large study) is told by its
    // length and a hash of its fields, so that a difference stays readable.
    const std::string fields = text.Text();
    if (fields.size() > 2000)
      out << name << " " << fields.size() << " characters, hash "
          << std::hash<std::string>{}(fields) << "\n";
    else
      out << name << " " << fields << "\n";
  }
}

} // namespace morvtest
