// The design-response section of a task report: the main table in transfer
// order, then the sub-tables of random, linked and synthetic responses.
#include "tables/CDResp.h"

#include "MorvCodes.h"
#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDVar.h"
#include "tables/TableSupport.h"

namespace {

using tables::AtInt;
using tables::First;
using tables::NameAt;
using tables::Pieces;

// Name of an argument of a design-variable kind (from the design-variable
// table), an independent response or (for equations, lastType kLinkResp) a
// linked response (from this table); false for a kind the report cannot name.
bool ArgumentName(const CDVar& vars, const CDResp& resp, int type, int s, int lastType,
                  std::string& name) {
  // Design-variable names come from the other table, response names from this one. lastType caps
  // the response kinds allowed, and on false the name is left untouched, so callers must test the
  // result before using it.
  if (type >= kFirstDVarType && type <= kLastDVarType)
    name = vars.GetName(type, s);
  else if (type >= kFirstRespType && type <= lastType)
    name = resp.GetName(type, s);
  else
    return false;
  return true;
}

} // namespace

// Prints straight to the file while it checks the data, so an exception leaves the part of the
// section written so far in the output. The main table follows Seq, whereas the linked and
// synthetic sub-tables follow their own name lists.
void CDResp::Report(FILE* out) const {
  std::fprintf(out, "                          DESIGN RESPONSE INFORMATION\n");
  std::fprintf(out, "%s", kRuleEquals);
  std::fprintf(out, "Transfer                                         Auxil\n");
  std::fprintf(out, "Sequence   Type  Random       Name       DB ID   DB ID\n");
  std::fprintf(out, "--------  -----  ------  --------------  -----  -------\n");

  bool passFail = false;
  for (std::size_t t = 0; t < m_vnSeq.size(); ++t) {
    // i is the position within the response's kind, while t is the position in the transfer order.
    // With Seq[3] = 0 and Type[3] = 25, the row is numbered 4 and shows the first linked response.
    const int i = m_vnSeq[t];
    const int row = static_cast<int>(t) + 1;
    // A negative or absent index means the response is not random, so a record without the random
    // lists shows "No" in this column.
    const char* random = AtInt(m_vnRBOIndices, static_cast<long>(t), -1) >= 0 ? "  Yes " : "  No  ";
    const int type = AtInt(m_vnType, static_cast<long>(t), -1);
    std::vector<std::string> name;
    switch (type) {
    case kIndResp: {
      // Names are cut into pieces that fit the 14-character column. The first goes on the main row
      // and the rest on rows of their own below, which is why the loops over pieces start at 1.
      name = Pieces(NameAt(IndName, i), 14);
      // A record without flags (version 1) shows ordinary responses.
      const bool flagged = AtInt(m_vnPassFail, i) != 0;
      // Remembers whether any row carried the asterisk, so that the footnote after the table
      // appears only when it has something to explain.
      passFail = passFail || flagged;
      // Both formats consume the same arguments and differ only in the asterisk, which takes the
      // place of a blank and keeps the columns aligned.
      std::fprintf(out, flagged ? "%8d  IResp* %6.6s  %14.14s  %5d     none\n"
                                : "%8d  IResp  %6.6s  %14.14s  %5d     none\n",
                   row, random, First(name), AtInt(m_vnIndIDs, i));
      for (std::size_t q = 1; q < name.size(); ++q)
        std::fprintf(out, "%8s         %6.6s  %-14.14s  %5s\n", "", "", name[q].c_str(), "");
      break;
    }
    // Linked and synthetic rows fill the last column with the auxiliary ID of their link or
    // equation; independent responses have none and print "none" there.
    case kLinkResp:
      name = Pieces(NameAt(LinkName, i), 14);
      std::fprintf(out, "%8d  LResp  %6.6s  %14.14s  %5d  %7d\n", row, random, First(name),
                   AtInt(m_vnLinkIDs, i), AtInt(m_vnLinkRef, i));
      for (std::size_t q = 1; q < name.size(); ++q)
        std::fprintf(out, "%8s         %6.6s  %-14.14s  %5s  %7s\n", "", "", name[q].c_str(), "",
                     "");
      break;
    case kSynResp:
      // Continuation pieces of synthetic names are right-aligned, as the
      // report always had them.
      name = Pieces(NameAt(SynName, i), 14);
      std::fprintf(out, "%8d  SResp  %6.6s  %14.14s  %5d  %7d\n", row, random, First(name),
                   AtInt(m_vnSynIDs, i), AtInt(m_vnSynRef, i));
      for (std::size_t q = 1; q < name.size(); ++q)
        std::fprintf(out, "%8s         %6.6s  %14.14s  %5s  %7s\n", "", "", name[q].c_str(), "",
                     "");
      break;
    default:
      // The message goes into the report before the throw, so the reader of the output sees which
      // row stopped it. A missing type shows up here as -1.
      std::fprintf(out, "%8d   ERROR - invalid DResp type (%d)\n", row, type);
      throw CInvalidType(__FILE__, __LINE__);
    }
  }
  if (passFail)
    std::fprintf(out, "* - pass/fail\n");

  // The presence of the parameter list decides on the headings, not the number of random
  // responses: if every index is negative, the headings appear without rows.
  if (!m_vnRBOParams.empty()) {
    std::fprintf(out, "%s", kRuleDashes);
    std::fprintf(out, "                              RANDOM RESPONSES\n");
    std::fprintf(out, "%s", kRuleDashes);
    std::fprintf(out, "  Resp  Name        Random Parameter\n");
    std::fprintf(out, "--------------   ----------------------\n");
    for (std::size_t t = 0; t < m_vnSeq.size(); ++t) {
      // The same test as in the main table's Random column, so the responses listed here are those
      // marked "Yes" there.
      if (AtInt(m_vnRBOIndices, static_cast<long>(t), -1) < 0)
        continue;
      const int type = AtInt(m_vnType, static_cast<long>(t), -1);
      const char* paramText =
          tables::RandomParamText(AtInt(m_vnRBOParams, static_cast<long>(t), -99));
      // The kind is checked before GetName is called, because GetName answers an unknown kind with
      // an empty string and the error would pass unnoticed.
      if (type < kFirstRespType || type > kLastRespType || !paramText)
        throw CInvalidType(__FILE__, __LINE__);
      const auto name = Pieces(GetName(type, m_vnSeq[t]), 14);
      std::fprintf(out, "%14.14s  %22.22s\n", First(name), paramText);
      for (std::size_t q = 1; q < name.size(); ++q)
        std::fprintf(out, "%-14.14s  %22.22s\n", name[q].c_str(), "");
    }
  }

  // The other tables are fetched only inside this block, so a task without linked responses does
  // not need a link table.
  if (!LinkName.empty()) {
    const CDVar vars = tables::Fetch<CDVar>(m_pDatabase, TaskID);
    const CDLink links = tables::Fetch<CDLink>(m_pDatabase, TaskID);
    std::vector<int> aux;
    links.GetAuxID(aux);
    std::fprintf(out, "%s", kRuleDashes);
    std::fprintf(out, "                               LINKED RESPONSES\n");
    std::fprintf(out, "%s", kRuleDashes);
    std::fprintf(out, "  Resp  Name      Link  Name                     Arguments\n");
    std::fprintf(out, "--------------  --------------  ------------------------------------------------\n");
    for (std::size_t j = 0; j < LinkName.size(); ++j) {
      // Translates the auxiliary ID into a position in the link table, since its names are stored
      // by position. With aux = {7, 12}, a reference of 12 gives p = 1 and so the second link's
      // name.
      const int p = tables::Find(aux, AtInt(m_vnLinkRef, static_cast<long>(j), 0));
      if (p < 0)
        throw CObjectNotFound(__FILE__, __LINE__);
      std::string args, argName;
      const auto& subj = tables::RowAt(m_mnLinkSubj, static_cast<long>(j));
      const auto& types = tables::RowAt(m_mnLinkType, static_cast<long>(j));
      for (std::size_t k = 0; k < subj.size(); ++k) {
        const int type = AtInt(types, static_cast<long>(k), -1);
        // Passing kIndResp as the last type restricts a linked response to design variables and
        // independent responses. A type row shorter than the subject row gives -1 and is rejected
        // as well.
        if (!ArgumentName(vars, *this, type, subj[k], kIndResp, argName)) {
          std::fprintf(out, "ERROR: Invalid subject type for linked DResp %d\n",
                       static_cast<int>(k) + 1);
          throw CInvalidSubject(__FILE__, __LINE__);
        }
        tables::AppendArgument(args, argName);
      }
      // The three columns may wrap to different numbers of pieces. The first format right-aligns
      // the two names, the second left-aligns them; the arguments use the same width in both, so
      // the columns stay under their headings.
      tables::PrintPieceColumns(out, "%14.14s  %14.14s  %48.48s\n", "%-14.14s  %-14.14s  %-48.48s\n",
                                {Pieces(LinkName[j], 14), Pieces(NameAt(links.Name, p), 14),
                                 Pieces(tables::ArgumentText(args), 48)});
    }
  }

  // Follows the linked block, with equations in place of links. The variables are fetched again
  // because the earlier copy is local to that block, which may not have run.
  if (!SynName.empty()) {
    const CDVar vars = tables::Fetch<CDVar>(m_pDatabase, TaskID);
    const CDEqn eqns = tables::Fetch<CDEqn>(m_pDatabase, TaskID);
    std::vector<int> aux;
    eqns.GetAuxID(aux);
    std::fprintf(out, "%s", kRuleDashes);
    std::fprintf(out, "                             SYNTHETIC RESPONSES\n");
    std::fprintf(out, "%s", kRuleDashes);
    std::fprintf(out, "  Resp  Name       Eqn  Name                      Arguments\n");
    std::fprintf(out, "--------------  --------------  ------------------------------------------------\n");
    for (std::size_t j = 0; j < SynName.size(); ++j) {
      // The reference is looked up among the equations' auxiliary IDs; an ID that is not there
      // ends the report, as the row could not name its equation.
      const int p = tables::Find(aux, AtInt(m_vnSynRef, static_cast<long>(j), 0));
      if (p < 0)
        throw CObjectNotFound(__FILE__, __LINE__);
      std::string args, argName;
      const auto& subj = tables::RowAt(m_mnSynSubj, static_cast<long>(j));
      const auto& types = tables::RowAt(m_mnSynType, static_cast<long>(j));
      const auto& lens = tables::RowAt(m_mnSynLen, static_cast<long>(j));
      for (std::size_t k = 0; k < subj.size(); ++k) {
        const int type = AtInt(types, static_cast<long>(k), -1);
        // Here kLinkResp is the last type allowed: an equation may also take linked responses, but
        // not another synthetic one.
        if (!ArgumentName(vars, *this, type, subj[k], kLinkResp, argName)) {
          std::fprintf(out, "ERROR: Invalid subject type for synthetic DResp %d\n",
                       static_cast<int>(k) + 1);
          throw CInvalidSubject(__FILE__, __LINE__);
        }
        // Equation arguments carry a length, and one without a stored length counts as 1.
        tables::AppendArgument(args, argName, AtInt(lens, static_cast<long>(k), 1));
      }
      tables::PrintPieceColumns(out, "%14.14s  %14.14s  %48.48s\n", "%-14.14s  %-14.14s  %-48.48s\n",
                                {Pieces(SynName[j], 14), Pieces(NameAt(eqns.Name, p), 14),
                                 Pieces(tables::ArgumentText(args), 48)});
    }
  }

  std::fprintf(out, "%s\n", kRuleEquals);
}
