// The discrete tables of the running task and the mapping between index
// positions and values of integer and set variables.
#include <cmath>
#include <cstddef>
#include <vector>

#include "journal/MorvErr.h"
#include "morvkit/CLogTime.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"
#include "session/CLock.h"
#include "swarmo/PSOTables.h"
#include "swarmo/Swarmo.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"

namespace {

// Kept for the whole run, because offsets handed out by Build make sense only with the same refs,
// sets and start. sets and setIds run in parallel: position k in both is one set.
struct Tables {
  bool built = false;
  std::valarray<int> refs;               // per variable: 0, < 0 integer, > 0 a set id
  std::vector<std::vector<double>> sets; // the task's sets
  std::vector<int> setIds;
  std::vector<int> start;                // per variable: its first admissible set index, -1
};

Tables& T() {
  static Tables tables;
  return tables;
}

// The values of the set with that id; CDiscreteSetErr when the task has none.
const std::vector<double>& SetOf(int ref) {
  const Tables& t = T();
  for (std::size_t k = 0; k < t.setIds.size(); ++k)
    if (t.setIds[k] == ref)
      return t.sets[k];
  throw CDiscreteSetErr(__FILE__, __LINE__);
}

// Sets counts[i] to the number of admissible values, 0 for a continuous variable. With bounds 2 to
// 6, the set {1, 2, 5, 8} gives start 1 and count 2.
void Build(std::valarray<double>& lower, std::valarray<double>& upper,
           std::valarray<int>& counts) {
  Tables& t = T();
  const CDB& db = RunCopy();
  const std::size_t n = lower.size();
  counts.resize(n);
  counts = 0;
  {
    POD* pod = RunDatabase();
    // The inner block ends the lock once the tables are read; the counting below needs no
    // database.
    CLock lock(pod, 0);
    CDVar vars(pod);
    vars.TaskID = db.m_Task.TaskID;
    if (!vars.GetObject())
      throw CGetObject(__FILE__, __LINE__);
    vars.GetDiscreteRef(t.refs);
    CDSet sets(pod);
    sets.TaskID = db.m_Task.TaskID;
    CTimedStretch reading(dbReadTime);
    if (!sets.GetObject())
      throw CGetObject(__FILE__, __LINE__);
    sets.GetSets(t.sets);
    sets.GetAuxID(t.setIds);
  }
  // A table without references (an older record) has continuous variables.
  if (t.refs.size() < n) {
    // resize discards a valarray's contents, so the references read are copied aside first;
    // variables beyond them get 0, continuous.
    std::valarray<int> refs(0, n);
    for (std::size_t i = 0; i < t.refs.size(); ++i)
      refs[i] = t.refs[i];
    t.refs.resize(n);
    t.refs = refs;
  }
  t.start.assign(n, -1);
  for (std::size_t i = 0; i < n; ++i) {
    const int ref = t.refs[i];
    if (ref > 0) {
      const std::vector<double>& set = SetOf(ref);
      int count = 0;
      // Only the first index and the count are kept, so a set's admissible values must stand next
      // to each other for offsets to reach them.
      for (std::size_t k = 0; k < set.size(); ++k)
        if (set[k] >= lower[i] && set[k] <= upper[i]) {
          if (count == 0)
            t.start[i] = int(k);
          ++count;
        }
      counts[i] = count;
    } else if (ref < 0) {
      // Both bounds count: 3 to 7 gives 5 values, offsets 0 to 4.
      counts[i] = int(std::round(upper[i] - lower[i] + 1.0));
    }
  }
  // Set last, so that a throw above makes the next call build again.
  t.built = true;
}

// Turns an offset into a value. With start 1 in {1, 2, 5, 8}, offset 1 picks index 2, the value 5.
// Needs a nonzero reference, since SetOf throws on 0; the caller's test of counts keeps continuous
// variables out.
double MapOne(std::size_t i, double value, double lower, double upper) {
  const Tables& t = T();
  const int ref = t.refs[i];
  double mapped = value;
  if (ref < 0) {
    mapped = std::round(lower) + std::round(value);
  } else {
    const std::vector<double>& set = SetOf(ref);
    const double index = double(t.start[i]) + std::round(value);
    // A negative index, or one past the set, gives its first value.
    const std::size_t k = index >= 0.0 && index < double(set.size()) ? std::size_t(index) : 0;
    mapped = set.empty() ? value : set[k];
  }
  if (mapped < lower)
    mapped = lower;
  if (mapped > upper)
    mapped = upper;
  return mapped;
}

} // namespace

// The first call after a reset only builds the tables and fills counts, leaving values as they
// were. Later calls map values in place, so the same array must not be passed twice: a mapped
// value would be read as an offset.
void MapDiscrEntriesPSO(std::valarray<double>& lower, std::valarray<double>& upper,
                        std::valarray<double>& values, std::valarray<int>& counts) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!T().built) {
      Build(lower, upper, counts);
      return;
    }
    for (std::size_t i = 0; i < values.size() && i < counts.size(); ++i)
      if (counts[i] != 0)
        values[i] = MapOne(i, values[i], lower[i], upper[i]);
  });
}

void CreateGABounds(std::valarray<int>& counts, std::valarray<double>& lower,
                    std::valarray<double>& upper, std::valarray<double>& searchLower,
                    std::valarray<double>& searchUpper) {
  searchLower.resize(lower.size());
  searchLower = lower;
  searchUpper.resize(upper.size());
  searchUpper = upper;
  // A count of 5 is searched from 0 to 4; a variable with count 0 keeps its real bounds.
  for (std::size_t i = 0; i < counts.size() && i < searchLower.size(); ++i)
    if (counts[i] > 0) {
      searchLower[i] = 0.0;
      searchUpper[i] = double(counts[i] - 1);
    }
}

namespace swarmo::detail {

// Must run before a new task's first MapDiscrEntriesPSO, which would otherwise map with the
// previous task's tables.
void ForgetDiscrTables() { T() = Tables{}; }

// The reverse of MapOne, for a variable with a nonzero count. With {1, 2, 5, 8}, start 1 and count
// 2, the value 4 is nearer to 5 than to 2 and gives offset 1.
double EncodeOffset(int i, double value, double lower, double upper, int count) {
  if (value <= lower)
    return 0.0;
  if (value >= upper)
    return double(count - 1);
  const Tables& t = T();
  const int ref = t.refs[std::size_t(i)];
  if (ref < 0)
    return std::round(value - lower);
  const std::vector<double>& set = SetOf(ref);
  const int first = t.start[std::size_t(i)];
  int best = first;
  // The strict comparison keeps the earlier index when two values are equally near.
  for (int k = first + 1; k < first + count && k < int(set.size()); ++k)
    if (std::fabs(set[std::size_t(k)] - value) < std::fabs(set[std::size_t(best)] - value))
      best = k;
  return double(best - first);
}

} // namespace swarmo::detail
