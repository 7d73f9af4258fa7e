/*
 * Turns a subject type and index into printable texts, checking the type first and the index
 * against the owning table's name count second. Bad input yields "ERROR" texts instead of an
 * exception, so a report can go on.
 */
#include "tables/SubjectName.h"

#include <algorithm>

#include "MorvCodes.h"
#include "tables/CDResp.h"
#include "tables/CDVar.h"

namespace tables {

Subject SubjectOf(const CDVar& vars, const CDResp& resp, int type, int s,
                  std::initializer_list<int> allowed) {
  // Blank on each side, as the report columns want them.
  static const char* const kTypeTexts[] = {" IDVar ", " LDVar ", " SDVar ", " CDVar ",
                                           " IResp ", " LResp ", " SResp "};
  // The range test protects the array lookup below even if a caller allows a type that has no
  // text.
  if (std::find(allowed.begin(), allowed.end(), type) == allowed.end() ||
      type < kFirstDVarType || type > kLastRespType)
    return {"ERROR", "ERROR"};
  const bool isVar = type <= kLastDVarType;
  // The texts must stay in type order: type 22 less the first type, 20, picks entry 2, " SDVar ".
  const char* typeText = kTypeTexts[type - kFirstDVarType];
  const int count = isVar ? vars.NameCount(type) : resp.NameCount(type);
  if (s < 0 || s >= count)
    return {"ERROR", typeText};
  return {isVar ? vars.GetName(type, s) : resp.GetName(type, s), typeText};
}

} // namespace tables
