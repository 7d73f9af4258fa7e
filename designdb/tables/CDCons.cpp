/*
 * Converts the constraint lists between stored field types and native numbers, and prints a task's
 * constraints as a table. The report loads the record by task ID, then the task's variable and
 * response tables, which turn each entry's subject type and index into a name. The subject list
 * sets the number of rows; the other lists are read by the same position.
 */
#include "tables/CDCons.h"

#include "MorvCodes.h"
#include "tables/CDResp.h"
#include "tables/CDVar.h"
#include "tables/SubjectName.h"
#include "tables/TableSupport.h"

using tables::CopyList;

// CopyList takes its destination first, so getters and setters differ only in argument order. Each
// list is replaced separately and no lengths are compared here, so a caller has to keep them
// parallel.
void CDCons::GetBound(std::vector<double>& v) const { CopyList(v, m_vdBound); }
void CDCons::GetBound(std::valarray<double>& v) const { CopyList(v, m_vdBound); }
void CDCons::SetBound(const std::vector<double>& v) { CopyList(m_vdBound, v); }
void CDCons::SetBound(const std::valarray<double>& v) { CopyList(m_vdBound, v); }
void CDCons::GetMult(std::vector<int>& v) const { CopyList(v, m_vnMult); }
void CDCons::GetMult(std::valarray<int>& v) const { CopyList(v, m_vnMult); }
void CDCons::SetMult(const std::vector<int>& v) { CopyList(m_vnMult, v); }
void CDCons::GetScale(std::vector<double>& v) const { CopyList(v, m_vdScale); }
void CDCons::GetScale(std::valarray<double>& v) const { CopyList(v, m_vdScale); }
void CDCons::SetScale(const std::vector<double>& v) { CopyList(m_vdScale, v); }

void CDCons::Dump(POD* pod, FILE* out, int task) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbReportScope scope(pod);
    CDCons table(pod);
    table.TaskID = task;
    if (!table.GetObject() || table.m_vnSubj.empty())
      return;
    // Fetched only once a constraint is known to exist, so a task without any does not need these
    // tables.
    const CDVar vars = tables::Fetch<CDVar>(pod, task);
    const CDResp resp = tables::Fetch<CDResp>(pod, task);
    std::fprintf(out, "                         DESIGN CONSTRAINT INFORMATION\n");
    std::fprintf(out, "%s", kRuleEquals);
    std::fprintf(out, "    Subject      Subject   Subject                               Scale\n");
    std::fprintf(out, "     Name         Index      Type    Bound        Limit          Factor\n");
    std::fprintf(out, "--------------  ---------  -------  -------  --------------  --------------\n");
    for (std::size_t k = 0; k < table.m_vnSubj.size(); ++k) {
      const long e = static_cast<long>(k);
      const int s = table.m_vnSubj[k];
      // Constraints are on linked or synthetic variables and on responses.
      const tables::Subject subject = tables::SubjectOf(
          vars, resp, tables::AtInt(table.m_vnSubjType, e, -1), s,
          {kLinkDVar, kSynDVar, kIndResp, kLinkResp, kSynResp});
      // A missing side reads as 0, which is neither 1 nor -1 and so prints "ERROR".
      const int mult = tables::AtInt(table.m_vnMult, e, 0);
      const char* side = mult == 1 ? "Upper" : mult == -1 ? "Lower" : "ERROR";
      const auto name = tables::Pieces(subject.name, 14);
      // Field widths match the dashes of the heading. The # flag keeps trailing zeros: a bound of
      // 2.5 prints as 2.500000.
      std::fprintf(out, "%14.14s  %9d  %7.7s  %7.7s  %#14.7g  %#14.7g\n", tables::First(name), s,
                   subject.typeText, side, tables::AtReal(table.m_vdBound, e),
                   tables::AtReal(table.m_vdScale, e));
      for (std::size_t q = 1; q < name.size(); ++q)
        std::fprintf(out, "%-14.14s\n", name[q].c_str());
    }
    std::fprintf(out, "%s\n", kRuleEquals);
  });
}
