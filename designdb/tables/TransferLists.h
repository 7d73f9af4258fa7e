// The lists that the design-variable and the design-response tables (CDVar,
// CDResp) both keep: the transfer order, the record IDs of the independent,
// linked and synthetic kinds, the references of linked and synthetic entries
// to their auxiliary objects, the random-variable data, and the argument rows
// of linked and synthetic entries. Each table places these lists in its own
// file order (its Fields); this part only holds them and their accessors.
#pragma once

#include <cstddef>
#include <valarray>
#include <vector>

#include "store/vbTypes.h"

namespace tables {

class TransferLists {
public:
  // Transfer order.
  void GetSeq(std::vector<int>& v) const;
  void GetSeq(std::valarray<int>& v) const;
  void SetSeq(const std::vector<int>& v);
  void GetType(std::vector<int>& v) const;
  void GetType(std::valarray<int>& v) const;
  void SetType(const std::vector<int>& v);

  // Record IDs per kind.
  void GetIndIDs(std::vector<int>& v) const;
  void SetIndIDs(const std::vector<int>& v);
  void GetLinkIDs(std::vector<int>& v) const;
  void SetLinkIDs(const std::vector<int>& v);
  void GetSynIDs(std::vector<int>& v) const;
  void SetSynIDs(const std::vector<int>& v);

  // References to auxiliary objects (each table has its own setters).
  void GetLinkRef(std::vector<int>& v) const;
  void GetLinkRef(std::valarray<int>& v) const;
  void GetSynRef(std::vector<int>& v) const;
  void GetSynRef(std::valarray<int>& v) const;

  // Reliability data: per transfer entry its random variable (negative: not
  // random) and the parameter it supplies.
  void GetRBOIndices(std::vector<int>& v) const;
  void GetRBOIndices(std::valarray<int>& v) const;
  void SetRBOIndices(const std::vector<int>& v);
  void GetRBOParams(std::vector<int>& v) const;
  void GetRBOParams(std::valarray<int>& v) const;
  void SetRBOParams(const std::vector<int>& v);

  // Argument rows of linked and synthetic entries: the getters copy row i
  // (an index outside the rows leaves row unchanged), the setters all rows.
  void GetLinkSubj(int i, std::vector<int>& row) const;
  void SetLinkSubj(const std::vector<std::vector<int>>& rows);
  void GetLinkSubjType(int i, std::vector<int>& row) const;
  void SetLinkSubjType(const std::vector<std::vector<int>>& rows);
  void GetSynSubj(int i, std::vector<int>& row) const;
  void SetSynSubj(const std::vector<std::vector<int>>& rows);
  void GetSynSubjType(int i, std::vector<int>& row) const;
  void SetSynSubjType(const std::vector<std::vector<int>>& rows);
  void GetSynSubjLength(int i, std::vector<int>& row) const;
  void SetSynSubjLength(const std::vector<std::vector<int>>& rows);

protected:
  // The upgrade of a record older than the argument lengths: every argument
  // of a synthetic entry has length 1.
  void DefaultSynLengths() {
    m_mnSynLen.resize(m_mnSynType.size());
    for (std::size_t i = 0; i < m_mnSynType.size(); ++i)
      m_mnSynLen[i].assign(m_mnSynType[i].size(), vbINT32(1));
  }

  std::vector<vbINT32> m_vnSeq, m_vnType, m_vnIndIDs, m_vnLinkIDs, m_vnSynIDs;
  std::vector<vbINT32> m_vnLinkRef, m_vnSynRef;
  std::vector<vbINT32> m_vnRBOIndices, m_vnRBOParams;
  std::vector<std::vector<vbINT32>> m_mnLinkSubj, m_mnLinkType, m_mnSynSubj, m_mnSynType,
      m_mnSynLen;
};

} // namespace tables
