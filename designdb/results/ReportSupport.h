// What the reports of the result records share: the type texts of the entry
// kinds, the name of an entry of a task's tables, the names of the terms of
// approximation models and the continuation lines of names cut into pieces.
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

// Name of a polynomial term of an approximation model from the exponents of
// the independent design variables (one per variable, in table order): the
// variables with a non-zero exponent, the first one followed by "**2" when
// its exponent is 2, the others joined by " * " without exponent;
// "Constant" when no variable takes part. Each variable name is cut to
// nameWidth characters.
std::string TermName(const std::vector<int>& exponents, const std::vector<std::string>& names,
                     std::size_t nameWidth = std::string::npos);

// The pieces of a name after the first, each printed with the one-string
// format `next` ("%-14.14s\n" and the like).
void PrintMorePieces(FILE* out, const std::vector<std::string>& pieces, const char* next);

} // namespace results
