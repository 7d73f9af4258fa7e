/*
 * Builds, reads back and prints a task's link entries. Append adds to the ID, name and coefficient
 * lists together, so one position selects the same link in all three. The report walks the IDs,
 * gets each coefficient row through GetCoef and wraps long names and multiplier texts side by
 * side.
 */
#include "tables/CDLink.h"

#include "tables/TableSupport.h"

void CDLink::Append(int auxID, const std::string& name, const std::vector<double>& coef) {
  m_vnAuxID.push_back(vbINT32(auxID));
  Name.push_back(name);
  // The new row is added empty and then filled in place, because the doubles have to be converted
  // to stored fields.
  m_mdCoef.emplace_back();
  tables::CopyList(m_mdCoef.back(), coef);
}

void CDLink::GetAuxID(std::vector<int>& ids) const { tables::CopyList(ids, m_vnAuxID); }

void CDLink::GetCoef(int i, std::vector<double>& coef) const {
  if (i < 0 || static_cast<std::size_t>(i) >= m_mdCoef.size())
    return;
  tables::CopyList(coef, m_mdCoef[static_cast<std::size_t>(i)]);
}

void CDLink::Dump(POD* pod, FILE* out, int task) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbReportScope scope(pod);
    CDLink table(pod);
    table.TaskID = task;
    if (!table.GetObject() || table.m_vnAuxID.empty())
      return;
    std::fprintf(out, "                                  LINK INFORMATION\n");
    std::fprintf(out, "%s", kRuleEquals);
    std::fprintf(out, "  ID         Name        Constant                   Multipliers\n");
    std::fprintf(out, "------  --------------  ----------  --------------------------------------------\n");
    for (std::size_t i = 0; i < table.m_vnAuxID.size(); ++i) {
      // Declared inside the loop because GetCoef leaves its argument alone for a missing row; the
      // vector is then empty and the constant prints as 0.
      std::vector<double> coef;
      table.GetCoef(static_cast<int>(i), coef);
      std::string multipliers;
      char buffer[64];
      // Starts at 1 because element 0 is the constant with its own column: {0.5, 2, -1} prints
      // 0.500 and "2 -1 ".
      for (std::size_t c = 1; c < coef.size(); ++c) {
        std::snprintf(buffer, sizeof buffer, "%g ", coef[c]);
        multipliers += buffer;
      }
      const auto name = tables::Pieces(tables::NameAt(table.Name, static_cast<long>(i)), 14);
      const auto text = tables::Pieces(multipliers, 44);
      std::fprintf(out, "%6d  %14.14s  %#10.3g  %-44.44s\n", int(table.m_vnAuxID[i]),
                   tables::First(name), coef.empty() ? 0.0 : coef[0], tables::First(text));
      // Runs to the longer of the two lists, so PieceAt is also asked for pieces past the end of
      // the shorter one.
      for (std::size_t q = 1; q < std::max(name.size(), text.size()); ++q)
        std::fprintf(out, "%6.6s  %-14.14s  %10.10s  %-44.44s\n", "",
                     tables::PieceAt(name, q).c_str(), "", tables::PieceAt(text, q).c_str());
    }
    std::fprintf(out, "%s\n", kRuleEquals);
  });
}
