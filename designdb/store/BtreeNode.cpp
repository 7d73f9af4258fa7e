/*
 * Keeps a node's entries packed side by side in one buffer, so inserting, deleting, splitting and
 * merging move whole entries, child address and key bytes together. The key count and left child
 * live in members while the node is worked on, and Image copies them into the buffer's prefix for
 * a write. FindKeyLocation yields the position from which GetBranch picks the next child; one past
 * it is where an absent key goes in. Bad positions and counts throw CFileCorrupt before any entry
 * changes.
 */
#include "store/BtreeNode.h"

#include <cstring>

#include "journal/MorvErr.h"
#include "store/BtreeEntryKey.h"

namespace {
constexpr int kMinOrder = 5;
constexpr int kBranchSize = 4;
} // namespace

// Order 29 and entry size 76 give 28 keys and a buffer of 8 + 28 * 76 = 2136 bytes. The buffer is
// sized from m_nMaxKeys and m_nEntrySize, so both must stay declared before m_pBytes.
BtreeNode::BtreeNode(vbINT32 order, vbINT32 entrySize)
    : m_nMaxKeys(static_cast<int>(order < kMinOrder ? kMinOrder : order.PackBits()) - 1),
      m_nEntrySize(static_cast<int>(entrySize.PackBits())), m_nAddress(-1L), m_nKeyCount(0),
      m_nLeftChild(0L),
      m_pBytes(new unsigned char[kPrefixSize + static_cast<std::size_t>(m_nMaxKeys) * m_nEntrySize]) {}

BtreeNode::~BtreeNode() = default;

// Does no check of its own. A position equal to the key count is a valid place to append at.
unsigned char* BtreeNode::Entry(int pos) const {
  return m_pBytes.get() + kPrefixSize + static_cast<std::size_t>(pos) * m_nEntrySize;
}

const unsigned char* BtreeNode::Image() const {
  const vbINT32 n = m_nKeyCount;
  std::memcpy(m_pBytes.get(), &n, sizeof n);
  std::memcpy(m_pBytes.get() + sizeof n, &m_nLeftChild, sizeof m_nLeftChild);
  return m_pBytes.get();
}

unsigned BtreeNode::ImageSize() const {
  return kPrefixSize + static_cast<unsigned>(m_nKeyCount) * static_cast<unsigned>(m_nEntrySize);
}

// limit is inclusive. Callers pass the key count minus one for an existing entry, so an empty node
// refuses every position.
void BtreeNode::CheckPosition(int pos, int limit) const {
  if (pos < 0 || pos > limit) throw CFileCorrupt(__FILE__, __LINE__);
}

// Changes the count alone: entries it newly covers must be filled before they are read, as
// ReadNodeFromFile does.
void BtreeNode::SetKeyCount(int n) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (n < 0 || n > m_nMaxKeys) throw CFileCorrupt(__FILE__, __LINE__);
    m_nKeyCount = n;
  });
}

vbINT32 BtreeNode::GetBranch(int pos) const {
  return morv::Relog(__FILE__, __LINE__, [&]() -> vbINT32 {
    if (pos < 0) return m_nLeftChild;
    CheckPosition(pos, m_nKeyCount - 1);
    vbINT32 b;
    // Copied bytewise because an entry need not start at an address aligned for vbINT32.
    std::memcpy(&b, Entry(pos), kBranchSize);
    return b;
  });
}

void BtreeNode::SetBranch(int pos, vbINT32 branch) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (pos < 0) {
      m_nLeftChild = branch;
      return;
    }
    CheckPosition(pos, m_nKeyCount - 1);
    std::memcpy(Entry(pos), &branch, kBranchSize);
  });
}

int BtreeNode::FindKeyLocation(const DatabaseKeyB& key, int& pos) const {
  return morv::Relog(__FILE__, __LINE__, [&]() -> int {
    // The entries are in ascending order: a binary search for the last entry
    // not above the key (about five comparisons in a node of order 29 where a
    // walk from the end makes fourteen on average).
    BtreeEntryKey entry(static_cast<unsigned>(m_nEntrySize - kBranchSize), nullptr);
    int lo = 0, hi = m_nKeyCount; // entries below lo are below the key; from hi on, above it
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      entry.Show(Entry(mid) + kBranchSize);
      const int c = key.Compare(entry);
      if (c == 0) {
        pos = mid;
        return 0;
      }
      if (c > 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    // With keys 10, 20, 30 and a search for 25, lo ends at 2, so pos is 1 and child 1 covers 20 to
    // 30. An empty node gives -1.
    pos = lo - 1;
    return pos < 0 ? -1 : 1;
  });
}

void BtreeNode::LoadKey(DatabaseKeyB& key, int pos) const {
  morv::Relog(__FILE__, __LINE__, [&] {
    CheckPosition(pos, m_nKeyCount - 1);
    vbINT32 b;
    std::memcpy(&b, Entry(pos), kBranchSize);
    key.SetBranch(b);
    std::memcpy(key.KeyBytes(), Entry(pos) + kBranchSize, m_nEntrySize - kBranchSize);
  });
}

// Replaces the child address as well as the key bytes, so the caller sets the key's branch first.
void BtreeNode::OverWriteDatabaseKey(const DatabaseKeyB& key, int pos) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CheckPosition(pos, m_nKeyCount - 1);
    const vbINT32 b = key.GetBranch();
    std::memcpy(Entry(pos), &b, kBranchSize);
    std::memcpy(Entry(pos) + kBranchSize, key.KeyBytes(), m_nEntrySize - kBranchSize);
  });
}

void BtreeNode::InsertDatabaseKey(const DatabaseKeyB& key, int pos) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (m_nKeyCount >= m_nMaxKeys) throw CFileCorrupt(__FILE__, __LINE__);
    CheckPosition(pos, m_nKeyCount);
    std::memmove(Entry(pos + 1), Entry(pos),
                 static_cast<std::size_t>(m_nKeyCount - pos) * m_nEntrySize);
    // The count must rise before the overwrite, whose check allows only existing entries:
    // appending at 3 to three entries would otherwise throw.
    ++m_nKeyCount;
    OverWriteDatabaseKey(key, pos);
  });
}

void BtreeNode::DeleteDatabaseKey(int pos) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CheckPosition(pos, m_nKeyCount - 1);
    // Lowered first, so the count minus pos is the number of entries behind the gap: deleting
    // entry 1 of 5 moves 3.
    --m_nKeyCount;
    std::memmove(Entry(pos), Entry(pos + 1),
                 static_cast<std::size_t>(m_nKeyCount - pos) * m_nEntrySize);
  });
}

// The sibling's left child is not set here; vBtree takes it from the promoted key's branch.
void BtreeNode::SplitNode(BtreeNode& sibling, int split) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CheckPosition(split, m_nKeyCount);
    const int moved = m_nKeyCount - split;
    if (moved > sibling.m_nMaxKeys || sibling.m_nEntrySize != m_nEntrySize)
      throw CFileCorrupt(__FILE__, __LINE__);
    std::memcpy(sibling.Entry(0), Entry(split), static_cast<std::size_t>(moved) * m_nEntrySize);
    sibling.m_nKeyCount = moved;
    m_nKeyCount = split;
  });
}

void BtreeNode::CopyFrom(const BtreeNode& other) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (other.m_nMaxKeys != m_nMaxKeys || other.m_nEntrySize != m_nEntrySize)
      throw CFileCorrupt(__FILE__, __LINE__);
    std::memcpy(Entry(0), other.Entry(0), static_cast<std::size_t>(other.m_nKeyCount) * m_nEntrySize);
    m_nKeyCount = other.m_nKeyCount;
    m_nLeftChild = other.m_nLeftChild;
    m_nAddress = other.m_nAddress;
  });
}

// The left child of other is not carried over, so vBtree::Merge first appends the separator
// holding it: 13 keys, the separator and 14 more just fill 28.
void BtreeNode::MergeNode(const BtreeNode& other) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (m_nKeyCount + other.m_nKeyCount > m_nMaxKeys || other.m_nEntrySize != m_nEntrySize)
      throw CFileCorrupt(__FILE__, __LINE__);
    std::memcpy(Entry(m_nKeyCount), other.Entry(0),
                static_cast<std::size_t>(other.m_nKeyCount) * m_nEntrySize);
    m_nKeyCount += other.m_nKeyCount;
  });
}

unsigned BtreeNode::SizeOfBtreeNode() const {
  return static_cast<unsigned>(m_nEntrySize) * static_cast<unsigned>(m_nMaxKeys) + kPrefixSize;
}
