// The path stack of the B-tree: the node addresses visited on the way down, so
// that insertion and deletion can walk back up. A doubly linked list without a
// fixed bound; it fails only when a list node cannot be allocated (Push and
// Insert then return null and leave the list unchanged).
#pragma once

#include "store/vbTypes.h"

struct BtreeStack_t {
  vbINT32 address;
  BtreeStack_t* next;
  BtreeStack_t* prev;
};

class BtreeStack {
public:
  BtreeStack() = default;
  ~BtreeStack() { Clear(); }
  BtreeStack(const BtreeStack&) = delete;
  BtreeStack& operator=(const BtreeStack&) = delete;

  // Adds at the head.
  BtreeStack_t* Push(vbINT32 address);
  // Removes the head and returns its address; 0 when empty.
  vbINT32 Pop();
  // Adds at the tail.
  BtreeStack_t* Insert(vbINT32 address);
  // Removes the head.
  void Extract();
  void RemoveHead();
  void RemoveTail();
  void Clear();
  // Forgets the list without freeing it (its nodes must be owned elsewhere).
  void MakeEmpty() { m_pHead = m_pTail = nullptr; }
  bool IsEmpty() const { return m_pHead == nullptr; }

private:
  BtreeStack_t* AllocNode(vbINT32 address);
  void FreeNode(BtreeStack_t* node);
  void DetachNode(BtreeStack_t* node);
  void InsertBefore(BtreeStack_t* at, BtreeStack_t* node);
  void InsertAfter(BtreeStack_t* at, BtreeStack_t* node);

  BtreeStack_t* m_pHead = nullptr;
  BtreeStack_t* m_pTail = nullptr;
};
