/*
 * Prints a task's stored equations, one numbered entry each, and hands out their auxiliary IDs as
 * native integers. The report loads the record by task ID, joins the three texts of an entry into
 * one line and breaks that line to fit the page.
 */
#include "tables/CDEqn.h"

#include "morvkit/COSUtil.h"
#include "tables/TableSupport.h"

void CDEqn::GetAuxID(std::vector<int>& ids) const { tables::CopyList(ids, m_vnAuxID); }

void CDEqn::Dump(POD* pod, FILE* out, int task) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbReportScope scope(pod);
    CDEqn table(pod);
    table.TaskID = task;
    if (!table.GetObject() || table.m_vnAuxID.empty())
      return;
    std::fprintf(out, "                          SYNTHETIC FUNCTION INFORMATION\n");
    std::fprintf(out, "%s", kRuleEquals);
    std::fprintf(out, "  ID                                   Function\n");
    std::fprintf(out, "------  ------------------------------------------------------------------------\n");
    for (std::size_t i = 0; i < table.m_vnAuxID.size(); ++i) {
      std::fprintf(out, "%6d  ", int(table.m_vnAuxID[i]));
      const long e = static_cast<long>(i);
      // Name F, arguments A,B and expression A+B give "F(A,B)=A+B".
      std::string text = tables::NameAt(table.Name, e) + "(" + tables::NameAt(table.Args, e) +
                         ")=" + tables::NameAt(table.Expr, e);
      // Later lines of a long function go under the text, 8 blanks in.
      for (bool first = true; !text.empty(); first = false) {
        std::string piece;
        // The loop ends only when text is empty, so it relies on SplitLine taking each piece off
        // text.
        COSUtil::SplitLine(text, 70, piece);
        std::fprintf(out, first ? "%s\n" : "        %s\n", piece.c_str());
      }
    }
    std::fprintf(out, "%s\n", kRuleEquals);
  });
}
