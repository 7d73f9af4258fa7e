/*
 * Turns the discrete references and value sets of the problem copy into the two arrays of the
 * large-scale method. Each variable is classified in turn, and a set is appended to the value list
 * when the first variable using it comes up. The work is done on local arrays that are copied out
 * at the end, so an exception raised during the walk leaves the arguments unchanged.
 */
#include "evalkit/DiscrArrays.h"

#include <algorithm>
#include <map>
#include <vector>

#include "journal/MorvErr.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"

void SetMAXKEPDiscrArrs(int task, std::valarray<int>& idscrt, std::valarray<double>& dscrt) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CDB& db = RunCopy();
    if (db.m_Task.TaskID != task)
      throw CInvalidArgument(__FILE__, __LINE__);
    if (!db.IsDiscrete()) {
      idscrt.resize(0);
      dscrt.resize(0);
      return;
    }
    const std::size_t ndv = db.m_valdIDVar.size();
    if (db.m_valnDiscreteRef.size() < ndv)
      throw CInvalidArgument(__FILE__, __LINE__);
    // Zero-filled, so a continuous variable needs no entry, and an integer one sets only its first
    // half.
    std::valarray<int> kinds(0, 2 * ndv);
    std::vector<double> values;
    std::map<int, std::pair<int, int>> placed; // set ID -> 1-based first and last position
    for (std::size_t i = 0; i < ndv; ++i) {
      const int ref = db.m_valnDiscreteRef[i];
      if (ref == 0)
        continue;
      if (ref < 0) {
        kinds[i] = -1;
        continue;
      }
      auto at = placed.find(ref);
      if (at == placed.end()) {
        const auto* begin = std::begin(db.m_valnSetIDs);
        const auto* end = std::end(db.m_valnSetIDs);
        const auto* found = std::find(begin, end, ref);
        // An ID whose position lies beyond the end of the value sets is treated like an unknown
        // one.
        if (found == end || std::size_t(found - begin) >= db.m_mdSets.size())
          throw CObjectNotFound(__FILE__, __LINE__);
        std::vector<double> set = db.m_mdSets[std::size_t(found - begin)];
        if (set.empty())
          throw CInvalidArgument(__FILE__, __LINE__);
        // The engine walks an explicit set in ascending order.
        std::sort(set.begin(), set.end());
        // Removes neighbouring equals only, so it relies on the sort before it.
        set.erase(std::unique(set.begin(), set.end()), set.end());
        // Two variables with the sets {3, 1, 3} and {10, 5} give dscrt = 1, 3, 5, 10 and idscrt =
        // 1, 3, 2, 4: the first set spans positions 1 to 2, the second 3 to 4.
        const int first = int(values.size()) + 1;
        values.insert(values.end(), set.begin(), set.end());
        at = placed.emplace(ref, std::pair{first, int(values.size())}).first;
      }
      kinds[i] = at->second.first;
      kinds[ndv + i] = at->second.second;
    }
    idscrt.resize(kinds.size());
    idscrt = kinds;
    dscrt.resize(values.size());
    std::copy(values.begin(), values.end(), std::begin(dscrt));
  });
}
