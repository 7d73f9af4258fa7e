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
  if (type >= kFirstDVarType && type <= kLastDVarType)
    return vars.GetName(type, index);
  return resps.GetName(type, index);
}

void PrintMorePieces(FILE* out, const std::vector<std::string>& pieces, const char* next) {
  for (std::size_t q = 1; q < pieces.size(); ++q)
    fprintf(out, next, pieces[q].c_str());
}

} // namespace results
