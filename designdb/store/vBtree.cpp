#include "store/vBtree.h"

#include <algorithm>
#include <utility>

#include "journal/MorvErr.h"
#include "store/BtreeEntryKey.h"
#include "store/vbDatabase.h"

namespace {
constexpr int kMinOrder = 5;
} // namespace

vBtree::vBtree(DatabaseKeyB& prototype, vbINT32 order, vbINT32 treeNumber)
    : m_pFile(nullptr), m_nHeaderAddress(0L), m_header(), m_bInStep(false),
      m_nKeySize(prototype.KeySize()) {
  m_header.Order = order;
  m_header.EntrySize = static_cast<long>(m_nKeySize) + 4;
  m_header.KeyCount = 0;
  m_header.NodeCount = 0;
  m_header.Height = 0;
  m_header.Root = 0;
  m_header.TreeNumber = treeNumber;
}

vBtree::~vBtree() = default;

int vBtree::MaxKeys() const {
  const long order = m_header.Order;
  return static_cast<int>(order < kMinOrder ? kMinOrder : order) - 1;
}

unsigned vBtree::SizeOfBtreeNode() const {
  return static_cast<unsigned>(m_header.EntrySize.PackBits()) * static_cast<unsigned>(MaxKeys()) +
         BtreeNode::kPrefixSize;
}

unsigned vBtree::TotalNodeSize() const {
  unsigned size = SizeOfBtreeNode();
  if (m_pFile) {
    size += static_cast<unsigned>(m_pFile->VBHeaderSize());
    const char r = m_pFile->GetRevisionLetter();
    if (r != 0 && r != ' ') size += 4;
  }
  return size;
}

// ---------------------------------------------------------------- header

void vBtree::InitBtree(vbDatabase* file, int create, vbINT32 headerAddress) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (file == nullptr) throw CBadObjectAddress(__FILE__, __LINE__);
    m_pFile = file;
    InitBtree(create, headerAddress);
  });
}

void vBtree::InitBtree(int create, vbINT32 headerAddress) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (m_pFile == nullptr) throw CBadObjectAddress(__FILE__, __LINE__);
    ForgetNodes();
    m_nHeaderAddress = headerAddress;
    if (create == 0) {
      ReadBtreeHeader();
      return;
    }
    const vbINT32 root = AllocNode();
    if (root == 0) throw CBlockAlloc(__FILE__, __LINE__);
    m_header.Root = root;
    m_header.Height = 1;
    m_header.KeyCount = 0;
    m_header.NodeCount = 1;
    WriteBtreeHeader();
    BtreeNode empty(m_header.Order, m_header.EntrySize);
    WriteNode(empty, root);
  });
}

void vBtree::WriteBtreeHeader() {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (m_pFile == nullptr || !m_pFile->IsOpen() || !m_pFile->IsWriteable())
      throw CFileNotReady(__FILE__, __LINE__);
    m_pFile->Write(&m_header, sizeof m_header, m_nHeaderAddress, false, true);
    m_bInStep = true;
  });
}

long long vBtree::HeapBytes() const {
  // The bytes the file really has, whatever its header claims: a damaged end
  // of file or heap start must not let a damaged order through. No block lies
  // over the file header, so the heap starts there at the earliest (a negative
  // heap start would otherwise add two gigabytes).
  const long long end = std::min(static_cast<long long>(m_pFile->GetEOF()), m_pFile->FileLength());
  const long long heap = std::max(static_cast<long long>(m_pFile->GetHeapStart()),
                                  static_cast<long long>(m_pFile->FileHeaderSize()));
  return end - heap;
}

void vBtree::CheckHeader(const vbBtreeHeader& h) const {
  // The entry size must be this key's, or entries would not fit the keys the
  // tree copies them into; and a node of this order must fit in the bytes the
  // file has, checked before any node of that size is allocated.
  if (h.EntrySize != static_cast<long>(m_nKeySize) + 4) throw CFileCorrupt(__FILE__, __LINE__);
  const long long order = h.Order;
  const long long maxKeys = (order < kMinOrder ? kMinOrder : order) - 1;
  const long long nodeSize = maxKeys * (static_cast<long long>(m_nKeySize) + 4) + BtreeNode::kPrefixSize;
  if (nodeSize > HeapBytes()) throw CFileCorrupt(__FILE__, __LINE__);
}

void vBtree::ReadBtreeHeader() {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (m_pFile == nullptr || !m_pFile->IsOpen() || !m_pFile->IsReadable())
      throw CFileNotReady(__FILE__, __LINE__);
    vbBtreeHeader h;
    m_pFile->Read(&h, sizeof h, m_nHeaderAddress);
    CheckHeader(h);
    ForgetNodes();
    m_header = h;
    m_bInStep = true;
  });
}

void vBtree::Close() {
  morv::Relog(__FILE__, __LINE__, [&] {
    // A tree of a file opened read-only has nothing to write back.
    if (m_pFile && m_pFile->IsOpen() && !m_pFile->IsWriteable())
      return;
    WriteBtreeHeader();
  });
}

void vBtree::Flush() {
  morv::Relog(__FILE__, __LINE__, [&] {
    WriteBtreeHeader();
    m_pFile->Flush();
  });
}

void vBtree::ReInit(bool flush) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (flush) Flush();
    ReadBtreeHeader();
  });
}

void vBtree::ReInit(vbINT32 headerAddress, bool flush) {
  morv::Relog(__FILE__, __LINE__, [&] {
    m_nHeaderAddress = headerAddress;
    ReInit(flush);
  });
}

int vBtree::TestTree(bool reinit) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> int {
    if (m_pFile == nullptr) throw CFileNotReady(__FILE__, __LINE__);
    vbBtreeHeader stored;
    m_pFile->Read(&stored, sizeof stored, m_nHeaderAddress);
    const vbINT32* a = &stored.Order;
    const vbINT32* b = &m_header.Order;
    int last = 0;
    for (int i = 0; i < 7; ++i)
      if (a[i] != b[i]) last = i + 1;
    if (last != 0 && reinit) ReadBtreeHeader();
    return last;
  });
}

// ---------------------------------------------------------------- nodes

vbINT32 vBtree::AllocNode() { return m_pFile->Alloc(SizeOfBtreeNode(), vbDBFirstFit); }

void vBtree::FreeNode(vbINT32 address) { m_pFile->Remove(address); }

void vBtree::WriteNode(const BtreeNode& node, vbINT32 address) {
  morv::Relog(__FILE__, __LINE__, [&] {
    // Key count, left child and the first n entries in one piece; the rest of
    // the entry area keeps what the block held. The checksum is owed: a node
    // changed many times in one transaction is checksummed once.
    const unsigned long length = m_pFile->WriteObjectBody(node.Image(), node.ImageSize(), address);
    Refresh(node, address, length);
  });
}

void vBtree::Refresh(const BtreeNode& node, vbINT32 address, unsigned long objectLength) {
  // The write ended the watch over the block; a copy kept of it is brought to
  // the bytes just written and watched anew, so that the next search or
  // insertion through this node (the leaf that keys in order all go to) does
  // not read and check it again.
  if (m_Cache.empty() || address <= 0 || !OfThisTree(node)) return;
  for (CachedNode* c : {&m_Cache[CacheSlot(address)], &m_Cache[kCacheSlots]})
    if (c->node && c->address == address) {
      c->node->CopyFrom(node);
      c->node->SetAddress(address);
      c->ticket = m_pFile->Watch(address - m_pFile->VBHeaderSize(), BlockBytes(objectLength));
    }
}

void vBtree::ReadNode(BtreeNode& node, vbINT32 address) {
  morv::Relog(__FILE__, __LINE__, [&] {
    const BtreeNode* copy = Cached(address);
    if (copy && copy->GetMaxKeys() == node.GetMaxKeys() &&
        copy->GetEntrySize() == node.GetEntrySize()) {
      node.CopyFrom(*copy);
      return;
    }
    Remember(node, address, ReadNodeFromFile(node, address));
  });
}

unsigned long vBtree::ReadNodeFromFile(BtreeNode& node, vbINT32 address) {
  // Every node block is allocated at full size; a smaller block is not a node.
  const unsigned long length = m_pFile->ObjectLength(address);
  if (length < node.SizeOfBtreeNode()) throw CFileCorrupt(__FILE__, __LINE__);
  struct {
    vbINT32 n, left;
  } prefix;
  static_assert(sizeof prefix == BtreeNode::kPrefixSize);
  m_pFile->Read(&prefix, sizeof prefix, address);
  node.SetKeyCount(static_cast<int>(prefix.n)); // refuses a count outside 0..order-1
  node.SetLeftChild(prefix.left);
  if (prefix.n > 0)
    m_pFile->Read(node.Entries(), static_cast<unsigned long>(prefix.n) * node.GetEntrySize(),
                  vbCurrAddress);
  if (!m_pFile->ObjectChecksumHolds(address, length)) throw CChecksum(__FILE__, __LINE__);
  node.SetAddress(address);
  return length;
}

std::size_t vBtree::CacheSlot(vbINT32 address) {
  // Node addresses lie a node's block apart; a multiplicative hash spreads
  // them over the slots.
  const std::uint32_t a = static_cast<std::uint32_t>(address.PackBits());
  return static_cast<std::size_t>((a * 2654435761u) >> 26) % kCacheSlots;
}

long long vBtree::BlockBytes(unsigned long objectLength) const {
  return static_cast<long long>(objectLength) + m_pFile->VBHeaderSize() +
         (m_pFile->HasChecksums() ? 4 : 0);
}

void vBtree::ForgetNodes() {
  for (CachedNode& c : m_Cache) c.address = 0;
  m_nLastLeaf = 0;
}

const BtreeNode* vBtree::Cached(vbINT32 address) {
  if (m_Cache.empty() || address <= 0) return nullptr;
  for (const CachedNode* c : {&m_Cache[CacheSlot(address)], &m_Cache[kCacheSlots]})
    if (c->node && c->address == address &&
        m_pFile->Watched(address - m_pFile->VBHeaderSize(), c->ticket))
      return c->node.get();
  return nullptr;
}

void vBtree::Remember(const BtreeNode& node, vbINT32 address, unsigned long objectLength) {
  if (address <= 0 || !OfThisTree(node)) return; // read into a node of another shape: not kept
  // Inner nodes are passed by every search and kept. Leaves are many: one is
  // kept when it is read twice in a row, as searches in key order do, which
  // then read it once instead of once per key; random searches keep none.
  const bool leaf = node.GetLeftChild() == 0;
  if (leaf) {
    const bool again = address == m_nLastLeaf;
    m_nLastLeaf = address;
    if (!again) return;
  }
  if (m_Cache.empty()) m_Cache.resize(kCacheSlots + 1);
  CachedNode& c = m_Cache[leaf ? kCacheSlots : CacheSlot(address)];
  // The block the slot held need not be watched any more.
  if (c.address > 0) m_pFile->Unwatch(c.address - m_pFile->VBHeaderSize(), c.ticket);
  Scratch(c.node).CopyFrom(node);
  c.address = address;
  // A new watch: any other copy of this block, in a slot of this tree or of
  // another, is no longer current.
  c.ticket = m_pFile->Watch(address - m_pFile->VBHeaderSize(), BlockBytes(objectLength));
}

void vBtree::CheckDepth(long depth) const {
  const long long total = TotalNodeSize();
  const long long heap = HeapBytes();
  const long long fit = total > 0 && heap > 0 ? heap / total : 0;
  if (depth > m_header.Height || depth > fit) throw CFileCorrupt(__FILE__, __LINE__);
}

bool vBtree::OfThisTree(const BtreeNode& node) const {
  return node.GetMaxKeys() == MaxKeys() && node.GetEntrySize() == m_header.EntrySize.PackBits();
}

BtreeNode& vBtree::Scratch(std::unique_ptr<BtreeNode>& node) {
  if (!node || !OfThisTree(*node)) node = std::make_unique<BtreeNode>(m_header.Order, m_header.EntrySize);
  return *node;
}

template <class Visit> void vBtree::Descend(const DatabaseKeyB& key, Visit&& visit) {
  Descend(key, Scratch(m_pSearchNode), visit);
}

template <class Visit>
const BtreeNode* vBtree::Descend(const DatabaseKeyB& key, BtreeNode& node, Visit&& visit) {
  long long cur = m_header.Root;
  long long prev = 0;
  long depth = 0;
  const BtreeNode* at = nullptr;
  while (cur != 0 && cur != prev) {
    CheckDepth(++depth);
    // An inner node kept from an earlier search is used where it lies.
    at = Cached(static_cast<long>(cur));
    if (!at) {
      ReadNode(node, static_cast<long>(cur));
      at = &node;
    }
    int pos = -1;
    const int r = at->FindKeyLocation(key, pos);
    if (visit(static_cast<long>(cur), *at, r, pos)) return at;
    prev = cur;
    cur = at->GetBranch(pos);
  }
  return at;
}

// ---------------------------------------------------------------- search

bool vBtree::Find(DatabaseKeyB& key, DatabaseKeyB&, bool) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> bool {
    bool hit = false;
    Descend(key, [&](vbINT32, const BtreeNode& node, int r, int pos) {
      if (r != 0) return false;
      node.LoadKey(key, pos);
      hit = true;
      return true;
    });
    return hit;
  });
}

// ---------------------------------------------------------------- insertion

template <class Change> bool vBtree::ChangeThenFlush(bool flush, Change&& change) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> bool {
    change();
    // A journaled file is written only by the commit at the lock's release,
    // which writes every tree header and the file header first: writing them
    // into the cache after every change (the record store asks for it on
    // every key) would only be done again.
    if (flush && !m_pFile->IsJournaled()) Flush();
    return true;
  });
}

bool vBtree::Insert(DatabaseKeyB& key, DatabaseKeyB& compare, bool flush) {
  return ChangeThenFlush(flush, [&] { InsertDatabaseKey(key, compare); });
}

void vBtree::InsertDatabaseKey(DatabaseKeyB& key, DatabaseKeyB& compare) {
  morv::Relog(__FILE__, __LINE__, [&] {
    key.SetBranch(0);
    BtreeStack path;
    // The descent leaves the last node it read, the top of the path, in node
    // with the key's place in it: the first level needs no second reading.
    BtreeNode& node = Scratch(m_pInsertNode);
    int lastPos = -1;
    const BtreeNode* last = Descend(key, node, [&](vbINT32 address, const BtreeNode&, int r, int pos) {
      if (r == 0) throw CDuplicateEntry(__FILE__, __LINE__); // the stack clears itself
      if (path.Push(address) == nullptr) throw CStackFull(__FILE__, __LINE__);
      lastPos = pos;
      return false;
    });

    // ins: the key going into the current level; spare: free storage of the
    // same key class for the key promoted out of a split. They swap roles.
    DatabaseKeyB* ins = &key;
    DatabaseKeyB* spare = &compare;
    bool inHand = last == &node; // not when the last node was a kept copy
    for (;;) {
      const vbINT32 address = path.Pop();
      if (address == 0) throw CFileInsertion(__FILE__, __LINE__);
      int pos = lastPos;
      if (!inHand) {
        ReadNode(node, address);
        node.FindKeyLocation(*ins, pos);
      }
      inHand = false;
      const int p = pos + 1;
      if (node.GetKeyCount() < node.GetMaxKeys()) {
        node.InsertDatabaseKey(*ins, p);
        WriteNode(node, address);
        m_header.KeyCount++;
        Changed();
        return;
      }
      const vbINT32 sibAddress = AllocNode();
      if (sibAddress == 0) throw CMemoryAlloc(__FILE__, __LINE__);
      m_header.NodeCount++;
      Changed();
      // The full node plus the new key end as half | one promoted | rest. The
      // three cases are told apart by the middle position s; a key going left
      // splits one entry earlier so the left half ends with s keys too.
      const int s = node.GetMaxKeys() / 2;
      // The split fills the sibling's keys and the left child is set below:
      // nothing of its earlier use remains.
      BtreeNode& sibling = Scratch(m_pSplitNode);
      node.SplitNode(sibling, p < s ? s - 1 : s);
      if (p > s) {
        sibling.LoadKey(*spare, 0);
        sibling.DeleteDatabaseKey(0);
        sibling.InsertDatabaseKey(*ins, p - s - 1);
        std::swap(ins, spare);
      } else if (p < s) {
        node.InsertDatabaseKey(*ins, p);
        sibling.LoadKey(*spare, 0);
        sibling.DeleteDatabaseKey(0);
        std::swap(ins, spare);
      } // p == s: the new key itself goes up
      sibling.SetLeftChild(ins->GetBranch());
      ins->SetBranch(sibAddress);
      WriteNode(sibling, sibAddress);
      WriteNode(node, address);
      if (address == m_header.Root) {
        GrowNewRoot(*ins);
        m_header.KeyCount++;
        return;
      }
    }
  });
}

void vBtree::GrowNewRoot(const DatabaseKeyB& promoted) {
  morv::Relog(__FILE__, __LINE__, [&] {
    const vbINT32 address = AllocNode();
    if (address == 0) throw CBlockAlloc(__FILE__, __LINE__);
    m_header.NodeCount++;
    m_header.Height++;
    BtreeNode root(m_header.Order, m_header.EntrySize);
    root.SetLeftChild(m_header.Root);
    root.InsertDatabaseKey(promoted, 0);
    WriteNode(root, address);
    m_header.Root = address;
    Changed();
  });
}

// ---------------------------------------------------------------- deletion

bool vBtree::Delete(DatabaseKeyB& key, DatabaseKeyB& compare, bool flush) {
  return ChangeThenFlush(flush, [&] { DeleteDatabaseKey(key, compare); });
}

bool vBtree::LazyDelete(DatabaseKeyB& key, DatabaseKeyB& compare, bool flush) {
  return ChangeThenFlush(flush, [&] { LazyDeleteDatabaseKey(key, compare); });
}

void vBtree::DeleteDatabaseKey(DatabaseKeyB& key, DatabaseKeyB& compare) {
  morv::Relog(__FILE__, __LINE__, [&] {
    key.SetBranch(0);
    // The ancestors of the node to inspect, nearest on top.
    BtreeStack path;
    BtreeNode x(m_header.Order, m_header.EntrySize);
    vbINT32 xAddress = 0;
    int xPos = -1;
    Descend(key, [&](vbINT32 address, const BtreeNode& node, int r, int pos) {
      if (r == 0) {
        xAddress = address;
        xPos = pos;
        return true;
      }
      if (node.GetBranch(pos) == 0) return true; // not in the tree
      if (path.Push(address) == nullptr) throw CMemoryAlloc(__FILE__, __LINE__);
      return false;
    });
    if (xAddress == 0) throw CObjectNotFound(__FILE__, __LINE__);
    ReadNode(x, xAddress);

    BtreeNode leaf(m_header.Order, m_header.EntrySize);
    BtreeNode* inspected = &x;
    vbINT32 inspectedAddress = xAddress;
    const vbINT32 right = x.GetBranch(xPos);
    if (right == 0) {
      x.DeleteDatabaseKey(xPos);
      WriteNode(x, xAddress);
    } else {
      // Replace the entry by its successor, the first key of the leftmost leaf
      // of its right subtree.
      compare.SetBranch(right);
      if (path.Push(xAddress) == nullptr) throw CMemoryAlloc(__FILE__, __LINE__);
      vbINT32 cur = right;
      long depth = 1;
      for (;;) {
        CheckDepth(++depth);
        ReadNode(leaf, cur);
        if (leaf.GetLeftChild() == 0) break;
        if (path.Push(cur) == nullptr) throw CMemoryAlloc(__FILE__, __LINE__);
        cur = leaf.GetLeftChild();
      }
      if (leaf.GetKeyCount() == 0) throw CFileCorrupt(__FILE__, __LINE__);
      leaf.LoadKey(key, 0);
      leaf.DeleteDatabaseKey(0);
      key.SetBranch(compare.GetBranch());
      x.OverWriteDatabaseKey(key, xPos);
      WriteNode(x, xAddress);
      WriteNode(leaf, cur);
      inspected = &leaf;
      inspectedAddress = cur;
    }
    m_header.KeyCount--;
    Changed();

    // Walk back up while the node just changed is under-full.
    BtreeNode parent(m_header.Order, m_header.EntrySize);
    BtreeNode upper(m_header.Order, m_header.EntrySize);
    BtreeNode* child = inspected;
    vbINT32 childAddress = inspectedAddress;
    BtreeNode* spareNode = &parent;
    while (child->GetKeyCount() < Underflow() && childAddress != m_header.Root) {
      const vbINT32 parentAddress = path.Pop();
      if (parentAddress == 0) break;
      BtreeNode& p = *spareNode;
      ReadNode(p, parentAddress);
      int pos = -1;
      p.FindKeyLocation(key, pos);
      InsertBalance(p, pos);
      child = &p;
      childAddress = parentAddress;
      spareNode = (spareNode == &parent) ? &upper : &parent;
    }
    path.Clear();
    CollapseRoot();
  });
}

void vBtree::CollapseRoot() {
  morv::Relog(__FILE__, __LINE__, [&] {
    BtreeNode root(m_header.Order, m_header.EntrySize);
    ReadNode(root, m_header.Root);
    if (root.GetKeyCount() != 0 || m_header.Height <= 1 || root.GetLeftChild() == 0) return;
    const vbINT32 old = m_header.Root;
    m_header.Root = root.GetLeftChild();
    m_header.NodeCount--;
    m_header.Height--;
    Changed();
    FreeNode(old);
  });
}

void vBtree::InsertBalance(BtreeNode& parent, int pos) {
  morv::Relog(__FILE__, __LINE__, [&] {
    const int n = parent.GetKeyCount();
    if (n == 0) return; // nothing to borrow through
    const int m = Underflow();
    BtreeNode sibling(m_header.Order, m_header.EntrySize);
    auto canLend = [&](int childPos) {
      ReadNode(sibling, parent.GetBranch(childPos));
      return sibling.GetKeyCount() > m;
    };
    if (pos < 0) {
      if (canLend(0))
        InsertLeftRotation(parent, 0);
      else
        Merge(parent, 0);
    } else if (pos >= n - 1) {
      if (canLend(pos - 1))
        InsertRightRotation(parent, pos);
      else
        Merge(parent, pos);
    } else {
      if (canLend(pos - 1))
        InsertRightRotation(parent, pos);
      else if (canLend(pos + 1))
        InsertLeftRotation(parent, pos + 1);
      else
        Merge(parent, pos);
    }
  });
}

// At position i: R = child i, L = child i - 1 (child -1 is the left child),
// separator = parent entry i.
void vBtree::InsertLeftRotation(BtreeNode& parent, int i) {
  morv::Relog(__FILE__, __LINE__, [&] {
    BtreeNode left(m_header.Order, m_header.EntrySize), right(m_header.Order, m_header.EntrySize);
    const vbINT32 leftAddress = parent.GetBranch(i - 1), rightAddress = parent.GetBranch(i);
    ReadNode(left, leftAddress);
    ReadNode(right, rightAddress);
    if (right.GetKeyCount() == 0) throw CFileCorrupt(__FILE__, __LINE__);
    BtreeEntryKey k(m_nKeySize);
    parent.LoadKey(k, i);
    k.SetBranch(right.GetLeftChild());
    left.InsertDatabaseKey(k, left.GetKeyCount());
    right.SetLeftChild(right.GetBranch(0));
    right.LoadKey(k, 0);
    k.SetBranch(rightAddress);
    parent.OverWriteDatabaseKey(k, i);
    right.DeleteDatabaseKey(0);
    WriteNode(parent, parent.GetAddress());
    WriteNode(left, leftAddress);
    WriteNode(right, rightAddress);
  });
}

void vBtree::InsertRightRotation(BtreeNode& parent, int i) {
  morv::Relog(__FILE__, __LINE__, [&] {
    BtreeNode left(m_header.Order, m_header.EntrySize), right(m_header.Order, m_header.EntrySize);
    const vbINT32 leftAddress = parent.GetBranch(i - 1), rightAddress = parent.GetBranch(i);
    ReadNode(left, leftAddress);
    ReadNode(right, rightAddress);
    const int last = left.GetKeyCount() - 1;
    if (last < 0) throw CFileCorrupt(__FILE__, __LINE__);
    BtreeEntryKey k(m_nKeySize);
    parent.LoadKey(k, i);
    k.SetBranch(right.GetLeftChild());
    right.InsertDatabaseKey(k, 0);
    right.SetLeftChild(left.GetBranch(last));
    left.LoadKey(k, last);
    k.SetBranch(rightAddress);
    parent.OverWriteDatabaseKey(k, i);
    left.DeleteDatabaseKey(last);
    WriteNode(parent, parent.GetAddress());
    WriteNode(left, leftAddress);
    WriteNode(right, rightAddress);
  });
}

void vBtree::Merge(BtreeNode& parent, int i) {
  morv::Relog(__FILE__, __LINE__, [&] {
    BtreeNode left(m_header.Order, m_header.EntrySize), right(m_header.Order, m_header.EntrySize);
    const vbINT32 leftAddress = parent.GetBranch(i - 1), rightAddress = parent.GetBranch(i);
    ReadNode(left, leftAddress);
    ReadNode(right, rightAddress);
    BtreeEntryKey k(m_nKeySize);
    parent.LoadKey(k, i);
    k.SetBranch(right.GetLeftChild());
    left.InsertDatabaseKey(k, left.GetKeyCount());
    parent.DeleteDatabaseKey(i);
    left.MergeNode(right);
    FreeNode(rightAddress);
    m_header.NodeCount--;
    Changed();
    WriteNode(parent, parent.GetAddress());
    WriteNode(left, leftAddress);
  });
}

// Deletion without rebalancing: nodes may stay under-full. Emptied nodes at
// the bottom of the replacement path are freed and unhooked from their
// parents, so no freed block stays referenced.
void vBtree::LazyDeleteDatabaseKey(DatabaseKeyB& key, DatabaseKeyB&) {
  morv::Relog(__FILE__, __LINE__, [&] {
    key.SetBranch(0);
    BtreeNode x(m_header.Order, m_header.EntrySize);
    vbINT32 xAddress = 0;
    int xPos = -1;
    Descend(key, [&](vbINT32 address, const BtreeNode&, int r, int pos) {
      if (r != 0) return false;
      xAddress = address;
      xPos = pos;
      return true;
    });
    if (xAddress == 0) throw CObjectNotFound(__FILE__, __LINE__);
    ReadNode(x, xAddress);
    const vbINT32 right = x.GetBranch(xPos);
    if (right == 0) {
      x.DeleteDatabaseKey(xPos);
      WriteNode(x, xAddress);
      m_header.KeyCount--;
      Changed();
      CollapseRoot();
      return;
    }
    BtreeStack path; // the leftmost path of the right subtree, deepest on top
    BtreeNode node(m_header.Order, m_header.EntrySize);
    vbINT32 cur = right;
    long depth = 1;
    while (cur != 0) {
      CheckDepth(++depth);
      if (path.Push(cur) == nullptr) throw CMemoryAlloc(__FILE__, __LINE__);
      ReadNode(node, cur);
      cur = node.GetLeftChild();
    }
    vbINT32 bottom = path.Pop();
    ReadNode(node, bottom);
    while (node.GetKeyCount() == 0) {
      FreeNode(bottom);
      m_header.NodeCount--;
      Changed();
      const vbINT32 above = path.Pop();
      if (above == 0) {
        // The whole right subtree was empty: the entry goes with it.
        x.DeleteDatabaseKey(xPos);
        WriteNode(x, xAddress);
        m_header.KeyCount--;
        CollapseRoot();
        return;
      }
      ReadNode(node, above);
      node.SetLeftChild(0);
      WriteNode(node, above);
      bottom = above;
    }
    BtreeEntryKey k(m_nKeySize);
    node.LoadKey(k, 0);
    k.SetBranch(x.GetBranch(xPos));
    node.SetLeftChild(node.GetBranch(0));
    node.DeleteDatabaseKey(0);
    x.OverWriteDatabaseKey(k, xPos);
    WriteNode(x, xAddress);
    WriteNode(node, bottom);
    m_header.KeyCount--;
    Changed();
  });
}

// ---------------------------------------------------------------- traversal

bool vBtree::FindFirst(DatabaseKeyB& key, bool) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> bool {
    if (m_header.KeyCount == 0) return false;
    BtreeNode node(m_header.Order, m_header.EntrySize);
    vbINT32 cur = m_header.Root;
    for (long depth = 1;; ++depth) {
      CheckDepth(depth);
      ReadNode(node, cur);
      if (node.GetLeftChild() == 0) break;
      cur = node.GetLeftChild();
    }
    if (node.GetKeyCount() == 0) return false;
    node.LoadKey(key, 0);
    return true;
  });
}

bool vBtree::FindLast(DatabaseKeyB& key, bool) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> bool {
    if (m_header.KeyCount == 0) return false;
    BtreeNode node(m_header.Order, m_header.EntrySize);
    vbINT32 cur = m_header.Root;
    for (long depth = 1;; ++depth) {
      CheckDepth(depth);
      ReadNode(node, cur);
      const vbINT32 next = node.GetBranch(node.GetKeyCount() - 1);
      if (next == 0) break;
      cur = next;
    }
    if (node.GetKeyCount() == 0) return false;
    node.LoadKey(key, node.GetKeyCount() - 1);
    return true;
  });
}

bool vBtree::FindNext(DatabaseKeyB& key, DatabaseKeyB&, bool) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> bool {
    vbINT32 ancestor = 0; // deepest node where the search went down left of an entry
    int ancestorPos = 0;
    vbINT32 foundAt = 0;
    int foundPos = -1;
    Descend(key, [&](vbINT32 address, const BtreeNode& node, int r, int pos) {
      if (r == 0) {
        foundAt = address;
        foundPos = pos;
        return true;
      }
      if (pos < node.GetKeyCount() - 1) {
        ancestor = address;
        ancestorPos = pos + 1;
      }
      return false;
    });
    if (foundAt == 0) return false;
    BtreeNode node(m_header.Order, m_header.EntrySize);
    ReadNode(node, foundAt);
    vbINT32 cur = node.GetBranch(foundPos);
    if (cur != 0) {
      for (long depth = 1;; ++depth) {
        CheckDepth(depth);
        ReadNode(node, cur);
        if (node.GetLeftChild() == 0) break;
        cur = node.GetLeftChild();
      }
      if (node.GetKeyCount() == 0) return false;
      node.LoadKey(key, 0);
      return true;
    }
    if (foundPos < node.GetKeyCount() - 1) {
      node.LoadKey(key, foundPos + 1);
      return true;
    }
    if (ancestor == 0) return false;
    ReadNode(node, ancestor);
    node.LoadKey(key, ancestorPos);
    return true;
  });
}

bool vBtree::FindPrev(DatabaseKeyB& key, DatabaseKeyB&, bool) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> bool {
    vbINT32 ancestor = 0; // deepest node where the search went down right of an entry
    int ancestorPos = 0;
    vbINT32 foundAt = 0;
    int foundPos = -1;
    Descend(key, [&](vbINT32 address, const BtreeNode&, int r, int pos) {
      if (r == 0) {
        foundAt = address;
        foundPos = pos;
        return true;
      }
      if (pos >= 0) {
        ancestor = address;
        ancestorPos = pos;
      }
      return false;
    });
    if (foundAt == 0) return false;
    BtreeNode node(m_header.Order, m_header.EntrySize);
    ReadNode(node, foundAt);
    vbINT32 cur = node.GetBranch(foundPos - 1);
    if (cur != 0) {
      for (long depth = 1;; ++depth) {
        CheckDepth(depth);
        ReadNode(node, cur);
        const vbINT32 next = node.GetBranch(node.GetKeyCount() - 1);
        if (next == 0) break;
        cur = next;
      }
      if (node.GetKeyCount() == 0) return false;
      node.LoadKey(key, node.GetKeyCount() - 1);
      return true;
    }
    if (foundPos > 0) {
      node.LoadKey(key, foundPos - 1);
      return true;
    }
    if (ancestor == 0) return false;
    ReadNode(node, ancestor);
    node.LoadKey(key, ancestorPos);
    return true;
  });
}
