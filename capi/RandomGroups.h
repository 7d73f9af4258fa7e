// What the random input and random response entry points share: an edit of
// the study's random groups that is planned whole before anything is written.
//
// A random group is a run of consecutive records in transfer order (the main
// entry, then the entries of its further parameters), and the caller's list
// of IDs mirrors the transfer order: ids[k] has transfer index k + 1. Making
// a group inserts records into that order and removing one closes the gap,
// so one call reads and rewrites every record behind the group.
//
// Check first, write last: the entry point runs its steps on a GroupEdit,
// which reads each record once, keeps the changes in memory and records the
// stores and removals in the order the steps make them. Every refusal of the
// steps (a missing record, an entry of the wrong kind, an ID out of place)
// comes before Apply, so a refused call leaves the database and the caller's
// list as they were. Records the edit makes take their IDs only in Apply,
// so a refusal does not even use up an ID. Apply runs inside OnBatch: a
// failure to store rolls every write back, and the caller's list is written
// only once the batch has committed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <map>
#include <source_location>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "ArgText.h"
#include "Frame.h"

namespace capi {

// The first position k < n with ids[k] == id, or -1.
inline int FindID(const int* ids, int n, int id) {
  for (int k = 0; k < n; ++k)
    if (ids[k] == id)
      return k;
  return -1;
}

// The checks of the arguments of the entry points that make a random group
// deterministic again: the main entry's ID (idLabel) must be positive, n set
// and *n (nLabel) positive, ids set. 0 when they pass.
inline int RefuseDeterministic(const Call& c, int randomId, const char* idLabel, const int* n,
                               const char* nLabel, const int* ids) {
  if (randomId < 1)
    return c.Refuse(IllegalTwoLines(Arg::First, idLabel, randomId));
  if (!n)
    return c.Refuse(NullPointer(Arg::Second));
  if (*n < 1)
    return c.Refuse(IllegalTwoLines(Arg::Second, nLabel, *n));
  if (!ids)
    return c.Refuse(NullPointer(Arg::Third));
  return 0;
}

// How a read of the edit reports its failures.
struct ReadTexts {
  // The text of the read's protected block; nullptr: an exception while
  // reading gives MORV_ERR_NOT_FOUND and leaves the last-error text alone.
  const std::string* block;
  // The line (after the header) of a record that is not stored; nullptr:
  // MORV_ERR_NOT_FOUND with the text untouched.
  std::string (*missing)(int id);
};

template <class Kind> class GroupEdit {
public:
  using Rec = typename Kind::Rec;

  // ids[0 .. n-1]: the caller's list as given.
  GroupEdit(const Call& call, POD* pod, const int* ids, int n) : m_call(call), m_pod(pod) {
    for (int k = 0; k < n; ++k)
      m_list.push_back({ids[k], -1});
  }
  GroupEdit(const GroupEdit&) = delete;
  GroupEdit& operator=(const GroupEdit&) = delete;

  // The ID at position k of the list (0 past its end or for a record the
  // edit makes, which has none yet).
  int IdAt(std::size_t k) const {
    return k < m_list.size() && m_list[k].fresh < 0 ? m_list[k].id : 0;
  }

  // The record with this ID as the steps so far left it, into rec: MORV_OK;
  // not stored, or removed by the edit, MORV_ERR_NOT_FOUND (with the
  // missing line when texts has one); a failed read, as texts.block says.
  int Read(int id, Rec*& rec, const ReadTexts& texts,
           std::source_location at = std::source_location::current()) {
    rec = nullptr;
    const auto known = m_read.find(id);
    if (known != m_read.end()) {
      if (!known->second.removed)
        rec = &known->second.rec;
    } else if (id > 0) {
      Loaded record{Rec(m_pod), false};
      bool found = false;
      record.rec.DB_ID = id;
      try {
        found = record.rec.GetObject();
      } catch (const std::exception& e) {
        return ReadFailed(texts, at, e.what());
      } catch (...) {
        return ReadFailed(texts, at, nullptr);
      }
      if (found)
        rec = &m_read.emplace(id, std::move(record)).first->second.rec;
    }
    if (rec)
      return MORV_OK;
    return texts.missing ? m_call.Fail(MORV_ERR_NOT_FOUND, texts.missing(id)) : MORV_ERR_NOT_FOUND;
  }

  // A record with the defaults, made by the edit, at position k of the list.
  Rec& Create(std::size_t k) {
    m_fresh.emplace_back(m_pod);
    Place(k) = {0, static_cast<int>(m_fresh.size()) - 1};
    return m_fresh.back();
  }

  // rec (from Read or Create) is to be stored, in a block with text.
  void Put(Rec& rec, const std::string& text) { m_steps.push_back({&rec, text, 0}); }

  // The stored record with this ID (read before) is to be removed.
  void Remove(int id) {
    const auto known = m_read.find(id);
    if (known == m_read.end() || known->second.removed)
      return;
    known->second.removed = true;
    m_steps.push_back({nullptr, std::string(), id});
  }

  // Position to gets the entry at from, and the record there moves by delta
  // in the transfer order (read with texts, stored with putText).
  int Move(std::size_t from, std::size_t to, long delta, const ReadTexts& texts,
           const std::string& putText) {
    const Slot moved = Place(from); // Place(to) may grow the list
    Place(to) = moved;
    Rec* rec = nullptr;
    if (const int rc = Read(IdAt(to), rec, texts); rc != MORV_OK)
      return rc;
    rec->Index = static_cast<unsigned long>(long(static_cast<unsigned long>(rec->Index)) + delta);
    Put(*rec, putText);
    return MORV_OK;
  }

  // Closes the gap at position k of a list of n entries: the entries behind
  // it move up one place and one back in the transfer order, the last place
  // becomes 0 and n shrinks by one.
  int CloseGap(std::size_t k, int& n, const ReadTexts& texts, const std::string& putText) {
    for (std::size_t j = k; j + 1 < static_cast<std::size_t>(n); ++j)
      if (const int rc = Move(j + 1, j, -1, texts, putText); rc != MORV_OK)
        return rc;
    Place(static_cast<std::size_t>(n - 1)) = {0, -1};
    --n;
    return MORV_OK;
  }

  // Writes what the steps planned: the records made take new IDs (in the
  // order they were made), then the stores and removals run in step order, a
  // record stored several times only at its last store. MORV_OK, or
  // MORV_ERR_NO_DB with the text of the block that failed (removals: the
  // entry point's outer text).
  int Apply() {
    for (Rec& rec : m_fresh)
      if (const int rc = m_call.Region(FunctionText(m_call.Function()),
                                       [&] { rec.DB_ID = Kind::NewID(m_pod); });
          rc != MORV_OK)
        return rc;
    std::unordered_map<const Rec*, std::size_t> last;
    for (std::size_t s = 0; s < m_steps.size(); ++s)
      if (m_steps[s].rec)
        last[m_steps[s].rec] = s;
    for (std::size_t s = 0; s < m_steps.size(); ++s) {
      const Step& step = m_steps[s];
      int rc = MORV_OK;
      if (!step.rec)
        rc = m_call.Region(FunctionText(m_call.Function()), [&] {
          Rec& gone = m_read.find(step.removed)->second.rec;
          if (!gone.RemoveObject())
            throw std::runtime_error("a record of the group could not be removed");
        });
      else if (last[step.rec] == s)
        rc = m_call.Store(*step.rec, step.text);
      if (rc != MORV_OK)
        return rc;
    }
    return MORV_OK;
  }

  // The list with the IDs of the records made (after Apply).
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const Slot& s : m_list)
      ids.push_back(s.fresh < 0 ? s.id : static_cast<int>(long(m_fresh[s.fresh].DB_ID)));
    return ids;
  }

private:
  // A place of the list: a caller's ID, or the record made fresh-th.
  struct Slot {
    int id;
    int fresh;
  };
  struct Loaded {
    Rec rec;
    bool removed;
  };
  struct Step {
    Rec* rec;         // stored; nullptr: a removal
    std::string text; // of the store's block
    int removed;      // the ID removed
  };

  Slot& Place(std::size_t k) {
    if (k >= m_list.size())
      m_list.resize(k + 1, {0, -1});
    return m_list[k];
  }

  int ReadFailed(const ReadTexts& texts, const std::source_location& at, const char* what) {
    if (texts.block) {
      Call::Caught(*texts.block, at, what);
      return MORV_ERR_NO_DB;
    }
    if (what)
      LException(at.file_name(), static_cast<int>(at.line()), what);
    else
      LGenException(at.file_name(), static_cast<int>(at.line()));
    return MORV_ERR_NOT_FOUND;
  }

  const Call& m_call;
  POD* m_pod;
  std::vector<Slot> m_list;
  std::map<int, Loaded> m_read; // node-based: the records keep their addresses
  std::deque<Rec> m_fresh;      // likewise
  std::vector<Step> m_steps;
};

// Runs steps(edit) on a GroupEdit of the caller's list ids[0 .. n-1] in one
// batch and applies it when the steps give MORV_OK. Once the batch has
// committed, the list as the edit left it is written back to ids and, when
// count is given, its number of entries to *count. Any other code leaves
// the database and ids as they were.
template <class Kind, class Steps>
int EditGroups(const Call& call, int* ids, int n, int* count, Steps&& steps) {
  std::vector<int> result;
  int entries = n;
  const int rc = OnBatch(call, PuttingText(Kind::kWord), [&](POD* pod) {
    GroupEdit<Kind> edit(call, pod, ids, n);
    if (const int rc = steps(edit, entries); rc != MORV_OK)
      return rc;
    if (const int rc = edit.Apply(); rc != MORV_OK)
      return rc;
    result = edit.Ids();
    return MORV_OK;
  });
  if (rc == MORV_OK) {
    std::copy(result.begin(), result.end(), ids);
    if (count)
      *count = entries;
  }
  return rc;
}

} // namespace capi
