// A B-tree index inside a block file: every node is one block (allocated
// first fit, protected by the block checksum, freed as removed); the tree's
// own header lies at an address its owner chooses (the index keeps 25 of them
// in its static area).
//
// Tree header, seven int32 (28 bytes):
//   0  order        a node holds at most order - 1 keys
//   4  entry size   key size + 4
//   8  key count    keys in the tree
//   12 node count   node blocks
//   16 height       levels; 1 for a tree whose root is a leaf
//   20 root         address of the root node (an object address)
//   24 tree number  given at creation; compared, never interpreted
// Node layout: BtreeNode.h. Keys are unique by their comparison: inserting an
// equal key throws CDuplicateEntry.
//
// Damaged index files are expected: a header whose entry size differs from
// the key's, or whose nodes could not fit in the bytes the file really has
// (never what a header claims), and a node whose key
// count is outside 0..order-1, are refused with CFileCorrupt; every descent
// stops at the tree's height (CFileCorrupt), so no cycle of nodes can make a
// search run forever.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "store/BtreeNode.h"
#include "store/BtreeStack.h"
#include "store/DatabaseKeyB.h"
#include "store/vbTypes.h"

class vbDatabase;

// Defaults of the index slots.
inline constexpr int POD_DEFAULT_ORDER = 29;
inline constexpr int POD_DEFAULT_KEY_SIZE = 64;

struct vbBtreeHeader {
  vbINT32 Order;
  vbINT32 EntrySize;
  vbINT32 KeyCount;
  vbINT32 NodeCount;
  vbINT32 Height;
  vbINT32 Root;
  vbINT32 TreeNumber;
};
static_assert(sizeof(vbBtreeHeader) == 28, "the tree header is seven packed int32");

class vBtree {
public:
  // prototype: a key of the tree's key class (its size fixes the entry size).
  vBtree(DatabaseKeyB& prototype, vbINT32 order, vbINT32 treeNumber);
  // Writes nothing: the owner calls Close() first.
  virtual ~vBtree();
  vBtree(const vBtree&) = delete;
  vBtree& operator=(const vBtree&) = delete;

  // Binds the file (null: CBadObjectAddress), then InitBtree(create, headerAddress).
  void InitBtree(vbDatabase* file, int create, vbINT32 headerAddress);
  // create != 0: a new empty root and header; else the stored header is read.
  void InitBtree(int create, vbINT32 headerAddress);

  void WriteBtreeHeader();
  void ReadBtreeHeader();
  // Writes the header back; a tree of a file opened read-only writes nothing.
  void Close();
  void Flush();
  // Forgets the file without writing.
  void Release() {
    ForgetNodes();
    m_pFile = nullptr;
  }

  void WriteNode(const BtreeNode& node, vbINT32 address);
  void ReadNode(BtreeNode& node, vbINT32 address);

  // key: the key to insert, find or delete; compare / found: scratch keys of
  // the same class. Find copies the stored entry into key.
  bool Insert(DatabaseKeyB& key, DatabaseKeyB& compare, bool flush);
  bool Find(DatabaseKeyB& key, DatabaseKeyB& found, bool unused);
  bool Delete(DatabaseKeyB& key, DatabaseKeyB& compare, bool flush);
  bool LazyDelete(DatabaseKeyB& key, DatabaseKeyB& compare, bool flush);

  // Ordered traversal; the key found is copied into key.
  bool FindFirst(DatabaseKeyB& key, bool unused);
  bool FindLast(DatabaseKeyB& key, bool unused);
  bool FindNext(DatabaseKeyB& key, DatabaseKeyB& scratch, bool unused);
  bool FindPrev(DatabaseKeyB& key, DatabaseKeyB& scratch, bool unused);

  void ReInit(bool flush);
  void ReInit(vbINT32 headerAddress, bool flush);
  // Position (1 order .. 7 tree number) of the last stored header field that
  // differs from the copy in memory; 0 when all agree.
  int TestTree(bool reinit);
  unsigned TotalNodeSize() const;
  unsigned SizeOfBtreeNode() const;

  vbINT32 GetOrder() const { return m_header.Order; }
  vbINT32 GetEntrySize() const { return m_header.EntrySize; }
  vbINT32 GetKeyCount() const { return m_header.KeyCount; }
  vbINT32 GetNodeCount() const { return m_header.NodeCount; }
  vbINT32 GetHeight() const { return m_header.Height; }
  vbINT32 GetRoot() const { return m_header.Root; }
  vbINT32 GetTreeNumber() const { return m_header.TreeNumber; }
  vbINT32 GetHeaderAddress() const { return m_nHeaderAddress; }
  bool IsInStep() const { return m_bInStep; }
  vbDatabase* GetFile() const { return m_pFile; }

private:
  // The public changes: runs change, then flushes when asked; true.
  template <class Change> bool ChangeThenFlush(bool flush, Change&& change);
  void InsertDatabaseKey(DatabaseKeyB& key, DatabaseKeyB& compare);
  void DeleteDatabaseKey(DatabaseKeyB& key, DatabaseKeyB& compare);
  void LazyDeleteDatabaseKey(DatabaseKeyB& key, DatabaseKeyB& compare);
  void GrowNewRoot(const DatabaseKeyB& promoted);
  void CollapseRoot();
  void InsertBalance(BtreeNode& parent, int pos);
  void InsertLeftRotation(BtreeNode& parent, int pos);
  void InsertRightRotation(BtreeNode& parent, int pos);
  void Merge(BtreeNode& parent, int pos);

  vbINT32 AllocNode();
  void FreeNode(vbINT32 address);
  // Descends from the root towards key; visit(address, node, result, pos) is
  // called at every node and returns true to stop. Bounded by the height.
  template <class Visit> void Descend(const DatabaseKeyB& key, Visit&& visit);
  // The same reading into the caller's node; returns the last node visited,
  // which is node itself unless it was a kept copy of an inner node.
  template <class Visit>
  const BtreeNode* Descend(const DatabaseKeyB& key, BtreeNode& node, Visit&& visit);
  // ReadNode's reading and checks; the node's object length.
  unsigned long ReadNodeFromFile(BtreeNode& node, vbINT32 address);
  // The kept copy of the inner node at address, while the file has not
  // changed its block; null when there is none.
  const BtreeNode* Cached(vbINT32 address);
  // Keeps a copy of node (read at address) when it is an inner node, or a
  // leaf read twice in a row.
  void Remember(const BtreeNode& node, vbINT32 address, unsigned long objectLength);
  // After node was written at address: a kept copy of it becomes node.
  void Refresh(const BtreeNode& node, vbINT32 address, unsigned long objectLength);
  static std::size_t CacheSlot(vbINT32 address);
  // The node has this tree's order and entry size.
  bool OfThisTree(const BtreeNode& node) const;
  // A node kept for reading into, made anew when the tree's shape changed.
  BtreeNode& Scratch(std::unique_ptr<BtreeNode>& node);
  // Lets every kept copy go (their memory stays for the next ones).
  void ForgetNodes();
  // The length of a node's block from its object length.
  long long BlockBytes(unsigned long objectLength) const;
  // Throws CFileCorrupt when depth exceeds what the tree (and file) can hold.
  void CheckDepth(long depth) const;
  bool IsLeafNodeRead(BtreeNode& node, vbINT32 address);
  void Changed() { m_bInStep = false; }
  void CheckHeader(const vbBtreeHeader& h) const;
  // Bytes of the heap the file really has.
  long long HeapBytes() const;
  int MaxKeys() const;
  int Underflow() const { return MaxKeys() / 2; }

  // Copies of inner nodes, one slot per address hash, and of the leaf last
  // read twice in a row (the slot after them), so that searches do not read
  // and check them again while their bytes stay as they were: the file
  // watches every kept block (vbDatabase::Watch), and a write over it or the
  // drop of the page cache when the lock is taken ends the copy. Emptied
  // whenever the tree's header is read or set anew.
  struct CachedNode {
    vbINT32 address;
    long long ticket = 0; // of the file's watch over the block
    std::unique_ptr<BtreeNode> node;
  };
  static constexpr std::size_t kCacheSlots = 64;
  std::vector<CachedNode> m_Cache;
  vbINT32 m_nLastLeaf; // the leaf read last
  // The nodes searches and insertions read into and split into, kept so
  // that an operation allocates none (none is used by two operations at once).
  std::unique_ptr<BtreeNode> m_pSearchNode;
  std::unique_ptr<BtreeNode> m_pInsertNode;
  std::unique_ptr<BtreeNode> m_pSplitNode; // the new right half of a split

  vbDatabase* m_pFile;
  vbINT32 m_nHeaderAddress;
  vbBtreeHeader m_header;
  bool m_bInStep;
  unsigned m_nKeySize;
};
