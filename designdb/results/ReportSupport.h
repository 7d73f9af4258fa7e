// What the reports of the result records share: the type texts of the entry
// kinds, the name of an entry of a task's tables, and
// the continuation lines of names cut into pieces.
//
// Reports never read past a stored list: an entry whose index lies outside
// its kind's names has an empty name, and one outside its point's values
// (CDPoint::GetValue) is not printed.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class CDResp;
class CDVar;

namespace results {

// "IDVar", "LDVar", "SDVar", "CDVar", "IResp", "LResp", "SResp" for the
// subject types kIndDVar .. kSynResp; null for any other.
const char* SubjectTypeText(int type);

// Name of entry `index` of kind `type` from the table that holds the kind;
// empty outside the tables' names.
std::string EntryName(const CDVar& vars, const CDResp& resps, int type, int index);

// The pieces of a name after the first, each printed with the one-string
// format `next` ("%-14.14s\n" and the like).
void PrintMorePieces(FILE* out, const std::vector<std::string>& pieces, const char* next);

} // namespace results
