// One B-tree node in memory. On disk (the object of one index-file block):
//
//   offset 0   4                          key count n
//   offset 4   4                          left child address (0 in a leaf)
//   offset 8   (order - 1) x entry size   entries; only the first n are written
//
// Entry i (0-based) is a 4-byte right-child address (the subtree of keys
// between key i and key i+1; 0 in a leaf) followed by the key bytes, so the
// entry size is key size + 4. Positions are 0-based entry indexes; position
// -1 is the place left of entry 0 (the left child).
//
// The node never holds more than its maximum key count: an operation that
// would overflow it (only possible on a damaged tree) throws CFileCorrupt.
//
// In memory the node keeps its image as it is written: the 8-byte prefix
// followed by the entry area, so that it goes to the file in one piece
// (Image). Entries past the key count are never read, so the buffer is not
// zeroed when a node is made.
#pragma once

#include <memory>

#include "store/DatabaseKeyB.h"
#include "store/vbTypes.h"

class BtreeNode {
public:
  static constexpr int kPrefixSize = 8; // key count and left child
  // An order below 5 is raised to 5, so at least 4 keys fit.
  BtreeNode(vbINT32 order, vbINT32 entrySize);
  ~BtreeNode();
  BtreeNode(const BtreeNode&) = delete;
  BtreeNode& operator=(const BtreeNode&) = delete;

  // The left child for pos < 0, else entry pos's child.
  vbINT32 GetBranch(int pos) const;
  void SetBranch(int pos, vbINT32 branch);
  // 1: key belongs right of entry pos; 0: found at pos; -1: left of every
  // entry (pos = -1). The entries are searched by halves (they are kept in
  // ascending order), compared where the node holds them.
  int FindKeyLocation(const DatabaseKeyB& key, int& pos) const;
  void LoadKey(DatabaseKeyB& key, int pos) const;
  void InsertDatabaseKey(const DatabaseKeyB& key, int pos);
  void OverWriteDatabaseKey(const DatabaseKeyB& key, int pos);
  void DeleteDatabaseKey(int pos);
  // Becomes a copy of other, a node of the same order and entry size.
  void CopyFrom(const BtreeNode& other);
  // sibling receives entries split..n-1; this node keeps split entries.
  void SplitNode(BtreeNode& sibling, int split);
  // Appends all of other's entries.
  void MergeNode(const BtreeNode& other);
  unsigned SizeOfBtreeNode() const;

  int GetMaxKeys() const { return m_nMaxKeys; }
  int GetEntrySize() const { return m_nEntrySize; }
  int GetKeyCount() const { return m_nKeyCount; }
  void SetKeyCount(int n);
  vbINT32 GetLeftChild() const { return m_nLeftChild; }
  void SetLeftChild(vbINT32 child) { m_nLeftChild = child; }
  vbINT32 GetAddress() const { return m_nAddress; }
  void SetAddress(vbINT32 address) { m_nAddress = address; }
  unsigned char* Entries() { return m_pBytes.get() + kPrefixSize; }
  const unsigned char* Entries() const { return m_pBytes.get() + kPrefixSize; }
  // The bytes a node write stores: the prefix (brought up to date here) and
  // the first GetKeyCount() entries, ImageSize() bytes in all.
  const unsigned char* Image() const;
  unsigned ImageSize() const;

private:
  unsigned char* Entry(int pos) const;
  void CheckPosition(int pos, int limit) const;

  int m_nMaxKeys;
  int m_nEntrySize;
  vbINT32 m_nAddress;
  int m_nKeyCount;
  vbINT32 m_nLeftChild;
  std::unique_ptr<unsigned char[]> m_pBytes; // prefix, then the entry area
};
