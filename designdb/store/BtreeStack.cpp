/*
 * Links node addresses into a list whose head is the top of the path. Adding allocates a list node
 * and hooks it in; removing goes through DetachNode before the node is freed. A null prev or next
 * marks an end, where m_pHead or m_pTail is changed instead of a neighbour.
 */
#include "store/BtreeStack.h"

#include <new>

BtreeStack_t* BtreeStack::AllocNode(vbINT32 address) {
  return new (std::nothrow) BtreeStack_t{address, nullptr, nullptr};
}

void BtreeStack::FreeNode(BtreeStack_t* node) { delete node; }

void BtreeStack::DetachNode(BtreeStack_t* node) {
  if (node->prev) node->prev->next = node->next;
  else m_pHead = node->next;
  if (node->next) node->next->prev = node->prev;
  else m_pTail = node->prev;
  node->next = node->prev = nullptr;
}

// A null at means behind the tail, so pushing onto an empty list sets both ends.
void BtreeStack::InsertBefore(BtreeStack_t* at, BtreeStack_t* node) {
  node->next = at;
  node->prev = at ? at->prev : m_pTail;
  if (node->prev) node->prev->next = node;
  else m_pHead = node;
  if (at) at->prev = node;
  else m_pTail = node;
}

void BtreeStack::InsertAfter(BtreeStack_t* at, BtreeStack_t* node) {
  node->prev = at;
  node->next = at ? at->next : m_pHead;
  if (node->next) node->next->prev = node;
  else m_pTail = node;
  if (at) at->next = node;
  else m_pHead = node;
}

BtreeStack_t* BtreeStack::Push(vbINT32 address) {
  BtreeStack_t* node = AllocNode(address);
  if (node) InsertBefore(m_pHead, node);
  return node;
}

BtreeStack_t* BtreeStack::Insert(vbINT32 address) {
  BtreeStack_t* node = AllocNode(address);
  if (node) InsertAfter(m_pTail, node);
  return node;
}

vbINT32 BtreeStack::Pop() {
  // InsertDatabaseKey and DeleteDatabaseKey take 0 as the end of the path, so 0 must not be pushed
  // as an address.
  if (!m_pHead) return 0L;
  const vbINT32 address = m_pHead->address;
  RemoveHead();
  return address;
}

void BtreeStack::Extract() { RemoveHead(); }

void BtreeStack::RemoveHead() {
  if (BtreeStack_t* node = m_pHead) {
    DetachNode(node);
    FreeNode(node);
  }
}

void BtreeStack::RemoveTail() {
  if (BtreeStack_t* node = m_pTail) {
    DetachNode(node);
    FreeNode(node);
  }
}

void BtreeStack::Clear() {
  while (m_pHead) RemoveHead();
}
