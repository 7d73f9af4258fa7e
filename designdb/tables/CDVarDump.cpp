// The design-variable section of a task report: the main table in transfer
// order, then the sub-tables of user scale factors, random variables, linked
// and synthetic variables with their arguments, and discrete variables.
#include "tables/CDVar.h"

#include "MorvCodes.h"
#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDSet.h"
#include "tables/TableSupport.h"

namespace {

using tables::AtInt;
using tables::AtReal;
using tables::First;
using tables::NameAt;
using tables::Pieces;

// Continuation line of a long name in the main table: only the name field is
// filled, every other field prints as blanks of its width.
void NameContinuation(FILE* out, const std::vector<std::string>& pieces) {
  // Starts at piece 1 because the caller has already printed piece 0 in the numbered row. A name
  // of up to 14 characters adds no line; one of 30 characters has pieces of 14, 14 and 2 and adds
  // two.
  for (std::size_t q = 1; q < pieces.size(); ++q)
    std::fprintf(out, "%8s  %6.6s %6.6s  %-14.14s  %5s  %7.7s  %11.5s %11.5s\n", "", "", "",
                 pieces[q].c_str(), "", "", "", "");
}

// Ends the report when a reference has no match among the IDs of its sibling table. Whatever was
// printed before the call stays in the output.
[[noreturn]] void Undereferenced(FILE* out, const char* what, int task) {
  std::fprintf(out, "ERROR: Could not dereference %s data for task (%d) design variables\n", what,
               task);
  // A null argument flushes every open output stream, so the error line is written out before the
  // exception unwinds.
  std::fflush(nullptr);
  throw CObjectNotFound(__FILE__, __LINE__);
}

} // namespace

// Two indexes run through this method. Position t addresses the lists kept in transfer order (Seq,
// Type, RBOIndices, RBOParams), while k = Seq[t] addresses the lists of the entry's own kind, such
// as names, IDs and bounds; mixing them up prints another variable's data. A bad type, code or
// reference throws part way through, after the earlier lines have been written.
void CDVar::Report(FILE* out) const {
  std::fprintf(out, "                          DESIGN VARIABLE INFORMATION\n");
  std::fprintf(out, "%s", kRuleEquals);
  std::fprintf(out, "Transfer                                         Auxil      Lower       Upper\n");
  std::fprintf(out, "Sequence   Type  Random       Name       DB ID   DB ID      Bound       Bound\n");
  std::fprintf(out, "--------  -----  ------  --------------  -----  -------  ----------- -----------\n");

  // Raised by the main loop, so only variables in the transfer order count. discrete and integer
  // select the legend, and discrete and linked also decide whether the CDSet and CDLink tables are
  // fetched at all.
  bool discrete = false, integer = false, linked = false;
  for (std::size_t t = 0; t < m_vnSeq.size(); ++t) {
    const int k = m_vnSeq[t];
    const int row = static_cast<int>(t) + 1;
    // A non-negative entry marks the variable as random. The default -1 makes a list that is empty
    // or too short read as not random.
    const char* random = AtInt(m_vnRBOIndices, static_cast<long>(t), -1) >= 0 ? "  Yes " : "  No  ";
    // The default -1 is no valid kind, so an entry without a type ends in the default branch
    // instead of passing for an independent variable.
    const int type = AtInt(m_vnType, static_cast<long>(t), -1);
    std::vector<std::string> name;
    switch (type) {
    case kIndDVar: {
      name = Pieces(NameAt(m_vsIndName, k), 14);
      // The sign selects the mark: 5 prints "IDVar*" with 5 in the auxiliary column, -1 prints
      // "IDVar+", and 0 prints a plain "IDVar " with that column blank. A missing entry reads as
      // 0.
      const int ref = AtInt(m_vnDiscreteRef, k);
      char aux[32] = "       ";
      const char* word = "IDVar ";
      if (ref > 0) {
        std::snprintf(aux, sizeof aux, "%7d", ref);
        word = "IDVar*";
        discrete = true;
      } else if (ref < 0) {
        word = "IDVar+";
        integer = true;
      }
      // This row shows the user bounds, not the working ones in m_vdLower and m_vdUpper. The #
      // flag keeps the trailing zeros, so a bound of 1 prints as 1.0000.
      std::fprintf(out, "%8d  %6.6s %6.6s  %14.14s  %5d  %7.7s  %#11.5g %#11.5g\n", row, word,
                   random, First(name), AtInt(m_vnIndIDs, k), aux, AtReal(m_vdLowerUser, k),
                   AtReal(m_vdUpperUser, k));
      break;
    }
    case kLinkDVar:
      name = Pieces(NameAt(m_vsLinkName, k), 14);
      std::fprintf(out, "%8d  LDVar  %6.6s  %14.14s  %5d  %7d  %#11.5g %#11.5g\n", row, random,
                   First(name), AtInt(m_vnLinkIDs, k), AtInt(m_vnLinkRef, k),
                   AtReal(m_vdLinkLower, k), AtReal(m_vdLinkUpper, k));
      // Needed later: the link table is fetched only if at least one linked variable is
      // transferred.
      linked = true;
      break;
    case kSynDVar:
      // "SDvar" is the report's own spelling.
      name = Pieces(NameAt(m_vsSynName, k), 14);
      std::fprintf(out, "%8d  SDvar  %6.6s  %14.14s  %5d  %7d  %#11.5g %#11.5g\n", row, random,
                   First(name), AtInt(m_vnSynIDs, k), AtInt(m_vnSynRef, k),
                   AtReal(m_vdSynLower, k), AtReal(m_vdSynUpper, k));
      break;
    case kConstDVar:
      name = Pieces(NameAt(m_vsConstName, k), 14);
      // Constants have neither an auxiliary ID nor bounds in this table, so the row stops after
      // the database ID.
      std::fprintf(out, "%8d  CDVar  %6.6s  %14.14s  %5d\n", row, random, First(name),
                   AtInt(m_vnConstIDs, k));
      break;
    default:
      // The message goes into the report itself, at the row where the entry would have stood,
      // before the exception ends the report.
      std::fprintf(out, "%8d   ERROR - invalid DVar type (%d)\n", row, type);
      throw CInvalidType(__FILE__, __LINE__);
    }
    // Reached by every valid kind, since each case leaves its name pieces in name and has printed
    // only the first of them.
    NameContinuation(out, name);
  }
  // The legend explains only the marks that were used; the line break follows once, whether one
  // mark or both appeared.
  if (discrete)
    std::fprintf(out, "* - discrete   ");
  if (integer)
    std::fprintf(out, "+ - integer  ");
  if (discrete || integer)
    std::fprintf(out, "\n");

  // User-supplied scale factors.
  bool scaled = false;
  // A single factor above zero opens the section. Factors of 0.0, which older records receive when
  // they are read, leave it out.
  for (const vbFLOAT64& s : m_vdScaleUser)
    scaled = scaled || double(s) > 0.0;
  if (scaled) {
    std::fprintf(out, "%s", kRuleDashes);
    std::fprintf(out, "                             User Supplied Scaling                              \n");
    std::fprintf(out, "%s", kRuleDashes);
    std::fprintf(out, "                   Scale   \n");
    std::fprintf(out, "  DVar  Name       Factor  \n");
    std::fprintf(out, "--------------  -----------\n");
    for (std::size_t t = 0; t < m_vnSeq.size(); ++t) {
      const int k = m_vnSeq[t];
      const double scale = AtReal(m_vdScaleUser, k);
      // Scales belong to independent variables only, so k must not be used for another kind: a
      // linked variable with k = 2 would otherwise show the factor of independent variable 2. The
      // negated comparison also skips a NaN.
      if (AtInt(m_vnType, static_cast<long>(t)) != kIndDVar || !(scale > 0.0))
        continue;
      const auto name = Pieces(NameAt(m_vsIndName, k), 14);
      std::fprintf(out, "%-14.14s  %#11.5g\n", First(name), scale);
      for (std::size_t q = 1; q < name.size(); ++q)
        std::fprintf(out, "%-14.14s  %11.11s\n", name[q].c_str(), "");
    }
  }

  // Random design variables.
  if (!m_vnRBOParams.empty()) {
    std::fprintf(out, "%s", kRuleDashes);
    std::fprintf(out, "                           RANDOM DESIGN VARIABLES\n");
    std::fprintf(out, "%s", kRuleDashes);
    std::fprintf(out, " DVar  Name       Random Parameter          Distribution     \n");
    std::fprintf(out, "------------   ----------------------  ----------------------\n");
    for (std::size_t t = 0; t < m_vnSeq.size(); ++t) {
      // rv is the number of the random variable behind this entry and later selects its
      // distribution. The parameter code, by contrast, is stored per transfer entry and is read
      // with t.
      const int rv = AtInt(m_vnRBOIndices, static_cast<long>(t), -1);
      if (rv < 0)
        continue;
      const int type = AtInt(m_vnType, static_cast<long>(t), -1);
      if (type < kFirstDVarType || type > kLastDVarType)
        throw CInvalidType(__FILE__, __LINE__);
      // Design variables use the codes -3..3; a missing code is as bad as a wrong one.
      const int param = AtInt(m_vnRBOParams, static_cast<long>(t), -99);
      // RandomParamText also knows the codes -5 and -4, which are system probabilities and not
      // variable parameters, so they are cut off here and treated as invalid.
      const char* paramText = param >= -3 ? tables::RandomParamText(param) : nullptr;
      const char* distText = tables::DistributionText(AtInt(m_vnRBODists, rv, -1));
      // Checked before printing, because passing a null pointer to %s is undefined behaviour.
      if (!paramText || !distText)
        throw CInvalidType(__FILE__, __LINE__);
      const auto name = Pieces(GetName(type, m_vnSeq[t]), 14);
      std::fprintf(out, "%14.14s  %22.22s %22.22s\n", First(name), paramText, distText);
      for (std::size_t q = 1; q < name.size(); ++q)
        std::fprintf(out, "%-14.14s  %22.22s %22.22s\n", name[q].c_str(), "", "");
    }
  }

  // Linked design variables with their link and arguments.
  if (linked) {
    // Throws CGetObject when the task has no stored link table, before the section heading is
    // printed.
    const CDLink links = tables::Fetch<CDLink>(m_pDatabase, TaskID);
    std::vector<int> aux;
    links.GetAuxID(aux);
    std::fprintf(out, "%s", kRuleDashes);
    std::fprintf(out, "                           LINKED DESIGN VARIABLES\n");
    std::fprintf(out, "%s", kRuleDashes);
    std::fprintf(out, "  DVar  Name      Link  Name                       Arguments\n");
    std::fprintf(out, "--------------  --------------  ------------------------------------------------\n");
    // Runs over all linked variables in list order, not in transfer order, so j indexes the names,
    // references and argument rows directly.
    for (std::size_t j = 0; j < m_vsLinkName.size(); ++j) {
      // p is a position in the link table, valid for aux and links.Name alike. A missing reference
      // is searched for as ID 0.
      const int p = tables::Find(aux, AtInt(m_vnLinkRef, static_cast<long>(j), 0));
      if (p < 0)
        Undereferenced(out, "link", TaskID);
      std::string args;
      const auto& subj = tables::RowAt(m_mnLinkSubj, static_cast<long>(j));
      const auto& types = tables::RowAt(m_mnLinkType, static_cast<long>(j));
      for (std::size_t a = 0; a < subj.size(); ++a) {
        const int type = AtInt(types, static_cast<long>(a), -1);
        // Only independent variables and constants may be arguments of a link. A missing type
        // reads as -1 and is rejected too; the number in the message is the 1-based argument
        // position, not the variable's.
        if (type != kIndDVar && type != kConstDVar) {
          std::fprintf(out, "ERROR: Invalid subject type for linked variable %d\n",
                       static_cast<int>(a) + 1);
          throw CInvalidSubject(__FILE__, __LINE__);
        }
        tables::AppendArgument(args, GetName(type, subj[a]));
      }
      // The first line is right-aligned and the continuation lines are left-aligned. The longest
      // column sets the line count: an argument text of 100 characters takes three lines (48, 48
      // and 4) while the name columns run out and print blanks.
      tables::PrintPieceColumns(out, "%14.14s  %14.14s  %48.48s\n", "%-14.14s  %-14.14s  %-48.48s\n",
                                {Pieces(m_vsLinkName[j], 14), Pieces(NameAt(links.Name, p), 14),
                                 Pieces(tables::ArgumentText(args), 48)});
    }
  }

  // Synthetic design variables with their equation and arguments.
  if (!m_vsSynName.empty()) {
    // Fetched whenever synthetic variables have names, even if none is in the transfer order, so a
    // task with such names needs a stored equation table.
    const CDEqn eqns = tables::Fetch<CDEqn>(m_pDatabase, TaskID);
    std::vector<int> aux;
    eqns.GetAuxID(aux);
    std::fprintf(out, "%s", kRuleDashes);
    std::fprintf(out, "                           SYNTHETIC DESIGN VARIABLES\n");
    std::fprintf(out, "%s", kRuleDashes);
    std::fprintf(out, "  DVar  Name       Eqn  Name                     Arguments\n");
    std::fprintf(out, "--------------  --------------  ------------------------------------------------\n");
    for (std::size_t j = 0; j < m_vsSynName.size(); ++j) {
      const int p = tables::Find(aux, AtInt(m_vnSynRef, static_cast<long>(j), 0));
      if (p < 0)
        Undereferenced(out, "equation", TaskID);
      std::string args;
      const auto& subj = tables::RowAt(m_mnSynSubj, static_cast<long>(j));
      const auto& types = tables::RowAt(m_mnSynType, static_cast<long>(j));
      const auto& lens = tables::RowAt(m_mnSynLen, static_cast<long>(j));
      for (std::size_t a = 0; a < subj.size(); ++a) {
        const int type = AtInt(types, static_cast<long>(a), -1);
        // Unlike a link, an equation may also take linked variables; synthetic variables are
        // refused as arguments in both sections.
        if (type != kIndDVar && type != kLinkDVar && type != kConstDVar) {
          std::fprintf(out, "ERROR: Invalid subject type for synthetic variable %d\n",
                       static_cast<int>(a) + 1);
          throw CInvalidSubject(__FILE__, __LINE__);
        }
        // The length shows only when it is above 1: X with length 3 appears as "X(3)", while a
        // missing length counts as 1 and prints the bare name.
        tables::AppendArgument(args, GetName(type, subj[a]), AtInt(lens, static_cast<long>(a), 1));
      }
      tables::PrintPieceColumns(out, "%14.14s  %14.14s  %48.48s\n", "%-14.14s  %-14.14s  %-48.48s\n",
                                {Pieces(m_vsSynName[j], 14), Pieces(NameAt(eqns.Name, p), 14),
                                 Pieces(tables::ArgumentText(args), 48)});
    }
  }

  // Discrete and integer variables, in the order of the independent variables.
  if (discrete) {
    // Integer variables need no set, so they alone do not bring this fetch about; it takes a
    // positive reference met in the main loop.
    const CDSet sets = tables::Fetch<CDSet>(m_pDatabase, TaskID);
    std::vector<int> aux;
    sets.GetAuxID(aux);
    std::fprintf(out, "%s", kRuleDashes);
    std::fprintf(out, "                            DISCRETE DESIGN VARIABLES\n");
    std::fprintf(out, "%s", kRuleDashes);
    std::fprintf(out, "  DVar  Name       Set Name   \n");
    std::fprintf(out, "--------------  --------------\n");
    // k counts independent variables here, because the discrete marks run parallel to their names.
    // Continuous variables, marked 0, print nothing.
    for (std::size_t k = 0; k < m_vnDiscreteRef.size(); ++k) {
      const int ref = m_vnDiscreteRef[k];
      const auto name = Pieces(NameAt(m_vsIndName, static_cast<long>(k)), 14);
      if (ref > 0) {
        const int p = tables::Find(aux, ref);
        if (p < 0)
          Undereferenced(out, "set", TaskID);
        tables::PrintPieceColumns(out, "%14.14s  %14.14s\n", "%-14.14s  %-14.14s\n",
                                  {name, Pieces(NameAt(sets.Name, p), 14)});
      } else if (ref < 0) {
        // Integer variables have no set name to split, so the fixed word stands on the first line
        // and only the variable's name can continue below.
        std::fprintf(out, "%14.14s  %14.14s\n", First(name), "Integer");
        for (std::size_t q = 1; q < name.size(); ++q)
          std::fprintf(out, "%-14.14s\n", name[q].c_str());
      }
    }
  }

  std::fprintf(out, "%s\n", kRuleEquals);
}
