/*
 * Builds the names and texts that reports print for table entries and model terms. Unknown types
 * and short name lists give null or empty text instead of an error.
 */
#include "results/ReportSupport.h"

#include "MorvCodes.h"
#include "tables/CDResp.h"
#include "tables/CDVar.h"

namespace results {

const char* SubjectTypeText(int type) {
  switch (type) {
  case kIndDVar: return "IDVar";
  case kLinkDVar: return "LDVar";
  case kSynDVar: return "SDVar";
  case kConstDVar: return "CDVar";
  case kIndResp: return "IResp";
  case kLinkResp: return "LResp";
  case kSynResp: return "SResp";
  default: return nullptr;
  }
}

std::string EntryName(const CDVar& vars, const CDResp& resps, int type, int index) {
  // A type outside the design variable range goes to the response table, whatever it is.
  if (type >= kFirstDVarType && type <= kLastDVarType)
    return vars.GetName(type, index);
  return resps.GetName(type, index);
}

std::string TermName(const std::vector<int>& exponents, const std::vector<std::string>& names,
                     std::size_t nameWidth) {
  std::string name;
  // Kept apart from name, so a term whose variable names are missing stays empty instead of
  // reading "Constant".
  bool any = false;
  for (std::size_t j = 0; j < exponents.size(); ++j) {
    if (exponents[j] == 0)
      continue;
    any = true;
    const std::string var = j < names.size() ? names[j].substr(0, nameWidth) : std::string();
    // Exponents {2, 0, 1} with names x, y, z give "x**2 * z".
    if (name.empty())
      name = exponents[j] == 2 ? var + "**2" : var;
    else
      name += " * " + var;
  }
  return any ? name : "Constant";
}

void PrintMorePieces(FILE* out, const std::vector<std::string>& pieces, const char* next) {
  for (std::size_t q = 1; q < pieces.size(); ++q)
    fprintf(out, next, pieces[q].c_str());
}

} // namespace results
