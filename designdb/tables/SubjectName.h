// Names of the subjects of constraints and objectives, as their reports
// print them: the subject's name from the task's design-variable or response
// table and a seven-character type text.
#pragma once

#include <initializer_list>
#include <string>

class CDVar;
class CDResp;

namespace tables {

struct Subject {
  std::string name;
  const char* typeText;
};

// The subject of type type (one of allowed) and index s within its kind.
// A type outside allowed gives "ERROR" for name and type text; an index that
// the table lacks gives the name "ERROR".
Subject SubjectOf(const CDVar& vars, const CDResp& resp, int type, int s,
                  std::initializer_list<int> allowed);

} // namespace tables
