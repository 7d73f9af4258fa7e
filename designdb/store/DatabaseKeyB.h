// The abstract key of the B-tree index: a fixed number of key bytes that the
// concrete key owns, plus the branch (a child node address) that travels with
// the key inside a node. The tree compares keys only through the virtual
// comparisons of the key being searched for, and those read only the other
// key's bytes (KeyBytes), so the tree may hand them any key of the same size.
#pragma once

#include "store/vbTypes.h"

class DatabaseKeyB {
public:
  // keyBytes: the concrete key's own storage of KeySize() bytes.
  explicit DatabaseKeyB(void* keyBytes) : m_nBranch(0L), m_pKey(keyBytes) {}
  virtual ~DatabaseKeyB() = default;

  virtual unsigned KeySize() const = 0;
  // Non-zero when equal / greater; only the key bytes take part.
  virtual int operator==(const DatabaseKeyB& other) const = 0;
  virtual int operator>(const DatabaseKeyB& other) const = 0;
  // Positive, 0 or negative as this key orders after, equal to or before
  // other: one comparison where a search would make two. It must agree with
  // > and ==; this default asks them in that order.
  virtual int Compare(const DatabaseKeyB& other) const {
    if (*this > other) return 1;
    return (*this == other) ? 0 : -1;
  }

  vbINT32 GetBranch() const { return m_nBranch; }
  void SetBranch(vbINT32 branch) { m_nBranch = branch; }
  void* KeyBytes() { return m_pKey; }
  const void* KeyBytes() const { return m_pKey; }

protected:
  // A copy must point at its own storage; the concrete key decides.
  DatabaseKeyB(const DatabaseKeyB&) = delete;
  DatabaseKeyB& operator=(const DatabaseKeyB&) = delete;

  vbINT32 m_nBranch;
  void* m_pKey; // not owned: storage of the concrete key
};
