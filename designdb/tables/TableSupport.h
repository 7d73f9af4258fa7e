// What the seven per-task tables share beyond the record frame: copying
// between a stored list and a caller's container, row access, name lists,
// safe lookups for the reports, the fetch of a sibling table and the small
// text tables of the random-variable codes.
//
// Reports never trust a damaged record: every lookup through an index read
// from the record goes through At/NameAt, which give a default instead of
// reading past a list.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "journal/MorvErr.h"
#include "store/vbTypes.h"

class POD;

namespace tables {

// Resizes dst to src's length and copies element by element (converting
// between the stored field types and plain int/double).
template <class Dst, class Src> void CopyList(Dst& dst, const Src& src) {
  using T = typename Dst::value_type;
  dst.resize(src.size());
  for (std::size_t i = 0; i < src.size(); ++i)
    dst[i] = static_cast<T>(src[i]);
}

// A whole list of rows, each row resized to its source row.
template <class Dst, class Src> void CopyRows(Dst& dst, const Src& src) {
  dst.resize(src.size());
  for (std::size_t i = 0; i < src.size(); ++i)
    CopyList(dst[i], src[i]);
}

// Row i into row; an index outside the rows leaves row unchanged.
template <class Rows> void GetRow(const Rows& rows, int i, std::vector<int>& row) {
  if (i < 0 || static_cast<std::size_t>(i) >= rows.size())
    return;
  CopyList(row, rows[static_cast<std::size_t>(i)]);
}

// Replaces name i, or appends the name when i is at (or past) the end.
void SetNameAt(std::vector<std::string>& names, const std::string& name, int i);

// Element i of a list, or def when the list lacks it.
template <class List, class T> T At(const List& list, long i, T def) {
  if (i < 0 || static_cast<std::size_t>(i) >= list.size())
    return def;
  return static_cast<T>(list[static_cast<std::size_t>(i)]);
}
inline int AtInt(const std::vector<vbINT32>& list, long i, int def = 0) { return At(list, i, def); }
inline double AtReal(const std::vector<vbFLOAT64>& list, long i, double def = 0.0) {
  return At(list, i, def);
}
const std::string& NameAt(const std::vector<std::string>& names, long i,
                          const std::string& def = std::string());
// Row i of a list of rows, or an empty row.
const std::vector<vbINT32>& RowAt(const std::vector<std::vector<vbINT32>>& rows, long i);

// Position of the first entry equal to id, -1 when absent.
template <class List> int Find(const List& ids, int id) {
  for (std::size_t p = 0; p < ids.size(); ++p)
    if (static_cast<int>(ids[p]) == id)
      return static_cast<int>(p);
  return -1;
}


// The consecutive pieces of width characters of s (CMUtil::SplitName); none
// for an empty s.
std::vector<std::string> Pieces(const std::string& s, int width);
// Piece q, or an empty text.
const std::string& PieceAt(const std::vector<std::string>& pieces, std::size_t q);
// First piece as a C string ("" when there is none).
inline const char* First(const std::vector<std::string>& pieces) {
  return pieces.empty() ? "" : pieces.front().c_str();
}

// Prints columns of text side by side: line 0 with first, every further line
// (as many as the longest column has pieces) with next; a column that has
// run out prints an empty text. Two or three columns.
void PrintPieceColumns(FILE* out, const char* first, const char* next,
                       const std::vector<std::vector<std::string>>& columns);

// Argument texts of the linked and synthetic sub-tables: each argument's
// name, "(n)" after it when it passes n > 1 elements, then ", "; the finished
// text loses its final two characters when it is longer than two.
void AppendArgument(std::string& args, const std::string& name, int length = 1);
std::string ArgumentText(const std::string& args);

// Text of a random parameter code (-5..3) and of a distribution code (0..3);
// null outside.
const char* RandomParamText(int code);
const char* DistributionText(int code);

// A sibling table of the same task, fetched by key; CGetObject when it is not
// stored.
template <class Table> Table Fetch(POD* pod, int task) {
  Table t(pod);
  t.TaskID = task;
  if (!t.GetObject())
    throw CGetObject(__FILE__, __LINE__);
  return t;
}

// Appends the id of every entry of the transfer order, looked up in the
// per-kind id list that its subject type names. kinds[k] is the id list of
// subject type firstType + k. A type outside the kinds throws CInvalidType; a
// Seq entry outside its kind's list throws CObjectNotFound.
std::vector<int> TransferIDs(const std::vector<vbINT32>& seq, const std::vector<vbINT32>& type,
                             int firstType,
                             const std::vector<const std::vector<vbINT32>*>& kinds);

// Groups transfer entries by the id of the object they come from: objects in
// the order of their first entry, the entries of one object in transfer
// order. last/count get one entry per object (position of its last entry in
// the grouped order, number of entries); outSeq/outType/outParam one per
// entry in grouped order (outParam stays empty when param is empty; a param
// list shorter than the transfer order gives 0 for the entries it lacks).
// Linear in the number of entries.
void GroupTransfer(const std::vector<int>& ids, const std::vector<vbINT32>& seq,
                   const std::vector<vbINT32>& type, const std::vector<vbINT32>& param,
                   std::vector<int>& last, std::vector<int>& count, std::vector<int>& outSeq,
                   std::vector<int>& outType, std::vector<int>& outParam);

} // namespace tables
