#include "tables/SubjectName.h"

#include <algorithm>

#include "tables/CDResp.h"
#include "tables/CDVar.h"

namespace tables {

Subject SubjectOf(const CDVar& vars, const CDResp& resp, int type, int s,
                  std::initializer_list<int> allowed) {
  // Blank on each side, as the report columns want them.
  static const char* const kTypeTexts[] = {" IDVar ", " LDVar ", " SDVar ", " CDVar ",
                                           " IResp ", " LResp ", " SResp "};
  if (std::find(allowed.begin(), allowed.end(), type) == allowed.end() || type < 20 || type > 26)
    return {"ERROR", "ERROR"};
  const int count = type <= 23 ? vars.NameCount(type) : resp.NameCount(type);
  if (s < 0 || s >= count)
    return {"ERROR", kTypeTexts[type - 20]};
  return {type <= 23 ? vars.GetName(type, s) : resp.GetName(type, s), kTypeTexts[type - 20]};
}

} // namespace tables
