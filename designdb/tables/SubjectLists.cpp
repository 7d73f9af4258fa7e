/*
 * Each accessor copies a whole list through CopyList, which resizes the destination and converts
 * between stored and plain integers; the setters do not check that both lists have equal length.
 */
#include "tables/SubjectLists.h"

#include "tables/TableSupport.h"

namespace tables {

void SubjectLists::GetSubj(std::vector<int>& v) const { CopyList(v, m_vnSubj); }
void SubjectLists::GetSubj(std::valarray<int>& v) const { CopyList(v, m_vnSubj); }
void SubjectLists::SetSubj(const std::vector<int>& v) { CopyList(m_vnSubj, v); }
void SubjectLists::GetSubjType(std::vector<int>& v) const { CopyList(v, m_vnSubjType); }
void SubjectLists::GetSubjType(std::valarray<int>& v) const { CopyList(v, m_vnSubjType); }
void SubjectLists::SetSubjType(const std::vector<int>& v) { CopyList(m_vnSubjType, v); }

} // namespace tables
