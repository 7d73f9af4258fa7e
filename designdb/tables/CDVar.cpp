/*
 * Holds the lists of a task's design variables and hands them out as whole copies, by name lookup,
 * or grouped by the record behind each transfer entry. There are four kinds (independent, linked,
 * synthetic and constant), each with lists of its own, and a variable is addressed by its kind and
 * its position there. The setters replace one list without checking its length against the others,
 * so whoever fills the table must keep the lists of a kind equally long. Dump reads the stored
 * record into a temporary object and reports from that.
 */
#include "tables/CDVar.h"

#include "MorvCodes.h"
#include "tables/TableSupport.h"

#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDSet.h"

using tables::CopyList;

// Accessors: whole lists copied to and from plain containers.
void CDVar::GetConstIDs(std::vector<int>& v) const { CopyList(v, m_vnConstIDs); }
// Replaces the list in this object only; the names, bounds and references of the constants are
// separate lists and must be set to match.
void CDVar::SetConstIDs(const std::vector<int>& v) { CopyList(m_vnConstIDs, v); }

// The User lists and their plain counterparts are stored separately. Setting one neither converts
// nor updates the other, so a caller that changes a user bound must also set the plain bound if
// that is to follow.
void CDVar::GetLowerUser(std::vector<double>& v) const { CopyList(v, m_vdLowerUser); }
void CDVar::GetLowerUser(std::valarray<double>& v) const { CopyList(v, m_vdLowerUser); }
void CDVar::SetLowerUser(const std::vector<double>& v) { CopyList(m_vdLowerUser, v); }
void CDVar::SetLowerUser(const std::valarray<double>& v) { CopyList(m_vdLowerUser, v); }
void CDVar::GetLower(std::vector<double>& v) const { CopyList(v, m_vdLower); }
void CDVar::GetLower(std::valarray<double>& v) const { CopyList(v, m_vdLower); }
void CDVar::SetLower(const std::vector<double>& v) { CopyList(m_vdLower, v); }
void CDVar::SetLower(const std::valarray<double>& v) { CopyList(m_vdLower, v); }
void CDVar::GetUpperUser(std::vector<double>& v) const { CopyList(v, m_vdUpperUser); }
void CDVar::GetUpperUser(std::valarray<double>& v) const { CopyList(v, m_vdUpperUser); }
void CDVar::SetUpperUser(const std::vector<double>& v) { CopyList(m_vdUpperUser, v); }
void CDVar::SetUpperUser(const std::valarray<double>& v) { CopyList(m_vdUpperUser, v); }
void CDVar::GetUpper(std::vector<double>& v) const { CopyList(v, m_vdUpper); }
void CDVar::GetUpper(std::valarray<double>& v) const { CopyList(v, m_vdUpper); }
void CDVar::SetUpper(const std::vector<double>& v) { CopyList(m_vdUpper, v); }
void CDVar::SetUpper(const std::valarray<double>& v) { CopyList(m_vdUpper, v); }
// The scale exists only in its User form here, unlike the bounds, which come in pairs.
void CDVar::GetScaleUser(std::vector<double>& v) const { CopyList(v, m_vdScaleUser); }
void CDVar::GetScaleUser(std::valarray<double>& v) const { CopyList(v, m_vdScaleUser); }
void CDVar::SetScaleUser(const std::vector<double>& v) { CopyList(m_vdScaleUser, v); }
void CDVar::SetScaleUser(const std::valarray<double>& v) { CopyList(m_vdScaleUser, v); }

// Linked, synthetic and constant variables have one pair of bounds each, with no User version. The
// lists are indexed within their own kind, not by transfer order.
void CDVar::GetLinkLower(std::valarray<double>& v) const { CopyList(v, m_vdLinkLower); }
void CDVar::SetLinkLower(const std::valarray<double>& v) { CopyList(m_vdLinkLower, v); }
void CDVar::GetLinkUpper(std::valarray<double>& v) const { CopyList(v, m_vdLinkUpper); }
void CDVar::SetLinkUpper(const std::valarray<double>& v) { CopyList(m_vdLinkUpper, v); }
void CDVar::GetSynLower(std::valarray<double>& v) const { CopyList(v, m_vdSynLower); }
void CDVar::SetSynLower(const std::valarray<double>& v) { CopyList(m_vdSynLower, v); }
void CDVar::GetSynUpper(std::valarray<double>& v) const { CopyList(v, m_vdSynUpper); }
void CDVar::SetSynUpper(const std::valarray<double>& v) { CopyList(m_vdSynUpper, v); }
void CDVar::GetConstLower(std::valarray<double>& v) const { CopyList(v, m_vdConstLower); }
void CDVar::SetConstLower(const std::valarray<double>& v) { CopyList(m_vdConstLower, v); }
void CDVar::GetConstUpper(std::valarray<double>& v) const { CopyList(v, m_vdConstUpper); }
void CDVar::SetConstUpper(const std::valarray<double>& v) { CopyList(m_vdConstUpper, v); }

// Name lists hold plain strings, so they are assigned directly instead of going through CopyList.
void CDVar::GetIndName(std::vector<std::string>& v) const { v = m_vsIndName; }
void CDVar::SetIndName(const std::vector<std::string>& v) { m_vsIndName = v; }
// Works on a single name, in contrast to the overload above, which discards the whole list. Names
// set one by one should be given in ascending order of i, so that each call appends at the end.
void CDVar::SetIndName(const std::string& name, int i) { tables::SetNameAt(m_vsIndName, name, i); }
void CDVar::GetConstName(std::vector<std::string>& v) const { v = m_vsConstName; }
void CDVar::SetConstName(const std::vector<std::string>& v) { m_vsConstName = v; }
void CDVar::SetConstName(const std::string& name, int i) {
  tables::SetNameAt(m_vsConstName, name, i);
}
void CDVar::SetLinkName(const std::string& name, int i) { tables::SetNameAt(m_vsLinkName, name, i); }
void CDVar::SetSynName(const std::string& name, int i) { tables::SetNameAt(m_vsSynName, name, i); }

// The index counts within the given kind. An unknown type gives an empty string and no exception,
// so callers that must tell a bad type from an unnamed variable have to check the type themselves.
std::string CDVar::GetName(int type, int i) const {
  switch (type) {
  case kIndDVar: return tables::NameAt(m_vsIndName, i);
  case kLinkDVar: return tables::NameAt(m_vsLinkName, i);
  case kSynDVar: return tables::NameAt(m_vsSynName, i);
  case kConstDVar: return tables::NameAt(m_vsConstName, i);
  default: return std::string();
  }
}

// Counts the names, not the IDs; the two agree only as long as the lists of the kind were filled
// to the same length.
int CDVar::NameCount(int type) const {
  switch (type) {
  case kIndDVar: return static_cast<int>(m_vsIndName.size());
  case kLinkDVar: return static_cast<int>(m_vsLinkName.size());
  case kSynDVar: return static_cast<int>(m_vsSynName.size());
  case kConstDVar: return static_cast<int>(m_vsConstName.size());
  default: return 0;
  }
}

// The references are kept as plain numbers and are not checked here against the tables they point
// into.
void CDVar::GetConstRef(std::valarray<int>& v) const { CopyList(v, m_vnConstRef); }
void CDVar::SetConstRef(const std::valarray<int>& v) { CopyList(m_vnConstRef, v); }
void CDVar::SetLinkRef(const std::valarray<int>& v) { CopyList(m_vnLinkRef, v); }
void CDVar::SetSynRef(const std::valarray<int>& v) { CopyList(m_vnSynRef, v); }
// A discrete reference is the auxiliary ID of a value set, not its position; CDSet's ID list has
// to be searched for it to find the members.
void CDVar::GetDiscreteRef(std::vector<int>& v) const { CopyList(v, m_vnDiscreteRef); }
void CDVar::GetDiscreteRef(std::valarray<int>& v) const { CopyList(v, m_vnDiscreteRef); }
void CDVar::SetDiscreteRef(const std::valarray<int>& v) { CopyList(m_vnDiscreteRef, v); }

void CDVar::GetRBODists(std::vector<int>& v) const { CopyList(v, m_vnRBODists); }
void CDVar::GetRBODists(std::valarray<int>& v) const { CopyList(v, m_vnRBODists); }
void CDVar::SetRBODists(const std::vector<int>& v) { CopyList(m_vnRBODists, v); }

// Takes the same steps as CDResp::IDRespObjects, with a fourth list for the constants. The results
// describe the transfer entries, so Seq and Type must be set before the call.
void CDVar::IDInputObjects(std::vector<int>& last, std::vector<int>& count, std::vector<int>& seq,
                           std::vector<int>& type, std::vector<int>& param) const {
  morv::Relog(__FILE__, __LINE__, [&] {
    // Cleared first, so that the outputs do not mix with what the caller's vectors held, even if
    // the lookup below throws.
    last.clear(), count.clear(), seq.clear(), type.clear(), param.clear();
    // The position of each ID list is its type number minus kIndDVar: the independent IDs answer
    // to offset 0, the linked to 1, the synthetic to 2 and the constants to 3. Reordering the
    // lists would assign entries to the wrong records.
    const std::vector<int> ids = tables::TransferIDs(
        m_vnSeq, m_vnType, kIndDVar, {&m_vnIndIDs, &m_vnLinkIDs, &m_vnSynIDs, &m_vnConstIDs});
    tables::GroupTransfer(ids, m_vnSeq, m_vnType, m_vnRBOParams, last, count, seq, type, param);
  });
}

void CDVar::Dump(POD* pod, FILE* out, const int task) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbReportScope scope(pod);
    CDVar table(pod);
    // Sets the key under which GetObject searches; without it the lookup would not be for the
    // requested task.
    table.TaskID = task;
    // A task without a design-variable record prints nothing. Unlike CDResp::Dump, a record with
    // an empty transfer list still goes to Report.
    if (table.GetObject())
      table.Report(out);
  });
}
