/*
 * Moves integer lists between callers and the stored vbINT32 members through the helpers CopyList,
 * CopyRows and GetRow. Flat lists are copied whole in both directions, while argument rows are
 * stored all at once and fetched one at a time by index. Each setter touches only its own member,
 * so nothing here keeps related lists at matching lengths; the caller sets them consistently.
 */
#include "tables/TransferLists.h"

#include "tables/TableSupport.h"

namespace tables {

// CopyList takes the destination first, so getters pass v first and setters pass the member first.
// The vector and valarray overloads read the same member.
void TransferLists::GetSeq(std::vector<int>& v) const { CopyList(v, m_vnSeq); }
void TransferLists::GetSeq(std::valarray<int>& v) const { CopyList(v, m_vnSeq); }
void TransferLists::SetSeq(const std::vector<int>& v) { CopyList(m_vnSeq, v); }
void TransferLists::GetType(std::vector<int>& v) const { CopyList(v, m_vnType); }
void TransferLists::GetType(std::valarray<int>& v) const { CopyList(v, m_vnType); }
void TransferLists::SetType(const std::vector<int>& v) { CopyList(m_vnType, v); }
void TransferLists::GetIndIDs(std::vector<int>& v) const { CopyList(v, m_vnIndIDs); }
void TransferLists::SetIndIDs(const std::vector<int>& v) { CopyList(m_vnIndIDs, v); }
void TransferLists::GetLinkIDs(std::vector<int>& v) const { CopyList(v, m_vnLinkIDs); }
void TransferLists::SetLinkIDs(const std::vector<int>& v) { CopyList(m_vnLinkIDs, v); }
void TransferLists::GetSynIDs(std::vector<int>& v) const { CopyList(v, m_vnSynIDs); }
void TransferLists::SetSynIDs(const std::vector<int>& v) { CopyList(m_vnSynIDs, v); }
void TransferLists::GetLinkRef(std::vector<int>& v) const { CopyList(v, m_vnLinkRef); }
void TransferLists::GetLinkRef(std::valarray<int>& v) const { CopyList(v, m_vnLinkRef); }
void TransferLists::GetSynRef(std::vector<int>& v) const { CopyList(v, m_vnSynRef); }
void TransferLists::GetSynRef(std::valarray<int>& v) const { CopyList(v, m_vnSynRef); }
void TransferLists::GetRBOIndices(std::vector<int>& v) const { CopyList(v, m_vnRBOIndices); }
void TransferLists::GetRBOIndices(std::valarray<int>& v) const { CopyList(v, m_vnRBOIndices); }
void TransferLists::SetRBOIndices(const std::vector<int>& v) { CopyList(m_vnRBOIndices, v); }
void TransferLists::GetRBOParams(std::vector<int>& v) const { CopyList(v, m_vnRBOParams); }
void TransferLists::GetRBOParams(std::valarray<int>& v) const { CopyList(v, m_vnRBOParams); }
void TransferLists::SetRBOParams(const std::vector<int>& v) { CopyList(m_vnRBOParams, v); }

void TransferLists::GetLinkSubj(int i, std::vector<int>& row) const {
  // With stored rows {4, 5} and {6}, i = 1 yields {6}, while i = 2 is outside the rows and leaves
  // the caller's row as it was.
  GetRow(m_mnLinkSubj, i, row);
}
void TransferLists::SetLinkSubj(const std::vector<std::vector<int>>& rows) {
  CopyRows(m_mnLinkSubj, rows);
}
void TransferLists::GetLinkSubjType(int i, std::vector<int>& row) const {
  GetRow(m_mnLinkType, i, row);
}
void TransferLists::SetLinkSubjType(const std::vector<std::vector<int>>& rows) {
  CopyRows(m_mnLinkType, rows);
}
void TransferLists::GetSynSubj(int i, std::vector<int>& row) const { GetRow(m_mnSynSubj, i, row); }
void TransferLists::SetSynSubj(const std::vector<std::vector<int>>& rows) {
  CopyRows(m_mnSynSubj, rows);
}
void TransferLists::GetSynSubjType(int i, std::vector<int>& row) const {
  GetRow(m_mnSynType, i, row);
}
void TransferLists::SetSynSubjType(const std::vector<std::vector<int>>& rows) {
  // Replacing the types does not reshape m_mnSynLen, so a caller that changes the row sizes must
  // also call SetSynSubjLength.
  CopyRows(m_mnSynType, rows);
}
void TransferLists::GetSynSubjLength(int i, std::vector<int>& row) const {
  // Row i here belongs to the same entry as row i of the synthetic types, which is the shape
  // DefaultSynLengths builds.
  GetRow(m_mnSynLen, i, row);
}
void TransferLists::SetSynSubjLength(const std::vector<std::vector<int>>& rows) {
  CopyRows(m_mnSynLen, rows);
}

} // namespace tables
