// The key the B-tree makes of one entry's key bytes: either a copy it owns
// (scratch for an entry the tree moves between nodes) or a view of the bytes
// where a node holds them (a search compares without copying them out).
//
// The tree only ever puts it on the right-hand side of a comparison, where
// the searched key's own comparison reads its bytes; its own comparisons are
// bytewise. A view must not outlive, or be kept across a change of, the node
// whose bytes it shows.
#pragma once

#include <cstring>
#include <memory>

#include "store/DatabaseKeyB.h"

class BtreeEntryKey : public DatabaseKeyB {
public:
  // size zeroed key bytes of its own.
  explicit BtreeEntryKey(unsigned size)
      : DatabaseKeyB(nullptr), m_nSize(size), m_pOwned(new unsigned char[size]()) {
    m_pKey = m_pOwned.get();
  }
  // A view of size key bytes held elsewhere; Show points it at them.
  BtreeEntryKey(unsigned size, const unsigned char* shown)
      : DatabaseKeyB(const_cast<unsigned char*>(shown)), m_nSize(size) {}

  // Only views are moved: the bytes are read, never written through it.
  void Show(const unsigned char* bytes) { m_pKey = const_cast<unsigned char*>(bytes); }

  unsigned KeySize() const override { return m_nSize; }
  int operator==(const DatabaseKeyB& o) const override {
    return std::memcmp(m_pKey, o.KeyBytes(), m_nSize) == 0;
  }
  int operator>(const DatabaseKeyB& o) const override {
    return std::memcmp(m_pKey, o.KeyBytes(), m_nSize) > 0;
  }

private:
  unsigned m_nSize;
  std::unique_ptr<unsigned char[]> m_pOwned; // null for a view
};
