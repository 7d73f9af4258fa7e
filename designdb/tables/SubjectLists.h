// The two lists that the constraint and objective tables (CDCons, CDObj)
// open with: per entry the subject's index within its kind (0-based) and its
// subject type. Each table places them in its own Fields.
#pragma once

#include <valarray>
#include <vector>

#include "store/vbTypes.h"

namespace tables {

class SubjectLists {
public:
  void GetSubj(std::vector<int>& v) const;
  void GetSubj(std::valarray<int>& v) const;
  void SetSubj(const std::vector<int>& v);
  void GetSubjType(std::vector<int>& v) const;
  void GetSubjType(std::valarray<int>& v) const;
  void SetSubjType(const std::vector<int>& v);

protected:
  std::vector<vbINT32> m_vnSubj, m_vnSubjType;
};

} // namespace tables
