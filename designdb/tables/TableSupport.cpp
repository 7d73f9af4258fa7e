/*
 * Supplies the guarded lookups, text layout and transfer-order work that the per-task tables build
 * on. Report lookups answer a bad index with a default, whereas TransferIDs throws, since its
 * result must match the transfer order entry for entry. That result is the ids argument
 * GroupTransfer expects, so the two run in that order. Long texts are cut by Pieces and then
 * printed side by side by PrintPieceColumns.
 */
#include "tables/TableSupport.h"

#include <algorithm>
#include <unordered_map>

#include "morvkit/CMUtil.h"

namespace tables {

void SetNameAt(std::vector<std::string>& names, const std::string& name, int i) {
  // A negative index also ends in the append branch, and an index beyond the end adds one name
  // without filling the gap.
  if (i >= 0 && static_cast<std::size_t>(i) < names.size())
    names[static_cast<std::size_t>(i)] = name;
  else
    names.push_back(name);
}

const std::string& NameAt(const std::vector<std::string>& names, long i, const std::string& def) {
  if (i < 0 || static_cast<std::size_t>(i) >= names.size())
    return def;
  return names[static_cast<std::size_t>(i)];
}

const std::vector<vbINT32>& RowAt(const std::vector<std::vector<vbINT32>>& rows, long i) {
  // Static, so the returned reference stays valid after the call.
  static const std::vector<vbINT32> kEmpty;
  if (i < 0 || static_cast<std::size_t>(i) >= rows.size())
    return kEmpty;
  return rows[static_cast<std::size_t>(i)];
}

std::vector<std::string> Pieces(const std::string& s, int width) {
  std::vector<std::string> pieces;
  CMUtil::SplitName(s, width, pieces);
  return pieces;
}

const std::string& PieceAt(const std::vector<std::string>& pieces, std::size_t q) {
  static const std::string kEmpty;
  return q < pieces.size() ? pieces[q] : kEmpty;
}

void PrintPieceColumns(FILE* out, const char* first, const char* next,
                       const std::vector<std::vector<std::string>>& columns) {
  // Starts at 1 so that a row whose columns are all empty still prints one line.
  std::size_t lines = 1;
  for (const auto& c : columns)
    lines = std::max(lines, c.size());
  for (std::size_t q = 0; q < lines; ++q) {
    const char* fmt = q == 0 ? first : next;
    // at() throws std::out_of_range if fewer than two columns are passed. The pointers stay valid
    // through the print because they refer to the caller's strings or to the static empty one.
    const char* a = PieceAt(columns.at(0), q).c_str();
    const char* b = PieceAt(columns.at(1), q).c_str();
    if (columns.size() == 2)
      std::fprintf(out, fmt, a, b);
    else
      std::fprintf(out, fmt, a, b, PieceAt(columns.at(2), q).c_str());
  }
}

void AppendArgument(std::string& args, const std::string& name, int length) {
  args += name;
  if (length > 1) {
    args += '(';
    args += std::to_string(length);
    args += ')';
  }
  args += ", ";
}

std::string ArgumentText(const std::string& args) {
  // Removes the separator left by the last AppendArgument: "A, B(3), " becomes "A, B(3)".
  return args.size() > 2 ? args.substr(0, args.size() - 2) : args;
}

const char* RandomParamText(int code) {
  // 22 characters each; the codes run from -5 (parallel system) to 3.
  static const char* const kTexts[] = {
      "  Parallel System POF ", "   Series System POF  ", "Probability of Failure",
      "  Standard Deviation  ", "      Mean Value      ", "     1st Parameter    ",
      "     2nd Parameter    ", "     3rd Parameter    ", "     4th Parameter    "};
  if (code < -5 || code > 3)
    return nullptr;
  // The shift by 5 maps -5 to entry 0, 0 to entry 5 and 3 to entry 8, so the order of the texts is
  // fixed by the codes.
  return kTexts[code + 5];
}

const char* DistributionText(int code) {
  static const char* const kTexts[] = {"  Normal Distribution ", " Uniform Distribution ",
                                       "LogNormal Distribution", " Weibull Distribution "};
  if (code < 0 || code > 3)
    return nullptr;
  return kTexts[code];
}

std::vector<int> TransferIDs(const std::vector<vbINT32>& seq, const std::vector<vbINT32>& type,
                             int firstType,
                             const std::vector<const std::vector<vbINT32>*>& kinds) {
  std::vector<int> ids;
  ids.reserve(seq.size());
  for (std::size_t t = 0; t < seq.size(); ++t) {
    // With firstType 20, type 22 gives k = 2 and so the third list of kinds.
    const int k = AtInt(type, static_cast<long>(t), -1) - firstType;
    if (k < 0 || static_cast<std::size_t>(k) >= kinds.size())
      throw CInvalidType(__FILE__, __LINE__);
    const std::vector<vbINT32>& list = *kinds[static_cast<std::size_t>(k)];
    const long s = static_cast<int>(seq[t]);
    if (s < 0 || static_cast<std::size_t>(s) >= list.size())
      throw CObjectNotFound(__FILE__, __LINE__);
    ids.push_back(static_cast<int>(list[static_cast<std::size_t>(s)]));
  }
  return ids;
}

// The output lists are appended to and not cleared, and the positions in last count from this
// call's first entry, so callers should pass empty lists. For ids 7, 3, 7 the buckets are {0, 2}
// and {1}: the grouped order is 0, 2, 1, with last = 1, 2 and count = 2, 1.
void GroupTransfer(const std::vector<int>& ids, const std::vector<vbINT32>& seq,
                   const std::vector<vbINT32>& type, const std::vector<vbINT32>& param,
                   std::vector<int>& last, std::vector<int>& count, std::vector<int>& outSeq,
                   std::vector<int>& outType, std::vector<int>& outParam) {
  // One bucket of transfer positions per object, buckets in the order of
  // their first entry: the same result as pulling every later entry of an
  // object forward to its first one, without the quadratic rescans.
  std::unordered_map<int, std::size_t> bucketOf;
  std::vector<std::vector<std::size_t>> buckets;
  for (std::size_t t = 0; t < ids.size(); ++t) {
    // A new ID is given the index of the bucket about to be added; a known ID keeps its old one.
    // The map only finds buckets, and the vector keeps their order.
    auto [it, added] = bucketOf.try_emplace(ids[t], buckets.size());
    if (added)
      buckets.emplace_back();
    buckets[it->second].push_back(t);
  }
  std::size_t position = 0;
  for (const auto& bucket : buckets) {
    for (std::size_t t : bucket) {
      outSeq.push_back(static_cast<int>(seq[t]));
      outType.push_back(AtInt(type, static_cast<long>(t)));
      if (!param.empty())
        outParam.push_back(AtInt(param, static_cast<long>(t)));
    }
    position += bucket.size();
    // position already includes this bucket, so one less is the index of its last entry.
    last.push_back(static_cast<int>(position) - 1);
    count.push_back(static_cast<int>(bucket.size()));
  }
}

} // namespace tables
