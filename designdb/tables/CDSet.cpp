/*
 * Keeps a task's discrete value sets as parallel lists, filled one entry at a time, copied out
 * whole, and printed as a report section. Append is the one place here that lengthens the lists,
 * and it extends all of them together, so one position addresses the ID, name and members of a
 * set. GetAllSets works on the store instead, walking every record of this class.
 */
#include "tables/CDSet.h"

#include <algorithm>

#include "tables/TableSupport.h"

void CDSet::Append(int auxID, const std::string& name, const std::vector<double>& members) {
  m_vnAuxID.push_back(vbINT32(auxID));
  Name.push_back(name);
  // An empty row is added first and then filled in place, so a set without members still takes up
  // an entry and the positions stay in step.
  m_mdSets.emplace_back();
  tables::CopyList(m_mdSets.back(), members);
}

void CDSet::GetSets(std::vector<std::vector<double>>& sets) const { tables::CopyRows(sets, m_mdSets); }
void CDSet::GetAuxID(std::vector<int>& ids) const { tables::CopyList(ids, m_vnAuxID); }
void CDSet::GetAuxID(std::valarray<int>& ids) const { tables::CopyList(ids, m_vnAuxID); }

void CDSet::GetAllSets(POD* pod, std::vector<int>& ids) {
  morv::Relog(__FILE__, __LINE__, [&] {
    // The database is checked before the lock is taken on it; the lock then holds until the scope
    // ends, covering the whole walk.
    vbCheckDatabase(pod);
    CLock lock(pod, 0);
    ids.clear();
    CDSet rec(pod);
    // A position of 0 both starts the walk and marks its end.
    for (vbINT32 at = rec.FirstObject(0); at != 0; at = rec.NextObject(at)) {
      rec.ReadObject(at);
      ids.push_back(rec.TaskID);
    }
    // The walk yields the records in store order, so the ascending order has to be made here.
    std::sort(ids.begin(), ids.end());
  });
}

void CDSet::Dump(POD* pod, FILE* out, int task) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbReportScope scope(pod);
    CDSet table(pod);
    table.TaskID = task;
    if (!table.GetObject() || table.m_vnAuxID.empty())
      return;
    std::fprintf(out, "                            DISCRETE SET INFORMATION\n");
    std::fprintf(out, "%s", kRuleEquals);
    std::fprintf(out, "  ID         Name                                 Members\n");
    std::fprintf(out, "------  --------------  --------------------------------------------------------\n");
    for (std::size_t i = 0; i < table.m_mdSets.size(); ++i) {
      std::string members;
      char buffer[64];
      for (const vbFLOAT64& x : table.m_mdSets[i]) {
        // %g gives at most six significant digits, so each number fits the buffer easily; members
        // 1, 2.5 and 10 become "1 2.5 10 ".
        std::snprintf(buffer, sizeof buffer, "%g ", double(x));
        members += buffer;
      }
      const long e = static_cast<long>(i);
      const auto name = tables::Pieces(tables::NameAt(table.Name, e), 14);
      const auto text = tables::Pieces(members, 56);
      std::fprintf(out, "%6d  %14.14s  %-56.56s\n", tables::AtInt(table.m_vnAuxID, e),
                   tables::First(name), tables::First(text));
      // Runs to the longer of the two columns, so neither a long name nor a long member list is
      // cut off; the shorter column is padded with blanks.
      for (std::size_t q = 1; q < std::max(name.size(), text.size()); ++q)
        std::fprintf(out, "%6.6s  %-14.14s  %-56.56s\n", "", tables::PieceAt(name, q).c_str(),
                     tables::PieceAt(text, q).c_str());
    }
    std::fprintf(out, "%s\n", kRuleEquals);
  });
}
