// What the old index of a database knows about the records of its data file:
// which record each key names and where it leads. A rebuild reads it to name
// what it sets aside and, when the index is sound, to tell the records in
// use from blocks that only look so.
#include <cstdlib>
#include <cstring>

#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "maintenance/RebuildParts.h"
#include "store/MorvBaseKey.h"
#include "store/vBtree.h"

namespace maintdetail {

namespace {
constexpr std::size_t kKeyField = 11; // "%11d" per key integer
} // namespace

const vbRecordClass* ClassOf(long classID) {
  for (const vbRecordClass* cls : registry::kAll)
    if (cls->id == classID)
      return cls;
  return nullptr;
}

std::string RecordName(long classID, const std::vector<long>& key) {
  const vbRecordClass* cls = ClassOf(classID);
  std::string name = cls ? cls->name : "class " + std::to_string(classID);
  if (key.empty())
    return name;
  name += " (";
  for (std::size_t i = 0; i < key.size(); ++i)
    name += (i ? ", " : "") + std::to_string(key[i]);
  return name + ")";
}

void OldIndexKeys::Read(POD& pod) {
  m_bPresent = true;
  m_bWhole = false;
  try {
    morv::Relog(__FILE__, __LINE__, [&] {
      for (const vbRecordClass* cls : registry::kAll) {
        vBtree* tree = pod.Index(static_cast<unsigned>(cls->slot));
        if (!tree)
          throw CNullPtr(__FILE__, __LINE__);
        MorvBaseKey key, scratch;
        long count = 0;
        for (bool ok = tree->FindFirst(key, true); ok; ok = tree->FindNext(key, scratch, true)) {
          IndexedRecord r;
          r.cls = cls;
          const char* text = key.GetObjectName();
          if (std::strlen(text) != kKeyField * static_cast<std::size_t>(cls->keyCount ? cls->keyCount : 1))
            throw CIndexError(__FILE__, __LINE__);
          for (int i = 0; i < cls->keyCount; ++i)
            r.key[static_cast<std::size_t>(i)] =
                std::strtol(std::string(text + kKeyField * static_cast<std::size_t>(i), kKeyField).c_str(),
                            nullptr, 10);
          // Two keys leading to one address: the index cannot tell which.
          if (!m_Records.emplace(long(key.GetObjectAddress()), r).second)
            throw CIndexError(__FILE__, __LINE__);
          ++count;
        }
        if (count != long(tree->GetKeyCount()))
          throw CIndexError(__FILE__, __LINE__);
      }
    });
    m_bWhole = true;
  } catch (const CMorvErr&) {
    // In the log; what was read names records, but the index is unsound.
  }
}

const IndexedRecord* OldIndexKeys::At(long long objectAddress) const {
  const auto it = m_Records.find(objectAddress);
  return it == m_Records.end() ? nullptr : &it->second;
}

std::vector<const IndexedRecord*> OldIndexKeys::Within(long long from, long long to) const {
  std::vector<const IndexedRecord*> in;
  for (auto it = m_Records.lower_bound(from); it != m_Records.end() && it->first < to; ++it)
    in.push_back(&it->second);
  return in;
}

void OldIndexKeys::Confirm(long long objectAddress, const long* classID,
                           const std::vector<long>* key) {
  const IndexedRecord* r = At(objectAddress);
  if (!r)
    return;
  bool same = !classID || r->cls->id == *classID;
  if (same && key)
    for (std::size_t i = 0; i < key->size() && i < r->key.size(); ++i)
      same = same && (*key)[i] == r->key[i];
  m_Confirmed[objectAddress] = same;
}

void OldIndexKeys::Unknown(long long from, long long to) {
  for (auto it = m_Records.lower_bound(from); it != m_Records.end() && it->first < to; ++it)
    m_Confirmed[it->first] = true;
}

bool OldIndexKeys::Sound() const {
  if (!m_bPresent || !m_bWhole || m_Confirmed.size() != m_Records.size())
    return false;
  for (const auto& [address, same] : m_Confirmed)
    if (!same)
      return false;
  return true;
}

} // namespace maintdetail
